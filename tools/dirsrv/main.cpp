// dirsrv: a directory server that lists DVR servers, until stdin ends or "quit".
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "tools/dirsrv/DirectoryServer.h"

namespace {

const char* kHelp =
    "Usage: dirsrv [options]\n"
    "Lists DVR servers to clients that ask (the client's server list, directory view).\n"
    "\n"
    "Options:\n"
    "  --port N            port to listen on (default 3111; 0: any free port)\n"
    "  --bind ADDR         address to listen on (default 127.0.0.1)\n"
    "  --entry NAME,ADDR   one listed server (repeat for more)\n"
    "  --probe-interval MS send a keep-alive probe this often (default: never)\n"
    "  --help              this text\n"
    "\n"
    "Commands on standard input: probe, status, quit.\n";

}  // namespace

int main(int argc, char** argv) {
  dirsrv::Options opt;
  opt.port = 3111;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option that needs a value but comes last falls through to the final branch: a lone
    // "--port" is reported as unknown and ends with status 2.
    bool hasValue = i + 1 < argc;
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--port" && hasValue) {
      long v = std::strtol(argv[++i], nullptr, 10);
      // The comma operator prints the message and then returns 2, the status for bad usage.
      if (v < 0 || v > 65535) return std::fprintf(stderr, "dirsrv: bad port\n"), 2;
      opt.port = static_cast<uint16_t>(v);
    } else if (a == "--bind" && hasValue) {
      opt.bindAddress = argv[++i];
    } else if (a == "--entry" && hasValue) {
      std::string e = argv[++i];
      // The first comma splits, so a name can't contain one: "Gate,host,x" gives the name "Gate"
      // and the address "host,x".
      size_t comma = e.find(',');
      if (comma == std::string::npos) return std::fprintf(stderr, "dirsrv: --entry NAME,ADDRESS\n"), 2;
      opt.entries.push_back({e.substr(0, comma), e.substr(comma + 1), ""});
    } else if (a == "--probe-interval" && hasValue) {
      opt.probeIntervalMs = static_cast<int>(std::max(0L, std::strtol(argv[++i], nullptr, 10)));
    } else {
      std::fprintf(stderr, "dirsrv: unknown option %s (see --help)\n", a.c_str());
      return 2;
    }
  }
  // The server's socket sends already suppress SIGPIPE; this covers standard output too, when its
  // reader has gone.
  std::signal(SIGPIPE, SIG_IGN);
  dirsrv::DirectoryServer server(opt);
  if (!server.Start()) {
    std::fprintf(stderr, "dirsrv: cannot listen on %s:%u\n", opt.bindAddress.c_str(), opt.port);
    return 1;
  }
  // server.Port() is printed, not opt.port, because with --port 0 the real number is known only
  // after Start. The flush lets a program reading a pipe see it at once.
  std::printf("dirsrv: %zu entries, listening on %s:%u\n", opt.entries.size(), opt.bindAddress.c_str(), server.Port());
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line == "quit") break;
    if (line == "probe") server.SendProbe();
    if (line == "status") {
      // st is a copy, so the [] lookup below, which inserts a 0 for a code not yet received,
      // leaves the server's own map alone.
      auto st = server.GetStats();
      std::printf("clients %d, connects %d, entry requests %zu, probes sent %d, probe answers %d\n", server.Clients(),
                  st.connects, st.entryRequests.size(), st.probesSent, st.recordsByCode[40]);
      std::fflush(stdout);
    }
  }
  server.Stop();
  return 0;
}
