// The program's options: parsing, and the executable's exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/CommandLine.h"

namespace {

struct Case {
  std::vector<std::string> args;
  const char* error;  // fragment, or null when valid
};

TEST(CommandLine, ParsesOptionsAndNamesTheBadOne) {
  const Case cases[] = {
      {{"--headless", "--frames", "120", "--seed", "7", "--dt", "0.02"}, nullptr},
      {{"--width", "720", "--height", "1280", "--data-dir", "/tmp/x", "--fresh", "--scene", "Demo"},
       nullptr},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--frames"}, "--frames needs"},
      {{"--frames", "-3"}, "--frames needs"},
      {{"--frames", "12x"}, "--frames needs"},
      {{"--seed", "99999999999"}, "--seed needs"},
      {{"--dt", "0"}, "--dt needs"},
      {{"--dt", "nan"}, "--dt needs"},
      {{"--width", "5"}, "--width needs"},
      {{"--scene", ""}, "--scene needs"},
  };
  for (const Case& c : cases) {
    Engine::CommandLine cl;
    const auto error = Engine::CommandLine::Parse(c.args, cl);
    if (!c.error) {
      EXPECT_FALSE(error) << *error;
    } else {
      ASSERT_TRUE(error) << c.error;
      EXPECT_NE(error->find(c.error), std::string::npos) << *error;
    }
  }
  Engine::CommandLine cl;
  ASSERT_FALSE(Engine::CommandLine::Parse({"--headless", "--frames", "120", "--seed", "7"}, cl));
  EXPECT_TRUE(cl.headless);
  EXPECT_EQ(*cl.frames, 120);
  EXPECT_EQ(cl.seed, 7u);
}

int RunApp(const std::string& args, std::string* out = nullptr) {
  const std::string cmd = std::string(BODYGUARD_APP_PATH) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  std::string text;
  while (fgets(buf, sizeof buf, p)) text += buf;
  const int status = pclose(p);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Executable, RunsHeadlessAndRefusesBadOptions) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("bodyguard-cli-" + std::to_string(getpid()));
  std::string out;
  EXPECT_EQ(RunApp("--headless --frames 120 --scene Demo --data-dir " + dir.string(), &out), 0)
      << out;
  EXPECT_NE(out.find("ran 120 frames"), std::string::npos) << out;
  EXPECT_EQ(RunApp("--bogus", &out), 2);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_NE(out.find("--bogus"), std::string::npos);
  EXPECT_EQ(RunApp("--headless --frames 5 --scene NoSuchScene --data-dir " + dir.string(), &out),
            1);
  std::filesystem::remove_all(dir);
}

}  // namespace
