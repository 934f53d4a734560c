// The holiday list file (znholiday.lst, kwdvrholiday.lst): any file read,
// edited as the holiday dialog edits it, written and read again.
//
// Checks: a list written and read back is the same list, and writes the same
// bytes again; every entry kept is a real day and appears once.
//
// Input: a count of entries to add, the removal mask, then the file (its
// first bytes also give the entries added).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "protocol/HolidayList.h"

namespace {

void CheckEntries(const HolidayList& list) {
  std::set<std::string> lines;
  for (const HolidayEntry& e : list.Entries()) {
    FUZZ_CHECK(e.Valid());
    FUZZ_CHECK(lines.insert(e.Text()).second);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const int adds = in.Byte() % 8;
  const uint8_t removeMask = in.Byte();
  const fuzz::ExactCopy file(in.Rest(), in.RestSize());

  HolidayReadReport report;
  HolidayList list = HolidayList::FromBytes(file.data(), file.size(), &report);
  CheckEntries(list);
  FUZZ_CHECK(report.read == list.Count());

  // The dialog's edits: entries added from the file's first bytes, some removed.
  fuzz::Input edits(file.data(), file.size());
  for (int i = 0; i < adds; ++i) {
    const uint8_t kind = edits.Byte() % 3;
    const int month = edits.Byte() % 14, day = edits.Byte() % 33;
    const HolidayEntry e = kind == 0   ? HolidayEntry::Date(2000 + edits.Byte() % 40, month, day)
                           : kind == 1 ? HolidayEntry::Yearly(month, day)
                                       : HolidayEntry::Monthly(day);
    list.Add(e);
  }
  std::vector<size_t> remove;
  for (size_t i = 0; i < 8; ++i)
    if ((removeMask >> i) & 1) remove.push_back(i * 3);
  list.Remove(remove);
  CheckEntries(list);

  const std::vector<uint8_t> bytes = list.ToBytes();
  HolidayList again = HolidayList::FromBytes(bytes.data(), bytes.size());
  FUZZ_CHECK(again.Entries() == list.Entries());
  FUZZ_CHECK(again.ToBytes() == bytes);

  // Through a file in memory, as the dialog writes it.
  const std::string path = fuzz::ScratchFile("holiday.lst", nullptr, 0);
  if (list.Save(path)) {
    HolidayList loaded;
    FUZZ_CHECK(loaded.Load(path));
    FUZZ_CHECK(loaded.Entries() == list.Entries());
  }
  return 0;
}
