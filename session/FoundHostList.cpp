/*
 * Keeps the hosts that answered a search, one node per instance GUID, and builds the texts that
 * describe them. Each response refreshes or adds a node, and Age marks silent ones invalid without
 * removing them, so that a later response can take the node over. A change flag tells a reader
 * when the rows are worth fetching again. The mutex guards both the nodes and the flag.
 */
#include "session/FoundHostList.h"

#include <cstdio>

namespace {

// Cuts UTF-8 text to at most n bytes without splitting a character.
std::string ClampBytes(std::string s, size_t n) {
  if (s.size() <= n) return s;
  // Bytes of the form 10xxxxxx continue a character, so the cut moves back to a character's first
  // byte: C3 A9 limited to 1 byte becomes empty, not a lone C3.
  size_t cut = n;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  s.resize(cut);
  return s;
}

}  // namespace

// Name "Lobby" with 3 of 17 players and 20 ms gives "Lobby (2/16) (20ms)"; a maximum of 0 leaves
// out the second count. The limit applies to the whole text, so an overlong name costs the counts
// at its end first.
std::string FormatHostDisplayText(const std::string& sessionName, DWORD currentPlayers, DWORD maxPlayers,
                                  DWORD latencyMs) {
  // The counts leave out the host itself; a host that counts nobody shows -1.
  const long long current = static_cast<long long>(currentPlayers) - 1;
  char tail[96];
  if (maxPlayers > 0)
    std::snprintf(tail, sizeof tail, " (%lld/%lld) (%ums)", current, static_cast<long long>(maxPlayers) - 1,
                  static_cast<unsigned>(latencyMs));
  else
    std::snprintf(tail, sizeof tail, " (%lld) (%ums)", current, static_cast<unsigned>(latencyMs));
  return ClampBytes(sessionName + tail, CFoundHostList::kMaxDisplayText);
}

std::string FormatHostRowText(const std::string& displayText, const std::string& address, bool modem) {
  if (modem) return displayText;
  return displayText + " - IP:" + address;
}

std::string ServerNameFromRow(const std::string& row) {
  size_t open = row.find('(');
  // The name ends one space before the first parenthesis: in "Lobby (2/16) (20ms)" that is at
  // index 6, and 5 characters are returned. Below index 2 there is no room for a name and its
  // space.
  if (open == std::string::npos || open < 2) return "DVR";
  return row.substr(0, open - 1);
}

HRESULT CFoundHostList::OnResponse(const plat::dp::DPNMSG_ENUM_HOSTS_RESPONSE& r, uint32_t nowMs, bool* isNew) {
  if (isNew) *isNew = false;
  const plat::dp::DPN_APPLICATION_DESC* desc = r.pApplicationDescription;
  if (!desc) return E_POINTER;
  // Duplicates and texts are made before the list is touched, so a failure
  // leaves it as it was.
  plat::dp::AddressPtr host = r.pAddressSender ? r.pAddressSender->Duplicate() : nullptr;
  if (r.pAddressSender && !host) return plat::dp::E_OUTOFMEMORY;
  plat::dp::AddressPtr device = r.pAddressDevice ? r.pAddressDevice->Duplicate() : nullptr;
  if (r.pAddressDevice && !device) return plat::dp::E_OUTOFMEMORY;
  std::string text =
      FormatHostDisplayText(desc->pwszSessionName, desc->dwCurrentPlayers, desc->dwMaxPlayers, r.dwRoundTripLatencyMS);

  std::lock_guard<std::mutex> lock(mu_);
  Node* node = nullptr;
  for (Node& n : nodes_)
    if (n.desc.guidInstance == desc->guidInstance) {
      node = &n;
      break;
    }
  if (!node) {
    changed_ = true;
    // An unknown host takes over an expired node before a new one is added, which keeps the list
    // from growing as hosts come and go.
    for (Node& n : nodes_)
      if (!n.valid) {
        node = &n;
        break;
      }
    if (!node) {
      nodes_.emplace_front();
      node = &nodes_.front();
    }
    *node = Node();
  }
  // Read before the node is overwritten: a host that had expired and answers again counts as new,
  // just like one never seen.
  const bool wasValid = node->valid;
  node->desc = *desc;
  node->host = std::move(host);
  node->device = std::move(device);
  node->lastResponse = nowMs;
  if (!wasValid || node->displayText != text) changed_ = true;
  node->displayText = std::move(text);
  node->valid = true;
  if (isNew) *isNew = !wasValid;
  return S_OK;
}

int CFoundHostList::Age(uint32_t nowMs, uint32_t limitMs) {
  std::lock_guard<std::mutex> lock(mu_);
  int aged = 0;
  for (Node& n : nodes_) {
    // The unsigned difference stays right when the millisecond counter wraps: last response
    // 0xFFFFFFF0 and now 0x10 give 32 ms.
    if (n.valid && static_cast<uint32_t>(nowMs - n.lastResponse) > limitMs) {
      n.valid = false;
      ++aged;
    }
  }
  if (aged) changed_ = true;
  return aged;
}

bool CFoundHostList::TakeChanged() {
  std::lock_guard<std::mutex> lock(mu_);
  bool c = changed_;
  changed_ = false;
  return c;
}

bool CFoundHostList::Changed() const {
  std::lock_guard<std::mutex> lock(mu_);
  return changed_;
}

std::vector<CFoundHostList::Row> CFoundHostList::ValidRows() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<Row> rows;
  for (const Node& n : nodes_) {
    if (!n.valid) continue;
    Row row;
    row.instance = n.desc.guidInstance;
    row.displayText = n.displayText;
    if (n.host) {
      std::string name;
      if (SUCCEEDED(n.host->GetComponentString(plat::dp::DPNA_KEY_HOSTNAME, &name)))
        row.address = ClampBytes(name, 256);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

bool CFoundHostList::Find(const GUID& instance, Node* copy) const {
  std::lock_guard<std::mutex> lock(mu_);
  for (const Node& n : nodes_) {
    // Validity is not checked, so an expired host can still be found until its node is reused. The
    // copy gets duplicated addresses and shares no address object with the list.
    if (n.desc.guidInstance == instance && n.host) {
      if (copy) {
        *copy = n;
        copy->host = n.host->Duplicate();
        copy->device = n.device ? n.device->Duplicate() : nullptr;
      }
      return true;
    }
  }
  return false;
}

void CFoundHostList::Clear() {
  std::lock_guard<std::mutex> lock(mu_);
  nodes_.clear();
}

size_t CFoundHostList::NodeCount() const {
  std::lock_guard<std::mutex> lock(mu_);
  return nodes_.size();
}

size_t CFoundHostList::ValidCount() const {
  std::lock_guard<std::mutex> lock(mu_);
  size_t n = 0;
  for (const Node& node : nodes_) n += node.valid ? 1 : 0;
  return n;
}
