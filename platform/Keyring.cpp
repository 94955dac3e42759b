// The keyring through libsecret. libsecret finds the session bus by itself and, when none is
// announced, would try to start one (X11 autolaunch) and wait on it; so every call first looks
// for the bus where it is announced and asks it, under a deadline, whether a Secret Service is
// there, and only then hands over to libsecret.
#include "platform/Keyring.h"

#include <libsecret/secret.h>
#include <sodium.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/ChildProcess.h"
#include "routines/Translate.h"

namespace salvor {

namespace {

std::atomic<TKeyringSeam*> g_seam{nullptr};

// How long a session bus may take to accept us or to answer one question.
constexpr int kBusAnswerMs = 2000;

// A bus that let a question go unanswered is not asked again by this process (each call would
// wait again otherwise).
std::mutex g_silent_mutex;
std::string g_silent_address;

bool KnownSilent(const std::string& address) {
  std::lock_guard<std::mutex> lock(g_silent_mutex);
  return address == g_silent_address;
}

void MarkSilent(const std::string& address, GError* error) {
  if (error == nullptr || (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) &&
                           !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT))) {
    return;
  }
  std::lock_guard<std::mutex> lock(g_silent_mutex);
  g_silent_address = address;
}
constexpr const char* kSecretServiceName = "org.freedesktop.secrets";

const SecretSchema* Schema() {
  static const SecretSchema schema = [] {
    SecretSchema s;
    std::memset(&s, 0, sizeof s);  // the attribute list ends at the first unnamed one
    s.name = "pt.salvor.Definition";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"definition", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

// The session bus's address as the session announces it: the variable, else the socket
// $XDG_RUNTIME_DIR/bus when it is there (where libsecret's GLib finds it too). "" when none.
std::string SessionBusAddress() {
  const std::string announced = EnvironmentValue("DBUS_SESSION_BUS_ADDRESS");
  if (!announced.empty()) return announced;
  const std::string runtime = EnvironmentValue("XDG_RUNTIME_DIR");
  if (runtime.empty() || runtime[0] != '/') return "";
  const std::string socket = runtime + "/bus";
  struct stat info;
  if (::stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return "";
  gchar* escaped = g_dbus_address_escape_value(socket.c_str());
  std::string address = std::string("unix:path=") + escaped;
  g_free(escaped);
  return address;
}

// Cancels a GLib call that has not ended within kBusAnswerMs.
class TDeadline {
 public:
  TDeadline() : cancellable_(g_cancellable_new()), watcher_([this] { Watch(); }) {}
  ~TDeadline() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ended_ = true;
    }
    ended_signal_.notify_one();
    watcher_.join();
    g_object_unref(cancellable_);
  }
  TDeadline(const TDeadline&) = delete;
  TDeadline& operator=(const TDeadline&) = delete;
  GCancellable* Cancellable() { return cancellable_; }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!ended_signal_.wait_for(lock, std::chrono::milliseconds(kBusAnswerMs),
                                [this] { return ended_; })) {
      g_cancellable_cancel(cancellable_);
    }
  }

  GCancellable* cancellable_;
  std::mutex mutex_;
  std::condition_variable ended_signal_;
  bool ended_ = false;
  std::thread watcher_;
};

// Asks the bus daemon one question about kSecretServiceName; false on any failure.
bool BusSays(GDBusConnection* bus, const std::string& address, const char* method,
             const char* reply_type) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
      std::strcmp(method, "NameHasOwner") == 0 ? g_variant_new("(s)", kSecretServiceName)
                                               : nullptr,
      G_VARIANT_TYPE(reply_type), G_DBUS_CALL_FLAGS_NO_AUTO_START, kBusAnswerMs, nullptr, &error);
  if (reply == nullptr) {
    MarkSilent(address, error);
    g_clear_error(&error);
    return false;
  }
  bool found = false;
  if (std::strcmp(reply_type, "(b)") == 0) {
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    found = owned != FALSE;
  } else {
    GVariantIter* names = nullptr;
    const gchar* name = nullptr;
    g_variant_get(reply, "(as)", &names);
    while (!found && g_variant_iter_next(names, "&s", &name)) {
      found = std::strcmp(name, kSecretServiceName) == 0;
    }
    g_variant_iter_free(names);
  }
  g_variant_unref(reply);
  return found;
}

bool SecretServiceOnBus() {
  const std::string address = SessionBusAddress();
  if (address.empty() || KnownSilent(address)) return false;
  GError* error = nullptr;
  GDBusConnection* bus = nullptr;
  {
    TDeadline deadline;
    bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, deadline.Cancellable(), &error);
  }
  if (bus == nullptr) {
    MarkSilent(address, error);
    g_clear_error(&error);
    return false;
  }
  const bool there = BusSays(bus, address, "NameHasOwner", "(b)") ||
                     (!KnownSilent(address) &&
                      BusSays(bus, address, "ListActivatableNames", "(as)"));
  g_dbus_connection_close_sync(bus, nullptr, nullptr);
  g_object_unref(bus);
  return there;
}

}  // namespace

TKeyringSeamScope::TKeyringSeamScope(TKeyringSeam* seam) : previous_(g_seam.exchange(seam)) {}

TKeyringSeamScope::~TKeyringSeamScope() { g_seam.store(previous_); }

bool KeyringAvailable() {
  if (TKeyringSeam* seam = g_seam.load()) return seam->Available();
  try {
    return SecretServiceOnBus();
  } catch (...) {
    return false;  // no thread for the deadline: as good as no answer
  }
}

std::optional<TSecretBytes> KeyringPassword(const std::string& definition_id) {
  if (definition_id.empty()) return std::nullopt;
  if (TKeyringSeam* seam = g_seam.load()) return seam->Password(definition_id);
  try {
    if (!SecretServiceOnBus()) return std::nullopt;
    GError* error = nullptr;
    SecretValue* value = secret_password_lookup_binary_sync(Schema(), nullptr, &error, "definition",
                                                            definition_id.c_str(), nullptr);
    if (value == nullptr) {
      g_clear_error(&error);
      return std::nullopt;
    }
    gsize length = 0;
    // The value's bytes sit in libsecret's own locked memory; they are wiped here as well as
    // when it is released.
    auto* bytes = const_cast<gchar*>(secret_value_get(value, &length));
    std::optional<TSecretBytes> password;
    try {
      password.emplace(length);
      if (length > 0) std::memcpy(password->Data(), bytes, length);
    } catch (...) {
      password.reset();
    }
    sodium_memzero(bytes, length);
    secret_value_unref(value);
    if (password && password->Empty()) password.reset();
    return password;
  } catch (...) {
    return std::nullopt;
  }
}

bool StoreKeyringPassword(const std::string& definition_id, const std::string& label,
                          const TSecretBytes& password) {
  if (definition_id.empty() || password.Empty()) return false;
  if (TKeyringSeam* seam = g_seam.load()) return seam->Store(definition_id, label, password);
  try {
    if (!SecretServiceOnBus()) return false;
    // secret_value_new copies the bytes into libsecret's locked memory.
    SecretValue* value = secret_value_new(reinterpret_cast<const gchar*>(password.Data()),
                                          static_cast<gssize>(password.Size()), "text/plain");
    GError* error = nullptr;
    const gboolean stored = secret_password_store_binary_sync(
        Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value, nullptr, &error, "definition",
        definition_id.c_str(), nullptr);
    secret_value_unref(value);
    g_clear_error(&error);
    return stored != FALSE;
  } catch (...) {
    return false;
  }
}

void ForgetKeyringPassword(const std::string& definition_id) {
  if (definition_id.empty()) return;
  if (TKeyringSeam* seam = g_seam.load()) return seam->Forget(definition_id);
  try {
    if (!SecretServiceOnBus()) return;
    GError* error = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &error, "definition", definition_id.c_str(),
                               nullptr);
    g_clear_error(&error);
  } catch (...) {
  }
}

std::string KeyringLabel(const std::string& definition_label) {
  return Fill(Tr("Keyring", "Salvor: palavra-passe de %1"), definition_label);
}

}  // namespace salvor
