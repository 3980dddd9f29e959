// Power-ups: picked up by the right colliders once, biceps gained one per
// timePerBicep with longer arms, held and taken back in timer mode, kept in
// pusher mode; the appearance sequences that queue on the arms; the sweat drops.
#include "engine/physics/BoxCollider.h"
#include "game/bodyguard/PowerUp.h"
#include "tests/game/bodyguard/BodyguardRig.h"

namespace bodyguard_test {
namespace {

class PowerUps : public BodyguardRig {
 protected:
  PowerUp* Place(Vec3 at, PowerUp::e_pickUpMode pick, PowerUp::e_powerUpMode mode, int nb,
                 float duration) {
    SceneObject* o = SceneObject::Create("PowerUp");
    o->transform()->SetPosition(at);
    auto* box = o->AddComponent<Engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {0.6f, 2, 0.6f};
    auto* p = o->AddComponent<PowerUp>();
    p->pickUpMode = pick;
    p->powerUpMode = mode;
    p->nbBiceps = nb;
    p->powerUpDuration = duration;
    powerUp = o;
    return p;
  }
  // Walks forward until the power-up is gone or he is past it.
  bool WalkThrough() {
    Hold(0, 1);
    const bool taken = rt.RunUntil([&] { return !powerUp; }, 120);
    Release();
    return taken;
  }
  int FramesUntil(const std::function<bool()>& pred, int max = 600) {
    for (int i = 0; i < max; ++i) {
      if (pred()) return i;
      rt.Frame();
    }
    return -1;
  }
  Engine::Ref<SceneObject> powerUp;
};

TEST_F(PowerUps, WhichCollidersCollectIt) {
  const struct {
    const char* name;
    float x;  // 0: in the body's path; 2: only an arm passes through it
    PowerUp::e_pickUpMode mode;
    bool taken;
  } cases[] = {
      {"body, arms mode", 0, PowerUp::armsPickUp, true},
      {"body, body mode", 0, PowerUp::bodyPickUp, true},
      {"arm, arms mode", 2, PowerUp::armsPickUp, true},
      {"arm, body mode", 2, PowerUp::bodyPickUp, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Place({c.x, 1, 9}, c.mode, PowerUp::pusher, 1, 0);
    EXPECT_EQ(WalkThrough(), c.taken);
    rt.Frames(30);
    EXPECT_EQ(bg->leftBiceps.size(), c.taken ? 2u : 1u);  // applied once, not once per collider
    EXPECT_NEAR(bg->armColliders[0].StretchValue(), c.taken ? bg->armIncrease : 0, 1e-5f);
    Engine::DestroyImmediate(body);
    Engine::DestroyImmediate(powerUp.Get());
  }
}

TEST_F(PowerUps, TimerModeGainsHoldsAndTakesBack) {
  rt.Frame();
  bg->StartRoutine(bg->ArmsCountdown(1.0f, 2, true));
  // Gained one per timePerBicep (0.1 s), each lengthening the arms.
  const int first = FramesUntil([&] { return bg->armColliders[0].StretchValue() > 0; });
  const int second =
      FramesUntil([&] { return bg->armColliders[0].StretchValue() > bg->armIncrease + 1e-4f; });
  EXPECT_NEAR(first, 6, 1);
  EXPECT_NEAR(second, 7, 1);
  rt.Frames(20);
  EXPECT_EQ(bg->leftBiceps.size(), 3u);
  EXPECT_EQ(bg->rightBiceps.size(), 3u);
  EXPECT_NEAR(bg->armColliders[1].StretchValue(), 1.4f, 1e-5f);
  rt.Frames(30);  // still within the hold
  EXPECT_EQ(bg->leftBiceps.size(), 3u);
  const int lost = FramesUntil([&] { return bg->leftBiceps.size() < 3; });
  // Two gains of 7 frames, one second held, 7 frames to the first loss.
  EXPECT_NEAR(first + second + 20 + 30 + lost, 7 + 7 + 60 + 7, 3);
  EXPECT_NEAR(bg->armColliders[0].StretchValue(), 1.4f - 0.8f, 1e-5f);
  rt.Frames(10);
  EXPECT_EQ(bg->leftBiceps.size(), 1u);
  EXPECT_NEAR(bg->armColliders[0].StretchValue(), 1.4f - 1.6f, 1e-5f);
  EXPECT_TRUE(leftHand->activeSelf());
  EXPECT_TRUE(rightHand->activeSelf());
}

TEST_F(PowerUps, PusherModeKeepsTheBicepsUntilStrainBurstsThem) {
  rt.Frame();
  bg->StartRoutine(bg->ArmsCountdown(0.1f, 1, false));
  rt.Frames(300);
  EXPECT_EQ(bg->leftBiceps.size(), 2u);
  bg->totalStrain = 1000;
  bg->StrainStep(true);
  EXPECT_EQ(bg->leftBiceps.size(), 1u);
}

TEST_F(PowerUps, APowerUpTakenBeforeStartUpAppliesOnceHeStarts) {
  bg->SetEnabled(false);  // as the level keeps him before it starts
  bg->StartRoutine(bg->ArmsCountdown(0, 1, false));
  rt.Frames(30);
  EXPECT_TRUE(bg->leftBiceps.empty());
  bg->SetEnabled(true);
  rt.Frames(30);
  EXPECT_EQ(bg->leftBiceps.size(), 2u);
  EXPECT_NEAR(bg->armColliders[0].StretchValue(), bg->armIncrease, 1e-5f);
}

TEST_F(PowerUps, NewBicepsTakeOverTheHandAtTheAnchor) {
  rt.Frame();
  bg->SpawnBiceps();
  ASSERT_EQ(bg->rightBiceps.size(), 2u);
  auto* first = rightBicep->GetComponent<BodyguardBicep>();
  auto* second = Outer(false);
  EXPECT_FALSE(first->hand->activeSelf());
  EXPECT_TRUE(second->hand->activeSelf());
  ExpectVec(second->transform()->position(), first->bicepAnchor->position());
  EXPECT_EQ(second->transform()->parent(), rightArm->transform());
  ExpectVec(second->transform()->localScale(), {1, 1, 1});
}

TEST_F(PowerUps, AppearanceSequencesQueueAndMayStartEarly) {
  const struct {
    const char* name;
    bool asSoonAsPossible;
    int framesToSecondSpawn;
  } cases[] = {
      // Release after 0.6 s (1.5 x 0.4), then 4 waves of 0.2 s: about 1.4 s.
      {"released early", true, 85},
      // The first sequence runs its full 1.0 s first: about 1.8 s.
      {"held to the end", false, 109},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    bg->animationMinimalDelay = 0;
    bg->timePerBicep = 0.4f;
    bg->playAnimationAsSoonAsPossible = c.asSoonAsPossible;
    rt.Frame();
    bg->SpawnBiceps();
    bg->SpawnBiceps();  // three pairs: the first wave lasts 0.6 s
    bg->StartRoutine(bg->ArmsScaleAnimation(0.4f, 2, 3));
    bg->StartRoutine(bg->ArmsScaleAnimation(0.4f, 2, 3));
    EXPECT_TRUE(bg->playingArmAnimation);
    const int frames = FramesUntil([&] { return bg->leftBiceps.size() == 5; });
    EXPECT_NEAR(frames, c.framesToSecondSpawn, 3);
    rt.Frames(60);
    EXPECT_FALSE(bg->playingArmAnimation);
    Engine::DestroyImmediate(body);
  }
}

TEST_F(PowerUps, TheAppearanceFollowsTheCurveAndEndsAtRest) {
  rt.Frame();
  bg->SpawnBiceps();
  bg->timePerBicep = 0.5f;
  bg->StartRoutine(
      bg->PlayBicepsAnimation(bg->rightBiceps.back(), bg->leftBiceps.back(), 0.5f, 2, 3));
  rt.Frames(14);  // 14 frames into 0.5 s along a straight curve
  const float c = 14 / 30.0f;
  auto* l = Outer(true);
  EXPECT_NEAR(l->bicepMeshRender->material()->GetFloat("_ColorApparition"), 1 - c, 1e-4f);
  ExpectVec(GraphicScale(true), {1 + c, 1, 1 + 2 * c});
  ExpectVec(GraphicScale(false), {-(1 + c), 1, 1 + 2 * c});
  rt.Frames(30);
  ExpectVec(GraphicScale(true), {1, 1, 1});
  ExpectVec(GraphicScale(false), {-1, 1, 1});
  EXPECT_FLOAT_EQ(l->bicepMeshRender->material()->GetFloat("_ColorApparition"), 1);
}

TEST_F(PowerUps, SweatDropsShowTheStrainLevel) {
  rt.Frame();
  const struct {
    float threshold, level;
    std::vector<bool> shown;
  } cases[] = {
      {1, 4, {true, true, false}},   // thresholds 1, 3, 5
      {1, 3, {true, false, false}},  // strictly above
      {1, 100, {true, true, true}},   {1, 0, {false, false, false}},
      {0, -1, {false, false, false}},  // -1 hides everything
  };
  for (const auto& c : cases) {
    sweatUI->sweatThreshold = c.threshold;
    sweatUI->ActivateSweat(c.level);
    std::vector<bool> shown;
    for (const auto& drop : sweatUI->sweatSprites) shown.push_back(drop->activeSelf());
    EXPECT_EQ(shown, c.shown) << "threshold " << c.threshold << " level " << c.level;
  }
}

}  // namespace
}  // namespace bodyguard_test
