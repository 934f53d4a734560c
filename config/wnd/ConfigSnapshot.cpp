/*
 * Holds configuration files and one TROZ record in memory and writes them back on request.
 * TakeFiles and TakeRecord fill two independent halves, each replacing what it held before. The
 * restore calls change nothing in the snapshot, so it can be put back more than once until Clear.
 */
#include "config/wnd/ConfigSnapshot.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/DebugLog.h"
#include "platform/FileReplace.h"
#include "platform/Paths.h"
#include "protocol/TrozConfigRecord.h"

namespace fs = std::filesystem;

bool ConfigSnapshot::TakeFiles(const std::string& folder, const std::vector<std::string>& names) {
  m_files.clear();
  bool all = true;
  for (const std::string& name : names) {
    File f;
    f.path = plat::ResolveCaseInsensitive(plat::JoinPath(folder, name));
    std::error_code ec;
    if (!fs::exists(f.path, ec)) {
      // Kept with existed still false, which makes RestoreFiles delete whatever has been created
      // at this path since.
      m_files.push_back(std::move(f));
      continue;
    }
    const auto size = fs::file_size(f.path, ec);
    if (ec || size > kMaxFileBytes) {
      DVR_LOG("Configuration file %s not kept for restoring (%s)", f.path.c_str(), ec ? "unreadable" : "too large");
      all = false;
      continue;
    }
    std::ifstream in(f.path, std::ios::binary);
    f.bytes.resize(static_cast<size_t>(size));
    // read fails when fewer than size bytes arrive, so a file that shrank after file_size is left
    // out instead of being kept short.
    if (!in || !in.read(reinterpret_cast<char*>(f.bytes.data()), static_cast<std::streamsize>(size))) {
      DVR_LOG("Configuration file %s not kept for restoring (unreadable)", f.path.c_str());
      all = false;
      continue;
    }
    f.existed = true;
    // Only the read, write and execute bits stay: 04755 becomes 0755.
    f.mode = static_cast<unsigned>(fs::status(f.path, ec).permissions()) & 0777u;
    m_files.push_back(std::move(f));
  }
  return all;
}

void ConfigSnapshot::TakeRecord(const TROZConfigRecord& record) {
  m_bRecord = true;
  m_nRecordType = record.Type();
  m_record = record.Bytes();
}

bool ConfigSnapshot::RestoreFiles() const {
  bool all = true;
  for (const File& f : m_files) {
    if (f.existed) {
      if (!plat::ReplaceFileContents(f.path, f.bytes.data(), f.bytes.size(), f.mode)) {
        DVR_LOG("Configuration file %s could not be put back", f.path.c_str());
        all = false;
      }
    } else {
      std::error_code ec;
      // Removing a file that is already gone sets no error, so it counts as put back.
      fs::remove(f.path, ec);
      if (ec) {
        DVR_LOG("Configuration file %s could not be removed", f.path.c_str());
        all = false;
      }
    }
  }
  return all;
}

bool ConfigSnapshot::RestoreRecord(TROZConfigRecord& record) const {
  // Equal sizes are what keeps the memcpy within both buffers; on false the record has not been
  // touched.
  if (!m_bRecord || record.Type() != m_nRecordType || record.Size() != m_record.size()) return false;
  std::memcpy(record.Data(), m_record.data(), m_record.size());
  return true;
}

void ConfigSnapshot::Clear() {
  m_files.clear();
  m_bRecord = false;
  m_record.clear();
}
