// The simulator's configuration: serves the file set of its model family (or
// its TROZ record) file by file on CMD_CONFIG_FILE_REQUEST, and takes uploads
// (CMD_CONFIG_DATA): each file is acknowledged with its index, the last one
// with 99; a TROZ record is acknowledged with 0. The files of an upload are
// served from the next download on once the whole set has arrived.
//
// A file upload record is malformed when its count byte is not the set's file
// count, its files do not come 0, 1, 2, ... in order (file 0 starts afresh),
// or a file holds more
// than 102400 bytes; it is counted, kept out of the set and answered 99, and
// the upload starts again at file 0.
//
// A TROZ server announces two records: index 0 unmarked (the client asks for
// the next), index 1 marked, so the upload's code word is 1. An uploaded
// record is taken only with count 1, code word 1, the record's size and every
// reserved byte as served; anything else is counted as malformed, kept out
// and answered 99 (packet error).
//
// Threads: the record handlers run on the simulator's transport threads; the
// queries and settings below are called from a test's thread. The mutex
// guards every member after it: the files and record served, the upload's
// reply, fault and progress, and what was uploaded.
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
    bool malformed = false;
  };
  // What the server does after taking file k (TROZ: the record is file 0).
  enum class UploadFault {
    kNone,
    kSilence,  // no answer, the session stays
    kDrop,     // the connection is dropped
  };

  // Builds the configuration of the simulator's model type and camera count
  // (one camera disabled; -1: none; bit c of audioCameras: camera c has
  // sound) and registers the handlers.
  ConfigModule(Simulator& sim, int modelType, int cameras, int disabledCamera, bool emptyPasswordFile,
               uint32_t audioCameras);
  // A file family server with the files of these options. Where the main
  // file counts fewer cameras than there are files, an upload carries the
  // counted ones (3 + the count) and the others stay as they are.
  ConfigModule(Simulator& sim, const simfiles::FileSetOptions& files);
  // A TROZ server with the record of these options.
  ConfigModule(Simulator& sim, int modelType, const simfiles::TrozRecordOptions& record);

  // The code word of the marked TROZ record, which an upload must carry.
  static constexpr uint8_t kTrozCodeWord = 1;

  // Number of files announced (3 + cameras; 1 for TROZ servers).
  int FileCount() const;
  std::vector<simfiles::ConfigFile> Files() const;
  // A copy of the record a TROZ server sends (null for the file families).
  std::unique_ptr<TROZConfigRecord> Record() const;
  // Replaces the data bytes of the marked record's message (tests of bad
  // lengths); the unmarked one before it stays as it is.
  void SetRecordMessageData(std::vector<uint8_t> data);

  // The answer to every upload: -1 the usual chain; another value is sent as
  // the result of every file (97 backup mode, 98 refused, ...).
  void SetUploadReply(int result);
  std::vector<Upload> Uploads() const;
  // Uploads refused as malformed.
  int MalformedUploads() const;
  void SetUploadFault(UploadFault fault, int afterFile);

 private:
  void OnFileRequest(uint32_t player, const uint8_t* rec, size_t n);
  void OnConfigData(uint32_t player, const uint8_t* rec, size_t n);
  void RegisterHandlers();
  // Why an uploaded record cannot be taken, or null. Under mu_.
  const char* RecordUploadFault(const Upload& up) const;
  // Why an uploaded file of the set cannot be taken, or null. Under mu_.
  const char* FileUploadFault(const Upload& up) const;

  Simulator& sim_;
  mutable std::mutex mu_;
  std::vector<simfiles::ConfigFile> files_;
  size_t uploadFiles_ = 0;  // the files an upload carries
  std::unique_ptr<TROZConfigRecord> record_;
  std::vector<uint8_t> recordMessage_;
  int uploadReply_ = -1;
  std::vector<Upload> uploads_;
  int malformed_ = 0;
  std::vector<simfiles::ConfigFile> staged_;  // the upload's files so far
  uint32_t nextUploadFile_ = 0;
  UploadFault fault_ = UploadFault::kNone;
  int faultAfter_ = -1;
};

}  // namespace dvrsim
