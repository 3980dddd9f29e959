// Values outside what a setting allows: enumerations by their named values,
// numbers finite and within their type, and the ranges settings declare.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/TypeRegistration.h"

namespace {

// The gap between 1 and 4 is deliberate test data: a check against the lowest and highest value
// alone would let 2 through, and EnumNumberBetweenValues expects it to be refused.
enum class GaugeMode { eOff = 0, eSlow = 1, eFast = 4 };
// Named bits are 1, 2 and 8, with 3 as a named sum. So 11 (8 + 2 + 1) is allowed, while 4 holds a
// bit that no name covers and is refused.
enum GaugeFlags { eNoFlags = 0, eLeft = 1, eRight = 2, eBoth = 3, eTop = 8 };

// One setting for each kind of value that has its own range check. It is registered as "Dial", so
// the files and the error texts use that name and not the class name.
class Gauge : public Engine::Component {
 public:
  GaugeMode mode = GaugeMode::eOff;
  GaugeFlags flags = eNoFlags;
  // Entries are checked one by one and the error gives the index: ["eSlow", 9] fails at modes[1].
  std::vector<GaugeMode> modes;
  // A float ends near 3.4e38, so -1e39 and 1e308 are fine as JSON numbers but would become
  // infinite here. They are refused instead.
  float speed = 0;
  // The same 1e308 that speed refuses fits in a double and loads.
  double delay = 0;
  // What counts is the value, not how it is written: 2e3 is taken as 2000, 2.5 is refused and not
  // rounded, and 1e10 is whole but above 2147483647.
  int count = 1;
  // The limits follow from the type without being declared: 255 is the largest value, so 256 is
  // refused and does not wrap to 0.
  unsigned char small = 0;
  int lives = 1;
  float share = 0;
  std::vector<int> steps;
  Engine::Vec3 offset{0};
  // 4294967306 is 2^32 + 10, so cutting it to 32 bits first would leave a harmless-looking 10. The
  // check has to see the number before it is narrowed.
  Engine::Vec2Int cell{0};
  // Errors name its parts by letter (turn.w), where vectors and colours use an index (offset[1]).
  // Four zeros are finite but describe no rotation, so they are refused as well.
  Engine::Quat turn{1, 0, 0, 0};
  Engine::Color tint{1, 1, 1, 1};
};

// Min and Range apply to the field named just before them, so the order of this chain matters:
// moving .Min(1) down a line would limit share instead of lives. The bounds themselves are allowed
// values, and on a list such as steps the limit holds for each number.
ENGINE_REGISTER_TYPE(Gauge, "Dial") {
  Engine::RegisterEnumNames<GaugeMode>({{"eOff", 0}, {"eSlow", 1}, {"eFast", 4}});
  // Registered as flags and not as plain names, which is what allows sums of the listed values and
  // adds "or a sum of them" to the error.
  Engine::RegisterEnumFlags<GaugeFlags>(
      {{"eNoFlags", 0}, {"eLeft", 1}, {"eRight", 2}, {"eBoth", 3}, {"eTop", 8}});
  t.Field("mode", &Gauge::mode)
      .Field("flags", &Gauge::flags)
      .Field("modes", &Gauge::modes)
      .Field("speed", &Gauge::speed)
      .Field("delay", &Gauge::delay)
      .Field("count", &Gauge::count)
      .Field("small", &Gauge::small)
      .Field("lives", &Gauge::lives)
      .Min(1)
      .Field("share", &Gauge::share)
      .Range(0, 1)
      .Field("steps", &Gauge::steps)
      .Min(0)
      .Field("offset", &Gauge::offset)
      .Field("cell", &Gauge::cell)
      .Field("turn", &Gauge::turn)
      .Field("tint", &Gauge::tint);
}

Engine::RuntimeOptions RangeOptions() {
  Engine::RuntimeOptions o;
  o.assetsDir = BODYGUARD_TEST_FIXTURES "/fixtures";
  o.loadBuildList = false;
  return o;
}

// A scene of one object "Level" with one object "Star" under it, whose
// component is `component` (a JSON object text).
std::string SceneWith(const std::string& component) {
  // The closing text ends, in order, the component list, Star, the children list, Level, the
  // object list and the file. The component text is pasted in as it is, so it must be a complete
  // JSON object.
  return R"({"objects":[{"name":"Level","children":[{"name":"Star","components":[)" + component +
         "]}]}]}";
}

struct ValueCase {
  const char* name;
  std::string component;
  std::vector<std::string> expected;  // pieces of the one error; none: the scene loads
};

// Makes googletest show a case by its name; it must stay in the namespace of ValueCase to be
// found.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class SettingValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(SettingValues, OutsideTheirRangeAreRefusedWithOneErrorAndNothingMade) {
  Engine::Runtime rt(RangeOptions());
  const ValueCase& c = GetParam();
  const auto parsed = Engine::SceneFile::ParseText("Level02.json", SceneWith(c.component));
  // The text itself must parse, so that an error further down can only come from a value and not
  // from a slip in the case's JSON.
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  const auto result = Engine::SceneFile::BuildScene(parsed);
  // Cases with no expected pieces are the accepted values. They keep the checks honest at the
  // edges, for example lives at exactly 1.
  if (c.expected.empty()) {
    EXPECT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors.front());
    return;
  }
  EXPECT_FALSE(result.ok);
  // Exactly one error: a bad value must not set off further complaints about the same component.
  ASSERT_EQ(result.errors.size(), 1u) << ::testing::PrintToString(result.errors);
  const std::string& error = result.errors.front();
  // The pieces may stand anywhere in the message and in any order, so a case can check the place
  // and the reason without spelling out the whole text.
  for (const std::string& piece : c.expected)
    EXPECT_NE(error.find(piece), std::string::npos) << "'" << piece << "' not in: " << error;
  // Level and Star are valid objects, but one bad setting keeps the whole scene from being made.
  EXPECT_TRUE(Engine::World::Get().Objects().empty());
}

// File name and object path as BuildScene puts them before an error; it must match the names used
// in SceneWith and in the ParseText call.
const char* const kStar = "Level02.json: Level/Star: ";

// The huge whole numbers are chosen to catch a check made after narrowing: 10000000000 cut to 32
// bits is 1410065408, which a count would accept. The later cases run the same rules on types
// registered elsewhere, so they also fail if such a type drops its limit or its names. For
// Rigidbody, 34 is 32 + 2 and is allowed as a combination, while 1 is refused.
INSTANTIATE_TEST_SUITE_P(
    SceneFile, SettingValues,
    ::testing::Values(
        ValueCase{"EnumNumberNotAValue",
                  R"({"type":"Dial","mode":77})",
                  {kStar, "Dial.mode: 77 is out of range", "eOff (0), eSlow (1), eFast (4)"}},
        ValueCase{"EnumNumberBetweenValues", R"({"type":"Dial","mode":2})", {"Dial.mode: 2"}},
        ValueCase{"EnumNegative", R"({"type":"Dial","mode":-1})", {"Dial.mode: -1 is out"}},
        ValueCase{"EnumNumberValue", R"({"type":"Dial","mode":4})", {}},
        ValueCase{"EnumUnknownName",
                  R"({"type":"Dial","mode":"eMedium"})",
                  {kStar, "Dial.mode: unknown value 'eMedium'", "allowed: eOff, eSlow, eFast"}},
        ValueCase{"EnumInAList",
                  R"({"type":"Dial","modes":["eSlow",9]})",
                  {"Dial.modes[1]: 9 is out of range"}},
        ValueCase{"EnumHugeNumber",
                  R"({"type":"Dial","mode":10000000000})",
                  {"Dial.mode: 10000000000 is out of range"}},
        ValueCase{"FlagsCombine", R"({"type":"Dial","flags":11})", {}},
        ValueCase{"FlagsUnknownBit",
                  R"({"type":"Dial","flags":4})",
                  {"Dial.flags: 4 is out of range", "or a sum of them"}},
        ValueCase{"FloatOverflows",
                  R"({"type":"Dial","speed":1e308})",
                  {kStar, "Dial.speed: 1e+308 is out of range (allowed: a finite number)"}},
        ValueCase{"FloatPastFloat", R"({"type":"Dial","speed":-1e39})", {"Dial.speed: -1e+39"}},
        ValueCase{"DoubleTakesLarge", R"({"type":"Dial","delay":1e308})", {}},
        ValueCase{"Vec3ComponentOverflows",
                  R"({"type":"Dial","offset":[0, 1e308, 0]})",
                  {kStar, "Dial.offset[1]: 1e+308 is out of range (allowed: a finite number)"}},
        ValueCase{"ColorComponentOverflows",
                  R"({"type":"Dial","tint":[1, 1, 1e300]})",
                  {"Dial.tint[2]: 1e+300 is out of range"}},
        ValueCase{"QuaternionOverflows",
                  R"({"type":"Dial","turn":{"x":0,"y":0,"z":0,"w":1e300}})",
                  {"Dial.turn.w: 1e+300 is out of range"}},
        ValueCase{"QuaternionOfZeroLength",
                  R"({"type":"Dial","turn":{"x":0,"y":0,"z":0,"w":0}})",
                  {"Dial.turn: expects a quaternion {x, y, z, w} of non-zero length"}},
        ValueCase{"IntFromHugeWholeNumber",
                  R"({"type":"Dial","count":10000000000})",
                  {kStar, "Dial.count: 10000000000 is out of range",
                   "allowed: -2147483648 to 2147483647"}},
        ValueCase{"IntFromExponent",
                  R"({"type":"Dial","count":1e10})",
                  {"Dial.count: 10000000000.0 is out of range"}},
        ValueCase{
            "IntFromHugeExponent", R"({"type":"Dial","count":1e300})", {"Dial.count: 1e+300"}},
        ValueCase{"IntFromFraction",
                  R"({"type":"Dial","count":2.5})",
                  {"Dial.count: expects a whole number, not 2.5"}},
        ValueCase{"IntFromExponentThatFits", R"({"type":"Dial","count":2e3})", {}},
        ValueCase{"ByteTooLarge",
                  R"({"type":"Dial","small":256})",
                  {"Dial.small: 256 is out of range (allowed: 0 to 255)"}},
        ValueCase{"Vec2IntTooLarge",
                  R"({"type":"Dial","cell":[0, 4294967306]})",
                  {"Dial.cell[1]: 4294967306 is out of range"}},
        ValueCase{"LivesZero",
                  R"({"type":"Dial","lives":0})",
                  {kStar, "Dial.lives: 0 is out of range (allowed: 1 or more)"}},
        ValueCase{"LivesNegative",
                  R"({"type":"Dial","lives":-5})",
                  {"Dial.lives: -5 is out of range (allowed: 1 or more)"}},
        ValueCase{"LivesAtTheBound", R"({"type":"Dial","lives":1})", {}},
        ValueCase{"ShareAboveRange",
                  R"({"type":"Dial","share":1.5})",
                  {"Dial.share: 1.5 is out of range (allowed: 0 to 1)"}},
        ValueCase{"ShareAtBothBounds", R"({"type":"Dial","share":1, "lives":1})", {}},
        ValueCase{"RangeOnEachListNumber",
                  R"({"type":"Dial","steps":[3, -1]})",
                  {"Dial.steps[1]: -1 is out of range (allowed: 0 or more)"}},
        ValueCase{"GameStarLivesZero",
                  R"({"type":"StarController","maxLifePoint":0})",
                  {"Level02.json: Level/Star: StarController.maxLifePoint: 0 is out of range "
                   "(allowed: 1 or more)"}},
        ValueCase{"GameStarLivesNegative",
                  R"({"type":"StarController","maxLifePoint":-5})",
                  {"StarController.maxLifePoint: -5 is out of range (allowed: 1 or more)"}},
        ValueCase{"GameStarOneLife", R"({"type":"StarController","maxLifePoint":1})", {}},
        ValueCase{"GameStarStopsForNoFan",
                  R"({"type":"StarController","stopWhenSurroundingCount":0})",
                  {"StarController.stopWhenSurroundingCount: 0 is out of range (allowed: 1 or "
                   "more)"}},
        ValueCase{"RigidbodyFreezesCombine", R"({"type":"Rigidbody","constraints":34})", {}},
        ValueCase{"RigidbodyFreezeBitUnknown",
                  R"({"type":"Rigidbody","constraints":1})",
                  {"Rigidbody.constraints: 1 is out of range"}},
        ValueCase{"GameManagerSceneConfiguration",
                  R"({"type":"BodyguardGameManager","sceneConfiguration":77})",
                  {"BodyguardGameManager.sceneConfiguration: 77 is out of range",
                   "eSingleLevelLoop (0), eLevelList (1), eNone (2)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Transform values are not settings of a registered component, so they get their own test. Its
// errors carry no component type, only "transform." and the part.
TEST(SettingValues, TransformNumbersMustBeFinite) {
  Engine::Runtime rt(RangeOptions());
  const auto parsed = Engine::SceneFile::ParseText(
      "Level02.json", R"({"objects":[{"name":"A","transform":{"position":[0,0,1e308]}},
                                     {"name":"B","transform":{"scale":1e39}}]})");
  const auto result = Engine::SceneFile::BuildScene(parsed);
  EXPECT_FALSE(result.ok);
  // One error for each object: building goes on to B after A has failed, so an author sees both at
  // once, in file order.
  ASSERT_EQ(result.errors.size(), 2u);
  EXPECT_EQ(result.errors[0],
            "Level02.json: A: transform.position[2]: 1e+308 is out of range (allowed: a finite "
            "number)");
  // Scale is given here as a single number, so the error has no index, unlike position[2] above.
  EXPECT_EQ(result.errors[1],
            "Level02.json: B: transform.scale: 1e+39 is out of range (allowed: a finite number)");
  EXPECT_TRUE(Engine::World::Get().Objects().empty());
}

// An enumeration without its names would take any number a file gives it.
TEST(SettingValues, EveryRegisteredEnumerationHasItsNames) {
  // Collected over all types before the check, so that one run lists every enumeration without
  // names.
  std::vector<std::string> missing;
  for (const Engine::TypeInfo* type : Engine::TypeRegistry::All())
    for (const Engine::FieldInfo& f : type->ownFields)
      if (f.enumType && !Engine::EnumNames(*f.enumType))
        missing.push_back(type->name + "." + f.name);
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

}  // namespace
