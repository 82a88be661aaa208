/*
 * Returns the envelope key held in the given file, making the file first when it does not exist. A
 * new key is returned only once its text and a final newline are written and the file has closed
 * without error.
 */
#include "server/util/KeyFile.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <string>

#include "base/Log.h"

namespace ludo::server {

Result<envelope::Key> LoadOrMakeKeyFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    auto key = envelope::Key::FromFile(file);
    if (key) log::Info("server: the envelope key is in {}", file.string());
    return key;
  }
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string text;
  while (text.size() < envelope::Key::kSize) {
    unsigned char byte = 0;
    if (RAND_bytes(&byte, 1) != 1) return Fail("no system randomness for the envelope key");
    // Bytes 252 to 255 are dropped and drawn again; with them the first four characters would come
    // up more often.
    if (byte < 252) text += kAlphabet[byte % 36];  // 252 = 7 × 36: every character equally likely
  }
  auto key = envelope::Key::FromText(text);
  // O_EXCL makes the open fail if the file has appeared since the check above, so an existing key
  // is not overwritten.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                 ::write(fd, "\n", 1) == 1;
  // The close stands first in the condition, so the descriptor is released after a failed write
  // too.
  if (fd >= 0) written = ::close(fd) == 0 && written;
  OPENSSL_cleanse(text.data(), text.size());
  if (!written) return Fail("cannot write the envelope key file " + file.string());
  log::Info("server: made a new envelope key in {} (give this file to the clients)", file.string());
  return key;
}

}  // namespace ludo::server
