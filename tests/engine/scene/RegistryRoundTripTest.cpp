// Every registered type that can be made, component or data asset, through
// its registration alone: each setting's value as made is written, read into
// a fresh one and written again, and must come back as it went. A setting
// whose writer and reader disagree (a name the reader refuses, a default out
// of its own range, a value that drifts) would turn a saved or copied object
// into a different one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/Serialize.h"
#include "engine/scene/TypeRegistration.h"
#include "tests/support/TempDataDir.h"

namespace {

using Engine::Json;

// Numbers written as float and read back may differ in the last bits.
bool SameValue(const Json& a, const Json& b) {
  if (a.is_number() && b.is_number()) {
    const double x = a.get<double>(), y = b.get<double>();
    if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
    return x == y || std::fabs(x - y) <= 1e-6 * std::max(1.0, std::fabs(x));
  }
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_array()) {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!SameValue(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it)
      if (!b.contains(it.key()) || !SameValue(it.value(), b[it.key()])) return false;
    return true;
  }
  return a == b;
}

// One instance of `type` to write from or read into, kept alive by the
// runtime (components) or by `owned` (the rest).
void* Make(const Engine::TypeInfo& type, std::vector<std::unique_ptr<Engine::Object>>& owned) {
  if (type.isComponent) {
    // Inactive, so that no Awake changes what the registration made.
    auto* o = Engine::SceneObject::Create("RoundTrip " + type.name);
    o->SetActive(false);
    return o->AddComponent(type.name);
  }
  owned.push_back(type.create());
  Engine::Object* made = owned.back().get();
  if (type.isDataAsset) return static_cast<Engine::DataAsset*>(made);
  return made;
}

Json WriteAll(const Engine::TypeInfo& type, const void* target) {
  Engine::WriteContext w;
  Json out = Json::object();
  for (const Engine::FieldInfo* f : type.AllFields()) out[f->name] = f->write(target, w);
  return out;
}

// What goes wrong for one type, as "Type.setting: ..." lines.
std::vector<std::string> RoundTrip(const Engine::TypeInfo& type,
                                   std::vector<std::unique_ptr<Engine::Object>>& owned) {
  void* original = Make(type, owned);
  void* fresh = Make(type, owned);
  if (!original || !fresh) return {type.name + ": cannot be made from its registration"};
  std::vector<std::string> failures;
  const Json first = WriteAll(type, original);
  for (const Engine::FieldInfo* f : type.AllFields()) {
    Engine::ReadContext ctx;
    ctx.where = type.name + "." + f->name;
    if (!f->read(first[f->name], fresh, ctx) || !ctx.errors.empty())
      failures.push_back(type.name + "." + f->name + ": " + first[f->name].dump() +
                         " is refused: " + (ctx.errors.empty() ? "" : ctx.errors.front()));
  }
  const Json second = WriteAll(type, fresh);
  for (const Engine::FieldInfo* f : type.AllFields())
    if (!SameValue(first[f->name], second[f->name]))
      failures.push_back(type.name + "." + f->name + ": wrote " + first[f->name].dump() +
                         ", read back as " + second[f->name].dump());
  return failures;
}

// Registered here to show the round trip telling them: a default outside its
// own range, and a setting that does not read back what it wrote.
constexpr const char* kProbePrefix = "RoundTripProbe";

class OutOfRangeProbe : public Engine::DataAsset {
 public:
  float speed = -1;
  int count = 3;
};
ENGINE_REGISTER_TYPE(OutOfRangeProbe, "RoundTripProbeOutOfRange") {
  t.Field("speed", &OutOfRangeProbe::speed).Min(0);
  t.Field("count", &OutOfRangeProbe::count);
}

class DriftProbe : public Engine::DataAsset {
 public:
  int doubled = 2;
};
ENGINE_REGISTER_TYPE(DriftProbe, "RoundTripProbeDrift") {
  t.Property<int>(
      "doubled", [](const DriftProbe& p) { return p.doubled; },
      [](DriftProbe& p, const int& v) { p.doubled = v * 2; });
}

class Registry : public TestSupport::WithTempDataDir<> {
 protected:
  Registry() {
    Engine::RuntimeOptions options = tempData.Options();
    options.loadBuildList = false;
    rt_ = std::make_unique<Engine::Runtime>(options);
  }
  std::unique_ptr<Engine::Runtime> rt_;
  std::vector<std::unique_ptr<Engine::Object>> owned_;
};

TEST_F(Registry, EveryTypesSettingsAsMadeReadBackAsWritten) {
  std::vector<std::string> failures, checked;
  std::size_t fields = 0;
  for (const Engine::TypeInfo* type : Engine::TypeRegistry::All()) {
    if (!type->create || type->name.rfind(kProbePrefix, 0) == 0) continue;
    checked.push_back(type->name);
    fields += type->AllFields().size();
    for (std::string& f : RoundTrip(*type, owned_)) failures.push_back(std::move(f));
  }
  EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
  // Each layer's types are in the registry this suite sees.
  for (const char* name : {"CharacterJoint", "Rigidbody", "DebugLogData", "StarController"})
    EXPECT_NE(std::find(checked.begin(), checked.end(), name), checked.end()) << name;
  EXPECT_GT(fields, checked.size());
}

TEST_F(Registry, TheRoundTripNamesTheTypeAndSettingThatDoNotComeBack) {
  struct Case {
    const char* type;
    std::vector<std::string> failures;
  };
  const Case cases[] = {
      {"RoundTripProbeOutOfRange", {"RoundTripProbeOutOfRange.speed: -1.0 is refused: "}},
      {"RoundTripProbeDrift", {"RoundTripProbeDrift.doubled: wrote 2, read back as 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const Engine::TypeInfo* type = Engine::TypeRegistry::Find(c.type);
    ASSERT_NE(type, nullptr);
    std::vector<std::string> got = RoundTrip(*type, owned_);
    ASSERT_EQ(got.size(), c.failures.size()) << ::testing::PrintToString(got);
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(got[i].rfind(c.failures[i], 0), 0u) << got[i];
  }
}

}  // namespace
