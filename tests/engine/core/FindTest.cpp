// Scene-wide searches: what each type finds does not depend on what other
// searches have asked before (each remembers per component type whether it
// converts), nor on where an interface sits among a component's bases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Find.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"

namespace {

class Named : public Engine::Component {
 public:
  std::string label;
};
class Loud {
 public:
  virtual ~Loud() = default;
  int volume = 7;
};
// The interface second among the bases: the pointer found must be adjusted.
class LoudNamed : public Named, public Loud {};
class Other : public Engine::Component {};

Named* Make(const std::string& name, bool loud) {
  auto* o = Engine::SceneObject::Create(name);
  Named* n = loud ? o->AddComponent<LoudNamed>() : o->AddComponent<Named>();
  n->label = name;
  return n;
}

template <class T>
std::vector<std::string> Labels(const std::vector<T*>& found) {
  std::vector<std::string> out;
  for (T* t : found) out.push_back(dynamic_cast<Named*>(t)->label);
  return out;
}

TEST(Find, EachTypeFindsItsOwnWhateverWasAskedBefore) {
  Engine::Runtime rt;
  Make("a", false);
  Make("b", true);
  Make("c", false);
  using Strings = std::vector<std::string>;
  // Every dynamic type is first seen by a search that finds none of them.
  EXPECT_TRUE(Engine::FindObjectsOfType<Other>().empty());
  EXPECT_EQ(Labels(Engine::FindObjectsOfType<Named>()), (Strings{"a", "b", "c"}));
  EXPECT_EQ(Labels(Engine::FindObjectsOfType<LoudNamed>()), (Strings{"b"}));
  const std::vector<Loud*> loud = Engine::FindObjectsOfType<Loud>();
  ASSERT_EQ(loud.size(), 1u);
  EXPECT_EQ(loud[0]->volume, 7);
  EXPECT_EQ(Engine::FindObjectOfType<Loud>(), loud[0]);
  EXPECT_EQ(Engine::FindObjectOfType<Other>(), nullptr);
  // Asked again, once each type's answer is remembered.
  EXPECT_EQ(Labels(Engine::FindObjectsOfType<Named>()), (Strings{"a", "b", "c"}));
  EXPECT_EQ(Engine::FindObjectsOfType<Loud>(), loud);
}

TEST(Find, AttachStampChangesWithEveryAttachAndWithTheNewestDestroyed) {
  Engine::Runtime rt;
  const Engine::AttachStamp empty = Engine::CurrentAttachStamp();
  Make("a", false);
  const Engine::AttachStamp one = Engine::CurrentAttachStamp();
  EXPECT_FALSE(one == empty);
  Named* b = Make("b", false);
  const Engine::AttachStamp two = Engine::CurrentAttachStamp();
  EXPECT_FALSE(two == one);
  EXPECT_TRUE(Engine::CurrentAttachStamp() == two);
  Engine::DestroyImmediate(b->sceneObject());
  EXPECT_TRUE(Engine::CurrentAttachStamp() == one);
  EXPECT_FALSE(Engine::CurrentAttachStamp() == two);
}

}  // namespace
