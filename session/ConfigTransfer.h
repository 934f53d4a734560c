// The configuration transfer with the server: the download of the family's
// files one by one after the connect (SVR_CONFIG_FILE), the TROZ record of
// model types 3, 7 and 8, and the upload's continuation after each file the
// server took (SVR_CONFIG_APPLY_RESULT). An upload starts here with the first
// file (or the TROZ record) and this part sends the rest; it alone keeps the
// upload's state, and tells the window side (IConfigUploadView) what changed.
//
// Threads: the handlers run on the receive threads; the progress counters
// and the upload state are atomics; the TROZ records have their own lock.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ByteIO.h"
#include "platform/WinTypes.h"
#include "protocol/TrozConfigRecord.h"

struct ConfigFileSet;
class CClientLinks;
class CServerState;
class CSessionLink;

class CConfigTransfer {
 public:
  // dataFolder: where the files go; it outlives the transfer.
  CConfigTransfer(CServerState& server, CSessionLink& link, CClientLinks& links, const std::string& dataFolder);
  CConfigTransfer(const CConfigTransfer&) = delete;
  CConfigTransfer& operator=(const CConfigTransfer&) = delete;

  // ---- download progress, for the connect dialog ----
  // Index of the last file stored and the set's file count (0: none yet).
  uint32_t FileIndex() const { return m_nFileIndex; }
  uint32_t FileCount() const { return m_nFileCount; }
  // Every file is in place.
  bool Complete() const;
  // A new connect: nothing downloaded yet.
  void ResetProgress();
  // Progress as a download would leave it (tests).
  void SetProgress(uint32_t index, uint32_t count);

  // ---- the TROZ records ----
  // A download may replace a record at any time on a receive thread, so no
  // pointer to a stored record leaves this part: readers take a copy, the
  // TROZ pages edit the stored record under its lock.
  //
  // A copy of the record of model type 3, 7 or 8 last received, or null;
  // codeWord (when given) receives its index byte, taken with it.
  std::unique_ptr<TROZConfigRecord> CopyTrozRecord(int type, uint8_t* codeWord = nullptr) const;
  bool HasTrozRecord(int type) const;
  // Runs edit on the stored record of the type under the record's lock; edit
  // must not keep the reference. False (edit not run) when there is none.
  bool EditTrozRecord(int type, const std::function<void(TROZConfigRecord&)>& edit);
  // Index byte of the last record stored for the type (the upload's code word).
  uint8_t TrozRecordIndex(int type) const;
  // Replaces the record of its type (download; tests).
  void StoreTrozRecord(std::unique_ptr<TROZConfigRecord> record, uint8_t index);

  // ---- the upload ----
  // Marks an upload running and sends file 0 of the server's family set
  // from folder, of as many files as the loaded configuration's
  // UploadFileCount() (the TROZ record, one file, for model types 3, 7 and
  // 8). False, with what to tell the user in problem and no upload running,
  // when nothing could be sent: every file of the set must be there,
  // readable and within the record's limit.
  bool StartUpload(const std::string& folder, std::string* problem);
  // An upload runs (the upload mark).
  bool UploadInProgress() const { return m_bUpload; }
  // The running upload's sub-code, copied into every CMD_CONFIG_DATA.
  uint8_t UploadSubCode() const { return m_nUploadSubCode; }
  // The files of the running (or last) upload.
  int UploadFileCount() const { return m_nUploadFiles; }
  // Ends the upload without telling the window side (the window gave up
  // waiting, or the session ended); true when one was running.
  bool StopUpload() { return m_bUpload.exchange(false); }
  // The server refused the upload: it ends and the window side is told.
  void AbortUpload();
  // An upload runs under subCode as if its first file went out (tests).
  void SetUploadRunning(uint8_t subCode);

  // ---- records ----
  void RequestFile(uint16_t fileIndex);
  // CMD_CONFIG_DATA with up to kMaxConfigDataBytes of a file; a record that
  // cannot be built is logged and not sent.
  void SendData(uint8_t subCode, uint16_t fileCode, uint32_t n, const uint8_t* data);
  // SVR_CONFIG_FILE and SVR_CONFIG_APPLY_RESULT, whole records.
  void OnConfigFile(const BYTE* rec, size_t n);
  void OnConfigApplyResult(const BYTE* rec, size_t n);

 private:
  void OnTrozRecord(const plat::RecordReader& r, const BYTE* data, uint32_t len);
  void EndUpload();
  void EndDownloadWithMessage(const char* text);
  void PostServerDisconnect(WPARAM kind);

  CServerState& m_server;
  CSessionLink& m_link;
  CClientLinks& m_links;
  const std::string& m_dataFolder;
  std::atomic<uint32_t> m_nFileIndex{0};
  std::atomic<uint32_t> m_nFileCount{0};
  mutable std::mutex m_csTroz;
  std::unique_ptr<TROZConfigRecord> m_pTrozConfig[3];
  uint8_t m_nTrozRecordIndex[3] = {};
  std::atomic<bool> m_bUpload{false};
  std::atomic<uint8_t> m_nUploadSubCode{0};
  std::atomic<int> m_nUploadFiles{0};
};

// Why a configuration file cannot go out whole in one CMD_CONFIG_DATA: it is
// missing, cannot be read, or holds more than kMaxConfigDataBytes.
struct UploadFileProblem {
  int index = -1;  // -1: none
  std::string name;
  std::string reason;  // "is missing", "cannot be read", "is larger than 102400 bytes"
};
// The first of the set's first count files (names matched without regard to
// case in folder) that cannot go out whole.
UploadFileProblem CheckUploadFiles(const std::string& folder, const ConfigFileSet& set, int count);
// Reads one file whole for the upload; false (reason as above) when it cannot go out whole.
bool ReadUploadFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* reason);
