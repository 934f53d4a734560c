/*
 * Claims a name by holding an exclusive flock on a file named after it; the kernel releases the
 * lock when the descriptor closes, even if the process dies.
 */
#include "platform/SingleInstance.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/Paths.h"

namespace plat {

std::string LockFolder() {
  for (const char* var : {"DVR_LOCK_DIR", "XDG_RUNTIME_DIR"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  return "/tmp";
}

SingleInstanceLock::SingleInstanceLock(const std::string& name) {
  std::string path = JoinPath(LockFolder(), "dvrclient-" + SanitizeFileName(name) + ".lock");
  // O_CLOEXEC keeps a program started from this process from inheriting the descriptor and holding
  // the name on.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return;  // no lock possible: behave as the only instance
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    exists_ = true;
    ::close(fd_);
    fd_ = -1;
  }
}

SingleInstanceLock::~SingleInstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace plat
