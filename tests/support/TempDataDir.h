// A data folder of the test's own: a fresh folder under the system's
// temporary folder, made with mkdtemp so that tests run side by side (ctest
// -j, several processes) never share one, and removed with everything in it
// when the test ends. The engine's data folder is `data()` inside it; the rest
// of `root()` is room for what a test keeps beside it (a second folder that
// stands for "outside", an assets folder, a child's output).
//
// As a member:             TestSupport::TempDataDir dir{"prefs"};
// As a gtest fixture base: class MyTest : public TestSupport::WithTempDataDir<> {};
//                          (or WithTempDataDir<::testing::TestWithParam<Case>>)
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/io/DataFolder.h"
#include "engine/runtime/Runtime.h"

namespace TestSupport {

class TempDataDir {
 public:
  // `label` shows in the folder's name, for finding one a crash left behind.
  explicit TempDataDir(std::string label = "test") {
    // Parameterised tests' names hold a '/'.
    for (char& c : label)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '-';
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("bodyguard-test-" + label + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
      throw std::runtime_error("cannot make a temporary data folder from '" + pattern +
                               "': " + std::generic_category().message(errno));
    root_ = pattern;
  }
  ~TempDataDir() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // The engine's data folder: not there until the engine first uses it (or
  // the test makes it), as on a first start of the game.
  std::filesystem::path data() const { return root_ / "data"; }

  // A runtime's options, left at their defaults but for the data folder.
  Engine::RuntimeOptions Options() const {
    Engine::RuntimeOptions o;
    o.dataDir = data().string();
    return o;
  }
  // For code that reads the data folder without a runtime.
  void Use() const { Engine::DataFolder::SetOverride(data().string()); }
  // The option that gives a program started as a child this data folder.
  std::string Arg() const { return " --data-dir '" + data().string() + "'"; }

 private:
  std::filesystem::path root_;
};

// A gtest fixture with a data folder of its own, made before the test's own
// members and removed after them (so after a runtime member ends).
template <class Base = ::testing::Test>
class WithTempDataDir : public Base {
 protected:
  TempDataDir tempData{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

}  // namespace TestSupport
