/*
 * Keeps three registries (screenshot hooks, options, scene builders) that the Register functions
 * fill and the lookups read. The name is the key in each: registering it again logs a warning and
 * replaces the earlier entry. Hooks sit in a map sorted by name, while options and scenes sit in
 * vectors that keep registration order.
 */
#include "platform/AppExtensions.h"

#include <algorithm>
#include <map>

#include "base/Log.h"

namespace ludo::app {
namespace {

// Function-local statics: registrations run during static initialisation of other files.
std::map<std::string, ScreenshotHook>& Hooks() {
  static std::map<std::string, ScreenshotHook> hooks;
  return hooks;
}

std::vector<OptionExtension>& Options() {
  static std::vector<OptionExtension> options;
  return options;
}

std::vector<std::pair<std::string, SceneBuilder>>& Scenes() {
  static std::vector<std::pair<std::string, SceneBuilder>> scenes;
  return scenes;
}

}  // namespace

void RegisterScreenshotHook(const std::string& name, ScreenshotHook hook) {
  // A second hook under one name is a mistake of the registering code; the later one wins so the
  // program still starts, and the log says which.
  if (Hooks().count(name) != 0) ludo::log::Warn("screenshot hook '{}' registered twice", name);
  Hooks()[name] = std::move(hook);
}

// The pointer leads into the map and stays valid while other hooks are added, because std::map
// does not move its nodes. Null means the name is unknown.
const ScreenshotHook* FindScreenshotHook(const std::string& name) {
  auto it = Hooks().find(name);
  return it == Hooks().end() ? nullptr : &it->second;
}

std::vector<std::string> ScreenshotHookNames() {
  std::vector<std::string> names;
  for (const auto& [name, hook] : Hooks()) names.push_back(name);
  return names;
}

void RegisterOption(OptionExtension extension) {
  auto& options = Options();
  auto same = [&](const OptionExtension& o) { return o.name == extension.name; };
  // Replacing in place keeps the first position: registering a, b and a again leaves the order a,
  // b, with the new a in front.
  if (auto it = std::find_if(options.begin(), options.end(), same); it != options.end()) {
    ludo::log::Warn("option extension '{}' registered twice", extension.name);
    *it = std::move(extension);
    return;
  }
  options.push_back(std::move(extension));
}

void RegisterOption(std::string name, std::function<void(CLI::App&)> declare, std::function<void(AppContext&)> start) {
  RegisterOption(OptionExtension{std::move(name), std::move(declare), std::move(start)});
}

// This is the live vector, so a registration made while looping over it can invalidate the
// iterators.
const std::vector<OptionExtension>& OptionExtensions() { return Options(); }

void RegisterSceneBuilder(const std::string& name, SceneBuilder builder) {
  auto& scenes = Scenes();
  for (auto& [existing, b] : scenes) {
    if (existing == name) {
      ludo::log::Warn("scene '{}' registered twice", name);
      b = std::move(builder);
      return;
    }
  }
  scenes.emplace_back(name, std::move(builder));
}

const std::vector<std::pair<std::string, SceneBuilder>>& SceneBuilders() { return Scenes(); }

}  // namespace ludo::app
