/*
 * Turns typed text into a host and port and host text into a dotted IPv4 address. The functions
 * share no state and report bad input by returning false; the output is written only on success,
 * and a null output pointer just asks for the check.
 */
#include "session/ConnectTarget.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace {

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

}  // namespace

bool ParseConnectTarget(const std::string& text, ConnectTarget* target) {
  std::string t = Trim(text);
  // No colon: the port part is "0".
  if (t.find(':') == std::string::npos) t += ":0";
  // The first colon splits, so a second one ends up in the port and fails the digit test: "a:1:2"
  // gives port "1:2". "dvr:" leaves an empty port and is refused.
  size_t colon = t.find(':');
  std::string host = t.substr(0, colon);
  std::string port = t.substr(colon + 1);
  if (host.empty() || host.size() > 255) return false;
  for (char c : host)
    if (!IsHostChar(c)) return false;
  uint32_t value = 0;
  // Five digits at most keep the sum below 100000, so it cannot overflow before the range test;
  // "00080" passes as 80.
  if (port.empty() || port.size() > 5) return false;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value > 65535) return false;
  if (target) {
    target->host = host;
    target->port = value;
  }
  return true;
}

bool IsDottedIPv4(const std::string& text) {
  int parts = 0;
  size_t i = 0;
  while (true) {
    size_t start = i;
    int value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 3) value = value * 10 + (text[i++] - '0');
    if (i == start || value > 255) return false;
    ++parts;
    if (i == text.size()) return parts == 4;
    // Refusing a dot after the fourth part rejects "1.2.3.4." as well as a fifth number.
    if (text[i] != '.' || parts == 4) return false;
    ++i;
  }
}

bool ResolveIPv4(const std::string& host, std::string* dotted) {
  if (host.empty()) return false;
  addrinfo hints;
  std::memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list) return false;
  char buf[INET_ADDRSTRLEN] = {};
  bool ok = false;
  for (addrinfo* a = list; a; a = a->ai_next) {
    if (a->ai_family != AF_INET || !a->ai_addr) continue;
    auto* sin = reinterpret_cast<sockaddr_in*>(a->ai_addr);
    ok = inet_ntop(AF_INET, &sin->sin_addr, buf, sizeof buf) != nullptr;
    break;
  }
  freeaddrinfo(list);
  if (ok && dotted) *dotted = buf;
  return ok;
}
