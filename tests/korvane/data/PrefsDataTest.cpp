/*
 * Checks how typed preference variables move values between memory and the PlayerPrefs store.
 * Constructing a variable registers its name and reads its key; changes stay in the object until
 * Save or SaveAll writes them, and destroying or releasing it frees the name. A name belongs to
 * one registered variable at a time, so tests close the scope of the writers before they build
 * readers for the same keys. The PrefsText tests call the static text functions directly and need
 * no runtime.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/data/PrefsArrayBool.h"
#include "Z_External/KorvaneFramework/data/PrefsArrayColor.h"
#include "Z_External/KorvaneFramework/data/PrefsArrayFloat.h"
#include "Z_External/KorvaneFramework/data/PrefsArrayInt.h"
#include "Z_External/KorvaneFramework/data/PrefsArrayLong.h"
#include "Z_External/KorvaneFramework/data/PrefsArrayString.h"
#include "Z_External/KorvaneFramework/data/PrefsArrayVector2.h"
#include "Z_External/KorvaneFramework/data/PrefsArrayVector3.h"
#include "Z_External/KorvaneFramework/data/PrefsBool.h"
#include "Z_External/KorvaneFramework/data/PrefsColor.h"
#include "Z_External/KorvaneFramework/data/PrefsFloat.h"
#include "Z_External/KorvaneFramework/data/PrefsInt.h"
#include "Z_External/KorvaneFramework/data/PrefsListBool.h"
#include "Z_External/KorvaneFramework/data/PrefsListColor.h"
#include "Z_External/KorvaneFramework/data/PrefsListFloat.h"
#include "Z_External/KorvaneFramework/data/PrefsListInt.h"
#include "Z_External/KorvaneFramework/data/PrefsListLong.h"
#include "Z_External/KorvaneFramework/data/PrefsListString.h"
#include "Z_External/KorvaneFramework/data/PrefsListVector2.h"
#include "Z_External/KorvaneFramework/data/PrefsListVector3.h"
#include "Z_External/KorvaneFramework/data/PrefsLong.h"
#include "Z_External/KorvaneFramework/data/PrefsString.h"
#include "Z_External/KorvaneFramework/data/PrefsVector2.h"
#include "Z_External/KorvaneFramework/data/PrefsVector3.h"
#include "engine/core/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/TempDataDir.h"

using namespace Korvane::Data;
using Engine::Color;
using Engine::PlayerPrefs;
using Engine::Vec2;
using Engine::Vec3;
namespace fs = std::filesystem;

namespace {

// A run with a fresh store of its own on disk.
class Prefs : public TestSupport::WithTempDataDir<> {
 protected:
  // The base class is constructed before this member, so tempData is ready when the options are
  // taken from it.
  Prefs() : rt_(Options(tempData)) {}
  // Static because it runs while the fixture is still being constructed; all it needs comes in
  // through dir. The fresh store keeps keys written by one test from changing what the next one
  // reads.
  static Engine::RuntimeOptions Options(const TestSupport::TempDataDir& dir) {
    Engine::RuntimeOptions o = dir.Options();
    o.loadBuildList = false;
    o.openPreferences = true;
    o.freshPreferences = true;
    return o;
  }
  Engine::Runtime rt_;
};

// Warnings are left out, so a result of zero does not mean that the log is empty.
std::size_t Errors(const Engine::LogCapture& cap) { return cap.Count(Engine::LogType::Error); }

}  // namespace

TEST_F(Prefs, StoredFormsOfTheEightValueTypes) {
  {
    // The inner scope destroys the writers before the same keys are read back. If they were still
    // alive, every reader below would be refused as a duplicate name.
    PrefsInt i("i", 0);
    i.value = -42;
    PrefsBool b("b", false);
    b.value = true;
    PrefsFloat f("f", 0);
    // The fractions in this test are exact in binary, so the float comparisons below can be exact
    // too.
    f.value = 2.5f;
    PrefsString s("s", "");
    s.value = "hello world";
    PrefsLong l("l", 0);
    l.value = -9000000000LL;
    PrefsVector2 v2("v2", Vec2(0));
    v2.value = Vec2(1, 2.5f);
    PrefsVector3 v3("v3", Vec3(0));
    v3.value = Vec3(-1, 0.125f, 3);
    PrefsColor c("c", Color(0, 0, 0, 0));
    c.value = Color(0.5f, 0.25f, 1, 1);
    PrefsData::SaveAll();
  }
  EXPECT_EQ(PlayerPrefs::GetInt("i"), -42);
  // A bool has no slot of its own and is stored as the int 1.
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 1);
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 2.5f);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "hello world");
  // This value needs more than 32 bits, so a long goes into the string slot as decimal text.
  EXPECT_EQ(PlayerPrefs::GetString("l"), "-9000000000");
  // Vectors and colours become one string with a colon between the parts.
  EXPECT_EQ(PlayerPrefs::GetString("v2"), "1:2.5");
  EXPECT_EQ(PlayerPrefs::GetString("v3"), "-1:0.125:3");
  EXPECT_EQ(PlayerPrefs::GetString("c"), "0.5:0.25:1:1");
  // Each uses exactly one slot.
  EXPECT_FALSE(PlayerPrefs::HasString("i") || PlayerPrefs::HasFloat("i"));
  EXPECT_FALSE(PlayerPrefs::HasInt("v2") || PlayerPrefs::HasFloat("v2"));

  // And they read back.
  Engine::LogCapture cap;
  // Each reader is a temporary that dies with its statement, which frees the name again. The
  // defaults differ from what was stored, so falling back to one would show.
  EXPECT_EQ(PrefsInt("i", 0).value, -42);
  EXPECT_TRUE(PrefsBool("b", false).value);
  EXPECT_EQ(PrefsFloat("f", 0).value, 2.5f);
  EXPECT_EQ(PrefsString("s", "").value, "hello world");
  EXPECT_EQ(PrefsLong("l", 0).value, -9000000000LL);
  EXPECT_EQ(PrefsVector2("v2", Vec2(0)).value, Vec2(1, 2.5f));
  EXPECT_EQ(PrefsVector3("v3", Vec3(0)).value, Vec3(-1, 0.125f, 3));
  EXPECT_EQ(PrefsColor("c", Color()).value, Color(0.5f, 0.25f, 1, 1));
  EXPECT_EQ(Errors(cap), 0u);
}

TEST_F(Prefs, ArrayTextsOfTheEightValueTypes) {
  {
    PrefsArrayInt ai("ai", std::vector<int>{3, 5, 8});
    PrefsArrayBool ab("ab", std::vector<bool>{true, false, true});
    PrefsArrayFloat af("af", std::vector<float>{0.5f, -2, 1e10f});
    // The empty last element is deliberate: it has to survive the trip through the separators.
    PrefsArrayString as("as", std::vector<std::string>{"a", ""});
    PrefsArrayLong al("al", std::vector<std::int64_t>{-1, 10000000000LL});
    PrefsArrayVector2 av2("av2", std::vector<Vec2>{Vec2(1, 2), Vec2(3, 4)});
    PrefsListVector3 lv3("lv3", std::vector<Vec3>{Vec3(1, 2, 3)});
    PrefsListColor lc("lc", std::vector<Color>{Color(1, 0, 0, 0.5f)});
    PrefsData::SaveAll();
  }
  EXPECT_EQ(PlayerPrefs::GetString("ai"), "3|5|8|");
  EXPECT_EQ(PlayerPrefs::GetString("ab"), "1|0|1|");
  // Numbers take their shortest general form, so 1e10 is written with an exponent and -2 without a
  // decimal point.
  EXPECT_EQ(PlayerPrefs::GetString("af"), "0.5|-2|1e+10|");
  // The bar ends each element instead of standing between two, so "a||" holds "a" and an empty
  // string, not three elements.
  EXPECT_EQ(PlayerPrefs::GetString("as"), "a||");
  EXPECT_EQ(PlayerPrefs::GetString("al"), "-1|10000000000|");
  EXPECT_EQ(PlayerPrefs::GetString("av2"), "1:2|3:4|");
  EXPECT_EQ(PlayerPrefs::GetString("lv3"), "1:2:3|");
  EXPECT_EQ(PlayerPrefs::GetString("lc"), "1:0:0:0.5|");

  // Array variables hold an optional, which is dereferenced here, while list variables hold the
  // vector itself. Both use the same text, so several keys are written by one kind and read by the
  // other.
  EXPECT_EQ(*PrefsArrayInt("ai").array, (std::vector<int>{3, 5, 8}));
  EXPECT_EQ(PrefsListBool("ab").list, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(PrefsListFloat("af").list, (std::vector<float>{0.5f, -2, 1e10f}));
  EXPECT_EQ(PrefsListString("as").list, (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(PrefsListLong("al").list, (std::vector<std::int64_t>{-1, 10000000000LL}));
  EXPECT_EQ(*PrefsArrayVector2("av2").array, (std::vector<Vec2>{Vec2(1, 2), Vec2(3, 4)}));
  EXPECT_EQ(*PrefsArrayVector3("lv3").array, (std::vector<Vec3>{Vec3(1, 2, 3)}));
  EXPECT_EQ(*PrefsArrayColor("lc").array, (std::vector<Color>{Color(1, 0, 0, 0.5f)}));
}

TEST_F(Prefs, StoredTextsAsTheyRead) {
  struct Case {
    const char* text;
    std::vector<int> ints;
  };
  // The last bar may be missing, spaces around a number and a leading plus are accepted, and empty
  // text is an array with no elements.
  const Case cases[] = {
      {"3|5|8|", {3, 5, 8}}, {"3|5|8", {3, 5, 8}}, {"", {}}, {" 7 |+2|", {7, 2}}, {"-0|", {0}},
  };
  for (const Case& c : cases) {
    PlayerPrefs::SetString("arr", c.text);
    Engine::LogCapture cap;
    // Destroyed at the end of each pass, which frees "arr" for the next case.
    PrefsArrayInt a("arr");
    // A key that exists gives an array even if its text is empty; the optional is unset just when
    // there is neither a key nor a default.
    ASSERT_TRUE(a.array.has_value()) << c.text;
    EXPECT_EQ(*a.array, c.ints) << "\"" << c.text << "\"";
    EXPECT_EQ(Errors(cap), 0u) << c.text;
  }
  // An element holding the separator splits when read back.
  {
    // Bars inside an element are not escaped: "x|y" is stored as "x|y|", which reads back as two
    // elements.
    PrefsListString s("split", std::vector<std::string>{"x|y"});
    s.Save();
  }
  EXPECT_EQ(PrefsListString("split").list, (std::vector<std::string>{"x", "y"}));
}

TEST_F(Prefs, EmptyArrayStaysAnArrayAndAbsentArrayWritesNothing) {
  {
    // An array with no elements and no array at all are different: the first writes an empty
    // string under its key, the second creates no key.
    PrefsArrayInt empty("empty", std::vector<int>{});
    PrefsArrayInt none("none");
    EXPECT_FALSE(none.array.has_value());
    PrefsData::SaveAll();
  }
  EXPECT_TRUE(PlayerPrefs::HasString("empty"));
  EXPECT_EQ(PlayerPrefs::GetString("empty"), "");
  EXPECT_FALSE(PlayerPrefs::HasKey("none"));
  PrefsArrayInt again("empty");
  ASSERT_TRUE(again.array.has_value());
  EXPECT_TRUE(again.array->empty());
  // An earlier stored array is kept when the variable has none to write.
  PlayerPrefs::SetString("kept", "1|2|");
  {
    PrefsArrayInt kept("kept");
    // Dropping the array after it was loaded does not erase the key. Save then has nothing to
    // write and leaves the stored text as it was.
    kept.array.reset();
    kept.Save();
  }
  EXPECT_EQ(PlayerPrefs::GetString("kept"), "1|2|");
}

TEST_F(Prefs, APresentKeyWinsOverTheDefault) {
  PlayerPrefs::SetInt("CurrentLevel", 0);
  // The stored 0 is returned and not the default 1, so the choice depends on whether the key
  // exists, not on its value.
  EXPECT_EQ(PrefsInt("CurrentLevel", 1).value, 0);
  PlayerPrefs::SetInt("flag", 7);
  // A stored int other than 0 or 1 still reads as a bool: 7 is true.
  EXPECT_TRUE(PrefsBool("flag", false).value);
  EXPECT_EQ(PrefsInt("absent", 1).value, 1);
  EXPECT_EQ(PrefsListInt("absentList").list.size(), 0u);
}

TEST_F(Prefs, BadStoredTextsGiveTheDefaultAndOneError) {
  struct Case {
    const char* key;
    const char* text;
    // The variable is built inside the function because construction is what reads the store. It
    // therefore runs after the text is set and while the capture is open.
    std::function<bool()> createAndCheck;
  };
  // One bad element rejects the whole array: "1|x|3|" gives the default {9}, not 1 and 3. Without
  // a default, an array variable is left unset and a list is empty. The second long has twenty
  // digits and overflows 64 bits, and bool elements are not accepted as words.
  const std::vector<Case> cases = {
      {"long", "12x", [] { return PrefsLong("long", 5).value == 5; }},
      {"longBig", "99999999999999999999", [] { return PrefsLong("longBig", 5).value == 5; }},
      {"v3", "1:b:3", [] { return PrefsVector3("v3", Vec3(1)).value == Vec3(1); }},
      {"col", "1:x:1:1",
       [] { return PrefsColor("col", Color(1, 1, 1, 1)).value == Color(1, 1, 1, 1); }},
      {"ints", "1|x|3|",
       [] { return *PrefsArrayInt("ints", std::vector<int>{9}).array == std::vector<int>{9}; }},
      {"bools", "true|", [] { return PrefsListBool("bools").list.empty(); }},
      {"floats", "1.5|1..5|", [] { return !PrefsArrayFloat("floats").array.has_value(); }},
      {"vecs", "1:2|3:y|", [] { return PrefsListVector2("vecs").list.empty(); }},
  };
  for (const Case& c : cases) {
    PlayerPrefs::SetString(c.key, c.text);
    Engine::LogCapture cap;
    EXPECT_TRUE(c.createAndCheck()) << c.key;
    // Exactly one error is expected, even where the bad element sits inside an array.
    ASSERT_EQ(Errors(cap), 1u) << c.key << cap.Dump();
    const std::string& msg = cap.Entries().front().message;
    EXPECT_NE(msg.find(c.key), std::string::npos) << msg;
    EXPECT_NE(msg.find(std::string("\"") + c.text + "\""), std::string::npos) << msg;
    // rfind from position 0 matches at the start alone, so this checks that the message begins
    // with the tag.
    EXPECT_EQ(msg.rfind("<PrefsData>", 0), 0u) << msg;
  }
}

// A vector or colour text with another number of parts is no error: the value
// reads as zero, and in an array only that cell does.
TEST_F(Prefs, WrongPartCountsReadAsZeroSilently) {
  // None of the three defaults is zero, so a zero result cannot be a default that was returned by
  // mistake.
  const Vec2 v2(7, 7);
  const Vec3 v3(7, 7, 7);
  const Color c(1, 1, 1, 1);
  struct Case {
    const char* text;
    std::function<bool()> createAndCheck;
  };
  // Parts are counted before they are parsed. "1:b:3" is silently zero as a Vec2 because it has
  // three parts, while the same text as a Vec3 is an error in the test above. In an array the
  // other cells are kept: "1:2|3|4:5|" gives (1,2), (0,0) and (4,5). An empty cell also counts as
  // a wrong number of parts.
  const std::vector<Case> cases = {
      {"1:2:3", [&] { return PrefsVector2("k", v2).value == Vec2(0); }},
      {"1", [&] { return PrefsVector2("k", v2).value == Vec2(0); }},
      {"", [&] { return PrefsVector2("k", v2).value == Vec2(0); }},
      {"1:b:3", [&] { return PrefsVector2("k", v2).value == Vec2(0); }},
      {"1:2", [&] { return PrefsVector3("k", v3).value == Vec3(0); }},
      {"1:2:3:4", [&] { return PrefsVector3("k", v3).value == Vec3(0); }},
      {"1:2:3", [&] { return PrefsColor("k", c).value == Color(0, 0, 0, 0); }},
      {"1:2:3:4:5", [&] { return PrefsColor("k", c).value == Color(0, 0, 0, 0); }},
      {"", [&] { return PrefsColor("k", c).value == Color(0, 0, 0, 0); }},
      {"1:2|3|4:5|",
       [&] {
         return *PrefsArrayVector2("k", std::vector<Vec2>{v2}).array ==
                std::vector<Vec2>{Vec2(1, 2), Vec2(0), Vec2(4, 5)};
       }},
      {"1:2||",
       [&] {
         return PrefsListVector2("k").list == std::vector<Vec2>{Vec2(1, 2), Vec2(0)};
       }},
      {"1:2:3|4:5|",
       [&] {
         return *PrefsArrayVector3("k").array == std::vector<Vec3>{Vec3(1, 2, 3), Vec3(0)};
       }},
      {"0:0:1:1|1:2:3|",
       [&] {
         return PrefsListColor("k", std::vector<Color>{c}).list ==
                std::vector<Color>{Color(0, 0, 1, 1), Color(0, 0, 0, 0)};
       }},
  };
  for (const Case& cs : cases) {
    // All cases share one key, which works because each variable is destroyed before its function
    // returns.
    PlayerPrefs::SetString("k", cs.text);
    Engine::LogCapture cap;
    EXPECT_TRUE(cs.createAndCheck()) << "\"" << cs.text << "\"";
    EXPECT_EQ(Errors(cap), 0u) << cs.text << cap.Dump();
  }
}

TEST_F(Prefs, AKeyWrittenWithAnotherTypeGivesTheDefault) {
  PlayerPrefs::SetString("level", "five");
  Engine::LogCapture cap;
  // The key exists, but as a string, so the int reader takes its default and quotes the text it
  // found.
  EXPECT_EQ(PrefsInt("level", 1).value, 1);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "level from \"five\""));
  PlayerPrefs::SetInt("vec", 3);
  // An int under the key is an error and gives the default. The string "3" would have been a wrong
  // part count and would have read as zero without a message.
  EXPECT_EQ(PrefsVector2("vec", Vec2(4, 4)).value, Vec2(4, 4));
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "vec from \"3\""));
  EXPECT_EQ(Errors(cap), 2u);
}

TEST_F(Prefs, ValuesAreWrittenOnlyBySave) {
  PlayerPrefs::SetInt("n", 3);
  PlayerPrefs::Save();
  {
    PrefsInt n("n", 1);
    // The variable is destroyed without Save, so the 10 is lost: the destructor does not write.
    n.value = 10;
  }
  EXPECT_EQ(PlayerPrefs::GetInt("n"), 3);
  EXPECT_EQ(PrefsInt("n", 1).value, 3);
}

TEST_F(Prefs, ASecondVariableUnderANameIsRefusedAndNeverWrites) {
  PrefsInt first("shared", 4);
  first.Save();
  Engine::LogCapture cap;
  PrefsInt second("shared", 9);
  // One refusal logs two errors, the first naming the clash and the second saying that the
  // variable could not be set up.
  ASSERT_EQ(Errors(cap), 2u);
  EXPECT_EQ(cap.Entries()[0].message, "<PrefsData>There is already a variable named shared");
  EXPECT_EQ(cap.Entries()[1].message,
            "<PrefsArray>Unable to load/create prefs array shared already registered");
  // A refused variable starts at zero, ignoring both its default 9 and the stored 4.
  EXPECT_EQ(second.value, 0);
  EXPECT_TRUE(second.IsRefused());
  second.value = 77;
  // Neither a direct Save nor SaveAll may let the refused 77 reach the store; the key keeps the
  // value of the first variable.
  second.Save();
  PrefsData::SaveAll();
  EXPECT_EQ(PlayerPrefs::GetInt("shared"), 4);
  // The registry still points to the first owner, and the refused variables below do not replace
  // it.
  EXPECT_EQ(PrefsData::FindVariable("shared"), &first);
  PrefsListColor refusedList("shared");
  EXPECT_TRUE(refusedList.list.empty());
  PrefsColor refusedColor("shared", Color(1, 1, 1, 1));
  EXPECT_EQ(refusedColor.value, Color(0, 0, 0, 0));
}

TEST_F(Prefs, ReleaseFreesTheName) {
  PlayerPrefs::SetInt("lvl", 6);
  PrefsInt a("lvl", 1);
  // Releasing gives up the name but leaves the object usable, so b can register and read the
  // stored 6 while a still exists.
  a.Release();
  Engine::LogCapture cap;
  PrefsInt b("lvl", 1);
  EXPECT_EQ(b.value, 6);
  EXPECT_EQ(Errors(cap), 0u);
  // The released variable still saves.
  a.value = 8;
  // Two live variables can now write the same key, so whichever saves later decides what is
  // stored.
  a.Save();
  EXPECT_EQ(PlayerPrefs::GetInt("lvl"), 8);
  PrefsInt loose("loose", 0);
  loose.Release();
  loose.Release();
  // The first release is silent; the second finds the variable unregistered and reports it.
  ASSERT_EQ(Errors(cap), 1u);
  EXPECT_EQ(cap.Entries().back().message,
            "<PrefsData>Unable to release the variable loose[NotBinded]");
}

TEST_F(Prefs, ADestroyedVariableLeavesTheRegistry) {
  // Compared as a difference, so variables registered elsewhere do not disturb the test.
  const std::size_t before = PrefsData::RegisteredCount();
  {
    auto v = std::make_unique<PrefsFloat>("temp", 1.0f);
    EXPECT_EQ(PrefsData::RegisteredCount(), before + 1);
  }
  EXPECT_EQ(PrefsData::RegisteredCount(), before);
  EXPECT_EQ(PrefsData::FindVariable("temp"), nullptr);
  // SaveAll goes through the registered variables, so an entry left behind by the destroyed one
  // would be used after it was freed.
  PrefsData::SaveAll();
}

TEST_F(Prefs, StoreSwitchedOffNeitherReadsNorWrites) {
  PlayerPrefs::SetInt("off", 5);
  // The switch is static and outlasts the variable, so it has to be turned back on before the test
  // ends or later tests would run without a store.
  PrefsData::SetStoreEnabled(false);
  {
    PrefsInt v("off", 1);
    // The default is used although the key holds 5, and the Save below leaves that 5 alone.
    EXPECT_EQ(v.value, 1);
    v.value = 9;
    v.Save();
  }
  PrefsData::SetStoreEnabled(true);
  EXPECT_EQ(PlayerPrefs::GetInt("off"), 5);
}

TEST(PrefsText, FloatTextHasSevenSignificantDigits) {
  struct Case {
    float value;
    const char* text;
  };
  // Seven significant digits with trailing zeros dropped: a third gives 0.3333333, and 123456789
  // is rounded to 1.234568e+08, where the exponent form takes over.
  const Case cases[] = {{0.5f, "0.5"},
                        {1.0f, "1"},
                        {-2.0f, "-2"},
                        {1.0f / 3, "0.3333333"},
                        {123456789.0f, "1.234568e+08"},
                        {1e-5f, "1e-05"},
                        {3.14159265f, "3.141593"}};
  for (const Case& c : cases) EXPECT_EQ(PrefsData::FormatFloat(c.value), c.text) << c.value;
}

TEST(PrefsText, DeserializeOfOddTexts) {
  EXPECT_EQ(PrefsData::Deserialize<Vec2>("1:2:3"), Vec2(0));
  EXPECT_EQ(PrefsData::Deserialize<Color>("1:2:3"), Color(0, 0, 0, 0));
  EXPECT_EQ(PrefsData::Deserialize<Color>("0.5:0.25:1:1"), Color(0.5f, 0.25f, 1, 1));
  EXPECT_EQ(PrefsData::Deserialize<std::int64_t>("-17"), -17);
  // Empty text reads as 0 here instead of being treated as a bad number.
  EXPECT_EQ(PrefsData::Deserialize<std::int64_t>(""), 0);
  // A single int has no text form in Serialize, which yields the word null; PrefsInt uses the int
  // slot instead.
  EXPECT_EQ(PrefsData::Serialize<int>(5), "null");
}

TEST(PrefsText, ReadingDoesNotDependOnTheLocale) {
  // Systems spell the encoding suffix differently, so both forms are tried and the first installed
  // locale is taken.
  const char* commaLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8",
                                "fr_FR.utf8",  "nl_NL.UTF-8", "ru_RU.UTF-8"};
  const char* used = nullptr;
  // Passing null asks for the current locale without changing it. The name is copied because a
  // later setlocale call may overwrite the buffer it points to.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  for (const char* l : commaLocales)
    if (std::setlocale(LC_ALL, l)) {
      used = l;
      break;
    }
  // Skipping leaves the test here with nothing to restore, since a failed setlocale changes
  // nothing.
  if (!used) GTEST_SKIP() << "no locale with a decimal comma is installed";
  EXPECT_EQ(PrefsData::FormatFloat(0.5f), "0.5");
  // Under such a locale the C number functions expect a comma and would stop at the dot, reading
  // 1.5 as 1.
  EXPECT_EQ(PrefsData::Deserialize<Vec2>("1.5:2.25"), Vec2(1.5f, 2.25f));
  std::vector<float> out;
  EXPECT_TRUE(PrefsData::TryParseArray<float>("0.5|1.25|", out));
  EXPECT_EQ(out, (std::vector<float>{0.5f, 1.25f}));
  // The locale belongs to the whole process, so it is put back for the tests that follow. The
  // checks above are EXPECT and not ASSERT so that a failure still reaches this call.
  std::setlocale(LC_ALL, previous.c_str());
}

TEST(PrefsText, AStoreWrittenWithDecimalCommasReadsTheSame) {
  // A single comma is read as the decimal point, so the first part is 0.5; the colon still
  // separates the parts.
  EXPECT_EQ(PrefsData::Deserialize<Vec2>("0,5:2"), Vec2(0.5f, 2));
  std::vector<float> out;
  EXPECT_TRUE(PrefsData::TryParseArray<float>("0,5|1,25|", out));
  EXPECT_EQ(out, (std::vector<float>{0.5f, 1.25f}));
  float f = 0;
  // A comma is accepted when it can be the one decimal mark. Together with a dot, or twice in a
  // number, it is refused instead of being taken for a thousands separator.
  EXPECT_FALSE(PrefsData::TryParseFloat("1,000.5", f));
  EXPECT_FALSE(PrefsData::TryParseFloat("1,2,3", f));
}
