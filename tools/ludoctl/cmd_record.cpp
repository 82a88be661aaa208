// ludoctl record NAME --to message|property: reads JSON on standard input as the named record
// and writes it back in the chosen encoding, so operators can check what a server sends.
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "Command.h"
#include "records/Registry.h"

namespace {

// Shared by an unknown record name, a bad --to and input that cannot be converted, so callers
// cannot tell these apart by exit code.
constexpr int kBadInput = 2;

// Checks the name and then the encoding before reading standard input, so a mistyped argument is
// reported at once instead of waiting for input to end.
int Run(const std::string& name, const std::string& to, bool list) {
  using ludo::records::Encoding;
  const auto* codec = ludo::records::FindRecord(name);
  if (!codec) {
    std::cerr << "ludoctl record: unknown record \"" << name << "\". Known records:";
    for (const auto& known : ludo::records::AllRecords()) std::cerr << ' ' << known.name;
    std::cerr << '\n';
    return kBadInput;
  }
  if (to != "message" && to != "property") {
    std::cerr << "ludoctl record: --to must be \"message\" or \"property\", not \"" << to << "\"\n";
    return kBadInput;
  }
  const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  // The check above leaves only two values, so anything other than "message" means property here.
  // The list flag tells the codec to expect a list of records rather than a single one.
  auto output = codec->reencode(input, to == "message" ? Encoding::Message : Encoding::Property, list);
  if (!output) {
    std::cerr << "ludoctl record: " << output.error().message << '\n';
    return kBadInput;
  }
  std::cout << *output << '\n';
  return 0;
}

ludoctl::Registration record{
    "record", "Read JSON on standard input as a named record and write it as message or property JSON",
    [](CLI::App& sub) {
      auto name = std::make_shared<std::string>();
      // Set before the option is bound, because capture_default_str takes the value it finds at
      // that moment for the help text.
      auto to = std::make_shared<std::string>("message");
      auto list = std::make_shared<bool>(false);
      sub.add_option("name", *name, "Record name, e.g. TableInfoModel")->required();
      sub.add_option("--to", *to, "Output encoding: message or property")->capture_default_str();
      sub.add_flag("--list", *list, "The input is a list of such records");
      return [name, to, list] { return Run(*name, *to, *list); };
    }};

}  // namespace
