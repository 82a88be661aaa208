/*
 * Checks encryption and decryption against fixed cipher texts, the strict Base64 reading
 * underneath, and the rules for accepting a key. The envelope tests build their key through
 * TestKey, and the table of cipher texts also supplies the input to be damaged and the proof that
 * a key read from a file is the right one. Changing the key text therefore means producing every
 * cipher text in the table again.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "TempDir.h"
#include "envelope/Base64.h"
#include "envelope/Envelope.h"

namespace ludo::envelope {
namespace {

constexpr std::string_view kKeyText = "k3y0fth3v3mbat4bl3sh4r3dw1thsrv9";

// Takes the value without a check, so the text must be one Key::FromText accepts.
Key TestKey(std::string_view text = kKeyText) { return Key::FromText(text).value(); }

// Cipher texts produced independently with the openssl command-line tool for this key.
struct Vector {
  std::string plain;
  std::string cipher;
};
// Later tests pick rows by index: 1 for the hello text and 2 for the longer one, so new rows
// belong at the end.
const Vector kVectors[] = {
    {"", "f+oUXuwD+b63osys4vHf4w=="},
    {"hello", "L3fQ/KJJYfjmTTMWQ/NPNw=="},
    {R"({"Type":"RPC","RoomId":null})", "Hz6OS/970IwJElOP4R/t655tqpf5sXkObJbYwhCgyFQ="},
};

TEST(Envelope, MatchesIndependentCipherTexts) {
  for (const auto& v : kVectors) {
    auto cipher = ToEncrypt(v.plain, TestKey());
    ASSERT_TRUE(cipher.ok());
    EXPECT_EQ(*cipher, v.cipher) << v.plain;
    auto plain = ToDecrypt(v.cipher, TestKey());
    ASSERT_TRUE(plain.ok()) << plain.error().message;
    EXPECT_EQ(*plain, v.plain);
  }
}

// Padding turns empty text into 16 bytes, and Base64 writes those as six groups of four
// characters, 24 in all.
TEST(Envelope, EmptyTextIsOneBlock) { EXPECT_EQ(ToEncrypt("", TestKey())->size(), 24u); }

TEST(Envelope, RoundTripsUtf8AndBinaryOfEveryLengthAroundBlocks) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (std::size_t length = 0; length <= 70; ++length) {
    std::string plain(length, '\0');
    for (auto& c : plain) c = static_cast<char>(rng());
    auto cipher = ToEncrypt(plain, TestKey());
    ASSERT_TRUE(cipher.ok());
    const std::size_t cipher_bytes = (length / 16 + 1) * 16;  // PKCS#7 always adds 1..16 bytes
    // Length 16 needs a whole extra block of padding: 32 bytes, and (32 + 2) / 3 * 4 gives 44
    // characters.
    EXPECT_EQ(cipher->size(), (cipher_bytes + 2) / 3 * 4);
    EXPECT_EQ(ToDecrypt(*cipher, TestKey()).value(), plain);
  }
  EXPECT_EQ(ToDecrypt(ToEncrypt("नमस्ते 🎲", TestKey()).value(), TestKey()).value(), "नमस्ते 🎲");
}

TEST(Envelope, RefusesBadInput) {
  const std::string good = kVectors[2].cipher;
  std::string flipped = good;
  // The replacement always differs from the character there and is itself a Base64 letter, so the
  // length and alphabet stay valid and the refusal has to come from decryption. Character 20
  // carries the upper six bits of byte 15.
  flipped[20] = flipped[20] == 'A' ? 'B' : 'A';
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"not Base64", "this is not base64!"},
      {"missing padding", good.substr(0, good.size() - 1)},
      {"white space", " " + good.substr(1)},
      {"partial block", "AAAAAAAA"},
      {"damaged last block", flipped},
  };
  // The eight letters A are valid Base64 but decode to 6 bytes, which is no multiple of the
  // 16-byte block.
  for (const auto& c : cases) EXPECT_FALSE(ToDecrypt(c.text, TestKey()).ok()) << c.what;

  // A wrong key almost always breaks the padding; when it does not, the text is still not ours.
  auto other = ToDecrypt(good, TestKey("00000000000000000000000000000000"));
  EXPECT_TRUE(!other.ok() || *other != kVectors[2].plain);
}

TEST(Base64, StrictReading) {
  struct Case {
    std::string text;
    bool ok;
    std::string bytes;
  } cases[] = {
      {"", true, ""},       {"Zg==", true, "f"},  {"Zm8=", true, "fo"}, {"Zm9v", true, "foo"},
      {"Zh==", false, ""},  // stray bits under the padding
      {"Zg=", false, ""},   {"Z===", false, ""},  {"Zg==Zg==", false, ""}, {"Zm9v\n", false, ""},
      {"Zm-v", false, ""},
  };
  for (const auto& c : cases) {
    auto decoded = Base64Decode(c.text);
    EXPECT_EQ(decoded.ok(), c.ok) << c.text;
    if (c.ok && decoded.ok()) {
      EXPECT_EQ(*decoded, c.bytes);
      // Encoding back gives the same text because each byte string has a single accepted spelling:
      // Zg== and Zh== differ only in bits the padding leaves unused.
      EXPECT_EQ(Base64Encode(c.bytes), c.text);
    }
  }
}

TEST(Key, AcceptsOnlyThirtyTwoPrintableCharacters) {
  EXPECT_TRUE(Key::FromText(kKeyText).ok());
  EXPECT_FALSE(Key::FromText("short").ok());
  EXPECT_FALSE(Key::FromText(std::string(kKeyText) + "x").ok());
  // With 32 characters the length is right, so only the space can cause the refusal.
  EXPECT_FALSE(Key::FromText(std::string(31, 'a') + " ").ok());
}

TEST(Key, FileMayEndWithNewlineAndErrorsNeverShowTheKey) {
  testing::TempDir dir;
  auto file = dir.path() / "key";
  std::ofstream(file) << kKeyText << "\n";
  auto key = Key::FromFile(file);
  ASSERT_TRUE(key.ok()) << key.error().message;
  // Matching the known cipher text shows that the newline was dropped and the other characters
  // kept.
  EXPECT_EQ(ToEncrypt("hello", *key).value(), kVectors[1].cipher);

  std::ofstream(file, std::ios::trunc) << kKeyText.substr(0, 31);
  auto bad = Key::FromFile(file);
  ASSERT_FALSE(bad.ok());
  // Looks for the first ten characters only, so quoting just the start of the key would fail too.
  EXPECT_EQ(bad.error().message.find(kKeyText.substr(0, 10)), std::string::npos);
  EXPECT_FALSE(Key::FromFile(dir.path() / "missing").ok());
}

}  // namespace
}  // namespace ludo::envelope
