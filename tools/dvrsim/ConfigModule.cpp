/*
 * Answers download requests with the files or the TROZ record held in memory and replaces them
 * with what clients upload. A non-null record_ selects the TROZ path in the handlers; otherwise
 * the file set is used. An uploaded file is checked, staged in a copy of the served set and
 * swapped in when the last expected one arrives, so a download in between still sees the old set.
 * One mutex guards this state, and answers go out after it is released.
 */
#include "tools/dvrsim/ConfigModule.h"

#include <algorithm>

#include "platform/ByteIO.h"
#include "platform/DebugLog.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"
#include "tools/dvrsim/Simulator.h"

namespace dvrsim {

ConfigModule::ConfigModule(Simulator& sim, int modelType, int cameras, int disabledCamera, bool emptyPasswordFile,
                           uint32_t audioCameras)
    : sim_(sim) {
  if (TROZConfigRecord::IsTrozType(modelType)) {
    simfiles::TrozRecordOptions o;
    o.cameras = cameras;
    o.disabledCamera = disabledCamera;
    record_ = simfiles::BuildTrozRecord(modelType, o);
    recordMessage_ = simfiles::TrozMessageData(*record_);
  } else {
    simfiles::FileSetOptions o;
    o.serverType = modelType;
    o.cameras = cameras;
    o.disabledCamera = disabledCamera;
    o.emptyPasswordFile = emptyPasswordFile;
    o.audioCameras = audioCameras;
    files_ = simfiles::BuildFileSet(o);
  }
  uploadFiles_ = files_.size();
  RegisterHandlers();
}

ConfigModule::ConfigModule(Simulator& sim, const simfiles::FileSetOptions& files) : sim_(sim) {
  files_ = simfiles::BuildFileSet(files);
  uploadFiles_ = files_.size();
  // Only the counted cameras' files belong to an upload: with 19 files and 8 counted cameras it is
  // min(19, 11) = 11. The minimum keeps every accepted file index inside files_.
  if (files.countedCameras >= 0) uploadFiles_ = std::min(files_.size(), static_cast<size_t>(3 + files.countedCameras));
  RegisterHandlers();
}

ConfigModule::ConfigModule(Simulator& sim, int modelType, const simfiles::TrozRecordOptions& record) : sim_(sim) {
  record_ = simfiles::BuildTrozRecord(modelType, record);
  if (record_) recordMessage_ = simfiles::TrozMessageData(*record_);
  RegisterHandlers();
}

void ConfigModule::RegisterHandlers() {
  // The handlers capture this, so the module has to stay alive as long as the simulator can call
  // them.
  sim_.RegisterHandler(CMD_CONFIG_FILE_REQUEST,
                       [this](uint32_t p, const uint8_t* r, size_t n) { OnFileRequest(p, r, n); });
  sim_.RegisterHandler(CMD_CONFIG_DATA, [this](uint32_t p, const uint8_t* r, size_t n) { OnConfigData(p, r, n); });
}

int ConfigModule::FileCount() const {
  std::lock_guard<std::mutex> lock(mu_);
  // A TROZ server counts as one file although it answers both index 0 and index 1.
  return record_ ? 1 : static_cast<int>(files_.size());
}

std::vector<simfiles::ConfigFile> ConfigModule::Files() const {
  std::lock_guard<std::mutex> lock(mu_);
  return files_;
}

std::unique_ptr<TROZConfigRecord> ConfigModule::Record() const {
  std::lock_guard<std::mutex> lock(mu_);
  if (!record_) return nullptr;
  // Rebuilding the record from its bytes gives the caller an object of its own, which later
  // uploads cannot change.
  return TROZConfigRecord::FromBytes(record_->Type(), record_->Data(), record_->Size());
}

void ConfigModule::SetRecordMessageData(std::vector<uint8_t> data) {
  std::lock_guard<std::mutex> lock(mu_);
  // The replacement lasts until the next accepted upload, which builds the message anew from the
  // record.
  recordMessage_ = std::move(data);
}

void ConfigModule::SetUploadReply(int result) {
  std::lock_guard<std::mutex> lock(mu_);
  uploadReply_ = result;
}

std::vector<ConfigModule::Upload> ConfigModule::Uploads() const {
  std::lock_guard<std::mutex> lock(mu_);
  return uploads_;
}

int ConfigModule::MalformedUploads() const {
  std::lock_guard<std::mutex> lock(mu_);
  return malformed_;
}

void ConfigModule::SetUploadFault(UploadFault fault, int afterFile) {
  std::lock_guard<std::mutex> lock(mu_);
  fault_ = fault;
  faultAfter_ = afterFile;
}

void ConfigModule::OnFileRequest(uint32_t player, const uint8_t* rec, size_t n) {
  plat::RecordReader r(rec, n);
  if (!r.Has(2, 2)) return;
  const uint16_t index = r.u16(2);
  std::vector<uint8_t> out;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (record_) {
      // Two records: index 0 unmarked, index 1 marked as the one to keep.
      if (index > 1) return;
      if (index == 0) {
        // Built from the record each time, so data set through SetRecordMessageData does not reach
        // this message.
        const std::vector<uint8_t> data = simfiles::TrozMessageData(*record_);
        out = svr::ConfigFile(2, 0x0000, data.data(), static_cast<uint32_t>(data.size()));
      } else {
        // The high byte is the mark and the low byte the code word, giving 0x0101.
        out = svr::ConfigFile(2, static_cast<uint16_t>(0x0100 | kTrozCodeWord), recordMessage_.data(),
                              static_cast<uint32_t>(recordMessage_.size()));
      }
    } else if (index < files_.size()) {
      const auto& f = files_[index];
      out = svr::ConfigFile(static_cast<uint8_t>(files_.size()), index, f.bytes.data(),
                            static_cast<uint32_t>(f.bytes.size()));
    } else {
      return;  // nothing with that index
    }
  }
  // The message owns its bytes by now, so it can be sent without holding the lock.
  sim_.Send(player, std::move(out), -1, 5, 4);
}

void ConfigModule::OnConfigData(uint32_t player, const uint8_t* rec, size_t n) {
  plat::RecordReader r(rec, n);
  if (!r.Has(0, 9)) return;
  const uint32_t len = r.u32(5);
  const uint8_t* data = r.span(9, len);
  // A null span is accepted only with length 0, as an empty upload. Otherwise the record is
  // dropped without an answer and appears in no count.
  if (!data && len) return;
  Upload up{r.u8(2), r.u16(3), std::vector<uint8_t>(data, data + len)};
  int reply = 99;
  UploadFault fault = UploadFault::kNone;
  {
    std::lock_guard<std::mutex> lock(mu_);
    const uint16_t file = up.fileCode;
    if (record_) {
      reply = 0;
      if (const char* why = RecordUploadFault(up)) {
        DVR_LOG("simulator: malformed record upload (%s)", why);
        up.malformed = true;
      } else if (auto taken = TROZConfigRecord::FromBytes(record_->Type(), up.data.data(), up.data.size())) {
        // A server in backup mode keeps its removable disk as BACKUP.
        if (uploadReply_ == 97) taken->Set(TrozField::RemovableHddType, 0, 0);
        record_ = std::move(taken);
        recordMessage_ = simfiles::TrozMessageData(*record_);
      }
    } else if (const char* why = FileUploadFault(up)) {
      DVR_LOG("simulator: malformed configuration file upload (%s)", why);
      up.malformed = true;
      // Dropping the staged files and resetting the index makes file 0 the only one accepted next.
      staged_.clear();
      nextUploadFile_ = 0;
    } else {
      // Starting from a copy of the served set keeps the files past uploadFiles_ unchanged, and
      // discards what an unfinished upload had staged.
      if (file == 0) staged_ = files_;
      // The index is valid here: the check bounds it by uploadFiles_, and a file other than 0
      // passes only after file 0 has filled staged_.
      staged_[file].bytes = up.data;
      nextUploadFile_ = file + 1u;
      reply = file;
      // With 7 files, files 0 to 5 are answered with 0 to 5, and file 6 makes the next index 7,
      // which completes the set and is answered with 99.
      if (nextUploadFile_ >= uploadFiles_) {
        // The whole set is in: it is the configuration from now on.
        files_ = std::move(staged_);
        staged_.clear();
        nextUploadFile_ = 0;
        reply = 99;
      }
    }
    if (up.malformed) {
      // A malformed upload gets 99 even when another reply is set, and it does not trigger the
      // upload fault.
      ++malformed_;
      reply = 99;
    } else {
      // The set reply changes only the answer; the data above has already been staged or taken.
      if (uploadReply_ >= 0) reply = uploadReply_;
      if (faultAfter_ == (record_ ? 0 : static_cast<int>(file))) fault = fault_;
    }
    // Malformed uploads are listed too, with their flag set.
    uploads_.push_back(std::move(up));
  }
  // Both faults act after the upload was stored, so the client misses the answer while the server
  // keeps the data.
  if (fault == UploadFault::kSilence) return;
  if (fault == UploadFault::kDrop) {
    sim_.DropPlayer(player);
    return;
  }
  sim_.Send(player, svr::ConfigApplyResult(static_cast<uint16_t>(reply)));
}

const char* ConfigModule::FileUploadFault(const Upload& up) const {
  if (up.data.size() > kMaxConfigDataBytes) return "a file above 102400 bytes";
  if (up.subCode != uploadFiles_) return "count byte is not the set's file count";
  if (up.fileCode >= uploadFiles_) return "a file past the set";
  // File 0 starts an upload afresh; the others follow in order.
  if (up.fileCode != 0 && up.fileCode != nextUploadFile_) return "files out of order";
  return nullptr;
}

const char* ConfigModule::RecordUploadFault(const Upload& up) const {
  if (up.subCode != 1) return "count byte is not 1";
  if (up.fileCode != kTrozCodeWord) return "not the record's code word";
  if (up.data.size() != record_->Size()) return "not the record's size";
  // The size check above keeps these offsets inside the upload. The comparison is with the record
  // served now, which may itself come from an earlier upload.
  for (const TrozReserved& z : TROZConfigRecord::ReservedStretches(record_->Type()))
    for (int i = z.offset; i < z.offset + z.length; ++i)
      if (up.data[static_cast<size_t>(i)] != record_->Data()[i]) return "a reserved byte changed";
  return nullptr;
}

}  // namespace dvrsim
