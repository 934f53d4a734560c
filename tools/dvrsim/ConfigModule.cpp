#include "tools/dvrsim/ConfigModule.h"

#include "platform/ByteIO.h"
#include "platform/DebugLog.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"
#include "tools/dvrsim/Simulator.h"

namespace dvrsim {

ConfigModule::ConfigModule(Simulator& sim, int modelType, int cameras, int disabledCamera, bool emptyPasswordFile,
                           uint32_t audioCameras)
    : sim_(sim), modelType_(modelType) {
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
  RegisterHandlers();
}

ConfigModule::ConfigModule(Simulator& sim, int modelType, const simfiles::TrozRecordOptions& record)
    : sim_(sim), modelType_(modelType) {
  record_ = simfiles::BuildTrozRecord(modelType, record);
  if (record_) recordMessage_ = simfiles::TrozMessageData(*record_);
  RegisterHandlers();
}

void ConfigModule::RegisterHandlers() {
  sim_.RegisterHandler(CMD_CONFIG_FILE_REQUEST,
                       [this](uint32_t p, const uint8_t* r, size_t n) { OnFileRequest(p, r, n); });
  sim_.RegisterHandler(CMD_CONFIG_DATA, [this](uint32_t p, const uint8_t* r, size_t n) { OnConfigData(p, r, n); });
}

int ConfigModule::FileCount() const {
  std::lock_guard<std::mutex> lock(mu_);
  return record_ ? 1 : static_cast<int>(files_.size());
}

std::vector<simfiles::ConfigFile> ConfigModule::Files() const {
  std::lock_guard<std::mutex> lock(mu_);
  return files_;
}

std::unique_ptr<TROZConfigRecord> ConfigModule::Record() const {
  std::lock_guard<std::mutex> lock(mu_);
  if (!record_) return nullptr;
  return TROZConfigRecord::FromBytes(record_->Type(), record_->Data(), record_->Size());
}

void ConfigModule::SetRecordMessageData(std::vector<uint8_t> data) {
  std::lock_guard<std::mutex> lock(mu_);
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
        const std::vector<uint8_t> data = simfiles::TrozMessageData(*record_);
        out = svr::ConfigFile(2, 0x0000, data.data(), static_cast<uint32_t>(data.size()));
      } else {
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
  sim_.Send(player, std::move(out), -1, 5, 4);
}

void ConfigModule::OnConfigData(uint32_t player, const uint8_t* rec, size_t n) {
  plat::RecordReader r(rec, n);
  if (!r.Has(0, 9)) return;
  const uint32_t len = r.u32(5);
  const uint8_t* data = r.span(9, len);
  if (!data && len) return;
  Upload up{r.u8(2), r.u16(3), std::vector<uint8_t>(data, data + len)};
  int reply;
  {
    std::lock_guard<std::mutex> lock(mu_);
    bool refused = false;
    if (record_) {
      reply = 0;
      if (const char* fault = RecordUploadFault(up)) {
        DVR_LOG("simulator: malformed record upload (%s)", fault);
        ++malformed_;
        reply = 99;
        refused = true;
      } else if (auto taken = TROZConfigRecord::FromBytes(record_->Type(), up.data.data(), up.data.size())) {
        // A server in backup mode keeps its removable disk as BACKUP.
        if (uploadReply_ == 97) taken->Set(TrozField::RemovableHddType, 0, 0);
        record_ = std::move(taken);
        recordMessage_ = simfiles::TrozMessageData(*record_);
      }
    } else {
      if (up.fileCode < files_.size()) files_[up.fileCode].bytes = up.data;
      reply = static_cast<size_t>(up.fileCode) + 1 >= files_.size() ? 99 : up.fileCode;
    }
    if (uploadReply_ >= 0 && !refused) reply = uploadReply_;
    uploads_.push_back(std::move(up));
  }
  sim_.Send(player, svr::ConfigApplyResult(static_cast<uint16_t>(reply)));
}

const char* ConfigModule::RecordUploadFault(const Upload& up) const {
  if (up.subCode != 1) return "count byte is not 1";
  if (up.fileCode != kTrozCodeWord) return "not the record's code word";
  if (up.data.size() != record_->Size()) return "not the record's size";
  for (const TrozReserved& z : TROZConfigRecord::ReservedStretches(record_->Type()))
    for (int i = z.offset; i < z.offset + z.length; ++i)
      if (up.data[static_cast<size_t>(i)] != record_->Data()[i]) return "a reserved byte changed";
  return nullptr;
}

}  // namespace dvrsim
