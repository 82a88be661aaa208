/*
 * Counts, cuts, trims and classifies UTF-8 text with ICU. Counting and cutting run through
 * EachCharacterEnd, which takes its boundaries from a break iterator kept per thread and steps by
 * code point when that cannot start. The single-character tests decode through OneCodePoint, and
 * the other functions walk the bytes themselves. Functions that return a string_view give a slice
 * of the caller's text, which must outlive it.
 */
#include "base/Unicode.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace ludo::unicode {
namespace {

// ICU's character break iterator with its rules loaded once per thread (opening one parses them).
// Its rules keep Indic conjuncts (consonant + virama + consonant) together, as readers expect.
class CharacterBreaks {
 public:
  CharacterBreaks() {
    UErrorCode status = U_ZERO_ERROR;
    iterator_ = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    // A failed open is not retried: Start then returns null for the rest of the thread's life.
    if (U_FAILURE(status)) iterator_ = nullptr;
  }
  ~CharacterBreaks() {
    if (iterator_) ubrk_close(iterator_);
  }
  // A copy would close the same iterator a second time.
  CharacterBreaks(const CharacterBreaks&) = delete;
  CharacterBreaks& operator=(const CharacterBreaks&) = delete;

  // The iterator set on `text` (byte offsets), or null when ICU cannot help; `Done` releases it.
  UBreakIterator* Start(std::string_view text) {
    // The iterator reports offsets as int32_t, so a longer text is refused.
    if (!iterator_ || text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    text_ = UTEXT_INITIALIZER;
    // The UText reads the caller's bytes in place, so they must stay valid until Done.
    utext_openUTF8(&text_, text.data(), static_cast<int64_t>(text.size()), &status);
    ubrk_setUText(iterator_, &text_, &status);
    if (U_FAILURE(status)) {
      utext_close(&text_);
      return nullptr;
    }
    return iterator_;
  }
  // Call once after each Start that returned an iterator; a failed Start has already closed the
  // text.
  void Done() { utext_close(&text_); }

 private:
  UBreakIterator* iterator_ = nullptr;
  UText text_ = UTEXT_INITIALIZER;
};

CharacterBreaks& Breaks() {
  // Walking moves the iterator, so each thread has its own and needs no lock. A callback must not
  // begin another walk on the same thread, since that would reset the iterator under the first
  // one.
  thread_local CharacterBreaks breaks;
  return breaks;
}

// Where the character after `offset` ends, by code point when ICU is not there.
size_t NextCodePointEnd(std::string_view text, size_t offset) {
  int32_t i = static_cast<int32_t>(offset);
  UChar32 c;
  // U8_NEXT moves past at least one byte even when the input is malformed, so a loop built on it
  // always advances.
  U8_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
  (void)c;
  return static_cast<size_t>(i);
}

// Calls `on_end(offset)` with the end of each character in turn until it returns false.
template <typename OnEnd>
void EachCharacterEnd(std::string_view text, OnEnd on_end) {
  CharacterBreaks& breaks = Breaks();
  if (UBreakIterator* it = breaks.Start(text)) {
    ubrk_first(it);
    // For "e", U+0301 and "x", four bytes in all, on_end gets 3 and then 4, because the accent
    // belongs to the "e". An empty text gives no call at all.
    for (int32_t end = ubrk_next(it); end != UBRK_DONE; end = ubrk_next(it)) {
      if (!on_end(static_cast<size_t>(end))) break;
    }
    breaks.Done();
    return;
  }
  for (size_t end = 0; end < text.size();) {
    end = NextCodePointEnd(text, end);
    if (!on_end(end)) break;
  }
}

// The single code point that `utf8` holds, if that is all it holds.
std::optional<UChar32> OneCodePoint(std::string_view utf8) {
  if (utf8.empty() || utf8.size() > 4) return std::nullopt;
  int32_t i = 0;
  UChar32 c;
  U8_NEXT(utf8.data(), i, static_cast<int32_t>(utf8.size()), c);
  // A negative c means malformed bytes, and i short of the size means more text follows: for "ab"
  // it stops at 1.
  if (c < 0 || static_cast<size_t>(i) != utf8.size()) return std::nullopt;
  return c;
}

}  // namespace

size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  EachCharacterEnd(text, [&](size_t) {
    ++count;
    return true;
  });
  return count;
}

std::string_view FirstCharacters(std::string_view text, size_t count) {
  // Without this, the callback would still cut after the first character, as it counts before it
  // compares.
  if (count == 0) return text.substr(0, 0);
  // The cut starts at the full size, so a text with too few characters comes back whole. With
  // count 2, "abc" stops at offset 2 and gives "ab".
  size_t seen = 0, cut = text.size();
  EachCharacterEnd(text, [&](size_t end) {
    if (++seen < count) return true;
    cut = end;
    return false;
  });
  return text.substr(0, cut);
}

std::string_view WithoutLastCharacter(std::string_view text) {
  size_t last_start = 0;
  EachCharacterEnd(text, [&](size_t end) {
    // The last end short of the text's size is where the last character starts: "abc" ends at 1, 2
    // and 3, so 2 is kept. A single character leaves 0 and gives an empty result.
    if (end < text.size()) last_start = end;
    return true;
  });
  return text.substr(0, last_start);
}

std::string_view TrimWhiteSpace(std::string_view text) {
  const auto length =
      static_cast<int32_t>(std::min(text.size(), static_cast<size_t>(std::numeric_limits<int32_t>::max())));
  int32_t begin = 0;
  while (begin < length) {
    int32_t next = begin;
    UChar32 c;
    U8_NEXT(text.data(), next, length, c);
    // Malformed bytes count as content and stop the trimming, at this end and the other.
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    begin = next;
  }
  int32_t end = length;
  // When the text is all white space, begin has already reached end and this loop does not run.
  while (end > begin) {
    int32_t previous = end;
    UChar32 c;
    U8_PREV(text.data(), begin, previous, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = previous;
  }
  return text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

bool IsOneCodePoint(std::string_view utf8) { return OneCodePoint(utf8).has_value(); }

bool IsLetterOrMark(std::string_view code_point) {
  const auto c = OneCodePoint(code_point);
  // The mask has one bit set for the code point's general category, so one test covers all the
  // letter and mark categories.
  return c && (U_GET_GC_MASK(*c) & (U_GC_L_MASK | U_GC_M_MASK)) != 0;
}

bool IsJoiner(std::string_view code_point) {
  const auto c = OneCodePoint(code_point);
  return c && (*c == 0x200C || *c == 0x200D);
}

bool IsControl(std::string_view code_point) {
  const auto c = OneCodePoint(code_point);
  if (!c) return false;
  const auto type = static_cast<UCharCategory>(u_charType(*c));
  return type == U_CONTROL_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

std::string SearchKey(std::string_view text) {
  // Decompose, drop the accents, fold the case, code point by code point.
  UErrorCode status = U_ZERO_ERROR;
  // ICU owns this shared instance, so it is not closed here. Without it, precomposed letters are
  // case folded but keep their accents.
  const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
  std::string out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(std::min(text.size(), size_t{1} << 30));
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) continue;
    UChar source[2], parts[32];
    int32_t source_length = 0;
    U16_APPEND_UNSAFE(source, source_length, c);
    int32_t count = source_length;
    const UChar* from = source;
    if (U_SUCCESS(status) && nfd != nullptr) {
      // Each code point gets its own status, because ICU calls do nothing when handed one that has
      // already failed. If a step fails, the code point is used undecomposed.
      UErrorCode step = U_ZERO_ERROR;
      int32_t made = unorm2_normalize(nfd, source, source_length, parts, 32, &step);
      if (U_SUCCESS(step)) {
        from = parts;
        count = made;
      }
    }
    // "Å" arrives here as "A" and U+030A; the ring is dropped and "A" is folded to "a".
    for (int32_t j = 0; j < count;) {
      UChar32 part;
      U16_NEXT(from, j, count, part);
      // The accents of Latin, Greek and Cyrillic letters; the vowel signs of Indic scripts stay.
      if (part >= 0x0300 && part <= 0x036F) continue;
      // Simple folding turns one code point into exactly one, so four bytes are enough; "ß" stays
      // "ß" and does not become "ss".
      const UChar32 folded = u_foldCase(part, U_FOLD_CASE_DEFAULT);
      char utf8[4];
      int32_t n = 0;
      U8_APPEND_UNSAFE(utf8, n, folded);
      out.append(utf8, static_cast<size_t>(n));
    }
  }
  return out;
}

std::string MaskDecimalDigits(std::string_view text, std::string_view mask) {
  std::string out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(std::min<size_t>(text.size(), std::numeric_limits<int32_t>::max()));
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (c >= 0 && u_isdigit(c)) {
      // The mask goes in once per digit, so "a12" with mask "#" gives "a##".
      out.append(mask);
    } else {
      // Copies the original bytes from start to i, which keeps malformed ones too.
      out.append(text.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
    }
  }
  if (static_cast<size_t>(length) < text.size()) out.append(text.substr(static_cast<size_t>(length)));
  return out;
}

}  // namespace ludo::unicode
