#pragma once
// Text as a reader sees it (ICU underneath). A "character" here is an extended grapheme cluster:
// a letter with its accents, a Devanagari conjunct with its vowel signs, an emoji with its skin
// tone or a whole family joined by zero-width joiners. Names and typed text are measured and cut
// in these, never in bytes or code points, so no cut splits what a reader takes for one letter.
// Malformed UTF-8 counts one character per bad byte and is never made worse by a cut.
#include <cstddef>
#include <string>
#include <string_view>

namespace ludo::unicode {

// The number of characters in `text`.
size_t CharacterCount(std::string_view text);
// The first `count` characters of `text` (all of it when it has fewer).
std::string_view FirstCharacters(std::string_view text, size_t count);
// `text` without its last character.
std::string_view WithoutLastCharacter(std::string_view text);

// `text` without white space at either end: ASCII spaces and line breaks, and also no-break,
// ideographic and the other Unicode spaces.
std::string_view TrimWhiteSpace(std::string_view text);

// Whether `utf8` is exactly one well-formed code point.
bool IsOneCodePoint(std::string_view utf8);
// Facts about one code point given as UTF-8 (false for anything else).
bool IsLetterOrMark(std::string_view code_point);  // letters of any script, with their combining marks
bool IsJoiner(std::string_view code_point);        // zero-width joiner and non-joiner
// C0, DEL and C1 controls, and the line and paragraph separators: nothing a one-line field takes.
bool IsControl(std::string_view code_point);

// `text` made comparable for a search as a reader types it: case folded (any script) and without
// the accents of Latin, Greek and Cyrillic letters, so "aland", "ÅLAND" and "Åland" are one key.
// Malformed bytes are dropped.
std::string SearchKey(std::string_view text);

// `text` with every decimal digit of any script (0-9, Devanagari, Arabic-Indic ...) replaced by
// `mask`; malformed bytes stay as they are.
std::string MaskDecimalDigits(std::string_view text, std::string_view mask);

}  // namespace ludo::unicode
