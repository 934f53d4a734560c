#include "tools/dvrsim/ConfigModule.h"

#include "platform/ByteIO.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"
#include "tools/dvrsim/Simulator.h"

namespace dvrsim {

ConfigModule::ConfigModule(Simulator& sim, int modelType, int cameras, int disabledCamera, bool emptyPasswordFile,
                           uint32_t audioCameras)
    : sim_(sim), modelType_(modelType) {
  if (TROZConfigRecord::IsTrozType(modelType)) {
    record_ = simfiles::BuildTrozRecord(modelType, cameras, disabledCamera);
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

void ConfigModule::OnFileRequest(uint32_t player, const uint8_t* rec, size_t n) {
  plat::RecordReader r(rec, n);
  if (!r.Has(2, 2)) return;
  const uint16_t index = r.u16(2);
  std::vector<uint8_t> out;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (record_) {
      // One record: index 0, marked as the record to keep.
      out = svr::ConfigFile(1, 0x0100, recordMessage_.data(), static_cast<uint32_t>(recordMessage_.size()));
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
    if (record_) {
      if (auto taken = TROZConfigRecord::FromBytes(record_->Type(), up.data.data(), up.data.size())) {
        record_ = std::move(taken);
        recordMessage_ = simfiles::TrozMessageData(*record_);
      }
      reply = 0;
    } else {
      if (up.fileCode < files_.size()) files_[up.fileCode].bytes = up.data;
      reply = static_cast<size_t>(up.fileCode) + 1 >= files_.size() ? 99 : up.fileCode;
    }
    if (uploadReply_ >= 0) reply = uploadReply_;
    uploads_.push_back(std::move(up));
  }
  sim_.Send(player, svr::ConfigApplyResult(static_cast<uint16_t>(reply)));
}

}  // namespace dvrsim
