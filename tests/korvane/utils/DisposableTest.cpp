/*
 * Checks that a scope wrapper runs Setup with its argument and then Open when constructed, and
 * Close once, on Dispose or at the end of the block. The calls go into a shared static list, which
 * each test clears first.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/utils/Disposable.h"

namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class RecordingScope : public Korvane::DisposableClass {
 public:
  void Setup(const std::any& param) override {
    // any_cast throws unless the argument holds exactly a std::string, hence the explicit
    // std::string in the tests.
    Calls().push_back("Setup " + std::any_cast<std::string>(param));
  }
  void Open() override { Calls().push_back("Open"); }
  void Close() override { Calls().push_back("Close"); }
};

TEST(Disposable, OpensOnConstructionAndClosesOnce) {
  Calls().clear();
  {
    Korvane::Disposable<RecordingScope> scope(std::string("frame"));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Setup frame", "Open"}));
    EXPECT_FALSE(scope.IsDisposed());
    scope.Dispose();
    // Neither this second call nor the destructor may add another Close.
    scope.Dispose();
    EXPECT_TRUE(scope.IsDisposed());
  }
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Setup frame", "Open", "Close"}));
}

TEST(Disposable, LeavingTheScopeDisposes) {
  Calls().clear();
  { Korvane::Disposable<RecordingScope> scope(std::string("x")); }
  EXPECT_EQ(Calls().back(), "Close");
  EXPECT_EQ(Calls().size(), 3u);
}

}  // namespace
