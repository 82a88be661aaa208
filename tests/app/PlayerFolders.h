#pragma once
// The program's folders inside the test's own temporary folder: its data (with the embedded
// server's database and outbox), config and cache, and the protected storage kept as a file in the
// data folder. Nothing a test runs, in this process or a `ludo` it starts, touches the user's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TempDir.h"

namespace ludo::app::testing_support {

class PlayerFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LUDO_DATA_DIR", DataDir().c_str(), 1);
    setenv("LUDO_CONFIG_DIR", (dir.path() / "config").c_str(), 1);
    setenv("LUDO_CACHE_DIR", (dir.path() / "cache").c_str(), 1);
    setenv("LUDO_PROTECTED_STORAGE", "file", 1);
  }

  std::filesystem::path DataDir() const { return dir.path() / "data"; }

  ludo::testing::TempDir dir;
};

}  // namespace ludo::app::testing_support
