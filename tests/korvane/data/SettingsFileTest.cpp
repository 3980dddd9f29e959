/*
 * These tests check how SettingsFile turns name:value text into a typed table, how the table may
 * be changed, and how it goes back to disk. A setting's type is inferred from its text on loading,
 * so saving has to write text from which the same type is inferred again. Once a name has a type,
 * neither a later file nor an override may change it. Most checks read settingsValues directly and
 * compare the type together with the serialized text, because either could be wrong alone.
 */
#include <gtest/gtest.h>

#include "Z_External/KorvaneFramework/data/SettingsFile.h"
#include "tests/korvane/data/DataFolderFixture.h"

using Korvane::Data::SettingsFile;
using EValueType = SettingsFile::EValueType;

namespace KorvaneSaveDataTest {
namespace {

using SettingsFileTest = DataFolderTest;

// One input line with the single table entry it must produce; value is the normalised text held in
// the table, which can differ from what the line says.
struct LineCase {
  const char* line;
  const char* name;
  EValueType type;
  const char* value;
};

TEST_F(SettingsFileTest, EachLineBecomesASettingTypedByItsValue) {
  // The first colon splits the line, so later ones belong to the value, and the name may be empty.
  // Numbers are trimmed and rewritten ("+4" becomes "4"), while names keep their spaces.
  // 3000000000 is above the int32 limit of 2147483647 and falls back to float; 1e99 is beyond
  // float as well and stays a string.
  const LineCase cases[] = {
      {"speed:2.5", "speed", EValueType::eFloat, "2.5"},
      {"count:3", "count", EValueType::eInt, "3"},
      {"name:a:b", "name", EValueType::eString, "a:b"},
      {":5", "", EValueType::eInt, "5"},
      {"empty:", "empty", EValueType::eString, ""},
      {" spaced name :x", " spaced name ", EValueType::eString, "x"},
      {"padded: -7 ", "padded", EValueType::eInt, "-7"},
      {"plus:+4", "plus", EValueType::eInt, "4"},
      {"whole:3.0", "whole", EValueType::eFloat, "3"},
      {"tiny:1e-3", "tiny", EValueType::eFloat, "0.001"},
      {"wide:3000000000", "wide", EValueType::eFloat, "3e+09"},
      {"huge:1e99", "huge", EValueType::eString, "1e99"},
      {"word:nan", "word", EValueType::eString, "nan"},
      {"signs:+-5", "signs", EValueType::eString, "+-5"},
      {"comma:2,5", "comma", EValueType::eString, "2,5"},
      {"dot:.", "dot", EValueType::eString, "."},
  };
  // Each line gets its own SettingsFile, so a size of 1 means that this line alone made exactly
  // one entry. The find is asserted before the iterator is dereferenced.
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    SettingsFile file;
    Engine::LogCapture cap;
    file.LoadFromText(c.line);
    ASSERT_EQ(file.settingsValues.size(), 1u);
    const auto it = file.settingsValues.find(c.name);
    ASSERT_NE(it, file.settingsValues.end());
    EXPECT_EQ(it->second.type, c.type);
    EXPECT_EQ(it->second.serializedValue, c.value);
    EXPECT_EQ(cap.Count(Engine::LogType::Error), 0u);
  }
}

TEST_F(SettingsFileTest, LinesWithoutColonAreSkippedAndAnyLineEndWorks) {
  SettingsFile file;
  // One text mixes CRLF, a lone CR, LF, a blank line and a last line with no ending. Three
  // settings must result, with no stray line-end characters in their values.
  file.LoadFromText("title\r\na:1\rb:2\n\nc:3");
  EXPECT_EQ(file.settingsValues.size(), 3u);
  EXPECT_EQ(file.settingsValues.count("title"), 0u);
  EXPECT_EQ(file.settingsValues.at("a").serializedValue, "1");
  EXPECT_EQ(file.settingsValues.at("b").serializedValue, "2");
  EXPECT_EQ(file.settingsValues.at("c").serializedValue, "3");
}

TEST_F(SettingsFileTest, ALaterFileCannotChangeASettingsType) {
  Write(Data() / "first.txt", "count:3\n");
  Write(Data() / "second.txt", "count:x\n");
  SettingsFile file;
  ASSERT_TRUE(file.LoadFromFile("first.txt"));
  Engine::LogCapture cap;
  // A type conflict is reported but does not fail the load: the call returns true and the old
  // value stays.
  ASSERT_TRUE(file.LoadFromFile("second.txt"));
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error,
                           "<SettingsFile>Unable to override setting count (not the same type)"));
  EXPECT_EQ(file.settingsValues.at("count").type, EValueType::eInt);
  EXPECT_EQ(file.settingsValues.at("count").serializedValue, "3");
}

TEST_F(SettingsFileTest, AddAndOverrideRules) {
  SettingsFile file;
  Engine::LogCapture cap;
  file.AddSetting<std::int32_t>("lives", 3);
  file.AddSetting<std::int32_t>("lives", 4);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error,
                           "<SettingsFile>Unable to add setting lives already exist [Use override "
                           "settings instead]"));
  // Adding works for the types the table can express; double is not one of them and leaves no
  // entry behind.
  file.AddSetting<double>("ratio", 0.5);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error,
                           "<SettingsFile>Unable to add setting ratio type not valid (double)"));
  EXPECT_EQ(file.settingsValues.count("ratio"), 0u);

  // The override rules in turn: another type is refused, the same type replaces the value, and a
  // name not yet in the table is added.
  file.OverrideSettingFloat("lives", 1.5f);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "Unable to override setting lives"));
  file.OverrideSettingInt("lives", 5);
  file.OverrideSettingString("title", "Bodyguard");
  EXPECT_EQ(file.settingsValues.at("lives").serializedValue, "5");
  EXPECT_EQ(file.settingsValues.at("title").type, EValueType::eString);
}

TEST_F(SettingsFileTest, SavedFileLoadsBackAsTheSameTable) {
  SettingsFile file;
  file.AddSetting<std::int32_t>("count", -12);
  // The table holds 3.0f as "3", but a file line "whole:3" would load as an int. The saved text
  // must therefore mark the value as a float for the type to survive.
  file.AddSetting<float>("whole", 3.0f);
  file.AddSetting<float>("tenth", 0.1f);
  file.AddSetting<float>("small", -2.5e-7f);
  file.AddSetting<std::string>("colons", "a:b:c");
  file.AddSetting<std::string>("blank", "");
  file.AddSetting<std::string>("", "unnamed");
  ASSERT_TRUE(file.SaveToFile("settings.txt"));

  SettingsFile loaded;
  Engine::LogCapture cap;
  ASSERT_TRUE(loaded.LoadFromFile("settings.txt"));
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 0u);
  ASSERT_EQ(loaded.settingsValues.size(), file.settingsValues.size());
  for (const auto& [name, value] : file.settingsValues) {
    SCOPED_TRACE(name);
    ASSERT_EQ(loaded.settingsValues.count(name), 1u);
    EXPECT_EQ(loaded.settingsValues.at(name).type, value.type);
    EXPECT_EQ(loaded.settingsValues.at(name).serializedValue, value.serializedValue);
  }
}

TEST_F(SettingsFileTest, SettingsThatWouldNotReadBackAreLeftOutAndReported) {
  SettingsFile file;
  file.AddSetting<std::int32_t>("kept", 1);
  // Three entries that would change on reloading: "42" would return as an int, the line break
  // would cut the value short, and the colon in the name would split it after "a".
  file.AddSetting<std::string>("digits", "42");
  file.AddSetting<std::string>("two lines", "a\nb");
  file.AddSetting<std::string>("a:b", "x");
  Engine::LogCapture cap;
  // The save is partial: false reports that something was left out, yet the file is still written
  // with the settings that can be read back.
  EXPECT_FALSE(file.SaveToFile("settings.txt"));
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 3u) << cap.Dump();
  EXPECT_TRUE(cap.Contains("Unable to save setting digits"));
  EXPECT_EQ(Read(Data() / "settings.txt"), "kept:1\n");
}

TEST_F(SettingsFileTest, RefusedAndMissingFilesLeaveTheTableAlone) {
  fs::create_directory_symlink(Outside(), Data() / "escape");
  Write(Outside() / "settings.txt", "stolen:1\n");
  SettingsFile file;
  file.AddSetting<std::int32_t>("kept", 1);
  for (const std::string& name :
       {std::string("../outside/settings.txt"), (Outside() / "settings.txt").string(),
        std::string("escape/settings.txt"), std::string("missing.txt")}) {
    SCOPED_TRACE(name);
    Engine::LogCapture cap;
    EXPECT_FALSE(file.LoadFromFile(name));
    EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "<SettingsFile>"));
    // missing.txt is an acceptable name that merely has no file, so saving to it would succeed.
    // The save check is therefore limited to the refused names.
    if (name != "missing.txt") {
      EXPECT_FALSE(file.SaveToFile(name));
    }
  }
  // A size of 1 shows that nothing from the outside file was merged into the table before the load
  // failed.
  EXPECT_EQ(file.settingsValues.size(), 1u);
  EXPECT_EQ(Read(Outside() / "settings.txt"), "stolen:1\n");
}

}  // namespace
}  // namespace KorvaneSaveDataTest
