#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/io/DataFolder.h"
#include "tests/support/TempDataDir.h"

namespace fs = std::filesystem;

namespace Engine {
namespace {

// Core cannot name the data folder; a program that links it in must still
// answer persistentDataPath() with the folder the io layer resolves.
TEST(ApplicationDataPath, IsTheDataFolder) {
  const TestSupport::TempDataDir data("app");
  const fs::path dir = data.data();
  data.Use();
  EXPECT_EQ(Application::persistentDataPath(), DataFolder::Path());
  EXPECT_EQ(fs::path(Application::persistentDataPath()), dir);
  EXPECT_TRUE(fs::is_directory(dir));
  DataFolder::Reset();
}

}  // namespace
}  // namespace Engine
