#include "envelope/Envelope.h"

#include <openssl/evp.h>

#include <memory>

#include "envelope/Base64.h"

namespace ludo::envelope {
namespace {

struct CtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

// Looking the cipher up by name on every call costs more than the cipher itself on short
// messages, so it is fetched once; each thread keeps one context and re-initialises it.
const EVP_CIPHER* Aes256Cbc() {
  static EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
  return cipher ? cipher : EVP_aes_256_cbc();
}

EVP_CIPHER_CTX* ThreadContext() {
  thread_local Ctx ctx(EVP_CIPHER_CTX_new());
  return ctx.get();
}

constexpr unsigned char kZeroIv[16] = {};
constexpr std::size_t kBlock = 16;

// One cipher pass (encrypt or decrypt) over `in`; PKCS#7 padding is added or checked by OpenSSL.
Result<std::string> Run(std::string_view in, const Key& key, bool encrypt) {
  EVP_CIPHER_CTX* ctx = ThreadContext();
  if (!ctx) return Fail("cipher context unavailable");
  if (EVP_CipherInit_ex2(ctx, Aes256Cbc(), key.data(), kZeroIv, encrypt ? 1 : 0, nullptr) != 1)
    return Fail("cipher set-up failed");
  std::string out(in.size() + kBlock, '\0');
  int written = 0;
  int final_len = 0;
  auto* out_bytes = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx, out_bytes, &written, reinterpret_cast<const unsigned char*>(in.data()),
                       static_cast<int>(in.size())) != 1)
    return Fail("cipher failed");
  if (EVP_CipherFinal_ex(ctx, out_bytes + written, &final_len) != 1)
    return Fail("the envelope does not decrypt (wrong key or damaged data)");
  out.resize(static_cast<std::size_t>(written + final_len));
  return out;
}

}  // namespace

Result<std::string> ToEncrypt(std::string_view plain, const Key& key) {
  auto cipher = Run(plain, key, true);
  if (!cipher) return cipher.error();
  return Base64Encode(*cipher);
}

Result<std::string> ToDecrypt(std::string_view text, const Key& key) {
  auto cipher = Base64Decode(text);
  if (!cipher) return cipher.error();
  if (cipher->empty() || cipher->size() % kBlock != 0)
    return Fail("the envelope is not a whole number of cipher blocks");
  return Run(*cipher, key, false);
}

}  // namespace ludo::envelope
