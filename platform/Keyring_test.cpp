// The keyring without a Secret Service: every call answers at once, without throwing, when the
// session bus is missing, points nowhere, or accepts a connection and never answers; and a
// private session bus (dbus-daemon, where installed) with and without a Secret Service it could
// start.
#include "platform/Keyring.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "crypto/PasswordSource.h"
#include "platform/ChildProcess.h"
#include "tests/support/ScheduleTestSupport.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

using test::TEnvScope;
using test::TTempDir;

// A listening Unix socket that accepts connections (into its backlog) and never answers.
class TSilentBus {
 public:
  explicit TSilentBus(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd_, 4), 0);
  }
  ~TSilentBus() { ::close(fd_); }

 private:
  int fd_;
};

struct TBusCase {
  const char* name;
  const char* address;   // DBUS_SESSION_BUS_ADDRESS (null: unset); %S: the silent bus
  bool runtime_socket;   // $XDG_RUNTIME_DIR/bus is the silent bus
};

TEST(KeyringTest, WithoutASecretServiceEveryCallSaysSoWithoutThrowing) {
  const TBusCase cases[] = {
      {"no bus announced", nullptr, false},
      {"an empty address", "", false},
      {"an address that is no address", "nowhere", false},
      {"a socket that is not there", "unix:path=/nonexistent/salvor/bus", false},
      {"a bus that never answers", "unix:path=%S", false},
      {"the runtime folder's bus that never answers", nullptr, true},
  };
  const TSecretBytes password = SecretFromText("segredo");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir runtime;
    const std::string socket = runtime / (c.runtime_socket ? "bus" : "silent");
    TSilentBus silent(socket);
    std::string address = c.address ? c.address : "";
    if (const size_t at = address.find("%S"); at != std::string::npos) {
      address.replace(at, 2, socket);
    }
    TEnvScope bus("DBUS_SESSION_BUS_ADDRESS", c.address ? address.c_str() : nullptr);
    TEnvScope run("XDG_RUNTIME_DIR", runtime.Path().c_str());
    EXPECT_FALSE(KeyringAvailable());
    EXPECT_FALSE(KeyringPassword("0123456789abcdef0123456789abcdef").has_value());
    EXPECT_FALSE(StoreKeyringPassword("0123456789abcdef0123456789abcdef", "Salvor: teste",
                                      password));
    EXPECT_NO_THROW(ForgetKeyringPassword("0123456789abcdef0123456789abcdef"));
  }
}

// A session bus of the test's own: dbus-daemon with a socket and a folder of services it can
// start. Its only service, when asked for, names the Secret Service and runs /bin/false.
class TPrivateBus {
 public:
  TPrivateBus(const std::string& daemon, bool secret_service) {
    const std::string services = dir_ / "services";
    ::mkdir(services.c_str(), 0700);
    if (secret_service) {
      test::WriteFile(services + "/secrets.service",
                      "[D-BUS Service]\nName=org.freedesktop.secrets\nExec=/bin/false\n");
    }
    test::WriteFile(dir_ / "bus.conf",
                    "<busconfig><type>session</type><listen>unix:path=" + (dir_ / "bus") +
                        "</listen><auth>EXTERNAL</auth><servicedir>" + services +
                        "</servicedir><policy context=\"default\">"
                        "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    const std::string config = "--config-file=" + (dir_ / "bus.conf");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl(daemon.c_str(), daemon.c_str(), config.c_str(), "--nofork", "--nopidfile",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The socket appears once the daemon listens (a guard of 10 s against a daemon that fails).
    for (int i = 0; i < 1000 && !test::Exists(dir_ / "bus"); ++i) ::usleep(10000);
  }
  ~TPrivateBus() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  std::string Address() const { return "unix:path=" + (dir_ / "bus"); }
  std::string Folder() const { return dir_.Path(); }

 private:
  TTempDir dir_;
  pid_t pid_ = -1;
};

TEST(KeyringTest, ASessionBusIsAskedWhetherItHasASecretService) {
  const std::string daemon = FindProgram("dbus-daemon");
  if (daemon.empty()) GTEST_SKIP() << "dbus-daemon is not installed";
  const struct {
    const char* name;
    bool secret_service;
  } cases[] = {{"a bus without one", false}, {"a bus that can start one", true}};
  const TSecretBytes password = SecretFromText("segredo");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPrivateBus bus(daemon, c.secret_service);
    ASSERT_TRUE(test::Exists(bus.Folder() + "/bus"));
    TEnvScope address("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str());
    TEnvScope run("XDG_RUNTIME_DIR", bus.Folder().c_str());
    EXPECT_EQ(KeyringAvailable(), c.secret_service);
    // The service that the bus starts is no keyring: nothing kept, nothing found, no throw.
    EXPECT_FALSE(StoreKeyringPassword("0123456789abcdef0123456789abcdef", "Salvor: teste",
                                      password));
    EXPECT_FALSE(KeyringPassword("0123456789abcdef0123456789abcdef").has_value());
    EXPECT_NO_THROW(ForgetKeyringPassword("0123456789abcdef0123456789abcdef"));
  }
}

}  // namespace
}  // namespace salvor
