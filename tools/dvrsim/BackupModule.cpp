/*
 * Plays the server side of a backup: a player asks for the recorded span, sets a range, starts,
 * and then fetches the stream over a separate TCP connection. The record handlers leave the range,
 * the player and a pending flag under m_cs; AcceptLoop matches the next connection to them and
 * hands it to a Serve thread. Raising m_nGeneration ends the streams being served, which is how
 * cancel, stop and SendResult reach those threads. A BackupMisbehave mode bends the stream on
 * purpose, to show how a client copes with broken data.
 */
#include "tools/dvrsim/BackupModule.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/ByteIO.h"
#include "protocol/DvrTypes.h"
#include "protocol/ModelTraits.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"
#include "tools/dvrsim/Simulator.h"

namespace dvrsim {

namespace {

// Both lookups below read this table, so a new mode needs just one row here to be parsed and
// printed.
const struct {
  BackupMisbehave mode;
  const char* name;
} kMisbehaveNames[] = {
    {BackupMisbehave::kNone, "none"},
    {BackupMisbehave::kByteByByte, "byte-by-byte"},
    {BackupMisbehave::kCloseInPayload, "close-in-payload"},
    {BackupMisbehave::kCloseBetween, "close-between"},
    {BackupMisbehave::kStall, "stall"},
    {BackupMisbehave::kCountBeyond, "count-beyond"},
    {BackupMisbehave::kSizeBeyond, "size-beyond"},
};

SYSTEMTIME TimeOf(const recplan::Moment& m) {
  SYSTEMTIME t;
  t.wYear = static_cast<WORD>(m.date.year);
  t.wMonth = static_cast<WORD>(m.date.month);
  t.wDay = static_cast<WORD>(m.date.day);
  // Splits seconds since midnight: 45296 gives 12:34:56.
  t.wHour = static_cast<WORD>(m.seconds / 3600);
  t.wMinute = static_cast<WORD>(m.seconds / 60 % 60);
  t.wSecond = static_cast<WORD>(m.seconds % 60);
  return t;
}

bool MomentOf(const SYSTEMTIME& t, recplan::Moment* m) {
  if (t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 || t.wDay > 31 || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59)
    return false;
  m->date = {t.wYear, t.wMonth, t.wDay};
  m->seconds = t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
  return true;
}

// Where in the stream an entry's payload begins (after its 8-byte header).
size_t PayloadOffset(const std::vector<recplan::BackupEntry>& entries, size_t index) {
  // Starts after the 4-byte entry count. For sizes 100, 0 and 50, index 2 gives 4 + 108 + 8 + 8 =
  // 128.
  size_t off = 4;
  for (size_t i = 0; i < index; ++i) off += 8 + entries[i].size;
  return off + 8;
}

}  // namespace

const char* BackupMisbehaveName(BackupMisbehave m) {
  for (const auto& n : kMisbehaveNames)
    if (n.mode == m) return n.name;
  return "none";
}

bool ParseBackupMisbehave(const std::string& name, BackupMisbehave* out) {
  for (const auto& n : kMisbehaveNames)
    if (name == n.name) {
      *out = n.mode;
      return true;
    }
  return false;
}

BackupModule::BackupModule(Simulator& sim, const recplan::RecordingPlan& plan, std::string bindAddress, uint16_t port)
    : m_sim(sim), m_plan(plan), m_strBind(std::move(bindAddress)), m_nPort(port) {
  m_sim.RegisterHandler(CMD_BACKUP_INFO_REQUEST, [this](uint32_t p, const uint8_t*, size_t) { OnInfo(p); });
  m_sim.RegisterHandler(CMD_BACKUP_RANGE, [this](uint32_t p, const uint8_t* r, size_t n) { OnRange(p, r, n); });
  m_sim.RegisterHandler(CMD_BACKUP_START, [this](uint32_t p, const uint8_t*, size_t) { OnStart(p); });
  m_sim.RegisterHandler(CMD_BACKUP_CANCEL, [this](uint32_t p, const uint8_t*, size_t) { OnCancel(p); });
}

BackupModule::~BackupModule() { Stop(); }

bool BackupModule::Start() {
  std::lock_guard<std::mutex> lock(m_cs);
  // Already listening counts as success, so a second call starts no second accept thread.
  if (m_listen >= 0) return true;
  m_nStartError = 0;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    m_nStartError = errno;
    return false;
  }
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(m_nPort);
  if (::inet_pton(AF_INET, m_strBind.c_str(), &a.sin_addr) != 1 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
    // inet_pton returns 0 for a malformed address without setting errno, so EINVAL stands in when
    // errno is 0.
    m_nStartError = errno ? errno : EINVAL;
    ::close(fd);
    return false;
  }
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  m_nPort = ntohs(a.sin_port);
  m_listen = fd;
  m_bStopping = false;
  m_acceptThread = std::thread([this] { AcceptLoop(); });
  return true;
}

void BackupModule::Stop() {
  std::vector<std::thread> serving;
  {
    std::lock_guard<std::mutex> lock(m_cs);
    m_bStopping = true;
    // Together with m_bStopping this makes Cancelled true for running streams and, after the
    // notify, releases a stalled one.
    ++m_nGeneration;
    serving.swap(m_serveThreads);
  }
  m_cv.notify_all();
  // Joined without m_cs, because the threads take that lock themselves and would otherwise never
  // finish. The listening socket is closed only after the accept thread has stopped polling it.
  if (m_acceptThread.joinable()) m_acceptThread.join();
  for (std::thread& t : serving) t.join();
  std::lock_guard<std::mutex> lock(m_cs);
  if (m_listen >= 0) ::close(m_listen);
  m_listen = -1;
}

BackupModule::Counters BackupModule::GetCounters() const {
  std::lock_guard<std::mutex> lock(m_cs);
  return m_counters;
}

// Builds the whole stream in memory: a 4-byte entry count, then for each entry its size, a
// 4-character tag and the payload if it has one. PayloadOffset and the misbehave modes rely on
// this layout.
std::vector<uint8_t> BackupModule::StreamFor(const std::vector<recplan::BackupEntry>& entries) const {
  std::vector<uint8_t> out(4);
  plat::PutU32(out.data(), static_cast<uint32_t>(entries.size()));
  for (const recplan::BackupEntry& e : entries) {
    uint8_t head[8];
    plat::PutU32(head, e.size);
    std::memcpy(head + 4, e.HasPayload() ? "DDF1" : "dddd", 4);
    out.insert(out.end(), head, head + 8);
    if (e.HasPayload()) {
      const std::vector<uint8_t> payload = recplan::BackupPayload(m_plan, e);
      out.insert(out.end(), payload.begin(), payload.end());
    }
  }
  return out;
}

void BackupModule::OnInfo(uint32_t player) {
  {
    std::lock_guard<std::mutex> lock(m_cs);
    ++m_counters.infos;
  }
  recplan::Moment first, last;
  const bool any = recplan::RecordedSpan(m_plan, &first, &last);
  // 1 means busy, 0 that a span follows, 2 that nothing is recorded; busy wins over the other two.
  const uint8_t status = m_bBusy ? 1 : any ? 0 : 2;
  m_sim.Send(player, svr::BackupInfo(any ? TimeOf(first) : SYSTEMTIME{}, any ? TimeOf(last) : SYSTEMTIME{}, status));
}

void BackupModule::OnRange(uint32_t player, const uint8_t* rec, size_t n) {
  plat::RecordReader r(rec, n);
  recplan::Moment from, to;
  std::vector<recplan::BackupEntry> entries;
  // Two 16-byte times at offsets 2 and 18 end at byte 34. A short record or an impossible time
  // leaves the list empty, which is answered as 0 MB with status 2.
  if (n >= 34 && MomentOf(r.time(2), &from) && MomentOf(r.time(18), &to))
    entries = recplan::BackupEntries(m_plan, from, to);
  const uint32_t mb = recplan::BackupMegabytes(entries);
  {
    std::lock_guard<std::mutex> lock(m_cs);
    ++m_counters.ranges;
    // Stored even when the range is empty, so a start after a bad range can't serve the entries of
    // an earlier one.
    m_entries = entries;
    m_nRangePlayer = player;
  }
  if (m_bBusy)
    m_sim.Send(player, svr::BackupSize(0, 1));
  else
    m_sim.Send(player, svr::BackupSize(mb, mb ? 0 : 2));
}

void BackupModule::OnStart(uint32_t player) {
  const bool ownBackup = ModelTraitsOf(m_sim.options().modelType).ownBackup;  // no data channel
  const int result = m_nResult;
  bool ok;
  {
    std::lock_guard<std::mutex> lock(m_cs);
    ++m_counters.starts;
    // The start must come from the player who set the last range, and that range must hold data.
    ok = !m_bBusy && m_listen >= 0 && m_nRangePlayer == player && recplan::BackupMegabytes(m_entries) > 0;
    if (ok) {
      // A data connection is expected only when the model uses the data channel and no fixed
      // result is set; otherwise AcceptLoop turns connections away.
      m_bPending = !ownBackup && result == kNoResult;
      m_nPlayer = player;
      m_bHasPlayer = true;
    }
  }
  if (!ok) {
    m_sim.Send(player, svr::BackupResult(1));
  } else if (ownBackup) {
    m_sim.Send(player, svr::BackupGo());
    // With no data channel the result follows the go record directly: 99, as after a complete
    // stream in Serve, unless m_nResult sets another.
    m_sim.Send(player, svr::BackupResult(static_cast<uint8_t>(result == kNoResult ? 99 : result)));
  } else if (result != kNoResult) {
    m_sim.Send(player, svr::BackupResult(static_cast<uint8_t>(result)));
  } else {
    m_sim.Send(player, svr::BackupGo());
  }
}

bool BackupModule::SendResult(uint8_t result) {
  uint32_t player;
  {
    std::lock_guard<std::mutex> lock(m_cs);
    // False until a start has been accepted, since there is no player to tell.
    if (!m_bHasPlayer) return false;
    player = m_nPlayer;
    m_bPending = false;
  }
  m_sim.Send(player, svr::BackupResult(result));
  // The stream being served, if any, ends a moment after the result, as a
  // server that gives up on a backup tells the client first.
  std::lock_guard<std::mutex> lock(m_cs);
  const uint32_t generation = m_nGeneration;
  m_serveThreads.emplace_back([this, generation] {
    std::unique_lock<std::mutex> wait(m_cs);
    // The wait releases m_cs while it sleeps. If a cancel or stop raises the generation first, the
    // thread leaves without raising it again, which could end a newer stream.
    if (m_cv.wait_for(wait, std::chrono::milliseconds(kResultToEndMs),
                      [&] { return m_bStopping || generation != m_nGeneration; }))
      return;
    ++m_nGeneration;
    wait.unlock();
    m_cv.notify_all();
  });
  return true;
}

void BackupModule::OnCancel(uint32_t player) {
  {
    std::lock_guard<std::mutex> lock(m_cs);
    ++m_counters.cancels;
    // Another player's cancel is counted and answered but leaves the running backup alone.
    if (player == m_nPlayer) {
      m_bPending = false;
      ++m_nGeneration;
    }
  }
  m_cv.notify_all();
  m_sim.Send(player, svr::BackupResult(1));
}

// A stream is cancelled once m_nGeneration differs from the number it noted at its start, so one
// increment ends all streams running then and none started later.
bool BackupModule::Cancelled(uint32_t generation) const {
  std::lock_guard<std::mutex> lock(m_cs);
  return m_bStopping || generation != m_nGeneration;
}

void BackupModule::AcceptLoop() {
  for (;;) {
    int listen;
    {
      std::lock_guard<std::mutex> lock(m_cs);
      if (m_bStopping) return;
      listen = m_listen;
    }
    pollfd p{listen, POLLIN, 0};
    // The 100 ms limit brings the loop back to its m_bStopping check even when nobody connects.
    if (::poll(&p, 1, 100) <= 0) continue;
    const int fd = ::accept4(listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::unique_lock<std::mutex> lock(m_cs);
    ++m_counters.connections;
    // A connection without an accepted start before it is closed at once.
    if (!m_bPending || m_bStopping) {
      ::close(fd);
      continue;
    }
    // Used up by this connection: a second one needs a new start.
    m_bPending = false;
    const uint32_t player = m_nPlayer;
    // Copied under the lock, because a new range may replace m_entries while the stream is built.
    std::vector<recplan::BackupEntry> entries = m_entries;
    const BackupMisbehave mode = m_misbehave;
    lock.unlock();

    std::vector<uint8_t> bytes = StreamFor(entries);
    size_t closeAt = bytes.size();
    bool stall = false;
    std::vector<size_t> payloads;
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].HasPayload()) payloads.push_back(i);
    switch (mode) {
      case BackupMisbehave::kCloseInPayload:
        // Cuts in the middle of the second payload, so the client has one complete file first.
        // With fewer than two payloads the stream stays whole.
        if (payloads.size() > 1) closeAt = PayloadOffset(entries, payloads[1]) + entries[payloads[1]].size / 2;
        break;
      case BackupMisbehave::kCloseBetween:
        // Cuts exactly where the first payload ends, before the next header.
        if (!payloads.empty()) closeAt = PayloadOffset(entries, payloads[0]) + entries[payloads[0]].size;
        break;
      case BackupMisbehave::kStall:
        closeAt = bytes.size() / 2;
        stall = true;
        break;
      case BackupMisbehave::kCountBeyond:
        // Overwrites the leading count: 3 entries are announced as 8, and the stream ends early
        // for a client that believes it.
        plat::PutU32(bytes.data(), static_cast<uint32_t>(entries.size() + 5));
        break;
      case BackupMisbehave::kSizeBeyond:
        if (!payloads.empty()) {
          const size_t at = PayloadOffset(entries, payloads[0]);
          // at - 8 is the size field of the first payload's header. With 1000 bytes in all and at
          // = 12 it announces 988 + 1048576 bytes, 1 MiB more than follow.
          plat::PutU32(bytes.data() + at - 8, static_cast<uint32_t>(bytes.size() - at + (1u << 20)));
        }
        break;
      default:
        break;
    }
    lock.lock();
    m_serveThreads.emplace_back([this, fd, player, bytes = std::move(bytes), closeAt, stall]() mutable {
      Serve(fd, player, std::move(bytes), closeAt, stall);
    });
  }
}

void BackupModule::Serve(int fd, uint32_t player, std::vector<uint8_t> bytes, size_t closeAt, bool stall) {
  uint32_t generation;
  {
    std::lock_guard<std::mutex> lock(m_cs);
    generation = m_nGeneration;
  }
  const bool oneByOne = m_misbehave == BackupMisbehave::kByteByByte;
  const size_t end = std::min(closeAt, bytes.size());
  size_t off = 0;
  while (off < end && !Cancelled(generation)) {
    pollfd p{fd, POLLOUT, 0};
    // Waiting at most 100 ms for room lets the loop notice a cancel even when the client has
    // stopped reading.
    if (::poll(&p, 1, 100) <= 0) continue;
    const size_t want = oneByOne ? 1 : std::min<size_t>(end - off, 65536);
    const ssize_t w = ::send(fd, bytes.data() + off, want, MSG_NOSIGNAL | MSG_DONTWAIT);
    // No room after all, or a signal: try the same bytes again. Other errors end the stream.
    if (w < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (w <= 0) break;
    off += static_cast<size_t>(w);
  }
  if (stall) {
    std::unique_lock<std::mutex> lock(m_cs);
    // Keeps the connection open and quiet after the first half, until a cancel, stop or SendResult
    // ends it.
    m_cv.wait(lock, [&] { return m_bStopping || generation != m_nGeneration; });
  }
  ::close(fd);
  // off is compared with the full length, not with end, so a stream cut short by closeAt or a lost
  // client gets no result 99.
  if (off == bytes.size() && !Cancelled(generation)) {
    {
      std::lock_guard<std::mutex> lock(m_cs);
      ++m_counters.streamsDone;
    }
    m_sim.Send(player, svr::BackupResult(99));
  }
}

}  // namespace dvrsim
