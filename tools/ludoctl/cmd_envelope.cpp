// ludoctl envelope encrypt|decrypt --key-file F: stdin -> stdout, nothing added (no newline), so
// the output can be piped straight into another tool or compared byte for byte.
#include <iostream>
#include <memory>
#include <iterator>
#include <string>

#include "Command.h"
#include "envelope/Envelope.h"

namespace {

// The key is loaded before standard input is touched, so an unreadable key ends the run with 2
// without consuming any input. A text that cannot be converted ends it with 1.
int RunEnvelope(bool encrypt, const std::string& key_file) {
  auto key = ludo::envelope::Key::FromFile(key_file);
  if (!key) {
    std::cerr << "ludoctl envelope: " << key.error().message << '\n';
    return 2;
  }
  // Stream buffer iterators keep whitespace and newlines that >> would skip, so a trailing newline
  // in the input is part of what gets converted. The extra parentheses keep this from being parsed
  // as a function declaration.
  std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  auto output = encrypt ? ludo::envelope::ToEncrypt(input, *key) : ludo::envelope::ToDecrypt(input, *key);
  if (!output) {
    std::cerr << "ludoctl envelope: " << output.error().message << '\n';
    return 1;
  }
  std::cout << *output << std::flush;
  return 0;
}

ludoctl::Registration envelope{
    "envelope", "Encrypt or decrypt a message envelope (standard input to standard output)", [](CLI::App& sub) {
      // The options write through references into these shared values, and the returned action
      // holds them, so they outlive this setup function.
      auto key_file = std::make_shared<std::string>();
      auto encrypt = std::make_shared<bool>(false);
      sub.require_subcommand(1);
      for (bool mode : {true, false}) {
        auto* action = sub.add_subcommand(mode ? "encrypt" : "decrypt",
                                          mode ? "Plain text in, Base64 envelope out" : "Base64 envelope in, plain text out");
        action->add_option("--key-file", *key_file, "File holding the 32-character envelope key")
            ->required()
            ->check(CLI::ExistingFile);
        // Runs while the command line is parsed, before the returned action reads the flag; mode
        // is captured by value because it changes with each pass of the loop.
        action->callback([encrypt, mode] { *encrypt = mode; });
      }
      return [key_file, encrypt] { return RunEnvelope(*encrypt, *key_file); };
    }};

}  // namespace
