// The configuration download and upload state machines, driven record by
// record through the dispatcher with a recording session object.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../core/FakeSession.h"
#include "platform/ByteIO.h"
#include "platform/Registry.h"
#include "platform/WindowMessage.h"
#include "protocol/PasswordStores.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"
#include "video/codec/VfwDecompressor.h"
#include "session/DvrClientApp.h"
#include "session/FrameLink.h"
#include "support/TestUtil.h"
#include "support/sim/SessionRecorders.h"
#include "tools/simfiles/SimFileSet.h"

namespace {

unsigned Mode(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

class ConfigTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DVR_REGISTRY_FILE", dir.file("reg.ini").c_str(), 1);
    ASSERT_EQ(app.CreateSession(), S_OK);
    app.SetDataFolder(dir.path());
    app.Link().SetUp(true);
    app.Links().SetFrameLink(&frame);
    app.Links().SetUserMessages(&messages);
    app.Links().SetUploadView(&bar);
    app.Transfer().SetUploadRunning(5);  // an upload under sub-code 5 runs
  }
  void TearDown() override {
    app.Links().SetUploadView(nullptr);
    app.Links().SetUserMessages(nullptr);
    app.Links().SetFrameLink(nullptr);
    unsetenv("DVR_REGISTRY_FILE");
  }
  void Dispatch(const std::vector<uint8_t>& rec) { app.DispatchPacket(rec.data(), rec.size()); }
  void File(uint8_t count, uint16_t index, const std::vector<uint8_t>& data) {
    Dispatch(svr::ConfigFile(count, index, data.data(), static_cast<uint32_t>(data.size())));
  }
  // File indexes the client asked for since the last call.
  std::vector<int> Requests() {
    std::vector<int> out;
    for (const auto& rec : factory.latest->Take())
      if (rec.size() == 4 && rec[0] == CMD_CONFIG_FILE_REQUEST) out.push_back(plat::GetU16(&rec[2]));
    return out;
  }
  std::vector<std::vector<uint8_t>> Sent() { return factory.latest->Take(); }
  void ProcessPosted() {
    testutil::WaitFor([] { return false; }, 20);
  }

  testutil::TempDir dir;
  RecordingFactory factory;
  CDvrClientApp app;
  testsim::RecordingFrame frame;
  testsim::RecordingMessages messages;
  testsim::RecordingUploadView bar;
};

}  // namespace

TEST_F(ConfigTransfer, FileFamilyDownloadFileByFile) {
  simfiles::FileSetOptions o;
  o.serverType = 9;
  o.cameras = 4;
  auto files = simfiles::BuildFileSet(o);
  ASSERT_EQ(files.size(), 7u);
  Dispatch(svr::ServerInfo(1, 9, 1, 0));
  EXPECT_EQ(Requests(), std::vector<int>{0});
  for (size_t i = 0; i < files.size(); ++i) {
    File(7, static_cast<uint16_t>(i), files[i].bytes);
    EXPECT_EQ(app.Transfer().FileIndex(), i);
    EXPECT_EQ(Requests(), i + 1 < files.size() ? std::vector<int>{static_cast<int>(i + 1)} : std::vector<int>{});
  }
  EXPECT_EQ(app.Transfer().FileCount(), 7u);
  EXPECT_EQ(app.Server().Info()->CameraCount(), 4);
  for (const auto& f : files) EXPECT_EQ(testutil::ReadBytes(dir.file(f.name)), f.bytes) << f.name;
  EXPECT_EQ(Mode(dir.file("tavrosumle.pqd")), 0600u) << "the password file is the owner's only";
  EXPECT_EQ(Mode(dir.file("KWDVRConfig.ini")), 0644u);
  // A later download replaces the files whole.
  File(7, 0, {'x'});
  EXPECT_EQ(testutil::ReadText(dir.file("KWDVRConfig.ini")), "x");
}

TEST_F(ConfigTransfer, BadFileRecords) {
  app.Server().SetType(1);
  // The length field runs past the record.
  auto rec = svr::ConfigFile(7, 0, reinterpret_cast<const uint8_t*>("abc"), 3);
  plat::PutU32(&rec[5], 4);
  Dispatch(rec);
  rec.resize(8);
  Dispatch(rec);
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(app.Transfer().FileCount(), 0u);
  EXPECT_FALSE(testutil::ReadBytes(dir.file("zndvrconf.ini")).size());

  // An index at or above the count is ignored.
  File(7, 7, {'a'});
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(app.Transfer().FileIndex(), 0u);

  // A count beyond the family's 19 files is clamped: the download ends at 18
  // with 16 cameras; indexes past the table are ignored.
  File(40, 20, {'a'});
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(app.Transfer().FileCount(), 19u);
  File(40, 18, {'a'});
  EXPECT_TRUE(Requests().empty()) << "18 is the last";
  EXPECT_EQ(app.Server().Info()->CameraCount(), 16);
  EXPECT_EQ(testutil::ReadText(dir.file("zncam15.ini")), "a");

  // Fewer than three files: no cameras rather than a negative count.
  File(2, 1, {'b'});
  EXPECT_EQ(app.Server().Info()->CameraCount(), 0);
}

TEST_F(ConfigTransfer, EmptyFileListEndsTheSession) {
  app.Server().SetType(0);
  File(0, 0, {});
  ProcessPosted();
  EXPECT_TRUE(frame.Got(WM_SERVER_RESULT, 0));
  EXPECT_TRUE(frame.Got(WM_SERVER_DISCONNECT, 1));
  EXPECT_TRUE(Requests().empty());
}

TEST_F(ConfigTransfer, UnwritableFileEndsTheDownloadWithAMessage) {
  app.Server().SetType(0);
  app.SetDataFolder(dir.file("no-such-folder"));
  File(7, 0, {'a'});
  ProcessPosted();
  EXPECT_TRUE(Requests().empty()) << "no next file";
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_NE(messages.texts[0].find("DVRConfig.ini"), std::string::npos);
  EXPECT_TRUE(frame.Got(WM_SERVER_DISCONNECT, 1));
}

TEST_F(ConfigTransfer, EmptyZnPasswordFileTakesTheDefaults) {
  ASSERT_TRUE(WriteDefaultPasswordSetting(0, "11"));
  struct Case {
    int type;
    const char* name;
    size_t entries;
  } cases[] = {{1, "gamvelt20.oiz", 7}, {2, "gamvelt.oiz", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    app.Server().SetType(static_cast<uint8_t>(c.type));
    File(7, 2, {});
    std::vector<ZnPasswordEntry> entries;
    ASSERT_TRUE(ReadZnPasswordFile(dir.file(c.name), 100, &entries));
    EXPECT_EQ(entries.size(), c.entries);
    std::vector<uint32_t> admin;
    ScrambleDigits("11", 0, &admin);
    EXPECT_EQ(entries[0].words, admin);
    EXPECT_EQ(entries[1].words, std::vector<uint32_t>{ScrambleFiller(1, 0)}) << "no default: locked";
    EXPECT_EQ(Mode(dir.file(c.name)), 0600u);
    EXPECT_EQ(Requests(), std::vector<int>{3});
  }
  // The other families store an empty password file as it came.
  app.Server().SetType(0);
  File(7, 2, {});
  EXPECT_TRUE(testutil::ReadBytes(dir.file("tavrosumle.pqd")).empty());
}

TEST_F(ConfigTransfer, TrozRecords) {
  auto r3 = simfiles::BuildTrozRecord(3, 8);
  auto r7 = simfiles::BuildTrozRecord(7, 4);
  auto r8 = simfiles::BuildTrozRecord(8, 16);
  std::vector<uint8_t> m3 = simfiles::TrozMessageData(*r3);
  ASSERT_EQ(m3.size(), 2264u);

  // Type 3: the 2264-byte message is stored (its first 2048 bytes).
  app.Server().SetType(3);
  File(1, 0x0100, m3);
  ASSERT_TRUE(app.Transfer().HasTrozRecord(3));
  EXPECT_EQ(app.Transfer().CopyTrozRecord(3)->Bytes(), r3->Bytes());
  EXPECT_EQ(app.Server().Info()->CameraCount(), 8);
  EXPECT_EQ(app.Transfer().TrozRecordIndex(3), 0);
  EXPECT_EQ(app.Transfer().FileIndex(), 0x0100u);

  // Any other length: handled as type 7 from now on, nothing stored.
  const std::vector<uint8_t> kept = app.Transfer().CopyTrozRecord(3)->Bytes();
  std::vector<uint8_t> shorter(m3.begin(), m3.end() - 1);
  File(1, 0x0100, shorter);
  EXPECT_EQ(app.Server().Type(), 7);
  EXPECT_EQ(app.Transfer().CopyTrozRecord(3)->Bytes(), kept);
  EXPECT_FALSE(app.Transfer().HasTrozRecord(7));

  // Type 7: a record message shorter than the record is refused.
  std::vector<uint8_t> m7 = simfiles::TrozMessageData(*r7);
  File(1, 0x0100, std::vector<uint8_t>(m7.begin(), m7.end() - 1));
  EXPECT_FALSE(app.Transfer().HasTrozRecord(7));
  EXPECT_EQ(messages.texts.size(), 1u);
  // Mark 0: the next index is asked for and nothing is stored.
  Requests();
  File(3, 0x0001, m7);
  EXPECT_EQ(Requests(), std::vector<int>{2});
  EXPECT_FALSE(app.Transfer().HasTrozRecord(7));
  // An index at or above the count is ignored.
  File(1, 0x0101, m7);
  EXPECT_FALSE(app.Transfer().HasTrozRecord(7));
  File(3, 0x0202, m7);
  ASSERT_TRUE(app.Transfer().HasTrozRecord(7));
  EXPECT_EQ(app.Transfer().TrozRecordIndex(7), 2);
  EXPECT_EQ(app.Server().Info()->CameraCount(), 4);

  // Type 8: index 0xFFFF skips the count test.
  app.Server().SetType(8);
  File(1, 0xFFFF, simfiles::TrozMessageData(*r8));
  ASSERT_TRUE(app.Transfer().HasTrozRecord(8));
  EXPECT_EQ(app.Server().Info()->CameraCount(), 16);
  EXPECT_EQ(app.Transfer().TrozRecordIndex(8), 0xFF);
}

// Downloads replace the record on the receive thread while a page edits it
// and the upload copies it: no reader ever holds the freed record (the
// sanitizers watch), and every copy is a whole record of one download.
TEST_F(ConfigTransfer, TrozRecordReplacedWhileEditedAndCopied) {
  app.Server().SetType(8);
  auto first = simfiles::BuildTrozRecord(8, 4);
  auto second = simfiles::BuildTrozRecord(8, 16);
  const std::vector<uint8_t> m1 = simfiles::TrozMessageData(*first), m2 = simfiles::TrozMessageData(*second);
  File(2, 0x0101, m1);
  ASSERT_TRUE(app.Transfer().HasTrozRecord(8));
  std::atomic<bool> stop{false}, editing{false};
  std::thread receive([&] {
    // The downloads start once the page edits, so the two always overlap.
    while (!editing) std::this_thread::yield();
    for (int i = 0; i < 300; ++i) File(2, 0x0101, i % 2 ? m1 : m2);
    stop = true;
  });
  int edits = 0;
  while (!stop) {
    edits += app.Transfer().EditTrozRecord(8, [](TROZConfigRecord& r) { r.SetCameraName(0, "EDITED"); }) ? 1 : 0;
    editing = true;
    uint8_t code = 0;
    std::unique_ptr<TROZConfigRecord> copy = app.Transfer().CopyTrozRecord(8, &code);
    EXPECT_NE(copy.get(), nullptr);
    if (!copy) break;
    EXPECT_EQ(code, 1);
    const int cameras = copy->CameraCount();
    EXPECT_TRUE(cameras == 4 || cameras == 16) << cameras;
  }
  receive.join();
  EXPECT_GT(edits, 0);
  EXPECT_FALSE(app.Transfer().EditTrozRecord(7, [](TROZConfigRecord&) { FAIL() << "no type-7 record"; }));
  EXPECT_EQ(app.Transfer().CopyTrozRecord(7), nullptr);
}

TEST_F(ConfigTransfer, UploadSendsEachFileAndStopsOn99) {
  simfiles::FileSetOptions o;
  o.serverType = 1;
  o.cameras = 4;
  auto files = simfiles::BuildFileSet(o);
  for (const auto& f : files) testutil::WriteBytes(dir.file(f.name), f.bytes);
  app.Server().SetType(1);
  app.Transfer().SetProgress(app.Transfer().FileIndex(), static_cast<uint32_t>(files.size()));
  Sent();
  for (uint16_t r = 0; static_cast<size_t>(r) + 1 < files.size(); ++r) {
    Dispatch(svr::ConfigApplyResult(r));
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u) << r;
    const auto& rec = sent[0];
    ASSERT_GE(rec.size(), 9u);
    EXPECT_EQ(rec[0], CMD_CONFIG_DATA);
    EXPECT_EQ(rec[2], 5) << "the upload's sub-code";
    EXPECT_EQ(plat::GetU16(&rec[3]), r + 1);
    EXPECT_EQ(std::vector<uint8_t>(rec.begin() + 9, rec.end()), files[r + 1].bytes);
  }
  EXPECT_EQ(bar.steps.load(), 6);
  // The server took the last file: nothing more is sent; 99 ends the upload.
  Dispatch(svr::ConfigApplyResult(6));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(bar.ended.load(), 0);
  Dispatch(svr::ConfigApplyResult(99));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(bar.ended.load(), 1);
  EXPECT_TRUE(messages.texts.empty());
}

TEST_F(ConfigTransfer, UploadAnswers) {
  simfiles::FileSetOptions o;
  o.serverType = 0;
  o.cameras = 2;
  for (const auto& f : simfiles::BuildFileSet(o)) testutil::WriteBytes(dir.file(f.name), f.bytes);
  app.Server().SetType(0);
  app.Transfer().SetProgress(app.Transfer().FileIndex(), 5);
  Sent();
  // A result naming a file beyond the set ends the upload.
  Dispatch(svr::ConfigApplyResult(40));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(bar.ended.load(), 1);
  // 98: the server refuses; the session ends.
  app.Transfer().SetUploadRunning(5);
  Dispatch(svr::ConfigApplyResult(98));
  ProcessPosted();
  EXPECT_TRUE(frame.Got(WM_SERVER_DISCONNECT, 0));
  EXPECT_EQ(bar.ended.load(), 1);
  // 97 on a file family: the text, and the end.
  app.Transfer().SetUploadRunning(5);
  Dispatch(svr::ConfigApplyResult(97));
  EXPECT_EQ(bar.ended.load(), 2);
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], "Server is now backup mode. so [REMOVABLE HDD TYPE] was not changed.");
  // A next file that cannot be read ends the upload with a message.
  std::remove(dir.file("DVRCam00.ini").c_str());
  app.Transfer().SetUploadRunning(5);
  Dispatch(svr::ConfigApplyResult(2));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(bar.ended.load(), 3);
  EXPECT_EQ(messages.texts.size(), 2u);
  // A short record is dropped.
  app.Transfer().SetUploadRunning(5);
  auto rec = svr::ConfigApplyResult(0);
  rec.resize(3);
  Dispatch(rec);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ConfigTransfer, TrozUploadAnswers) {
  app.Transfer().StoreTrozRecord(simfiles::BuildTrozRecord(8, 4), 0);
  app.Server().SetType(8);
  ASSERT_EQ(app.Transfer().CopyTrozRecord(8)->Get(TrozField::RemovableHddType), 1u);
  Dispatch(svr::ConfigApplyResult(97));
  EXPECT_EQ(app.Transfer().CopyTrozRecord(8)->Get(TrozField::RemovableHddType), 0u) << "RECORD turns back to BACKUP";
  EXPECT_EQ(bar.ended.load(), 1);
  app.Transfer().SetUploadRunning(5);
  Dispatch(svr::ConfigApplyResult(99));
  EXPECT_EQ(bar.ended.load(), 2);
  ASSERT_EQ(messages.texts.size(), 2u);
  EXPECT_NE(messages.texts[1].find("packet error"), std::string::npos);
  app.Transfer().SetUploadRunning(5);
  Dispatch(svr::ConfigApplyResult(0));
  EXPECT_EQ(bar.ended.load(), 3);
  EXPECT_TRUE(Sent().empty()) << "a record goes whole: nothing follows";
}

TEST_F(ConfigTransfer, GradeAnswerGoesToTheWait) {
  app.Server().SetType(1);
  Sent();
  ASSERT_TRUE(app.StartUserGradeWait(1));
  auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][0], CMD_USER_GRADE_REQUEST);
  EXPECT_FALSE(app.StartUserGradeWait(2)) << "one wait at a time";
  Dispatch(svr::UserGrade(1, 1));
  ASSERT_TRUE(testutil::WaitFor([&] { return frame.Got(WM_USER_GRADE_RESULT, WAIT_OBJECT_0); }, 3000));
  for (const auto& rec : Sent()) {
    if (rec[0] == CMD_USER_GRADE_REQUEST) {
      EXPECT_NE(plat::GetU16(&rec[2]), 0xF001) << "the wait thread's owner confirms";
    }
  }
  app.EndUserGradeWait();
  // Without a wait the handler confirms a granted search grade itself.
  Dispatch(svr::UserGrade(1, 1));
  bool confirmed = false;
  for (const auto& rec : Sent())
    if (rec[0] == CMD_USER_GRADE_REQUEST && plat::GetU16(&rec[2]) == 0xF001) confirmed = true;
  EXPECT_TRUE(confirmed);
}

// After every load of the server's configuration the Motion JPEG codec's
// SUBSAMPLING is set where its key has QUALITY; a missing key where no Motion
// JPEG decoder is installed, or a value that cannot be written, is shown (not
// only logged). The program's own decoder has no key: with it, a missing key
// is no fault.
TEST_F(ConfigTransfer, CodecSettingsAfterALoadAndWhatIsShown) {
  const std::string user = kMotionJpegUserKey, machine = kMotionJpegMachineKey;
  ASSERT_TRUE(CVfwDecompressor::Supports(FOURCC_MJPG)) << "the tests run where the decoder can be opened";
  struct Row {
    const char* what;
    std::function<void()> setUp;
    bool storeWritable;
    const char* shown;        // nullptr: nothing
    const char* subsampling;  // the key given SUBSAMPLING 1, "" none
  };
  const std::vector<Row> rows = {
      {"no codec key, the program's decoder", [] {}, true, nullptr, ""},
      {"the user's key with QUALITY", [&] { plat::Registry::WriteDword(user, "QUALITY", 80); }, true, nullptr,
       kMotionJpegUserKey},
      {"the user's key without QUALITY", [&] { plat::Registry::CreateKey(user); }, true, nullptr, ""},
      {"the machine's key, QUALITY a string", [&] { plat::Registry::WriteString(machine, "QUALITY", "high"); }, true,
       nullptr, kMotionJpegMachineKey},
      {"a store that cannot be written", [&] { plat::Registry::WriteDword(user, "QUALITY", 80); }, false,
       "key:StatusMgr_2", ""},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string store = dir.file("codec" + std::to_string(n++) + ".ini");
    setenv("DVR_REGISTRY_FILE", store.c_str(), 1);
    r.setUp();
    int fd = -1;
    if (!r.storeWritable) {
      // The store read through its descriptor: nothing can be made beside it.
      fd = ::open(store.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      setenv("DVR_REGISTRY_FILE", ("/proc/self/fd/" + std::to_string(fd)).c_str(), 1);
    }
    messages.texts.clear();
    app.Server().SetType(1);
    app.LoadServerInfo();
    EXPECT_EQ(messages.texts, r.shown ? std::vector<std::string>{r.shown} : std::vector<std::string>{});
    DWORD v = 0;
    EXPECT_EQ(plat::Registry::ReadDword(user, "SUBSAMPLING", &v), user == r.subsampling);
    EXPECT_EQ(plat::Registry::ReadDword(machine, "SUBSAMPLING", &v), machine == r.subsampling);
    if (*r.subsampling) {
      EXPECT_EQ(v, 1u);
    }
    if (fd >= 0) ::close(fd);
  }
  // Without any Motion JPEG decoder the missing key is what is shown; a key
  // there is used as it is.
  setenv("DVR_REGISTRY_FILE", dir.file("nocodec.ini").c_str(), 1);
  EXPECT_STREQ(SetMotionJpegSubsampling(false), "StatusMgr_1");
  plat::Registry::WriteDword(user, "QUALITY", 80);
  EXPECT_EQ(SetMotionJpegSubsampling(false), nullptr);
  DWORD v = 0;
  EXPECT_TRUE(plat::Registry::ReadDword(user, "SUBSAMPLING", &v));
  setenv("DVR_REGISTRY_FILE", dir.file("reg.ini").c_str(), 1);
}
