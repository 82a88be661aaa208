/*
 * Stores secrets through the blocking libsecret calls, each run on the caller's thread under
 * WithDeadline. Connect probes the keyring first and hands its timeout to the new object, which
 * applies it again to every later operation. Items are found by the shared schema plus a "name"
 * attribute, so storing, lookup and removal must keep using the same pair.
 */
#include "platform/storage/SecretServiceStorage.h"

#include <libsecret/secret.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "base/Log.h"

namespace ludo::platform {

namespace {

// Static, so the returned pointer stays valid. The schema name takes part in matching: changing it
// would hide items already stored. The null entry ends the attribute list.
const SecretSchema* Schema() {
  static const SecretSchema schema = {
      "org.ludovemba.Credentials",
      SECRET_SCHEMA_NONE,
      {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}};
  return &schema;
}

// Runs one blocking keyring call with a deadline: a watchdog cancels it when the keyring does not
// answer in time, so a stalled D-Bus peer costs at most `timeout`.
template <class Call>
auto WithDeadline(std::chrono::milliseconds timeout, Call call) {
  GCancellable* cancellable = g_cancellable_new();
  std::mutex mutex;
  std::condition_variable done_signal;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    // Testing `done` ignores spurious wake-ups and also covers a call that finished before this
    // wait began.
    if (!done_signal.wait_for(lock, timeout, [&] { return done; })) g_cancellable_cancel(cancellable);
  });
  auto result = call(cancellable);
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  done_signal.notify_one();
  // The join must precede the unref and the return, because the watchdog uses the cancellable and
  // these locals by reference.
  watchdog.join();
  g_object_unref(cancellable);
  return result;
}

// Takes ownership: the error is freed here and must not be used afterwards. Null is accepted.
std::string TakeMessage(GError* error) {
  std::string message = error ? error->message : "unknown error";
  if (error) g_error_free(error);
  return message;
}

}  // namespace

std::unique_ptr<SecretServiceStorage> SecretServiceStorage::Connect(std::chrono::milliseconds timeout) {
  // Without a session bus libsecret would try to launch one; there is no keyring to find then.
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!bus || !*bus) return nullptr;
  // Both lookups below share one deadline, not one each.
  const bool usable = WithDeadline(timeout, [](GCancellable* cancellable) {
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, cancellable, &error);
    if (!service) {
      log::Info("no keyring: {}", TakeMessage(error));
      return false;
    }
    SecretCollection* collection =
        secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, cancellable, &error);
    const bool unlocked = collection && !secret_collection_get_locked(collection);
    if (!collection && error) log::Info("no default keyring: {}", TakeMessage(error));
    if (collection) g_object_unref(collection);
    g_object_unref(service);
    return unlocked;
  });
  if (!usable) return nullptr;
  return std::unique_ptr<SecretServiceStorage>(new SecretServiceStorage(timeout));
}

std::optional<std::string> SecretServiceStorage::Get(const std::string& name) {
  return WithDeadline(timeout_, [&](GCancellable* cancellable) -> std::optional<std::string> {
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(Schema(), cancellable, &error, "name", name.c_str(), nullptr);
    // Null without an error means no such item; with one, the lookup failed. The caller gets an
    // empty result either way, and only the failure is logged.
    if (!secret) {
      if (error) log::Warn("keyring lookup failed: {}", TakeMessage(error));
      return std::nullopt;
    }
    std::string value(secret);
    secret_password_free(secret);
    return value;
  });
}

Result<void> SecretServiceStorage::Set(const std::string& name, const std::string& secret) {
  return WithDeadline(timeout_, [&](GCancellable* cancellable) -> Result<void> {
    GError* error = nullptr;
    const std::string label = "Ludo Vemba " + name;
    // Storing under a name already present replaces that item. The final null ends the attribute
    // arguments.
    if (!secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), cancellable,
                                    &error, "name", name.c_str(), nullptr)) {
      return Fail("cannot store in the keyring: " + TakeMessage(error));
    }
    return Ok();
  });
}

Result<void> SecretServiceStorage::Remove(const std::string& name) {
  return WithDeadline(timeout_, [&](GCancellable* cancellable) -> Result<void> {
    GError* error = nullptr;
    secret_password_clear_sync(Schema(), cancellable, &error, "name", name.c_str(), nullptr);
    // The error decides, not the return value, which is also false when nothing matched; removing
    // an absent name therefore succeeds.
    if (error) return Fail("cannot remove from the keyring: " + TakeMessage(error));
    return Ok();
  });
}

}  // namespace ludo::platform
