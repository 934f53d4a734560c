// The servers that answered a host enumeration, as the connect flow keeps
// them: one node per answering session (found again by its instance GUID),
// stamped with the time of its latest answer, marked invalid once it has been
// silent for longer than the age limit, and reused for the next new server.
//
// Threads: responses arrive on the transport's threads, ageing, refresh and
// connect run on the GUI thread; every member takes the list's own lock, and
// the GUI side only ever works on copies, so a node that ages out, is reused
// or is freed while its row is shown is never touched through that row.
#pragma once
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "platform/DirectPlay8.h"

// The session line of a server: "%s (%d/%d) (%dms)" with the session name,
// the players and the maximum (each without the host itself) and the round
// trip, or "%s (%d) (%dms)" when the session has no maximum. At most 255
// bytes (cut at a character boundary).
std::string FormatHostDisplayText(const std::string& sessionName, DWORD currentPlayers, DWORD maxPlayers,
                                  DWORD latencyMs);
// A row of the found-server list: "%s - IP:%s" under TCP/IP, the display
// text alone under the modem provider.
std::string FormatHostRowText(const std::string& displayText, const std::string& address, bool modem);
// The server's display name taken from its row: the text before the
// character that precedes the first '(' ("DVR" when there is none, or
// nothing is left).
std::string ServerNameFromRow(const std::string& row);

class CFoundHostList {
 public:
  static constexpr size_t kMaxDisplayText = 255;

  struct Node {
    plat::dp::DPN_APPLICATION_DESC desc;  // private copy, session name included
    plat::dp::AddressPtr host;            // duplicate of the sender's address
    plat::dp::AddressPtr device;          // duplicate of the device address
    std::string displayText;
    uint32_t lastResponse = 0;  // milliseconds, wraps
    bool valid = false;
  };

  // What the list shows of a valid node.
  struct Row {
    GUID instance;
    std::string displayText;
    std::string address;  // the host address's "hostname" component (may be empty)
  };

  // A response (transport thread). New servers and changed texts set the
  // changed flag; isNew tells whether the server was not listed as valid.
  // E_OUTOFMEMORY or an address duplicate's failure leave the list as it was.
  HRESULT OnResponse(const plat::dp::DPNMSG_ENUM_HOSTS_RESPONSE& response, uint32_t nowMs, bool* isNew = nullptr);
  // Marks every valid node silent for longer than limitMs invalid; returns
  // how many. Sets the changed flag when any.
  int Age(uint32_t nowMs, uint32_t limitMs);
  // Reads and clears the changed flag.
  bool TakeChanged();
  bool Changed() const;
  // The valid nodes, newest first.
  std::vector<Row> ValidRows() const;
  // A copy of the node of that instance (valid or aged out, as long as it was
  // neither freed nor reused); false when there is none.
  bool Find(const GUID& instance, Node* copy) const;
  // Frees every node.
  void Clear();
  size_t NodeCount() const;
  size_t ValidCount() const;

 private:
  mutable std::mutex mu_;
  std::list<Node> nodes_;  // newest first
  bool changed_ = false;
};
