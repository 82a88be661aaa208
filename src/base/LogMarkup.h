#pragma once
// The colour tags of log lines ("<color=NAME>text</color>", NAME a colour name or "#RRGGBB") as
// the two outputs need them: files get the plain text, a terminal gets ANSI colours. Both outputs
// also show control characters as escapes, so text from outside (a player's name, a server's
// message) can neither move the cursor nor recolour a terminal.
#include <string>
#include <string_view>

namespace ludo::log {

// The text without its colour tags.
std::string PlainText(std::string_view message);
// The text with each colour tag turned into the nearest of the 16 ANSI colours.
std::string AnsiText(std::string_view message);

// The SGR foreground code (30-37, 90-97) of the ANSI colour nearest to a colour name or a hex
// colour ("#RGB", "#RRGGBB", with or without alpha); 0 for a colour it does not know.
int NearestAnsiColor(std::string_view color);

// Whether standard error gets colours: only a terminal that is not TERM=dumb, and only while
// NO_COLOR is unset or empty.
bool TerminalWantsColor(bool stderr_is_terminal, const char* no_color, const char* term);

}  // namespace ludo::log
