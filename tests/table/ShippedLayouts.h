#pragma once
// The shipped layouts, copied into a test's own folder with one edit, for tests of what a broken
// layout does.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ludo::testing {

inline std::string ReadShippedLayout(const std::string& name) {
  std::ifstream in(std::string(LUDO_SOURCE_DIR) + "/assets/layouts/" + name + ".xml");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes layout `name` ("game/GameTable") into `dir` with the first `find` replaced by `replace`
// (as shipped when `find` is null). False when the shipped file is missing or lacks `find`.
inline bool WriteShippedLayout(const std::filesystem::path& dir, const std::string& name, const char* find = nullptr,
                               const char* replace = "") {
  std::string xml = ReadShippedLayout(name);
  if (xml.empty()) return false;
  if (find != nullptr) {
    const size_t at = xml.find(find);
    if (at == std::string::npos) return false;
    xml.replace(at, std::string(find).size(), replace);
  }
  const std::filesystem::path file = dir / (name + ".xml");
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << xml;
  return true;
}

}  // namespace ludo::testing
