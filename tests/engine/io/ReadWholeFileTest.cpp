// The bounded whole-file read every reader goes through: the limit holds at
// the byte, and holds for files whose size the kernel does not tell.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/ReadWholeFile.h"

namespace fs = std::filesystem;

namespace {

class ReadWholeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "bodyguard-readwhole-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(ReadWholeFileTest, AFileAtTheLimitIsReadAndOneByteMoreIsRefused) {
  const std::string path = (dir_ / "ten.txt").string();
  std::ofstream(path, std::ios::binary) << "0123456789";
  std::string error;
  EXPECT_EQ(Engine::ReadWholeFile(path, 10, "test files", &error), "0123456789") << error;

  EXPECT_EQ(Engine::ReadWholeFile(path, 9, "test files", &error), std::nullopt);
  EXPECT_EQ(error, path + ": larger than the 9 bytes limit for test files");
}

// /proc files report a size of 0 and hold more: only the count kept while
// reading stops them, as it stops a file that grows after it was measured.
TEST_F(ReadWholeFileTest, ReadingStopsAtTheLimitWhateverSizeTheFileReports) {
  ASSERT_EQ(fs::file_size("/proc/self/status"), 0u);
  std::string error;
  EXPECT_EQ(Engine::ReadWholeFile("/proc/self/status", 16, "test files", &error), std::nullopt);
  EXPECT_EQ(error, "/proc/self/status: larger than the 16 bytes limit for test files");

  const auto whole = Engine::ReadWholeFile("/proc/self/status", 1 << 20, "test files", &error);
  ASSERT_TRUE(whole) << error;
  EXPECT_NE(whole->find("Name:"), std::string::npos);
}

TEST_F(ReadWholeFileTest, WhatCannotBeOpenedOrIsNoFileSaysSo) {
  std::string error;
  EXPECT_EQ(Engine::ReadWholeFile((dir_ / "missing").string(), 10, "test files", &error),
            std::nullopt);
  EXPECT_EQ(error, (dir_ / "missing").string() + ": cannot be read (No such file or directory)");

  EXPECT_EQ(Engine::ReadWholeFile(dir_.string(), 10, "test files", &error), std::nullopt);
  EXPECT_EQ(error, dir_.string() + ": not a regular file");
}

TEST_F(ReadWholeFileTest, LimitsReadAsPeopleWriteThem) {
  EXPECT_EQ(Engine::FormatByteSize(16u << 20), "16 MiB");
  EXPECT_EQ(Engine::FormatByteSize(512u << 10), "512 KiB");
  EXPECT_EQ(Engine::FormatByteSize((1u << 20) + 1), "1048577 bytes");
}

}  // namespace
