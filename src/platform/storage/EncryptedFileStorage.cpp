/*
 * Keeps named secrets in one encrypted file and its key in another beside it. Open prepares the
 * folder and the key; after that Get, Set and Remove each load and decrypt the whole file, and the
 * two that change it seal and replace it whole. Nothing but the key stays in memory between calls.
 * There is no lock around load and save, so callers must not let two changes overlap.
 */
#include "platform/storage/EncryptedFileStorage.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/Log.h"
#include "base/Paths.h"

namespace ludo::platform {

namespace {

// File layout: magic, nonce, then the sealed entries (each name and secret with a 4-byte length).
constexpr std::string_view kMagic = "LVC1";
constexpr std::size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;

// Erases a buffer that held plaintext secrets before its memory is released.
struct Wipe {
  // Holds a reference, so it must be declared after its string: it is then destroyed first, while
  // the buffer still exists.
  std::string& text;
  ~Wipe() { sodium_memzero(text.data(), text.size()); }
};

Result<std::string> ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail("cannot read " + file.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes a 0600 file next to its final place, flushes it to disk, then renames it over the old one,
// so a crash leaves either the old or the new file, never half of one.
Result<void> WriteAtomically(const std::filesystem::path& file, std::string_view bytes) {
  // The temporary file sits in the same folder because rename can replace a file in one step only
  // within one file system.
  const auto temp = std::filesystem::path(file.string() + ".tmp");
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return Fail("cannot write " + temp.string() + ": " + std::strerror(errno));
  std::size_t done = 0;
  // write may take only part of the bytes or be interrupted by a signal, so the loop carries on
  // from done.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return Fail("cannot write " + temp.string() + ": " + std::strerror(errno));
    }
    done += static_cast<std::size_t>(n);
  }
  // The flush must come before the rename, or the final name could point at content that has not
  // reached the disk.
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!synced || ::rename(temp.c_str(), file.c_str()) != 0) {
    return Fail("cannot replace " + file.string() + ": " + std::strerror(errno));
  }
  return Ok();
}

// The length goes first, lowest byte first, whatever the machine's byte order: 300 is written as
// 2C 01 00 00.
void AppendChunk(std::string& out, std::string_view chunk) {
  const auto size = static_cast<uint32_t>(chunk.size());
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((size >> shift) & 0xFF));
  out.append(chunk);
}

// Reverses AppendChunk and moves in past the chunk. On false, in may already have lost its length
// bytes, so the caller has to stop parsing.
bool TakeChunk(std::string_view& in, std::string& out) {
  if (in.size() < 4) return false;
  uint32_t size = 0;
  // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the rest of
  // the length.
  for (int i = 3; i >= 0; --i) size = (size << 8) | static_cast<unsigned char>(in[static_cast<std::size_t>(i)]);
  in.remove_prefix(4);
  // The length comes from the file, so it is checked against what is left before it is used.
  if (in.size() < size) return false;
  out.assign(in.substr(0, size));
  in.remove_prefix(size);
  return true;
}

Result<std::string> LoadOrCreateKey(const std::filesystem::path& file) {
  std::string key(kKeyBytes, '\0');
  // O_EXCL makes testing for the file and creating it one step, so an existing key is never
  // overwritten here. Losing it would make the stored secrets undecipherable.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    crypto_aead_xchacha20poly1305_ietf_keygen(reinterpret_cast<unsigned char*>(key.data()));
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
      std::error_code ec;
      // A partly written key left behind would be refused as damaged by the next Open, so it is
      // removed to let that call start afresh.
      std::filesystem::remove(file, ec);
      return Fail("cannot write the key file " + file.string());
    }
    return key;
  }
  if (errno != EEXIST) return Fail("cannot create the key file " + file.string() + ": " + std::strerror(errno));
  struct stat info {};
  // 077 selects the permission bits of group and others: mode 0644 leaves 044 and is tightened,
  // 0600 leaves 0.
  if (::stat(file.c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
    log::Warn("key file {} was readable by others; restricting it to its owner", file.string());
    ::chmod(file.c_str(), 0600);
  }
  auto stored = ReadWhole(file);
  if (!stored) return stored.error();
  // A key of the wrong length is an error and is not replaced, because a new key could not open
  // the existing data file.
  if (stored->size() != kKeyBytes) return Fail("the key file " + file.string() + " is damaged");
  return std::move(stored).value();
}

}  // namespace

Result<std::unique_ptr<EncryptedFileStorage>> EncryptedFileStorage::Open(const std::filesystem::path& dir) {
  // sodium_init returns 1 when the library was already started, so only a negative value is a
  // failure. It has to precede the key generation in LoadOrCreateKey.
  if (sodium_init() < 0) return Fail("libsodium cannot start");
  if (!paths::EnsurePrivateDir(dir)) return Fail("cannot create the folder " + dir.string());
  auto key = LoadOrCreateKey(KeyFile(dir));
  if (!key) return key.error();
  return std::unique_ptr<EncryptedFileStorage>(new EncryptedFileStorage(dir, std::move(key).value()));
}

EncryptedFileStorage::~EncryptedFileStorage() { sodium_memzero(key_.data(), key_.size()); }

Result<EncryptedFileStorage::Entries> EncryptedFileStorage::Load() {
  const auto file = DataFile(dir_);
  std::error_code ec;
  // Before the first Set there is no data file, and that counts as an empty store.
  if (!std::filesystem::exists(file, ec)) return Entries{};
  auto sealed = ReadWhole(file);
  if (!sealed) return sealed.error();
  // The shortest valid file is 4 + 24 + 16 = 44 bytes, with no entries at all. This check also
  // keeps the size subtractions below from wrapping around.
  if (sealed->size() < kMagic.size() + kNonceBytes + kTagBytes || sealed->compare(0, kMagic.size(), kMagic) != 0) {
    return Fail(file.string() + " is not a credentials file");
  }
  const auto* nonce = reinterpret_cast<const unsigned char*>(sealed->data() + kMagic.size());
  const auto* cipher = nonce + kNonceBytes;
  const std::size_t cipher_size = sealed->size() - kMagic.size() - kNonceBytes;
  std::string plain(cipher_size - kTagBytes, '\0');
  Wipe wipe{plain};
  unsigned long long plain_size = 0;
  // The magic is passed as associated data: it is not encrypted but is covered by the tag, so Save
  // must pass the same bytes. A wrong key or a changed byte in the file makes this fail.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()), &plain_size, nullptr,
                                                 cipher, cipher_size,
                                                 reinterpret_cast<const unsigned char*>(kMagic.data()), kMagic.size(),
                                                 nonce, reinterpret_cast<const unsigned char*>(key_.data())) != 0) {
    return Fail(file.string() + " does not decrypt with its key file");
  }
  Entries entries;
  std::string_view rest(plain.data(), plain_size);
  while (!rest.empty()) {
    std::string name;
    std::string secret;
    // Names and secrets alternate, so a name without its secret is damage, not an entry with an
    // empty value.
    if (!TakeChunk(rest, name) || !TakeChunk(rest, secret)) return Fail(file.string() + " is damaged");
    entries[name] = std::move(secret);
  }
  return entries;
}

Result<void> EncryptedFileStorage::Save(const Entries& entries) {
  std::string plain;
  Wipe wipe{plain};
  plain.reserve(256);
  for (const auto& [name, secret] : entries) {
    AppendChunk(plain, name);
    AppendChunk(plain, secret);
  }
  std::string sealed(kMagic);
  // One entry "a" with the secret "xyz" is 4 + 1 + 4 + 3 = 12 bytes plain and 4 + 24 + 12 + 16 =
  // 56 sealed. The resize comes before the nonce pointer is taken, as it may move the buffer.
  sealed.resize(kMagic.size() + kNonceBytes + plain.size() + kTagBytes);
  auto* nonce = reinterpret_cast<unsigned char*>(sealed.data() + kMagic.size());
  // Each save draws a fresh nonce, because the key stays the same and using a nonce twice with one
  // key would break the encryption. At 24 bytes, random ones are not expected to repeat.
  randombytes_buf(nonce, kNonceBytes);
  unsigned long long cipher_size = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonceBytes, &cipher_size,
                                             reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                                             reinterpret_cast<const unsigned char*>(kMagic.data()), kMagic.size(),
                                             nullptr, nonce, reinterpret_cast<const unsigned char*>(key_.data()));
  return WriteAtomically(DataFile(dir_), sealed);
}

std::optional<std::string> EncryptedFileStorage::Get(const std::string& name) {
  auto entries = Load();
  if (!entries) {
    // The caller gets the same nullopt for an unreadable file as for an unknown name; only the log
    // tells them apart.
    log::Warn("protected storage: {}", entries.error().message);
    return std::nullopt;
  }
  auto found = entries->find(name);
  if (found == entries->end()) return std::nullopt;
  return found->second;
}

Result<void> EncryptedFileStorage::Set(const std::string& name, const std::string& secret) {
  auto entries = Load();
  if (!entries) {
    // Keep the unreadable file for inspection rather than overwriting it.
    const auto file = DataFile(dir_);
    const auto aside = std::filesystem::path(file.string() + ".unreadable");
    log::Warn("protected storage: {}; keeping it as {}", entries.error().message, aside.string());
    std::error_code ec;
    // If the move fails, Set stops before writing, so the old file stays in place. If it succeeds,
    // the new file starts with this one entry and the earlier names are found only in the file set
    // aside.
    std::filesystem::rename(file, aside, ec);
    if (ec) return Fail("cannot move aside " + file.string() + ": " + ec.message());
    entries = Entries{};
  }
  (*entries)[name] = secret;
  auto saved = Save(*entries);
  // Clears the decrypted values whether or not the save worked; the names are not cleared.
  for (auto& [key, value] : *entries) sodium_memzero(value.data(), value.size());
  return saved;
}

Result<void> EncryptedFileStorage::Remove(const std::string& name) {
  auto entries = Load();
  // Unlike Set, an unreadable file is reported and left where it is.
  if (!entries) return entries.error();
  // Removing an unknown name succeeds without rewriting the file.
  if (entries->erase(name) == 0) return Ok();
  auto saved = Save(*entries);
  for (auto& [key, value] : *entries) sodium_memzero(value.data(), value.size());
  return saved;
}

}  // namespace ludo::platform
