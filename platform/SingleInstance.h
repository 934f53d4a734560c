// A named, process-wide lock standing in for a named mutex created with
// initial ownership: the first process to take a name holds it until it ends;
// later ones learn that it already exists.
#pragma once
#include <string>

namespace plat {

class SingleInstanceLock {
 public:
  explicit SingleInstanceLock(const std::string& name);
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // True when another holder already had the name.
  bool AlreadyExists() const { return exists_; }

 private:
  int fd_ = -1;
  bool exists_ = false;
};

// Folder of the lock files: DVR_LOCK_DIR, else XDG_RUNTIME_DIR, else /tmp.
std::string LockFolder();

}  // namespace plat
