// A simulator that cannot listen says which address and port failed: the
// library in its start failure, the dvrsim program on standard error with a
// non-zero exit.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tools/dvrsim/Simulator.h"

namespace {

// A TCP port on 127.0.0.1 held by a listening socket for the test's length.
class TakenPort {
 public:
  TakenPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 1) != 0) return;
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~TakenPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

TEST(SimulatorStart, TakenBackupPortIsNamed) {
  TakenPort taken;
  ASSERT_NE(taken.port(), 0);
  dvrsim::Options o;
  o.cameras = 2;
  o.backupPort = taken.port();
  dvrsim::Simulator sim(o);
  EXPECT_FALSE(SUCCEEDED(sim.Start()));
  const std::string& why = sim.StartFailure();
  EXPECT_NE(why.find("127.0.0.1:" + std::to_string(taken.port())), std::string::npos) << why;
  EXPECT_NE(why.find("backup"), std::string::npos) << why;
  sim.Stop();

  // With the port free again the same options start.
  dvrsim::Options free = o;
  free.backupPort = 0;
  dvrsim::Simulator ok(free);
  EXPECT_EQ(ok.Start(), S_OK);
  EXPECT_TRUE(ok.StartFailure().empty());
  ok.Stop();
}

TEST(SimulatorStart, ProgramNamesTheTakenPort) {
  const char* bin = std::getenv("DVR_PROGRAM_DIR");
  ASSERT_NE(bin, nullptr);
  struct Case {
    const char* what;
    bool backup;  // the backup port is taken, else the session port
  } cases[] = {{"backup port", true}, {"session port", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TakenPort taken;
    ASSERT_NE(taken.port(), 0);
    const QString port = QString::number(taken.port());
    // The other port: one that was free a moment ago.
    const QString other = QString::number(TakenPort().port());
    const QStringList args = c.backup ? QStringList{"--cameras", "2", "--port", "0", "--backup-port", port}
                                      : QStringList{"--cameras", "2", "--port", port, "--backup-port", other};
    QProcess p;
    p.start(QString(bin) + "/dvrsim", args);
    ASSERT_TRUE(p.waitForStarted(10000));
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_NE(p.exitCode(), 0);
    const std::string err = p.readAllStandardError().toStdString();
    EXPECT_NE(err.find("127.0.0.1:" + port.toStdString()), std::string::npos) << err;
    EXPECT_EQ(err.find("127.0.0.1:0"), std::string::npos) << err;
  }
}

}  // namespace
