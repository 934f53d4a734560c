// The server named on the command line: a host (dotted IPv4 address or host
// name), optionally followed by a colon and a port.
#pragma once
#include <cstdint>
#include <string>

struct ConnectTarget {
  std::string host;
  uint32_t port = 0;  // 0: no port given (the provider's default)
};

// Parses "host[:port]" (blanks around it ignored). False for an empty host,
// a host with characters outside letters, digits, '.', '-' and '_' or longer
// than 255 characters, and a port that is not 0 to 65535 in decimal.
bool ParseConnectTarget(const std::string& text, ConnectTarget* target);

// True for four decimal octets 0-255 separated by dots ("127.0.0.1").
bool IsDottedIPv4(const std::string& text);

// The first IPv4 address of a host name or dotted address, dotted; false
// when it cannot be resolved.
bool ResolveIPv4(const std::string& host, std::string* dotted);
