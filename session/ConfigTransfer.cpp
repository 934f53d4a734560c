/*
 * Moves a server's configuration both ways as a chain in which each record received triggers the
 * next one sent. In a download, OnConfigFile writes one file into the data folder and then
 * requests the next, while the index and count atomics show a polling reader how far it got. In an
 * upload, StartUpload sends the first file and OnConfigApplyResult answers each accepted file with
 * the following one, as long as m_bUpload is set. Families kept as a single record branch off
 * early in both directions and hold it in m_pTrozConfig under m_csTroz. The two functions at the
 * end check and read the files to be sent.
 */
#include "session/ConfigTransfer.h"

#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "platform/DebugLog.h"
#include "platform/FileReplace.h"
#include "platform/Paths.h"
#include "protocol/CommandRecords.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "protocol/ModelFamily.h"
#include "protocol/ModelTraits.h"
#include "protocol/PasswordStores.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"
#include "session/ClientLinks.h"
#include "session/FrameLink.h"
#include "session/ServerState.h"
#include "session/SessionLink.h"

namespace {

// A negative slot means the type keeps no record. Callers test for it before indexing
// m_pTrozConfig and m_nTrozRecordIndex, which share the slot number.
int TrozSlot(int type) { return ModelTraitsOf(type).troz.slot; }

constexpr const char* kBackupModeText = "Server is now backup mode. so [REMOVABLE HDD TYPE] was not changed.";
constexpr const char* kPacketErrorText =
    "Configuration was not applied to server. please retry again. \n(packet error.)";
constexpr const char* kNoMemoryText = "There is no enough memory. Try again please.";

}  // namespace

// ---- TROZ records -------------------------------------------------------------

std::unique_ptr<TROZConfigRecord> CConfigTransfer::CopyTrozRecord(int type, uint8_t* codeWord) const {
  int slot = TrozSlot(type);
  if (slot < 0) return nullptr;
  std::lock_guard<std::mutex> lock(m_csTroz);
  const TROZConfigRecord* record = m_pTrozConfig[slot].get();
  if (!record) return nullptr;
  // Read under the same lock as the record, so a download storing a new pair cannot leave the
  // caller with one record and the other's code word.
  if (codeWord) *codeWord = m_nTrozRecordIndex[slot];
  return std::make_unique<TROZConfigRecord>(*record);
}

bool CConfigTransfer::HasTrozRecord(int type) const {
  int slot = TrozSlot(type);
  if (slot < 0) return false;
  std::lock_guard<std::mutex> lock(m_csTroz);
  return m_pTrozConfig[slot] != nullptr;
}

bool CConfigTransfer::EditTrozRecord(int type, const std::function<void(TROZConfigRecord&)>& edit) {
  int slot = TrozSlot(type);
  // An empty std::function would throw when called, so it is turned away here like an unknown
  // type.
  if (slot < 0 || !edit) return false;
  std::lock_guard<std::mutex> lock(m_csTroz);
  TROZConfigRecord* record = m_pTrozConfig[slot].get();
  if (!record) return false;
  // The callback runs with m_csTroz held, and that mutex is not recursive: edit must not call
  // CopyTrozRecord, HasTrozRecord or any other method here that takes it.
  edit(*record);
  return true;
}

uint8_t CConfigTransfer::TrozRecordIndex(int type) const {
  int slot = TrozSlot(type);
  if (slot < 0) return 0;
  std::lock_guard<std::mutex> lock(m_csTroz);
  return m_nTrozRecordIndex[slot];
}

void CConfigTransfer::StoreTrozRecord(std::unique_ptr<TROZConfigRecord> record, uint8_t index) {
  if (!record) return;
  int slot = TrozSlot(record->Type());
  if (slot < 0) return;
  // Declared outside the locked block so that the replaced record is destroyed after the lock is
  // released, and other threads do not wait for that.
  std::unique_ptr<TROZConfigRecord> old;
  {
    std::lock_guard<std::mutex> lock(m_csTroz);
    old = std::move(m_pTrozConfig[slot]);
    m_pTrozConfig[slot] = std::move(record);
    m_nTrozRecordIndex[slot] = index;
  }
}

// ---- progress and records --------------------------------------------------------

CConfigTransfer::CConfigTransfer(CServerState& server, CSessionLink& link, CClientLinks& links,
                                 const std::string& dataFolder)
    : m_server(server), m_link(link), m_links(links), m_dataFolder(dataFolder) {}

bool CConfigTransfer::Complete() const {
  const uint32_t count = m_nFileCount;
  // The index counts from zero: with 7 files, index 6 gives 6 + 1 >= 7 and the set is complete.
  // Without the test for zero, a fresh 0/0 state would pass as complete.
  return count != 0 && m_nFileIndex + 1 >= count;
}

void CConfigTransfer::ResetProgress() { SetProgress(0, 0); }

void CConfigTransfer::SetProgress(uint32_t index, uint32_t count) {
  // The count goes first, so that a reset to 0/0 makes Complete() false at once, even for a reader
  // that comes between the two stores.
  m_nFileCount = count;
  m_nFileIndex = index;
}

void CConfigTransfer::RequestFile(uint16_t fileIndex) { m_link.Send(cmd::ConfigFileRequest(fileIndex)); }

void CConfigTransfer::SendData(uint8_t subCode, uint16_t fileCode, uint32_t n, const uint8_t* data) {
  cmd::Bytes rec = cmd::ConfigData(subCode, fileCode, n, data);
  if (rec.empty()) {
    DVR_LOG("Config data of %u bytes refused", n);
    return;
  }
  m_link.Send(rec);
}

void CConfigTransfer::PostServerDisconnect(WPARAM kind) { m_links.PostToFrame(WM_SERVER_DISCONNECT, kind); }

// ---- download -----------------------------------------------------------------

void CConfigTransfer::EndDownloadWithMessage(const char* text) {
  m_links.ShowText(text);
  PostServerDisconnect(1);
}

void CConfigTransfer::OnConfigFile(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  // The fixed part must be present before any field is read: the count at byte 2, the index at
  // bytes 3 and 4, the length from byte 5, then the data.
  if (!r.Has(0, svr::kConfigFileHeader)) {
    DVR_LOG("Configuration file record dropped: %zu bytes", n);
    return;
  }
  const uint32_t len = r.u32(5);
  const BYTE* data = r.span(svr::kConfigFileHeader, len);
  // An announced length beyond the bytes received drops the record. Length 0 goes on, because an
  // empty file is a legal one and is handled below.
  if (!data && len != 0) {
    DVR_LOG("Configuration file record dropped: %u bytes announced, %zu present", len, n - svr::kConfigFileHeader);
    return;
  }
  const uint8_t count = r.u8(2);
  const uint16_t index = r.u16(3);

  // 1. No files: the server has nothing to give.
  if (count == 0) {
    m_links.PostToFrame(WM_SERVER_RESULT, 0);
    PostServerDisconnect(1);
    return;
  }
  const int type = m_server.Type();
  const ModelFamily& family = ModelFamilyOf(type);

  // Record families leave here, before the file table is consulted; OnTrozRecord reads bytes 3 and
  // 4 again in its own way.
  if (family.record) {
    OnTrozRecord(r, data, len);
    return;
  }

  const ConfigFileSet* set = family.files;
  if (!set) {
    DVR_LOG("Configuration file for server type %d: no file set, nothing stored", type);
    return;
  }
  // 2. The count, within the family's table.
  uint32_t usable = count;
  // The cap keeps every index accepted below inside the family's name table, whatever count the
  // server sends.
  if (usable > static_cast<uint32_t>(ConfigFileSet::kUsed)) {
    DVR_LOG("Configuration file count %u beyond the family's %d files; using %d", count, ConfigFileSet::kUsed,
            ConfigFileSet::kUsed);
    usable = ConfigFileSet::kUsed;
  }
  if (index >= usable) {
    DVR_LOG("Configuration file %u ignored (count %u)", index, usable);
    m_nFileCount = usable;
    return;
  }

  // 3. The file, replaced whole. The password file is the owner's only.
  const std::string& name = (*set)[index];
  const std::string path = plat::ResolveCaseInsensitive(plat::JoinPath(m_dataFolder, name));
  bool written;
  // Index 2 is the password file. Default passwords are written only when it arrives empty and the
  // family has some; otherwise the received bytes are stored, even if there are none.
  if (index == 2 && len == 0 && family.downloadDefaultPasswords > 0) {
    // An empty ZN password file: the default passwords take its place.
    written = WriteDefaultZnPasswordFile(path, family.downloadDefaultPasswords, DefaultPasswordSource());
  } else {
    written = plat::ReplaceFileContents(path, data, len, index == 2 ? 0600 : 0644);
  }
  if (!written) {
    m_nFileCount = usable;
    DVR_LOG("Configuration file %s could not be written; download ended", path.c_str());
    EndDownloadWithMessage(("The configuration file " + name + " could not be written in the data folder.").c_str());
    return;
  }

  // The count is at least 1 here, since zero returned above, so the subtraction cannot wrap.
  const bool last = index == usable - 1;
  if (last) {
    // Three files of a set are not camera files: a count of 7 gives 4 cameras. A count of 2 would
    // give -1 and is raised to 0.
    int cameras = static_cast<int>(usable) - 3;
    if (cameras < 0) {
      DVR_LOG("Configuration file count %u gives no cameras", usable);
      cameras = 0;
    }
    m_server.SetDownloadedCameraCount(cameras);
  }
  // 4. Progress for the connect dialog, then the next file. The count is
  // published with the file in place, so that a one-file set is never taken
  // for complete before its file is written.
  m_nFileCount = usable;
  m_nFileIndex = index;
  // The next file is requested only once this one is on disk, so a failed write stops the chain by
  // itself.
  if (!last) RequestFile(static_cast<uint16_t>(index + 1));
}

void CConfigTransfer::OnTrozRecord(const plat::RecordReader& r, const BYTE* data, uint32_t len) {
  const int type = m_server.Type();
  const uint16_t index = r.u16(3);
  // The two bytes just read as a 16-bit index serve here as a record number and a mark.
  // OnConfigFile has already checked that the header is there.
  const uint8_t recordIndex = r.u8(3), mark = r.u8(4);
  const uint32_t count = r.u8(2);

  const TrozTypeTraits& troz = ModelTraitsOf(type).troz;
  // A messageBytes of 0 switches the length test off for the type.
  if (troz.messageBytes != 0 && len != troz.messageBytes) {
    // Not this type's record: the server is served as the other type from now on.
    DVR_LOG("Type-%d configuration record of %u bytes: the server is handled as type %d", type, len,
            troz.otherLengthType);
    // Later calls of m_server.Type() give the other type, so they select that type's slot and
    // sizes. Nothing of this record is stored, though its index and count are still published.
    m_server.SetType(troz.otherLengthType);
    m_nFileCount = count;
    m_nFileIndex = index;
    return;
  }
  // Index 0xFFFF makes recordIndex 255, which is not below any one-byte count. Types that use this
  // index therefore skip the range test, or their record would be refused.
  if (!(troz.indexFFFF && index == 0xFFFF) && recordIndex >= count) {
    DVR_LOG("Configuration record %u ignored (count %u)", recordIndex, count);
    m_nFileCount = count;
    return;
  }
  // A zero mark means there is no record to store from this message: progress moves on and the
  // next index is requested.
  if (mark == 0) {
    m_nFileIndex = index;
    m_nFileCount = count;
    RequestFile(static_cast<uint16_t>(index + 1));
    return;
  }
  std::unique_ptr<TROZConfigRecord> record = TROZConfigRecord::FromBytes(type, data, len);
  if (!record) {
    DVR_LOG("Configuration record of %u bytes does not hold a type-%d record (%zu bytes); refused", len, type,
            TROZConfigRecord::SizeForType(type));
    m_nFileCount = count;
    EndDownloadWithMessage("The server's configuration record is damaged.");
    return;
  }
  // The record is in place before the count tells the connect dialog.
  m_server.SetDownloadedCameraCount(record->CameraCount());
  // The camera count had to be taken first, because the move leaves this pointer null. The slot
  // follows from the record's own type.
  StoreTrozRecord(std::move(record), recordIndex);
  // Index 0xFFFF counts as complete: the counter has 32 bits, so adding 1 in Complete() gives
  // 65536 and does not wrap to 0.
  m_nFileIndex = index;
  m_nFileCount = count;
}

// ---- upload continuation ---------------------------------------------------------

bool CConfigTransfer::StartUpload(const std::string& folder, std::string* problem) {
  const int type = m_server.Type();
  // The mark is up before file 0 goes out: the server may answer at once.
  m_bUpload = true;
  const ModelFamily& family = ModelFamilyOf(type);
  if (family.record) {
    m_nUploadFiles = 1;
    // The record and its code word as they are now; a download may replace
    // the stored one while this copy goes out.
    uint8_t codeWord = 0;
    const std::unique_ptr<TROZConfigRecord> record = CopyTrozRecord(type, &codeWord);
    // The size is compared with the type's full size, so a record that does not match the layout
    // is not sent.
    if (!record || record->Size() != TROZConfigRecord::SizeForType(type)) {
      *problem = "The configuration record of the server is not there; nothing was sent to the server.";
      // Every failure path takes the mark down again. Left up, it would make UploadInProgress()
      // report an upload that sent nothing, and OnConfigApplyResult would act on stray answers.
      m_bUpload = false;
      return false;
    }
    // Set before the send, like the mark, because the answer can arrive on a receive thread while
    // SendData is still returning.
    m_nUploadSubCode = 1;
    SendData(1, codeWord, static_cast<uint32_t>(record->Size()), record->Data());
    return true;
  }
  const int fileCount = m_server.Info()->UploadFileCount();
  m_nUploadFiles = fileCount;
  const ConfigFileSet* set = family.files;
  if (!set) {
    *problem = "The server's model has no configuration files; nothing was sent to the server.";
    m_bUpload = false;
    return false;
  }
  // Every file goes whole or the upload does not start.
  const UploadFileProblem bad = CheckUploadFiles(folder, *set, fileCount);
  // The default index of -1 means that no file was found wanting.
  if (bad.index >= 0) {
    *problem = "The configuration file " + bad.name + " " + bad.reason + "; nothing was sent to the server.";
    m_bUpload = false;
    return false;
  }
  std::vector<uint8_t> bytes;
  std::string reason;
  const std::string path = plat::ResolveCaseInsensitive(plat::JoinPath(folder, (*set)[0]));
  // The check above kept no contents, so file 0 is read anew. It can still fail here if it changed
  // in between.
  if (!ReadUploadFile(path, &bytes, &reason)) {
    *problem = "The configuration file " + (*set)[0] + " " + reason + "; nothing was sent to the server.";
    m_bUpload = false;
    return false;
  }
  // The sub-code of a file upload is its file count, and the later files repeat it: a set of 7
  // files sends 7 with each one.
  m_nUploadSubCode = static_cast<uint8_t>(fileCount);
  SendData(m_nUploadSubCode, 0, static_cast<uint32_t>(bytes.size()), bytes.data());
  return true;
}

void CConfigTransfer::SetUploadRunning(uint8_t subCode) {
  // The sub-code is stored before the mark, so a thread that sees the upload running also sees its
  // sub-code.
  m_nUploadSubCode = subCode;
  m_bUpload = true;
}

void CConfigTransfer::AbortUpload() {
  // The mark falls before the view is told, so a view that asks UploadInProgress() in response
  // gets false. There may be no view at all.
  m_bUpload = false;
  if (IConfigUploadView* view = m_links.UploadView()) view->AbortUpload();
}

void CConfigTransfer::EndUpload() {
  // Used for a normal end and for most failures alike; the view gets the same call, and any
  // explanation has to be shown separately by the caller.
  m_bUpload = false;
  if (IConfigUploadView* view = m_links.UploadView()) view->EndUpload();
}

// Results 97, 98 and 99 are control codes. Any other value is, for a file family, the index of the
// file the server took, and the answer to it is the file after that.
void CConfigTransfer::OnConfigApplyResult(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  if (!r.Has(0, svr::kConfigApplyResultLen)) {
    DVR_LOG("Configuration apply result dropped: %zu bytes", n);
    return;
  }
  const uint16_t result = r.u16(2);
  const int type = m_server.Type();
  const ModelFamily& family = ModelFamilyOf(type);
  const bool troz = family.record;
  IConfigUploadView* view = m_links.UploadView();
  IUserMessages* messages = m_links.Messages();

  // Answers after an upload ended (the user was told the server fell
  // silent, or the session ends) change nothing; 98 still ends the session.
  if (result != 98 && !m_bUpload) {
    DVR_LOG("Configuration apply result %u without an upload in progress ignored", result);
    return;
  }

  switch (result) {
    case 97:  // backup mode
      if (troz) EditTrozRecord(type, [](TROZConfigRecord& record) { record.Set(TrozField::RemovableHddType, 0, 0); });
      if (messages) messages->ShowText(kBackupModeText);
      EndUpload();
      return;
    case 98:
      PostServerDisconnect(0);
      return;
    case 99:  // done
      // Code 99 reads differently by family: file uploads end silently with it, while for a record
      // upload the user is shown the packet error text.
      if (troz && messages) messages->ShowText(kPacketErrorText);
      EndUpload();
      return;
    default:
      break;
  }
  // A record upload consists of one message, so any other result ends it; there is no next part to
  // send.
  if (troz) {
    EndUpload();
    return;
  }

  const ConfigFileSet* set = family.files;
  if (!set) {
    DVR_LOG("Configuration apply result %u for server type %d ignored", result, type);
    return;
  }
  // Widened before adding, so result 65535 becomes 65536 and is refused below instead of wrapping
  // round to file 0.
  const uint32_t next = static_cast<uint32_t>(result) + 1;
  // This is the count the download published, not m_nUploadFiles. With a count of 7, result 5
  // sends file 6, and result 6 gives 7 and sends nothing.
  const uint32_t count = m_nFileCount;
  if (next == count) return;  // the last file is taken; the server ends with 99
  // The second test keeps the lookup in the name table in range even if the count were larger than
  // the table.
  if (next > count || next >= static_cast<uint32_t>(ConfigFileSet::kUsed)) {
    DVR_LOG("Configuration apply result %u names a file beyond the family's %u files; upload ended", result, count);
    EndUpload();
    return;
  }

  if (view) view->StepUploadProgress();
  const std::string path = plat::ResolveCaseInsensitive(plat::JoinPath(m_dataFolder, (*set)[next]));
  std::vector<uint8_t> bytes;
  std::string reason;
  bool read;
  // ReadUploadFile allocates a buffer of the full limit for each call, however small the file. A
  // failed allocation is caught here so that it ends the upload and not the receive thread.
  try {
    read = ReadUploadFile(path, &bytes, &reason);
  } catch (const std::bad_alloc&) {
    AbortUpload();
    if (messages) messages->ShowCaptionedText(kNoMemoryText, "Client");
    return;
  }
  if (!read) {
    // A file is never sent cut short.
    DVR_LOG("Configuration file %s %s; upload ended", path.c_str(), reason.c_str());
    if (messages) messages->ShowText(("The configuration file " + (*set)[next] + " " + reason + ".").c_str());
    EndUpload();
    return;
  }
  // The mark stays up after the send; the server's result for this file brings the handler back
  // for the next one.
  SendData(m_nUploadSubCode, static_cast<uint16_t>(next), static_cast<uint32_t>(bytes.size()), bytes.data());
}

// ---- files of an upload -----------------------------------------------------------

bool ReadUploadFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* reason) {
  std::error_code ec;
  // The error_code overload does not throw on a file system error. A directory or an inaccessible
  // path is reported as missing, too.
  if (!std::filesystem::is_regular_file(path, ec)) {
    *reason = "is missing";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *reason = "cannot be read";
    return false;
  }
  // One byte more than the limit tells a file that is too large.
  bytes->resize(kMaxConfigDataBytes + 1);
  in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  // Reaching the end early is the normal case and sets only the eof and fail bits, so just bad()
  // is tested and gcount() tells the length.
  if (in.bad()) {
    *reason = "cannot be read";
    return false;
  }
  const size_t got = static_cast<size_t>(in.gcount());
  // With a limit of 102400 the buffer holds 102401 bytes: a file of exactly 102400 passes, and one
  // byte more is refused without reading the rest.
  if (got > kMaxConfigDataBytes) {
    *reason = "is larger than " + std::to_string(kMaxConfigDataBytes) + " bytes";
    return false;
  }
  // Cut to what was read. An empty file leaves no bytes and still succeeds.
  bytes->resize(got);
  return true;
}

UploadFileProblem CheckUploadFiles(const std::string& folder, const ConfigFileSet& set, int count) {
  UploadFileProblem problem;
  // Keeps set[i] within the table. A count of 0 skips the loop and reports no problem.
  if (count > ConfigFileSet::kUsed) count = ConfigFileSet::kUsed;
  std::vector<uint8_t> bytes;
  for (int i = 0; i < count; ++i) {
    std::string reason;
    // Each file is really read, since a size or permission test alone would not show a read error.
    // The one buffer is reused and its contents are dropped.
    if (ReadUploadFile(plat::ResolveCaseInsensitive(plat::JoinPath(folder, set[i])), &bytes, &reason)) continue;
    problem.index = i;
    problem.name = set[i];
    problem.reason = reason;
    break;
  }
  return problem;
}
