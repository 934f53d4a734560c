// The TROZ configuration record (types 3, 7 and 8) through its three forms,
// as the display, record and system pages load it, show values the user
// changed and save it back.
//
// Checks: a save never touches the record's reserved bytes; a record saved
// without edits, loaded and saved again, stays as it is.
//
// Input: the type, then the edits' bytes (up to 1 KB), then the record
// (zero-filled to its size).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/core/troz/TrozDisplayForm.h"
#include "config/core/troz/TrozRecordForm.h"
#include "config/core/troz/TrozSystemForm.h"
#include "fuzz/FuzzInput.h"
#include "protocol/OptionNames.h"
#include "protocol/TrozConfigRecord.h"

namespace {

// What the user typed or chose, or (mostly) what was there. Lists offer
// their entries; boxes take any text.
class Edits {
 public:
  explicit Edits(fuzz::Input in) : in_(in) {}
  // An entry of a list.
  void Choose(std::string* t, const std::vector<std::string>& entries) {
    const uint8_t b = in_.Byte();
    if (b >= 128 && !entries.empty()) *t = entries[b % entries.size()];
  }
  // A box's text: one of the samples, or any bytes.
  void Text(std::string* t, const std::vector<std::string>& samples) {
    const uint8_t b = in_.Byte();
    if (b < 128) return;
    if (b < 224 && !samples.empty()) {
      *t = samples[b % samples.size()];
      return;
    }
    size_t n = 0;
    const uint8_t* p = in_.Take(in_.Byte() % 48, &n);
    t->assign(reinterpret_cast<const char*>(p), n);
  }
  void Number(int* v, int lo, int hi) {
    const uint8_t b = in_.Byte();
    if (b >= 128) *v = lo + b % (hi - lo + 1);
  }
  uint8_t Byte() { return in_.Byte(); }

 private:
  fuzz::Input in_;
};

const std::vector<std::string> kDigits = {"0", "1", "5", "7", "30", "99", "255", "4294967296", "-1", "x"};

void EditDisplay(Edits& e, TrozDisplayValues* v) {
  std::vector<std::string> ptz(PtzModelNames, PtzModelNames + kPtzModelNameCount);
  ptz.push_back("--");
  ptz.push_back("21");
  for (TrozDisplayRow& row : v->rows) {
    e.Choose(&row.active, {"ON", "OFF"});
    e.Text(&row.name, {"", "CAM", "12345678", "123456789", "--"});
    e.Choose(&row.ptz, ptz);
  }
  e.Number(&v->rotation, -1, TrozDisplayForm::kRotationEntries);
  e.Number(&v->borderLine, -1, 2);
}

void EditSystem(Edits& e, TrozSystemValues* v) {
  e.Number(&v->cameraType, -1, 2);
  e.Text(&v->remoteId, kDigits);
  e.Text(&v->motionBeep, kDigits);
  e.Number(&v->hddType, -1, 2);
  e.Text(&v->dvrName, {"", "DVR", "12345678", "123456789"});
  e.Number(&v->email, -1, 2);
  e.Text(&v->smtp, {"", "smtp.example.org", std::string(60, 's')});
  for (std::string& m : v->mail) e.Text(&m, {"", "a@b.c", std::string(60, 'm')});
  e.Number(&v->spot, -1, 2);
}

// The camera list's cells are chosen from lists: a rate up to the camera's
// ceiling, ON or OFF where the cell is not "--".
void EditRecord(Edits& e, const TrozRecordForm& form, TrozRecordValues* v) {
  auto toggle = [&e](std::string* cell) {
    if (*cell != "--") e.Choose(cell, {"ON", "OFF"});
  };
  for (TrozRecordRow& row : v->rows) {
    std::vector<std::string> rates;
    for (int r = 1; r <= form.Ceiling(row.camera); ++r) rates.push_back(std::to_string(r));
    if (row.fps != "--") e.Choose(&row.fps, rates);
    toggle(&row.audio);
    toggle(&row.motion);
    toggle(&row.sensor);
    toggle(&row.schedule);
  }
  for (TrozRecordCamera& cam : v->cameras) {
    if (e.Byte() < 192) continue;
    e.Number(&cam.regionMode, 0, 1);
    e.Number(&cam.sensorType, -1, 2);
    e.Number(&cam.alarm, -1, 2);
    e.Number(&cam.preAlarm, -1, 11);
    e.Number(&cam.motionAlarm, -1, 8);
    e.Number(&cam.sensorAlarm, -1, 8);
    e.Number(&cam.email, -1, 2);
    const uint8_t hour = e.Byte();
    cam.hours[hour % trozrec::kHours] ^= hour >> 7;
    if (e.Byte() >= 128) cam.regions.clear();
    if (e.Byte() >= 128 && cam.regions.size() < trozrec::kMaxRegions) {
      trozrec::CellRect r;
      r.left = e.Byte() % 40 - 4, r.top = e.Byte() % 40 - 4;
      r.right = r.left + e.Byte() % 40, r.bottom = r.top + e.Byte() % 40;
      cam.regions.push_back(r);
    }
  }
  e.Number(&v->sensitivity, -1, 3);
  e.Number(&v->motionDuration, -1, 11);
  e.Number(&v->sensorDuration, -1, 11);
  e.Number(&v->quality, -1, 3);
}

std::vector<uint8_t> Reserved(const TROZConfigRecord& r) {
  std::vector<uint8_t> out;
  for (const TrozReserved& s : TROZConfigRecord::ReservedStretches(r.Type()))
    out.insert(out.end(), r.Data() + s.offset, r.Data() + s.offset + s.length);
  return out;
}

// The three pages' loads and saves as the page bar runs them: the record
// page loads with the display page's active flags as its list shows them
// then; the edits apply to the values as loaded.
void LoadAndSave(TROZConfigRecord* record, int type, Edits* edits) {
  TrozDisplayForm display;
  TrozSystemForm system;
  TrozRecordForm rec;
  display.Load(record, type);
  system.Load(record, type);
  TrozDisplayValues dv = display.Values();
  TrozSystemValues sv = system.Values();
  if (edits) EditDisplay(*edits, &dv);
  std::vector<std::string> active;
  for (const TrozDisplayRow& row : dv.rows) active.push_back(row.active);
  display.CollectActiveFlags(active);
  rec.Load(record, type, [&](int camera) { return display.IsCameraActive(camera); });
  TrozRecordValues rv = rec.Values();
  if (edits) {
    EditSystem(*edits, &sv);
    EditRecord(*edits, rec, &rv);
  }
  const std::vector<uint8_t> reserved = Reserved(*record);
  display.Save(dv, record, type);
  FUZZ_CHECK(Reserved(*record) == reserved);
  system.Save(sv, record, type);
  FUZZ_CHECK(Reserved(*record) == reserved);
  rec.Save(rv, record, type);
  FUZZ_CHECK(Reserved(*record) == reserved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  static const int kTypes[] = {kModelTroz3, kModelTroz7, kModelTroz8};
  const int type = kTypes[in.Byte() % 3];
  size_t editBytes = 0;
  const uint8_t* edits = in.Take(in.Word() % 1024, &editBytes);
  std::vector<uint8_t> bytes(in.Rest(), in.Rest() + in.RestSize());
  bytes.resize(TROZConfigRecord::SizeForType(type), 0);
  const auto record = TROZConfigRecord::FromBytes(type, bytes.data(), bytes.size());
  FUZZ_CHECK(record != nullptr);

  Edits e(fuzz::Input(edits, editBytes));
  LoadAndSave(record.get(), type, &e);
  // The first save without edits may still bring a value into what the
  // pages show (a rate above a ceiling that the video standard lowered);
  // the next one must leave the record alone.
  LoadAndSave(record.get(), type, nullptr);
  const std::vector<uint8_t> saved = record->Bytes();
  LoadAndSave(record.get(), type, nullptr);
  for (size_t i = 0; i < saved.size(); ++i)
    if (record->Bytes()[i] != saved[i])
      std::fprintf(stderr, "byte %zu: %u, then %u\n", i, saved[i], record->Bytes()[i]);
  FUZZ_CHECK(record->Bytes() == saved);
  return 0;
}
