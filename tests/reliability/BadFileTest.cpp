// Files the game reads that hold a number no double can represent: every
// reader must refuse them with an error naming the file and the place, not
// let the JSON library's exception end the program.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own empty directory, so the fixed file names below cannot clash with those
// of another run.
class BadFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "bodyguard-badfile-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real directory name only
    // after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Write(const std::string& name, const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a reader opens it.
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  fs::path dir_;
};

TEST_F(BadFileTest, NumbersBeyondRangeAreRefusedWithFileAndLine) {
  Engine::RuntimeOptions options;
  options.loadBuildList = false;
  Engine::Runtime runtime(options);
  // The resource case loads by the bare name "Data", so the directory must be registered as a root
  // first. The other readers get the full path.
  Engine::Assets::AddResourceRoot(dir_.string());

  // This is well-formed JSON; it fails just because the largest double is about 1.8e308.
  const std::string huge = "1E99999";
  // The readers report errors in different ways: in a result, a list, an output string or the log.
  // Each load function turns its reader's way into one string, so the loop can check them all
  // alike.
  struct Case {
    const char* label;
    std::string file, text;
    // Loads the file; returns the error text the reader produced.
    std::function<std::string(const std::string& path)> load;
  };
  const std::vector<Case> cases = {
      {"scene", "Scene.json", "{\"objects\": [\n {\"name\": \"A\", \"layer\": " + huge + "}]}",
       [](const std::string& path) { return Engine::SceneFile::ReadAndParse(path).error; }},
      {"template", "Template.json", "{\"name\": \"T\",\n \"tag\": " + huge + "}",
       [](const std::string& path) {
         std::vector<std::string> errors;
         EXPECT_EQ(Engine::SceneFile::LoadTemplate(path, errors), nullptr);
         // Joined into one text, so the loop finds the position whichever entry holds it.
         std::string all;
         for (const auto& e : errors) all += e + "\n";
         return all;
       }},
      {"clip", "Clip.json", "{\"name\": \"C\",\n \"length\": " + huge + "}",
       [](const std::string& path) {
         std::string error;
         EXPECT_EQ(Engine::AnimationClip::Load(path, error), nullptr);
         return error;
       }},
      {"controller", "Fuzz.controller.json", "{\"name\": \"K\",\n \"layers\": [" + huge + "]}",
       [](const std::string& path) {
         std::string error;
         EXPECT_EQ(Engine::AnimatorController::Load(path, error), nullptr);
         return error;
       }},
      {"resource", "Data.json", "{\"type\": \"DebugLogData\",\n \"enabled\": " + huge + "}",
       [](const std::string&) {
         // Load is given no place for an error text here, so the message is taken from the log.
         Engine::LogCapture cap;
         EXPECT_EQ(Engine::Resources::Load("Data"), nullptr);
         return cap.Dump();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = Write(c.file, c.text);
    Engine::LogCapture quiet;
    const std::string error = c.load(path);
    EXPECT_NE(error.find(c.file + ":2:"), std::string::npos) << error;
    EXPECT_NE(error.find("number overflow"), std::string::npos) << error;
  }
}

}  // namespace
