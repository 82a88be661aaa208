/*
 * Checks case-blind comparison, splitting that keeps empty fields, trimming, and the colour tag
 * around log text, which release builds leave out.
 */
#include <gtest/gtest.h>

#include "base/Log.h"
#include "base/Strings.h"

namespace ludo {

TEST(Strings, CaseInsensitiveCompareAndSplit) {
  EXPECT_TRUE(strings::EqualsIgnoreCase("EventResponse", "eventresponse"));
  // A shared beginning is not enough; the lengths must agree too.
  EXPECT_FALSE(strings::EqualsIgnoreCase("Event", "Events"));
  EXPECT_EQ(strings::Split("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(strings::Trim("  Ludo \n"), "Ludo");
}

TEST(Log, ColoredTagMatchesTheConventionalForm) {
#ifdef LUDO_RELEASE_BUILD
  EXPECT_EQ(log::Colored("RPC", "yellow"), "RPC");
#else
  EXPECT_EQ(log::Colored("RPC", "yellow"), "<color=yellow>RPC</color>");
#endif
}

}  // namespace ludo
