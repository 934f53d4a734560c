// Writes the starting inputs of every fuzz target, made by the project's own
// builders (the records the simulator sends, the files the client writes, the
// frames of the frame generator), each in its target's input form:
//
//   fuzz_seeds <folder>      writes <folder>/<target>/<name> files
#include <QImage>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/PrivateProfile.h"
#include "platform/dp/Wire.h"
#include "protocol/DirectoryRecords.h"
#include "protocol/DvrTypes.h"
#include "protocol/ServerAddressBook.h"
#include "protocol/ServerRecords.h"
#include "protocol/TrozConfigRecord.h"
#include "tools/framegen/FrameSource.h"
#include "tools/framegen/JpegFrames.h"
#include "tools/framegen/TestPicture.h"
#include "tools/simfiles/SimFileSet.h"
#include "ui/kit/AviClip.h"
#include "ui/kit/SkinFile.h"
#include "video/image/ImageBuf.h"
#include "video/image/JpegFile.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

std::string g_root;

void Seed(const std::string& target, const std::string& name, const Bytes& bytes) {
  const fs::path dir = fs::path(g_root) / target;
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Prefixed(std::initializer_list<uint8_t> head, const Bytes& body) {
  Bytes out(head);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

SYSTEMTIME Noon() {
  SYSTEMTIME t{};
  t.wYear = 2024, t.wMonth = 5, t.wDay = 17, t.wHour = 12, t.wMinute = 30, t.wSecond = 15;
  return t;
}

void ServerRecords() {
  const SYSTEMTIME t = Noon();
  auto seed = [](const char* name, uint8_t type, const Bytes& rec) {
    Seed("server_records", name, Prefixed({type}, rec));
  };
  seed("notice", kModelZN, svr::Notice(3));
  seed("server-info", kModelZN, svr::ServerInfo(1, kModelZN, 2, 1));
  seed("user-grade", kModelZN, svr::UserGrade(1, 1));
  seed("month-map", kModelZN, svr::MonthMap(0x00F0F00F));
  Bytes blocks(2 * svr::kDayMapBlock, 16);
  seed("day-map", kModelZN, svr::DayMap(99, 0x3, 2, blocks.data()));
  seed("search-opened", kModelZN, svr::SearchOpened(0, 99, 17));
  seed("search-status", kModelZN, svr::SearchStatus(99));
  Bytes minutes(svr::kMinutesPerDay, 4);
  seed("camera-day-map", kModelKW, svr::CameraDayMap(2, minutes.data()));
  seed("alarm-outputs", kModelZN, svr::AlarmOutputs(0x5));
  seed("ptz-info", kModelZN, svr::PtzInfo(5, 1, 2, 0x1F));
  seed("request-result", kModelZN, svr::RequestResult(1, 0));
  seed("apply-result", kModelZN, svr::ConfigApplyResult(0));
  seed("backup-info", kModelZN, svr::BackupInfo(t, t, 0));
  seed("backup-size", kModelZN, svr::BackupSize(4096, 0));
  seed("audio-reset", kModelZN, svr::AudioReset(1, 1));
  Bytes gsm(svr::kAudioGsmBytes, 0x55);
  seed("audio-data", kModelZN, svr::AudioData(1, true, gsm.data()));
  Bytes desc(2 * svr::kMp4DescSize, 0);
  seed("mp4-gop-first", kModelKW, svr::Mp4GopFirst(0, 2, 0, desc.data()));
  Bytes chunk(200, 0x11);
  seed("mp4-gop-next", kModelKW, svr::Mp4GopNext(0, chunk.data(), 200));
  seed("mp4-live-reply", kModelKW, svr::Mp4LiveReply(0, 1));
  seed("mp4-live-header", kModelKW, svr::Mp4LiveHeader(0, 2, 0, desc.data()));
  seed("mp4-live-data", kModelKW, svr::Mp4LiveData(0, chunk.data(), 200));
  seed("mp4-live-end", kModelKW, svr::Mp4LiveEnd(0));
  simfiles::FileSetOptions o;
  const auto files = simfiles::BuildFileSet(o);
  for (size_t i = 0; i < files.size() && i < 3; ++i)
    seed(("config-file-" + std::to_string(i)).c_str(), kModelZN,
         svr::ConfigFile(static_cast<uint8_t>(files.size()), static_cast<uint16_t>(i), files[i].bytes.data(),
                         static_cast<uint32_t>(files[i].bytes.size())));
  const auto troz = simfiles::BuildTrozRecord(7, 4);
  const Bytes trozData = simfiles::TrozMessageData(*troz);
  seed("config-troz", 7, svr::ConfigFile(1, 0, trozData.data(), static_cast<uint32_t>(trozData.size())));
  framegen::FrameSource cam(1, 176, 144);
  seed("live-own", kModelZN, framegen::BuildLiveFrameRecord(1, t, cam.NextLiveFrame(framegen::FrameForm::Own, t)));
  seed("live-mjpeg", kModelZN,
       framegen::BuildLiveFrameRecord(1, t, cam.NextLiveFrame(framegen::FrameForm::MotionJpeg, t)));
  seed("search-own", kModelZN,
       framegen::BuildSearchFrameRecord(0, 99, 16, 1, 16, t, 0, cam.NextSearchFrame(framegen::FrameForm::Own, t)));
}

void TransportFrames() {
  using namespace plat::dp::wire;
  const GUID app = {0x8238679F, 0xD7FF, 0x4B9A, {0xA2, 0x5D, 0x2E, 0x22, 0x4A, 0xEF, 0x08, 0xE9}};
  ConnectBody c{app, "DVR CLIENT", Bytes{1, 2, 3}};
  AcceptBody a{app, Bytes{9, 8}};
  Bytes stream = Frame(kConnect, EncodeConnect(c).data(), EncodeConnect(c).size());
  const Bytes accept = EncodeAccept(a), reject = EncodeReject(0x80158410), data = svr::Notice(3);
  for (const Bytes& f : {Frame(kAccept, accept.data(), accept.size()), Frame(kReject, reject.data(), reject.size()),
                         Frame(kData, data.data(), data.size()), Frame(kKeepAlive, nullptr, 0)})
    stream.insert(stream.end(), f.begin(), f.end());
  Seed("transport_frames", "stream", Prefixed({0}, stream));
  EnumQuery q;
  q.queryId = 7;
  q.application = app;
  q.userData = {1, 2};
  Seed("transport_frames", "query", Prefixed({1}, EncodeQuery(q)));
  EnumResponse r;
  r.tcpPort = 6073;
  r.queryId = 7;
  r.application = app;
  r.maxPlayers = 5;
  r.currentPlayers = 2;
  r.sessionName = "Demo DVR";
  Seed("transport_frames", "response", Prefixed({2}, EncodeResponse(r)));
}

void Ini() {
  plat::IniDocument doc;
  doc.Set("IPSERVER", "Enable", "1");
  doc.Set("IPSERVER", "Ipaddress", "127.0.0.1");
  doc.Set("S", "abcdef", "1");
  doc.Set("S", "xyz", "2");
  doc.Set("Search", "TimerInterval", "0x64");
  const std::string text = doc.Text();
  for (uint8_t size : {8, 64, 255})
    Seed("ini", "document-" + std::to_string(size), Prefixed({size}, Bytes(text.begin(), text.end())));
  const std::string path = (fs::path(g_root) / "struct.ini").string();
  const uint8_t value[6] = {1, 2, 3, 4, 5, 6};
  plat::WritePrivateProfileStruct("DO", "LinkedDO", value, sizeof value, path);
  Seed("ini", "struct", Prefixed({16}, FileBytes(path)));
  fs::remove(path);
  simfiles::FileSetOptions o;
  for (const auto& f : simfiles::BuildFileSet(o))
    if (f.name.size() > 4 && f.name.compare(f.name.size() - 4, 4, ".ini") == 0)
      Seed("ini", f.name, Prefixed({100}, f.bytes));
}

QImage Solid(int w, int h, QRgb c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

SkinElement Element(uint32_t id, int kind, int l, int t, int r, int b, int extra, uint32_t link, uint32_t offset,
                    int hasBitmap) {
  SkinElement e;
  e.id = id, e.kind = kind, e.left = l, e.top = t, e.right = r, e.bottom = b;
  e.visible = 1, e.extra = extra, e.link = link, e.bitmapOffset = offset, e.hasBitmap = hasBitmap;
  return e;
}

void SkinFiles() {
  const Bytes first = EncodeSkinBitmap(Solid(12, 6, qRgb(40, 80, 120)));
  const Bytes second = EncodeSkinBitmap(Solid(5, 3, qRgb(200, 10, 10)));
  Bytes container = first;
  container.insert(container.end(), second.begin(), second.end());
  const uint32_t secondAt = static_cast<uint32_t>(first.size());
  const std::vector<SkinElement> elements = {
      Element(0, SkinElement::kKindButton, 0, 0, 4, 6, 5, 100, 0, 1),
      Element(1, 0, 2, 2, 7, 5, 0, 0, secondAt, 1),
      Element(100, SkinElement::kKindPoint, 0, 0, 4, 0, 2, 101, 0, 0),
      Element(101, SkinElement::kKindPoint, 4, 3, 4, 6, 2, 102, 0, 0),
      Element(102, SkinElement::kKindPoint, 0, 6, 0, 0, 1, 0, 0, 0),
      Element(3, SkinElement::kKindPoint, 10, 10, 60, 30, 0, 0, 0, 0),
  };
  const Bytes index = BuildSkinIndex(elements);
  Bytes input = {static_cast<uint8_t>(index.size() & 0xFF), static_cast<uint8_t>(index.size() >> 8)};
  input.insert(input.end(), index.begin(), index.end());
  input.insert(input.end(), container.begin(), container.end());
  Seed("skin_files", "skin", input);
}

void AviClips() {
  Seed("avi_clips", "three-frames",
       EncodeAviClip({Solid(6, 4, qRgb(255, 0, 0)), Solid(6, 4, qRgb(0, 255, 0)), Solid(6, 4, qRgb(0, 0, 255))}, 80));
  Seed("avi_clips", "one-frame", EncodeAviClip({Solid(16, 9, qRgb(20, 30, 40))}, 100));
}

void FrameDecoders() {
  const SYSTEMTIME t = Noon();
  struct Form {
    const char* name;
    framegen::FrameForm form;
    bool tiled;
  } forms[] = {
      {"own", framegen::FrameForm::Own, false},
      {"own-tiled", framegen::FrameForm::Own, true},
      {"mjpeg", framegen::FrameForm::MotionJpeg, false},
      {"mjpeg-tiled", framegen::FrameForm::MotionJpeg, true},
      {"packed", framegen::FrameForm::PackedField, false},
      {"mp42", framegen::FrameForm::Mp42, false},
      {"divx", framegen::FrameForm::Divx, false},
  };
  for (const Form& f : forms) {
    framegen::FrameSource::Options o;
    o.tiled = f.tiled;
    o.intraInterval = 2;
    const int w = f.form == framegen::FrameForm::PackedField ? 320 : 176;
    const int h = f.form == framegen::FrameForm::PackedField ? 240 : 144;
    framegen::FrameSource cam(2, w, h, o);
    const framegen::FramePayload live = cam.NextLiveFrame(f.form, t);
    Seed("frame_decoders", std::string("live-") + f.name, Prefixed({2 << 1, live.streamType}, live.data));
    for (int i = 0; i < 2; ++i) {
      const framegen::FramePayload s = cam.NextSearchFrame(f.form, t);
      Seed("frame_decoders", std::string("search-") + f.name + "-" + std::to_string(i),
           Prefixed(
               {(2 << 1) | 1, s.streamType, static_cast<uint8_t>(s.width & 0xFF), static_cast<uint8_t>(s.width >> 8),
                static_cast<uint8_t>(s.height & 0xFF), static_cast<uint8_t>(s.height >> 8), 16},
               s.data));
    }
  }
}

void Jpeg() {
  const std::string path = (fs::path(g_root) / "snapshot.jpg").string();
  CImageBuf image;
  image.Alloc("snapshot", 48, 32, 24);
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width() * 3; ++x) image.Row(y)[x] = static_cast<uint8_t>((x * 7 + y * 13) & 0xFF);
  for (uint8_t mark : {0, 1}) {
    CJpegFile jpeg;
    jpeg.AttachImage(&image);
    if (jpeg.Write(path, mark, 90, 0x5A) == 0)
      Seed("jpeg", mark ? "marked" : "plain", Prefixed({mark, 0x5A}, FileBytes(path)));
    jpeg.DetachImage();
  }
  fs::remove(path);
  framegen::Picture pic = framegen::DrawTestPicture(1, 64, 48, Noon(), 3);
  Seed("jpeg", "camera-4-2-0", Prefixed({1, 0}, framegen::EncodeJpeg(pic, 75, 2, 2)));
}

void AddressBooks() {
  const std::string ip = (fs::path(g_root) / "ipserver.lst").string();
  CIpServerBook book;
  IpServerEntry e;
  e.name = "Front door";
  e.octet[0] = 127, e.octet[3] = 1;
  e.port = 6073;
  book.Append(e);
  e.name = "Yard\rgate";
  e.octet[0] = 10, e.port = 0;
  book.Append(e);
  book.Write(ip);
  Seed("address_books", "ip", Prefixed({0}, FileBytes(ip)));
  fs::remove(ip);
  const std::string phone = (fs::path(g_root) / "phoneserver.lst").string();
  CPhoneServerBook phones;
  phones.Append({"Office", "0301234567"});
  phones.Append({"Blank inside", "030 999"});
  phones.Write(phone);
  Seed("address_books", "phone", Prefixed({1}, FileBytes(phone)));
  fs::remove(phone);
}

void DirectoryStream() {
  Bytes stream = ipserver::BuildProbe();
  for (const Bytes& r :
       {ipserver::BuildStatus(ipserver::kStatusA, 1), ipserver::BuildEntry(0, 2, "North", "10.0.0.1", ""),
        ipserver::BuildEntry(1, 2, "South", "10.0.0.2", "x"), ipserver::BuildStatus(ipserver::kStatusB, 2)})
    stream.insert(stream.end(), r.begin(), r.end());
  Seed("directory_stream", "whole", Prefixed({0, 0, 0, 0}, stream));
  Seed("directory_stream", "pieces", Prefixed({3, 60, 1, 200}, stream));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
    return 2;
  }
  g_root = argv[1];
  fs::create_directories(g_root);
  ServerRecords();
  TransportFrames();
  Ini();
  SkinFiles();
  AviClips();
  FrameDecoders();
  Jpeg();
  AddressBooks();
  DirectoryStream();
  return 0;
}
