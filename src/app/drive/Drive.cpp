/*
 * Turns a driver command line into a run of its script and an exit code. The command line is
 * parsed once to find the script, the script is read whole, and its header arguments are appended
 * to the original words. The resulting parse function is tried once here and then handed to the
 * ScriptRunner along with the script.
 */
#include "app/drive/Drive.h"

#include <exception>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/drive/DriveScript.h"
#include "app/drive/ScriptRunner.h"

namespace ludo::app::drive {

int RunDrive(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  ParsedOptions first = ParseCommandLine(argc, argv, out, err);
  if (first.exit_code) return *first.exit_code;
  const std::string path = first.options.drive;
  auto script = ReadScript(path);
  if (!script) {
    err << path;
    // A code above 0 is a line number, giving "demo.txt:12: message"; 0 means the file itself, and
    // only the path is printed.
    if (script.error().code > 0) err << ":" << script.error().code;
    err << ": " << script.error().message << "\n";
    return 2;
  }

  // Every start sees the command line followed by the script's header.
  std::vector<std::string> words(argv, argv + argc);
  words.insert(words.end(), script->ludo_args.begin(), script->ludo_args.end());
  // Holds its own copy of the words, so the runner can call it whenever it needs fresh options.
  // The char pointers in `args` borrow from that copy and are only used during the call.
  auto parse = [words]() -> Result<AppOptions> {
    std::vector<const char*> args;
    for (const auto& word : words) args.push_back(word.c_str());
    std::ostringstream help, problem;
    ParsedOptions parsed = ParseCommandLine(static_cast<int>(args.size()), args.data(), help, problem);
    if (parsed.exit_code) return Fail("the options of '# ludo:' do not read: " + problem.str() + help.str());
    return parsed.options;
  };
  // Tried before anything starts, so a bad header ends with 2 and not in the middle of a run.
  auto options = parse();
  if (!options) {
    err << path << ": " << options.error().message;
    return 2;
  }
  StartLogging(*options);
  try {
    ScriptRunner runner(std::move(*script), parse, options->shots, err);
    return runner.Run();
  } catch (const std::exception& e) {
    // A layout that fails to bind while the script runs stops it like it stops the game.
    err << path << ": the game stopped: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace ludo::app::drive
