// Colour tags of log lines: plain in the file, ANSI colours on a terminal, never raw tags.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "TempDir.h"
#include "base/Log.h"
#include "base/LogMarkup.h"

namespace ludo::log {
namespace {

// One message with the two forms expected of it: plain for the file, ansi for a terminal.
struct MarkupCase {
  const char* message;
  const char* plain;
  const char* ansi;
};

// Closing an inner tag returns to the outer colour, so after yellow the red code 91 comes again,
// and 39 only at the outermost end. A tag left open is closed at the end of the text. An unknown
// colour loses its tags and gets no code, and a stray closing tag is dropped. Malformed tags stay
// as ordinary text.
TEST(LogMarkup, TagsBecomePlainTextOrTerminalColours) {
  const MarkupCase cases[] = {
      {"<color=cyan>NET</color> embedded game server at http://127.0.0.1:1",
       "NET embedded game server at http://127.0.0.1:1",
       "\x1b[96mNET\x1b[39m embedded game server at http://127.0.0.1:1"},
      {"no tags at all", "no tags at all", "no tags at all"},
      {"<color=red>a <color=#F4D000>b</color> c</color>", "a b c", "\x1b[91ma \x1b[93mb\x1b[91m c\x1b[39m"},
      {"<color=#039543>won</color>", "won", "\x1b[32mwon\x1b[39m"},
      {"<color=nosuchcolour>x</color>", "x", "x"},
      {"<color=blue>left open", "left open", "\x1b[94mleft open\x1b[39m"},
      {"stray </color> closing", "stray  closing", "stray  closing"},
      {"1 < 2 and <b> and <color=> and <color=a b>", "1 < 2 and <b> and <color=> and <color=a b>",
       "1 < 2 and <b> and <color=> and <color=a b>"},
      // Text from outside cannot steer the terminal: control characters show as escapes.
      {"name \x1b[2J\rX\x07 \xc2\x9b"
       "31m",
       "name \\x1b[2J\\x0dX\\x07 \\u009b31m", "name \\x1b[2J\\x0dX\\x07 \\u009b31m"},
      {"two\nlines\tand a tab", "two\nlines\tand a tab", "two\nlines\tand a tab"},
      {"नमस्ते <color=yellow>🎲</color>", "नमस्ते 🎲", "नमस्ते \x1b[93m🎲\x1b[39m"},
  };
  for (const MarkupCase& c : cases) {
    EXPECT_EQ(PlainText(c.message), c.plain) << c.message;
    EXPECT_EQ(AnsiText(c.message), c.ansi) << c.message;
  }
}

// Codes 30 to 37 are the normal colours, 90 to 97 the bright ones, and 0 means the name was not
// understood. Case and surrounding quotes do not matter. Hex works with three, six or eight
// digits, where "#00000080" still counts as black; five digits or non-hex letters give 0.
TEST(LogMarkup, ColoursMapToTheNearestAnsiColour) {
  const std::pair<const char*, int> cases[] = {
      {"black", 30},   {"red", 91},       {"green", 32},   {"yellow", 93},    {"blue", 94},
      {"navy", 34},    {"magenta", 95},   {"cyan", 96},    {"aqua", 96},      {"white", 97},
      {"grey", 90},    {"silver", 37},    {"maroon", 31},  {"orange", 93},    {"CYAN", 96},
      {"\"red\"", 91}, {"#BC1419", 31},   {"#039543", 32}, {"#F4D000", 93},   {"#0F95E4", 96},
      {"#75F589", 92}, {"#FFE500", 93},   {"#f00", 91},    {"#00000080", 30}, {"#12345", 0},
      {"#GGGGGG", 0},  {"chartreuse", 0}, {"", 0},
  };
  for (const auto& [color, code] : cases) EXPECT_EQ(NearestAnsiColor(color), code) << color;
}

// An empty no_color counts as unset, and a missing terminal name does not prevent colours. The
// name "dumb" does, and so does output that is not a terminal.
TEST(LogMarkup, OnlyATerminalWithoutNoColorGetsColours) {
  struct Case {
    bool terminal;
    const char* no_color;
    const char* term;
    bool colours;
  } cases[] = {
      {true, nullptr, "xterm-256color", true}, {true, "", "xterm", true},  {true, nullptr, nullptr, true},
      {true, "1", "xterm", false},             {true, nullptr, "dumb", false}, {false, nullptr, "xterm", false},
      {false, "1", nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TerminalWantsColor(c.terminal, c.no_color, c.term), c.colours)
        << c.terminal << " " << (c.no_color ? c.no_color : "(unset)") << " " << (c.term ? c.term : "(unset)");
  }
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  // The empty braces make the end-of-stream iterator, so the whole file is read, line breaks
  // included.
  return {std::istreambuf_iterator<char>(in), {}};
}

// The sinks that Init sets up: the file drops the tags; standard error colours them only when it
// is told it is a terminal.
TEST(LogSinks, TheFileDropsTagsAndTheTerminalColoursThem) {
  testing::TempDir dir;
  for (bool terminal : {true, false}) {
    // A file for each round, so that one round's text cannot satisfy the checks of the other.
    const auto file = dir.path() / (terminal ? "terminal.log" : "pipe.log");
    ::testing::internal::CaptureStderr();
    Init({.file = file.string(), .level = Level::Info, .console = true, .console_colors = terminal});
    // The tag arrives as an argument and not in the format string, so tags must be handled after
    // the message is put together.
    Info("{} embedded game server at {}", "<color=cyan>NET</color>", "http://127.0.0.1:5");
    // Flushed so that the message is in the file and in the captured output before either is read.
    spdlog::default_logger()->flush();
    const std::string console = ::testing::internal::GetCapturedStderr();
    // The log setup is global, so it is replaced before the temporary folder goes away.
    Init({.file = "", .level = Level::Info, .console = true, .console_colors = false});

    const std::string written = ReadAll(file);
    EXPECT_NE(written.find("NET embedded game server at http://127.0.0.1:5"), std::string::npos) << written;
    EXPECT_EQ(written.find("<color="), std::string::npos) << written;
    // The file must have no escape codes even in the round where the console gets colours.
    EXPECT_EQ(written.find('\x1b'), std::string::npos) << written;
    EXPECT_EQ(console.find("<color="), std::string::npos) << console;
    if (terminal) {
      EXPECT_NE(console.find("\x1b[96mNET\x1b[39m embedded game server"), std::string::npos) << console;
    } else {
      EXPECT_NE(console.find("NET embedded game server"), std::string::npos) << console;
      EXPECT_EQ(console.find('\x1b'), std::string::npos) << console;
    }
  }
}

}  // namespace
}  // namespace ludo::log
