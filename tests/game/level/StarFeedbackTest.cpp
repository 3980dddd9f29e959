// What the player is shown of the star's trouble, none of which changes her
// play: the shipped star's emoji waits for her first crowd and shows in the
// life box, the fans her volume counts are marked and only those, and her
// flinch is gone again before the next physics step.
#include <gtest/gtest.h>

#include <vector>

#include "Z_External/KorvaneFramework/core/Callback.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/cosmetics/SpriteTextureIndexer.h"
#include "game/level/StarEmojiBadge.h"
#include "game/level/StarFlinch.h"
#include "game/level/ThreatMarker.h"
#include "tests/game/level/StarRig.h"

using namespace GameTest;
using Engine::Vec3;

namespace {

Engine::SpriteRenderer* EmojiOf(StarController* star) {
  for (auto* r : star->GetComponentsInChildren<Engine::SpriteRenderer>(true))
    if (r->sceneObject()->name == "Emoji") return r;
  return nullptr;
}

// The star of the levels, put in the place of the rig's star built in code.
StarController* ShippedStar(StarRig& rig) {
  std::vector<std::string> errors;
  Engine::SceneObject* source = Engine::SceneFile::LoadTemplate("templates/Star.json", errors);
  EXPECT_NE(source, nullptr) << (errors.empty() ? "" : errors.front());
  if (!source) return nullptr;
  Engine::SceneObject* o = Engine::Instantiate(source, rig.Position(), Engine::Quat(1, 0, 0, 0));
  auto* star = o->GetComponent<StarController>();
  star->speed = rig.star->speed;
  star->startingPoint = rig.startingPoint;
  star->finishLine = rig.finishLine;
  star->finishLevelTransform = rig.finalMark;
  star->carController = rig.car;
  Engine::DestroyImmediate(rig.star->sceneObject());
  rig.star = star;
  return star;
}

TEST(StarFeedback, TheShippedEmojiStaysHiddenUntilSheIsFirstSurrounded) {
  Engine::Runtime rt;
  StarRig rig = MakeStarRig();
  StarController* star = ShippedStar(rig);
  ASSERT_NE(star, nullptr);
  Engine::SpriteRenderer* emoji = EmojiOf(star);
  ASSERT_NE(emoji, nullptr);
  // Riding in, walking in and waiting on her point: nothing to draw.
  ASSERT_GT(SecondsUntil(
                rt, [&] { return star->introFinished; }, 5),
            0);
  RunSeconds(rt, 1);
  EXPECT_EQ(emoji->sprite, nullptr);

  auto* fan = MakeFan(rig.Position());
  ASSERT_GT(SecondsUntil(
                rt, [&] { return star->hasBeenSurroundedOnce; }, 1),
            0);
  rt.Frame();
  ASSERT_NE(emoji->sprite, nullptr);
  auto* indexer = star->feedbackTexture.Get();
  ASSERT_NE(indexer, nullptr);
  EXPECT_EQ(emoji->sprite->texture, indexer->textures.at(1)) << "her full-life face";
  EXPECT_EQ(emoji->color.a, 1.0f);

  // Free again, she keeps showing how she is.
  fan->transform()->SetPosition(farAway);
  RunSeconds(rt, 1);
  ASSERT_TRUE(star->nearCharacters.empty());
  ASSERT_NE(emoji->sprite, nullptr);
  EXPECT_EQ(emoji->color.a, 1.0f);
}

TEST(StarFeedback, TheLifeBoxBadgeShowsHerEmojiOnlyOnceThereIsOne) {
  Engine::Runtime rt;
  auto* badgeObject = Engine::RectTransform::CreateObject("Badge");
  auto* image = badgeObject->AddComponent<Engine::Image>();
  auto* badge = badgeObject->AddComponent<StarEmojiBadge>();
  StarRig rig = MakeStarRig();
  StarController* star = ShippedStar(rig);
  ASSERT_NE(star, nullptr);
  // The sprite over her head is never drawn: the badge shows it instead.
  EXPECT_FALSE(EmojiOf(star)->IsEnabled());
  ASSERT_GT(SecondsUntil(
                rt, [&] { return star->introFinished; }, 5),
            0);
  rt.Frame();
  EXPECT_FALSE(badge->Showing());
  MakeFan(rig.Position());
  ASSERT_GT(SecondsUntil(
                rt, [&] { return star->hasBeenSurroundedOnce; }, 1),
            0);
  rt.Frame();
  ASSERT_TRUE(badge->Showing());
  EXPECT_EQ(image->sprite, EmojiOf(star)->sprite);
  // It swells with her countdown as her emoji does.
  RunSeconds(rt, 1.5f);
  EXPECT_GT(image->transform()->localScale().x, 1.1f);
}

class Marks : public ::testing::Test {
 protected:
  void SetUp() override {
    rig = MakeStarRig();
    ASSERT_GT(SecondsUntil(
                  rt, [&] { return rig.star->introFinished; }, 5),
              0);
    marker = rig.star->sceneObject()->AddComponent<ThreatMarker>();
    marker->ringTexture = Engine::Texture2D::Create(64, 64);
    marker->arrowTexture = Engine::Texture2D::Create(32, 32);
    rt.Frame();
  }
  static CrowdCharacterController* Fan(Engine::SceneObject* o) {
    return o->GetComponent<CrowdCharacterController>();
  }

  Engine::Runtime rt;
  StarRig rig;
  ThreatMarker* marker = nullptr;
};

TEST_F(Marks, OnlyTheFansHerVolumeCountsAreMarkedAndALeavingFanIsUnmarked) {
  auto* inside = MakeFan(rig.Position() + Vec3(0.3f, 0, 0.3f));
  auto* outside = MakeFan(rig.Position() + Vec3(3, 0, 0));
  rt.Frames(3);  // a physics step finds them
  ASSERT_EQ(rig.star->nearCharacters.size(), 1u);
  EXPECT_TRUE(marker->IsMarked(Fan(inside)));
  EXPECT_FALSE(marker->IsMarked(Fan(outside)));
  ASSERT_EQ(marker->VisibleRings().size(), 1u);
  ASSERT_EQ(marker->VisibleArrows().size(), 1u);
  // On the ground under the fan, and high over it.
  const Vec3 feet = inside->transform()->position();
  const Vec3 ring = marker->VisibleRings()[0]->transform()->position();
  EXPECT_NEAR(ring.x, feet.x, 1e-4f);
  EXPECT_NEAR(ring.z, feet.z, 1e-4f);
  EXPECT_NEAR(ring.y, feet.y + marker->groundOffset, 1e-4f);
  EXPECT_GT(marker->VisibleArrows()[0]->transform()->position().y, feet.y + 1.9f);
  // Marks follow the fan.
  inside->transform()->SetPosition(rig.Position() + Vec3(-0.3f, 0, 0));
  rt.Frames(2);
  EXPECT_NEAR(marker->VisibleRings()[0]->transform()->position().x,
              inside->transform()->position().x, 1e-4f);

  // The outside fan walks in; then the first one leaves.
  outside->transform()->SetPosition(rig.Position() + Vec3(0, 0, 0.4f));
  rt.Frames(3);
  EXPECT_TRUE(marker->IsMarked(Fan(outside)));
  EXPECT_EQ(marker->VisibleRings().size(), 2u);
  inside->transform()->SetPosition(farAway);
  rt.Frames(3);
  EXPECT_FALSE(marker->IsMarked(Fan(inside)));
  EXPECT_TRUE(marker->IsMarked(Fan(outside)));
  EXPECT_EQ(marker->VisibleRings().size(), 1u);
  EXPECT_EQ(marker->VisibleArrows().size(), 1u);

  // A fan destroyed where it stands leaves no mark behind.
  Engine::DestroyImmediate(outside);
  rt.Frames(3);
  EXPECT_TRUE(marker->Marked().empty());
  EXPECT_TRUE(marker->VisibleRings().empty());
  EXPECT_TRUE(marker->VisibleArrows().empty());
}

TEST_F(Marks, AFanWithTwoCollidersInHerVolumeIsMarkedOnce) {
  auto* fan = MakeFan(rig.Position());
  fan->AddComponent<Engine::SphereCollider>()->radius = 0.2f;
  rt.Frames(3);
  ASSERT_EQ(rig.star->nearCharacters.size(), 2u);
  EXPECT_EQ(marker->Marked().size(), 1u);
  EXPECT_EQ(marker->VisibleRings().size(), 1u);
}

TEST_F(Marks, WhenSheIsLostTheMarksStayOnWhoDidIt) {
  auto* fan = MakeFan(rig.Position());
  ASSERT_GT(SecondsUntil(
                rt, [&] { return !rig.star->isAlive; }, 12),
            0);
  // The level disables her, as it does on a loss.
  rig.star->SetEnabled(false);
  fan->transform()->SetPosition(rig.Position() + Vec3(0.2f, 0, 0));
  rt.Frames(5);
  EXPECT_TRUE(marker->IsMarked(Fan(fan)));
  EXPECT_EQ(marker->VisibleRings().size(), 1u);
}

TEST(StarFeedback, TheFlinchIsOnlyForThePictureAndDoesNotChangeHerLifeCountdown) {
  struct Run {
    float firstLoss = -1, secondLoss = -1;
  };
  // The same surrounding with and without the flinch costs her points at
  // the same moments; between frames she is always at her rest pose.
  const auto play = [](bool withFlinch) {
    Engine::Runtime rt;
    StarRig rig = MakeStarRig();
    StarFlinch* flinch = nullptr;
    if (withFlinch) flinch = rig.star->sceneObject()->AddComponent<StarFlinch>();
    EXPECT_GT(SecondsUntil(
                  rt, [&] { return rig.star->introFinished; }, 5),
              0);
    const Engine::Quat restRotation = rig.star->transform()->localRotation();
    const Vec3 restScale = rig.star->transform()->localScale();
    MakeFan(rig.Position());
    Run run;
    int lost = 0;
    rig.star->OnLifePointLost.Add(Korvane::Callback<int>::FromFunction([&](int left) {
      ++lost;
      EXPECT_EQ(left, rig.star->lifePoint);
    }));
    bool flinched = false;
    const float start = Engine::Time::time;
    while (lost < 2 && Engine::Time::time - start < 10) {
      rt.Frame();
      if (lost == 1 && run.firstLoss < 0) run.firstLoss = Engine::Time::time - start;
      if (lost == 2) run.secondLoss = Engine::Time::time - start;
      if (flinch && flinch->IsFlinching()) flinched = true;
      EXPECT_EQ(rig.star->transform()->localRotation(), restRotation);
      EXPECT_EQ(rig.star->transform()->localScale(), restScale);
    }
    EXPECT_EQ(flinched, withFlinch);
    return run;
  };
  const Run plain = play(false);
  const Run flinching = play(true);
  EXPECT_GT(plain.firstLoss, 0);
  EXPECT_FLOAT_EQ(flinching.firstLoss, plain.firstLoss);
  EXPECT_FLOAT_EQ(flinching.secondLoss, plain.secondLoss);
}

}  // namespace
