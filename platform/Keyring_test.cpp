// The keyring without a Secret Service: every call answers at once, without throwing, when the
// session bus is missing, points nowhere, or accepts a connection and never answers.
#include "platform/Keyring.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "crypto/PasswordSource.h"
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

}  // namespace
}  // namespace salvor
