/*
 * Checks how the logger takes its setup from a settings asset and what it then prints, drops or
 * writes to a file. Each test puts one JSON asset into a temporary assets folder and starts a
 * runtime there, which makes the logger read it; captured engine messages and the log file show
 * the outcome. The logger's setup and the assets root are static, so the helper resets both around
 * each run.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Z_External/KorvaneFramework/core/Log.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Assets.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/TypeRegistration.h"
#include "tests/support/TempDataDir.h"

using Korvane::Log;
namespace fs = std::filesystem;

namespace KorvaneTest {
// A settings asset of another kind stored where the logger looks: to the
// logger that is no settings asset at all.
class OtherSettings : public Engine::DataAsset {
 public:
  int x = 0;
};
// The registered name is what an asset's "type" entry refers to, so the JSON in the tests has to
// use exactly this spelling.
ENGINE_REGISTER_TYPE(OtherSettings, "KtOtherSettings") { t.Field("x", &OtherSettings::x); }
}  // namespace KorvaneTest

namespace {

// One run with its own assets folder holding the given settings asset.
class LogSetup {
 public:
  // The order matters: the asset must be on disk and the old setup forgotten before the runtime
  // starts, since that is when the logger reads it. The capture begins before the runtime too,
  // otherwise the messages printed during the setup would be missed.
  explicit LogSetup(const std::string& assetJson) {
    fs::create_directories(root_ / "Resources" / "Debug");
    fs::create_directories(data());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything reads it.
    std::ofstream(root_ / "Resources" / "Debug" / "DebugLogData.json") << assetJson;
    Log::ResetSetup();
    previousRoot_ = Engine::Assets::Root();
    capture_ = std::make_unique<Engine::LogCapture>();
    Engine::RuntimeOptions o;
    o.assetsDir = root_.string();
    o.dataDir = dir_.data().string();
    o.loadBuildList = false;
    runtime_ = std::make_unique<Engine::Runtime>(o);
  }
  // Ends the runtime while the capture is still listening, then puts the static state back so that
  // the next test does not inherit this run's folder or settings.
  ~LogSetup() {
    runtime_.reset();
    capture_.reset();
    // A runtime keeps the assets folder it was given after it ends.
    Engine::Assets::SetRoot(previousRoot_);
    Log::ResetSetup();
  }
  Engine::LogCapture& cap() { return *capture_; }
  fs::path data() const { return dir_.data(); }

 private:
  // Must stay declared before root_, whose initializer reads it.
  TestSupport::TempDataDir dir_{"log"};
  // The assets folder beside the data folder.
  fs::path root_ = dir_.root();
  std::string previousRoot_;
  std::unique_ptr<Engine::LogCapture> capture_;
  std::unique_ptr<Engine::Runtime> runtime_;
};

// Compares whole messages and counts them, which lets a test tell "printed once" from "printed at
// all".
std::size_t CountExact(const Engine::LogCapture& cap, const std::string& message) {
  std::size_t n = 0;
  for (const auto& e : cap.Entries()) n += e.message == message;
  return n;
}

}  // namespace

TEST(Log, SetupIsReadWhenTheRuntimeStartsAndPrintedOnce) {
  LogSetup run(R"({"type": "DebugLogData", "enabled": true, "useFilters": true,
                   "filters": ["MobileInput", "SceneManager"]})");
  // Holds before the first message is logged: the runtime's start alone loads the setup. The two
  // messages after it must not cause a second load.
  EXPECT_TRUE(Log::IsSetupLoaded());
  Log::LogMsg(Log::eMsg, "MobileInput", "a");
  Log::LogMsg(Log::eMsg, "MobileInput", "b");
  EXPECT_EQ(CountExact(run.cap(), "[Log]Load debug data\n"), 1u);
  EXPECT_EQ(CountExact(run.cap(), "[Log]Debug data loaded\n"), 1u);
  // Every filter in the summary is followed by a blank, including the last one.
  EXPECT_EQ(CountExact(run.cap(),
                       "[Log]Debug data :Enabled:True, outputFile:False, useFilters:True\n"
                       "Filters:MobileInput SceneManager \n"),
            1u);
}

// An active, non-empty filter list lets only listed tags through, while an empty list lets
// everything through. Neither a different case nor a shared beginning is enough: "Mobile" does not
// admit "MobileInput".
TEST(Log, FiltersAndSwitches) {
  struct Case {
    const char* asset;
    const char* tag;
    bool printed;
  };
  const Case cases[] = {
      {R"({"type": "DebugLogData", "enabled": true})", "SceneManager", true},
      {R"({"type": "DebugLogData", "enabled": false})", "SceneManager", false},
      {R"({"type": "DebugLogData", "enabled": true, "useFilters": true, "filters": ["MobileInput"]})",
       "SceneManager", false},
      {R"({"type": "DebugLogData", "enabled": true, "useFilters": true, "filters": ["MobileInput"]})",
       "MobileInput", true},
      // Filters compare whole tags, case included.
      {R"({"type": "DebugLogData", "enabled": true, "useFilters": true, "filters": ["MobileInput"]})",
       "mobileinput", false},
      {R"({"type": "DebugLogData", "enabled": true, "useFilters": true, "filters": ["Mobile"]})",
       "MobileInput", false},
      {R"({"type": "DebugLogData", "enabled": true, "useFilters": true, "filters": []})",
       "Anything", true},
      // Filters listed but switched off let everything through.
      {R"({"type": "DebugLogData", "enabled": true, "useFilters": false, "filters": ["X"]})",
       "Anything", true},
  };
  for (const Case& c : cases) {
    LogSetup run(c.asset);
    // Drops the setup messages, so the check sees only what the row's own call printed.
    run.cap().Clear();
    Log::LogMsg(Log::eWarning, c.tag, "hello");
    const bool printed =
        run.cap().Contains(Engine::LogType::Warning, std::string("<") + c.tag + ">hello");
    EXPECT_EQ(printed, c.printed) << c.asset << " tag " << c.tag;
  }
}

TEST(Log, TextSeverityAndContext) {
  LogSetup run(R"({"type": "DebugLogData", "enabled": true})");
  auto* star = Engine::SceneObject::Create("Star");
  run.cap().Clear();
  Log::LogMsg(Log::eError, "A", "e");
  Log::LogMsg(Log::eWarning, "B", "w", star);
  Log::LogMsg(Log::eMsg, "C", "m", nullptr);
  // A message type outside the enum prints nothing, which is why three entries are expected after
  // four calls.
  Log::LogMsg(static_cast<Log::EMsgType>(7), "D", "never");
  ASSERT_EQ(run.cap().Entries().size(), 3u);
  const auto& e = run.cap().Entries();
  EXPECT_EQ(e[0].type, Engine::LogType::Error);
  EXPECT_EQ(e[0].message, "<A>e");
  EXPECT_EQ(e[0].context, "");
  EXPECT_EQ(e[1].type, Engine::LogType::Warning);
  EXPECT_EQ(e[1].message, "<B>w");
  // The context is recorded as the object's name; a call that passes no object leaves it empty, as
  // in the first entry.
  EXPECT_EQ(e[1].context, "Star");
  EXPECT_EQ(e[2].type, Engine::LogType::Info);
  EXPECT_EQ(e[2].message, "<C>m");
}

// Without a setup even errors are dropped. The failed load is remembered: two messages still
// produce one attempt and one complaint.
TEST(Log, AnAssetOfAnotherKindMeansNoSetup) {
  LogSetup run(R"({"type": "KtOtherSettings", "x": 1})");
  Log::LogMsg(Log::eError, "A", "dropped");
  Log::LogMsg(Log::eError, "A", "dropped");
  EXPECT_FALSE(run.cap().Contains("<A>"));
  EXPECT_EQ(CountExact(run.cap(), "[Log]Load debug data\n"), 1u);
  EXPECT_EQ(CountExact(run.cap(), "[Log]Unable to load debug log data\n"), 1u);
  EXPECT_FALSE(Log::IsEnabled());
}

// Neither "yes" for a switch nor 3 for a list is converted. The whole asset is rejected, so
// logging stays off.
TEST(Log, AnAssetWithWrongTypesLeavesLoggingOffAndSaysWhyOnce) {
  LogSetup run(R"({"type": "DebugLogData", "enabled": "yes", "filters": 3})");
  Log::LogMsg(Log::eError, "A", "dropped");
  Log::LogMsg(Log::eError, "A", "dropped");
  EXPECT_FALSE(run.cap().Contains("<A>"));
  EXPECT_EQ(CountExact(run.cap(), "[Log]Unable to load debug log data\n"), 1u);
  // The reason, from the resource loader, with the setting's name.
  EXPECT_TRUE(run.cap().Contains(Engine::LogType::Error, "enabled"));
  EXPECT_FALSE(Log::IsEnabled());
}

TEST(Log, FileOutputWritesTheSameLines) {
  LogSetup run(
      R"({"type": "DebugLogData", "enabled": true, "outputFile": true, "logTextPath": "korvane.log"})");
  // A relative path is resolved against the data folder.
  ASSERT_EQ(Log::LogFilePath(), (run.data() / "korvane.log").string());
  Log::LogMsg(Log::eMsg, "SceneManager", "one");
  Log::LogMsg(Log::eError, "PrefsData", "two");
  // The logger is still running when the file is read, so each line must reach the disk as it is
  // logged. The file carries tag and text but no severity, and none of the logger's own setup
  // messages.
  std::ifstream in(run.data() / "korvane.log");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "<SceneManager>one\n<PrefsData>two\n");
}

// The path would climb out of the data folder, so no file is opened and the reported path is
// empty. Only the file output is lost; the message itself is still printed.
TEST(Log, FileOutputOutsideTheDataFolderIsRefusedOnce) {
  LogSetup run(
      R"({"type": "DebugLogData", "enabled": true, "outputFile": true, "logTextPath": "../escape.log"})");
  Log::LogMsg(Log::eMsg, "A", "still printed");
  EXPECT_EQ(Log::LogFilePath(), "");
  EXPECT_TRUE(run.cap().Contains(Engine::LogType::Error, "[Log]Log file output refused"));
  EXPECT_TRUE(run.cap().Contains(Engine::LogType::Info, "<A>still printed"));
  EXPECT_FALSE(fs::exists(run.data().parent_path() / "escape.log"));
}
