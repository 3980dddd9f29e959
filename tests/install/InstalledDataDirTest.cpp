// Which asset tree an executable uses: the installed one next to it when that
// is complete, otherwise none (the caller then falls back to the source tree).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scene/Assets.h"

namespace fs = std::filesystem;

namespace {

class InstalledDataDir : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix_ =
        fs::temp_directory_path() /
        ("bodyguard-layout-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(prefix_);
    fs::create_directories(prefix_ / "bin");
    std::ofstream(prefix_ / "bin" / "bodyguard") << "";
  }
  void TearDown() override { fs::remove_all(prefix_); }

  void InstallAssets(bool withBuildList) {
    fs::create_directories(prefix_ / "share/bodyguard/assets/scenes");
    if (withBuildList) std::ofstream(prefix_ / "share/bodyguard/assets/build.json") << "{}";
  }
  std::string Exe() const { return (prefix_ / "bin" / "bodyguard").string(); }

  fs::path prefix_;
};

TEST_F(InstalledDataDir, FoundBesideTheExecutable) {
  InstallAssets(true);
  const std::string dir = Engine::Assets::InstalledDataDir(Exe());
  EXPECT_EQ(fs::path(dir), fs::canonical(prefix_ / "share/bodyguard"));
}

TEST_F(InstalledDataDir, FoundThroughARelativeExecutablePath) {
  InstallAssets(true);
  const fs::path old = fs::current_path();
  fs::current_path(prefix_);
  const std::string dir = Engine::Assets::InstalledDataDir("bin/bodyguard");
  fs::current_path(old);
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(fs::is_regular_file(fs::path(dir) / "assets/build.json"));
}

// A half-copied tree must not shadow the source tree the program was built from.
TEST_F(InstalledDataDir, NoneWithoutTheBuildList) {
  InstallAssets(false);
  EXPECT_EQ(Engine::Assets::InstalledDataDir(Exe()), "");
}

TEST_F(InstalledDataDir, NoneForABuildTreeOrAnUnknownExecutable) {
  EXPECT_EQ(Engine::Assets::InstalledDataDir(Exe()), "");
  EXPECT_EQ(Engine::Assets::InstalledDataDir(""), "");
}

// The programs and tests of a build tree read the source tree's assets.
TEST(AssetRoot, BuildTreeUsesTheSourceAssets) {
  EXPECT_TRUE(fs::is_regular_file(fs::path(Engine::Assets::Root()) / "build.json"))
      << Engine::Assets::Root();
  EXPECT_EQ(fs::canonical(Engine::Assets::Root()), fs::canonical(BODYGUARD_SOURCE_ASSETS));
}

}  // namespace
