#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/io/DataFolder.h"

namespace fs = std::filesystem;

namespace Engine {
namespace {

// Core cannot name the data folder; a program that links it in must still
// answer persistentDataPath() with the folder the io layer resolves.
TEST(ApplicationDataPath, IsTheDataFolder) {
  std::string pattern = (fs::temp_directory_path() / "bodyguard-app-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = fs::path(pattern) / "data";
  DataFolder::SetOverride(dir.string());
  EXPECT_EQ(Application::persistentDataPath(), DataFolder::Path());
  EXPECT_EQ(fs::path(Application::persistentDataPath()), dir);
  EXPECT_TRUE(fs::is_directory(dir));
  DataFolder::Reset();
  fs::remove_all(pattern);
}

}  // namespace
}  // namespace Engine
