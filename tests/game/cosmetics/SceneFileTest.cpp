/*
 * Loads cosmetic components from a JSON scene text and reads their fields back. The text goes
 * through parsing, building and attaching to the active scene, and each stage must succeed before
 * the next uses its result. The components are then found through the object hierarchy and
 * compared with what the text says.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneFile.h"
#include "game/cosmetics/BoneLookAt.h"
#include "game/cosmetics/ShakingEffect.h"
#include "game/cosmetics/SpriteTextureIndexer.h"

namespace {

TEST(CosmeticsSceneFile, SettingsReadByName) {
  Engine::Runtime rt;
  // The text covers the different kinds of value: plain numbers and booleans, a vector written as
  // an array, enumerators written by name, and a reference written as a path from the root object.
  const char* text = R"({ "objects": [
    { "name": "Fan", "components": [
      { "type": "BoneLookAt", "boneFinder": "Head", "minMaxAngles": 45, "distanceToEnable": 6,
        "angleOrientation": "eForward", "rotationSpeed": 0.8, "inverseRotation": false },
      { "type": "ShakingEffect", "shakingMagnitude": [1, 3], "useLocalVector": false,
        "shakingAxis": "eUpForward" } ],
      "children": [
        { "name": "Emoji", "components": [
          { "type": "SpriteRenderer" },
          { "type": "SpriteTextureIndexer", "targets": [{ "ref": "Fan/Emoji" }],
            "spriteOrientation": "eFaceCamera", "displayMode": "eAutomaticFadeIn",
            "displayDurationAfterDisplay": 2, "fadeInDuration": 0.25 } ] } ] } ] })";
  const auto parsed = Engine::SceneFile::ParseText("cosmetics.json", text);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  auto built = Engine::SceneFile::BuildScene(parsed);
  ASSERT_TRUE(built.ok) << (built.errors.empty() ? "" : built.errors.front());
  // The built hierarchies join the active scene here, ahead of the lookup by name below.
  for (auto* root : built.roots)
    Engine::World::Get().AttachHierarchy(root, Engine::World::Get().ActiveSceneHandle());

  auto* fan = Engine::SceneObject::Find("Fan");
  ASSERT_NE(fan, nullptr);
  auto* look = fan->GetComponent<BoneLookAt>();
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->boneFinder, "Head");
  // Exact comparison works because 45, 2 and 0.25 have exact float values. The rotation speed of
  // 0.8 has none and is not compared.
  EXPECT_EQ(look->minMaxAngles, 45);
  EXPECT_EQ(look->angleOrientation, BoneLookAt::eForward);
  EXPECT_FALSE(look->inverseRotation);
  auto* shake = fan->GetComponent<ShakingEffect>();
  ASSERT_NE(shake, nullptr);
  EXPECT_EQ(shake->shakingMagnitude, Engine::Vec2(1, 3));
  EXPECT_EQ(shake->shakingAxis, ShakingEffect::eUpForward);
  auto* emoji = fan->GetComponentInChildren<SpriteTextureIndexer>();
  ASSERT_NE(emoji, nullptr);
  ASSERT_EQ(emoji->targets.size(), 1u);
  // The path in the text names an object, while the target list holds sprite renderers, so the
  // reference has to resolve to the renderer on that object.
  EXPECT_EQ(emoji->targets[0].Get(), emoji->GetComponent<Engine::SpriteRenderer>());
  EXPECT_EQ(emoji->spriteOrientation, SpriteTextureIndexer::ESpriteOrientation::eFaceCamera);
  EXPECT_EQ(emoji->displayMode, SpriteTextureIndexer::eAutomaticFadeIn);
  EXPECT_EQ(emoji->displayDurationAfterDisplay, 2);
  EXPECT_EQ(emoji->fadeInDuration, 0.25f);
}

}  // namespace
