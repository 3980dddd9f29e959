// A runtime whose persistent data folder is a fresh temporary folder, with a
// second folder beside it that stands for "outside": refused names must never
// write or read there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/TempDataDir.h"

namespace KorvaneSaveDataTest {

namespace fs = std::filesystem;

class DataFolderTest : public TestSupport::WithTempDataDir<> {
 protected:
  void SetUp() override {
    fs::create_directories(Data());
    fs::create_directories(Outside());
    Engine::RuntimeOptions o = tempData.Options();
    o.loadBuildList = false;
    runtime_ = std::make_unique<Engine::Runtime>(o);
  }
  void TearDown() override { runtime_.reset(); }

  fs::path Data() const { return tempData.data(); }
  fs::path Outside() const { return tempData.root() / "outside"; }

  static std::string Read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  static void Write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  static bool IsEmptyDir(const fs::path& p) { return fs::is_empty(p); }

 private:
  std::unique_ptr<Engine::Runtime> runtime_;
};

}  // namespace KorvaneSaveDataTest
