// A runtime whose persistent data folder is a fresh temporary folder, with a
// second folder beside it that stands for "outside": refused names must never
// write or read there.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"

namespace KorvaneSaveDataTest {

namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("korvane-savedata-" + std::to_string(::getpid()) + "-" + std::to_string(++counter_));
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "outside");
    Engine::RuntimeOptions o;
    o.dataDir = (root_ / "data").string();
    o.loadBuildList = false;
    runtime_ = std::make_unique<Engine::Runtime>(o);
  }
  void TearDown() override {
    runtime_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  fs::path Data() const { return root_ / "data"; }
  fs::path Outside() const { return root_ / "outside"; }

  static std::string Read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  static void Write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  static bool IsEmptyDir(const fs::path& p) { return fs::is_empty(p); }

 private:
  static inline int counter_ = 0;
  fs::path root_;
  std::unique_ptr<Engine::Runtime> runtime_;
};

}  // namespace KorvaneSaveDataTest
