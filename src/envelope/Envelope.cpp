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

constexpr unsigned char kZeroIv[16] = {};
constexpr std::size_t kBlock = 16;

// One cipher pass (encrypt or decrypt) over `in`; PKCS#7 padding is added or checked by OpenSSL.
Result<std::string> Run(std::string_view in, const Key& key, bool encrypt) {
  Ctx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return Fail("cipher context unavailable");
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), kZeroIv, encrypt ? 1 : 0) != 1)
    return Fail("cipher set-up failed");
  std::string out(in.size() + kBlock, '\0');
  int written = 0;
  int final_len = 0;
  auto* out_bytes = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), out_bytes, &written, reinterpret_cast<const unsigned char*>(in.data()),
                       static_cast<int>(in.size())) != 1)
    return Fail("cipher failed");
  if (EVP_CipherFinal_ex(ctx.get(), out_bytes + written, &final_len) != 1)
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
