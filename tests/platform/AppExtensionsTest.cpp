/*
 * Exercises the registries through which other code adds screenshot hooks and command-line options
 * to the app. Registrations stay in place after the test that made them, so the tests share one
 * registry: they look up their own names or count from the size found at the start, and never
 * assume an empty list.
 */
#include <gtest/gtest.h>

#include "platform/AppExtensions.h"
#include "platform_headless/HeadlessPlatform.h"

namespace ludo::app {
namespace {

// Registered the way other libraries do it: from a static object.
int g_hook_runs = 0;
// Built before the tests run, so the name can be found although no test body registers it.
ScreenshotHookRegistration g_hook{"TestDialog", [](AppContext& app) {
                                    ++g_hook_runs;
                                    // A context may come without load_scene, as the one in the
                                    // next test does.
                                    if (app.load_scene) app.load_scene("_Lobby");
                                  }};

TEST(AppExtensions, StaticallyRegisteredHookIsFoundAndRuns) {
  auto script = std::make_shared<platform::headless::HeadlessScript>();
  auto p = platform::headless::MakeHeadlessPlatform(script);
  std::string loaded;
  AppContext app{p, [&](const std::string& scene) {
                   loaded = scene;
                   return true;
                 }};
  const ScreenshotHook* hook = FindScreenshotHook("TestDialog");
  ASSERT_NE(hook, nullptr);
  (*hook)(app);
  EXPECT_EQ(g_hook_runs, 1);
  EXPECT_EQ(loaded, "_Lobby");
  EXPECT_EQ(FindScreenshotHook("NoSuchDialog"), nullptr);
}

TEST(AppExtensions, HookNamesAreSortedAndALaterHookReplaces) {
  RegisterScreenshotHook("Zeta", [](AppContext&) {});
  RegisterScreenshotHook("Alpha", [](AppContext&) {});
  int which = 0;
  RegisterScreenshotHook("Twice", [&](AppContext&) { which = 1; });
  RegisterScreenshotHook("Twice", [&](AppContext&) { which = 2; });
  auto names = ScreenshotHookNames();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // The second registration replaces the first, so the name is listed once and running it sets
  // which to 2.
  EXPECT_EQ(std::count(names.begin(), names.end(), "Twice"), 1);
  auto script = std::make_shared<platform::headless::HeadlessScript>();
  auto p = platform::headless::MakeHeadlessPlatform(script);
  AppContext app{p};
  (*FindScreenshotHook("Twice"))(app);
  EXPECT_EQ(which, 2);
}

TEST(AppExtensions, OptionsKeepRegistrationOrderAndReplaceByName) {
  // Options may be registered already, so positions count from here.
  size_t before = OptionExtensions().size();
  RegisterOption("ext-a", [](CLI::App&) {});
  RegisterOption("ext-b", [](CLI::App&) {});
  RegisterOption("ext-a", [](CLI::App&) {}, [](AppContext&) {});
  const auto& all = OptionExtensions();
  // Three calls add two entries: the second ext-a takes over the first one's place, and its start
  // callback shows that the new entry is the one kept.
  ASSERT_EQ(all.size(), before + 2);
  EXPECT_EQ(all[before].name, "ext-a");
  EXPECT_TRUE(static_cast<bool>(all[before].start));
  EXPECT_EQ(all[before + 1].name, "ext-b");
}

}  // namespace
}  // namespace ludo::app
