/*
 * Checks three small helper groups: turning code points into UTF-8 text, filling containers, and
 * looking up types by run-time information. The character tests compare raw bytes and count logged
 * errors. The type tests search the returned lists by name, so they depend on neither order nor
 * list length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/utils/ArrayHelper.h"
#include "Z_External/KorvaneFramework/utils/Assemblies.h"
#include "Z_External/KorvaneFramework/utils/CharHelper.h"
#include "Z_External/KorvaneFramework/utils/Curve.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"

using Korvane::Helper::ArrayHelper;
using Korvane::Helper::CharHelper;
using Korvane::Helper::Reflection::Assemblies;

namespace {

TEST(CharHelper, CodePointsToText) {
  struct Case {
    int cp;
    std::string text;
  };
  // One case for each UTF-8 length, from one byte to four. 0xE9 is binary 11 101001, which splits
  // into C3 (110 00011) and A9 (10 101001).
  for (const Case& c : {Case{65, "A"}, Case{0xE9, "\xC3\xA9"}, Case{8592, "\xE2\x86\x90"},
                        Case{0x1F600, "\xF0\x9F\x98\x80"}})
    EXPECT_EQ(CharHelper::GetCharFromUtf32(c.cp), c.text) << c.cp;
  EXPECT_EQ(CharHelper::GetArrowChar(CharHelper::ArrowCharacter::eArrowThinUp), "\xE2\x86\x91");
  EXPECT_EQ(CharHelper::GetArrowChar(CharHelper::ArrowCharacter::eArrowThickDown), "\xE2\x87\xA9");
}

TEST(CharHelper, NonCodePointsGiveEmptyTextAndAnError) {
  // The capture has to exist before the calls, since the count below expects one error for each
  // bad value.
  Engine::LogCapture cap;
  // One value below the range, the first surrogate, and the first number past the last code point,
  // 0x10FFFF.
  for (int bad : {-1, 0xD800, 0x110000}) EXPECT_EQ(CharHelper::GetCharFromUtf32(bad), "");
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 3u);
}

TEST(ArrayHelper, Populate) {
  std::vector<int> v(4, 1);
  ArrayHelper::Populate(v, 7);
  EXPECT_EQ(v, (std::vector<int>{7, 7, 7, 7}));
  std::array<float, 3> a{};
  ArrayHelper::Populate(std::span<float>(a), 0.5f);
  EXPECT_EQ(a[2], 0.5f);
}

TEST(Assemblies, SubclassesFromTheRegistry) {
  const auto colliders = Assemblies::RetieveAllSubclassOfType<Engine::Collider>();
  auto has = [&](const std::string& name) {
    return std::any_of(colliders.begin(), colliders.end(),
                       [&](const Engine::TypeInfo* t) { return t->name == name; });
  };
  EXPECT_TRUE(has("BoxCollider"));
  EXPECT_TRUE(has("SphereCollider"));
  // The base type itself must not be listed, nor a type outside its branch.
  EXPECT_FALSE(has("Collider"));
  EXPECT_FALSE(has("Rigidbody"));
  const auto components = Assemblies::RetieveAllSubclassOfType<Engine::Component>();
  EXPECT_TRUE(std::any_of(components.begin(), components.end(), [](const Engine::TypeInfo* t) {
    return t->name == "MainThreadDispatcher";
  }));
}

TEST(Assemblies, VariableNameIsTheRunTimeType) {
  Korvane::Utils::Curve curve;
  EXPECT_EQ(Assemblies::GetVariableName(curve), "Korvane.Utils.Curve");
  Engine::BoxCollider box;
  Engine::Collider* asBase = &box;
  // The pointer is declared as Collider*, yet the name comes from the object behind it. With null
  // there is no object to ask, so the declared type is expected, with its star.
  EXPECT_EQ(Assemblies::GetVariableName(asBase), "Engine.BoxCollider");
  Engine::Collider* none = nullptr;
  EXPECT_EQ(Assemblies::GetVariableName(none), "Engine.Collider*");
}

}  // namespace
