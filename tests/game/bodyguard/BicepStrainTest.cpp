// Strain on the outermost biceps: swelling and reddening, the burst that
// takes a pair away and shortens the arms, the first biceps that never go,
// and the deflation that drains the strain once the pushing stops.
#include "tests/game/bodyguard/BodyguardRig.h"

namespace bodyguard_test {
namespace {

class Strain : public BodyguardRig {
 protected:
  // Started, with `extra` biceps added to each arm; the strain step is driven by hand.
  void Begin(int extra) {
    rt.Frame();
    for (int i = 0; i < extra; ++i) bg->SpawnBiceps();
    rt.Frame();
  }
  // One frame of pushing with close contact at this strain per second.
  void Push(float strainPerSecond) {
    bg->totalStrain = strainPerSecond;
    rt.Frame();
    bg->StrainStep(true);
  }
  void Ease() {
    rt.Frame();
    bg->StrainStep(false);
  }
  Engine::Color Tint(bool left) {
    return Outer(left)->bicepMeshRender->material()->GetColor("_ColorTint");
  }
  // Burst effects on screen (the templates under the biceps stay hidden).
  static int Bursts() {
    return static_cast<int>(SceneObject::FindGameObjectsWithTag("Pop").size());
  }
};

TEST_F(Strain, OnlyTheFirstBicepsDoNotSwellButTheSweatShows) {
  Begin(0);
  for (int i = 0; i < 30; ++i) Push(4);
  EXPECT_FLOAT_EQ(bg->currentStrain, 0);
  ExpectVec(GraphicScale(true), {1, 1, 1});
  ExpectVec(GraphicScale(false), {-1, 1, 1});
  EXPECT_EQ(bg->leftBiceps.size(), 1u);
  EXPECT_TRUE(sweatUI->sweatSprites[0]->activeSelf());
  EXPECT_TRUE(sweatUI->sweatSprites[1]->activeSelf());
  EXPECT_FALSE(sweatUI->sweatSprites[2]->activeSelf());
}

TEST_F(Strain, TheOutermostPairSwellsAndReddensWithTheStrain) {
  Begin(1);
  const float dt = 1.0f / 60;
  Push(300);  // 5 of the 10 one bicep stands
  EXPECT_NEAR(bg->currentStrain, 300 * dt, 1e-3f);
  EXPECT_TRUE(Outer(true)->inflating);
  EXPECT_TRUE(Outer(false)->inflating);
  ExpectVec(GraphicScale(true), {1.5f, 1, 2});
  ExpectVec(GraphicScale(false), {-1.5f, 1, 2});
  const Engine::Color half =
      Engine::Mathf::Lerp(Engine::Color(1, 1, 1, 0), Engine::Color::Red(), 0.5f);
  for (bool left : {true, false}) {
    const Engine::Color tint = Tint(left);
    EXPECT_NEAR(tint.g, half.g, 1e-5f);
    EXPECT_NEAR(tint.a, half.a, 1e-5f);
  }
  // The inner biceps are left alone.
  ExpectVec(
      bg->leftBiceps[0]->GetComponent<BodyguardBicep>()->bicepGraphic->transform()->localScale(),
      {1, 1, 1});
}

TEST_F(Strain, StrainAbovePowerBurstsTheOutermostPair) {
  const struct {
    const char* name;
    int extra;
    bool firstHandsShown;
  } cases[] = {{"two biceps per arm", 1, true}, {"three biceps per arm", 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Begin(c.extra);
    leftHand->SetActive(false);
    rightHand->SetActive(false);
    const float handX = leftArm->transform()->GetChild(0)->position().x;
    const std::size_t count = bg->leftBiceps.size();
    Push(10 * 60 - 1);  // just under the power
    EXPECT_EQ(bg->leftBiceps.size(), count);
    Push(2 * 60);  // just above it
    EXPECT_FLOAT_EQ(bg->currentStrain, 0);
    EXPECT_EQ(bg->leftBiceps.size(), count - 1);
    EXPECT_EQ(bg->rightBiceps.size(), count - 1);
    EXPECT_NEAR(leftArm->transform()->GetChild(0)->position().x, handX + 2 * bg->armIncrease / 2.8f,
                1e-4f);
    EXPECT_NEAR(bg->armColliders[0].StretchValue(), -bg->armIncrease, 1e-5f);
    EXPECT_EQ(Bursts(), 2);
    EXPECT_EQ(leftHand->activeSelf(), c.firstHandsShown);
    EXPECT_EQ(rightHand->activeSelf(), c.firstHandsShown);
    if (!c.firstHandsShown) {
      EXPECT_TRUE(Outer(true)->hand->activeSelf());
    }
    rt.Frames(130);  // the burst effects last 2 seconds
    EXPECT_EQ(Bursts(), 0);
  }
}

TEST_F(Strain, WithOneBicepPerArmNothingBursts) {
  Begin(0);
  for (int i = 0; i < 10; ++i) Push(10000);
  EXPECT_EQ(bg->leftBiceps.size(), 1u);
  EXPECT_FLOAT_EQ(bg->armColliders[0].StretchValue(), 0);
  EXPECT_TRUE(leftBicep->IsAlive());
}

TEST_F(Strain, EndOfContactDeflatesAndDrainsTheStrain) {
  Begin(1);
  Engine::LogCapture cap;
  Push(360);  // strain 6: scale 1.6
  ASSERT_NEAR(bg->currentStrain, 6, 1e-3f);
  Ease();
  EXPECT_FALSE(Outer(true)->inflating);
  EXPECT_FALSE(Outer(false)->inflating);
  // Left back at rest after 0.5 s, right after 1 s; both drain while they run.
  int frames = 0;
  while (GraphicScale(true) != Vec3(1, 1, 1) && frames < 100) {
    rt.Frame();
    ++frames;
  }
  EXPECT_NEAR(frames, 30, 2);
  EXPECT_NEAR(bg->currentStrain, 6 - 4 * frames / 60.0f, 0.1f);
  EXPECT_NE(GraphicScale(false), Vec3(-1, 1, 1));
  rt.Frames(40);
  ExpectVec(GraphicScale(false), {-1, 1, 1});
  // 30 frames of both draining, 30 more of the right one alone.
  EXPECT_NEAR(bg->currentStrain, 6 - 30 * 4 / 60.0f - 30 * 2 / 60.0f, 0.05f);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Info, "Deflating"));
}

TEST_F(Strain, ZeroPowerPerBicepBurstsAtTheFirstStrain) {
  bg->powerPerBicep = 0;
  Begin(1);
  Push(1);
  EXPECT_EQ(bg->leftBiceps.size(), 1u);
  ExpectVec(GraphicScale(true), {1, 1, 1});
}

TEST_F(Strain, TheFrameRoutinePushesFansIntoTheBiceps) {
  bg->pushResistance = true;
  Begin(1);
  AddFan({0, 0, 5.8f}, 120);
  rt.Frames(3);
  EXPECT_TRUE(bg->closeContact);
  EXPECT_GT(bg->currentStrain, 0);
  EXPECT_GT(GraphicScale(true).x, 1);
}

}  // namespace
}  // namespace bodyguard_test
