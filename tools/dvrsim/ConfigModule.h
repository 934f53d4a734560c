// The simulator's configuration: serves the file set of its model family (or
// its TROZ record) file by file on CMD_CONFIG_FILE_REQUEST, and takes uploads
// (CMD_CONFIG_DATA): each file is stored and acknowledged with its index, the
// last one with 99; a TROZ record is acknowledged with 0.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "protocol/TrozConfigRecord.h"
#include "tools/simfiles/SimFileSet.h"

namespace dvrsim {

class Simulator;

class ConfigModule {
 public:
  struct Upload {
    uint8_t subCode;
    uint16_t fileCode;
    std::vector<uint8_t> data;
  };

  // Builds the configuration of the simulator's model type and camera count
  // (one camera disabled; -1: none; bit c of audioCameras: camera c has
  // sound) and registers the handlers.
  ConfigModule(Simulator& sim, int modelType, int cameras, int disabledCamera, bool emptyPasswordFile,
               uint32_t audioCameras);

  // Number of files announced (3 + cameras; 1 for TROZ servers).
  int FileCount() const;
  std::vector<simfiles::ConfigFile> Files() const;
  // A copy of the record a TROZ server sends (null for the file families).
  std::unique_ptr<TROZConfigRecord> Record() const;
  // Replaces the data bytes of the record message (tests of bad lengths).
  void SetRecordMessageData(std::vector<uint8_t> data);

  // The answer to every upload: -1 the usual chain; another value is sent as
  // the result of every file (97 backup mode, 98 refused, ...).
  void SetUploadReply(int result);
  std::vector<Upload> Uploads() const;

 private:
  void OnFileRequest(uint32_t player, const uint8_t* rec, size_t n);
  void OnConfigData(uint32_t player, const uint8_t* rec, size_t n);

  Simulator& sim_;
  int modelType_;
  mutable std::mutex mu_;
  std::vector<simfiles::ConfigFile> files_;
  std::unique_ptr<TROZConfigRecord> record_;
  std::vector<uint8_t> recordMessage_;
  int uploadReply_ = -1;
  std::vector<Upload> uploads_;
};

}  // namespace dvrsim
