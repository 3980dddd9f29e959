// The star: life countdown with its grace period, stopping when surrounded,
// the walk phases with the car's arrival, and the ending after the finish.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "game/cosmetics/ScalingEffect.h"
#include "game/cosmetics/ShakingEffect.h"
#include "game/cosmetics/SpriteTextureIndexer.h"
#include "game/level/StarSpotlight.h"
#include "tests/game/level/StarRig.h"

using namespace GameTest;
using Engine::Vec3;

namespace {

// Records what the star asks of her emoji.
class RecordingIndexer : public SpriteTextureIndexer {
 public:
  // One recorded request, with the arguments in the order SetTextureIndex receives them.
  struct Call {
    int renderIndex;
    int index;
    EDisplaySettings setting;
  };
  // In call order, so back() is the latest request; tests clear it to look at a single frame.
  std::vector<Call> calls;
  // Does not call the base class, so a request is only noted down and the tests can compare plain
  // indices without a sprite or real textures.
  void SetTextureIndex(int renderIndex, int index, EDisplaySettings setting) override {
    calls.push_back({renderIndex, index, setting});
  }
};

// Each test gets a fresh runtime and an empty rig. A test fills the rig through MakeWaitingStar,
// or calls MakeStarRig itself when it wants to watch the ride or the walk in.
class Star : public ::testing::Test {
 protected:
  // The star waiting on her starting point, before the level starts.
  void MakeWaitingStar(StarRigOptions o = {}) {
    rig = MakeStarRig(o);
    // SecondsUntil gives 0 when the condition already holds and -1 on a timeout, so asking for
    // more than 0 also proves that the intro took at least one frame.
    ASSERT_GT(SecondsUntil(
                  rt, [&] { return rig.star->introFinished; }, 5),
              0);
  }
  Engine::Runtime rt;
  StarRig rig;
};

// With a fan always near, points go at about 2, 5 and 8 s: a 2 s countdown, then twice 1 s of
// grace followed by 2 s of countdown.
TEST_F(Star, ContinuousSurroundingCostsALifePointPerCountdownWithAGracePeriod) {
  MakeWaitingStar();
  ASSERT_EQ(rig.star->lifePoint, 3);
  MakeFan(rig.Position());
  const float lost = SecondsUntil(
      rt, [&] { return rig.star->lifePoint == 2; }, 10);
  EXPECT_NEAR(lost, 2.0f, 0.1f);
  // The countdown was refilled and stays frozen through the grace period
  // although she is still surrounded.
  EXPECT_FLOAT_EQ(rig.star->currentLifePointDuration, 2.0f);
  // Stops just short of the 1 s grace period, so the countdown must still be untouched.
  RunSeconds(rt, 0.9f);
  EXPECT_FLOAT_EQ(rig.star->currentLifePointDuration, 2.0f);
  EXPECT_EQ(rig.star->lifePoint, 2);
  // Then the next point costs a full countdown again: 1 s grace + 2 s.
  const float second = SecondsUntil(
      rt, [&] { return rig.star->lifePoint == 1; }, 10);
  // The 0.9 s already spent in the grace period belongs to this interval, so `second` itself comes
  // out near 2.1.
  EXPECT_NEAR(0.9f + second, 3.0f, 0.1f);
  const float dead = SecondsUntil(
      rt, [&] { return !rig.star->isAlive; }, 10);
  EXPECT_NEAR(lost + 0.9f + second + dead, 8.0f, 0.15f);
  EXPECT_EQ(rig.star->lifePoint, 0);
  EXPECT_TRUE(rig.animator->GetBool("isScared"));
}

// Being left alone restores the whole countdown at once; it does not climb back gradually and no
// life point is involved.
TEST_F(Star, OneFrameWithNobodyNearRefillsTheCountdown) {
  MakeWaitingStar();
  auto* fan = MakeFan(rig.Position());
  RunSeconds(rt, 1.5f);
  // 1.5 s of the 2 s countdown are used up, leaving about 0.5, so the later refill is clearly
  // visible.
  EXPECT_LT(rig.star->currentLifePointDuration, 0.6f);
  EXPECT_TRUE(rig.star->hasBeenSurroundedOnce);
  fan->transform()->SetPosition(farAway);
  ASSERT_GT(SecondsUntil(
                rt, [&] { return rig.star->nearCharacters.empty(); }, 1),
            0);
  // The wait ends as soon as the list is empty; this extra frame makes sure she has updated with
  // nobody near before the refill is checked.
  rt.Frame();
  EXPECT_FLOAT_EQ(rig.star->currentLifePointDuration, rig.star->lifePointDuration);
  EXPECT_FALSE(rig.animator->GetBool("isScared"));
  EXPECT_EQ(rig.star->lifePoint, 3);
}

// Walking depends on the fan count reaching stopWhenSurroundingCount, while fear and the countdown
// need just one fan. Case{2, 1, true} separates the two: she is scared and losing time, yet walks
// on.
TEST(StarTable, StopsOnlyWhenEnoughFansAreNearButIsScaredByOne) {
  struct Case {
    int stopWhenSurroundingCount;
    int fans;
    bool walks;
  };
  for (const Case c : {Case{1, 1, false}, Case{2, 1, true}, Case{2, 2, false}, Case{1, 0, true}}) {
    SCOPED_TRACE(testing::Message()
                 << "stop at " << c.stopWhenSurroundingCount << ", " << c.fans << " fans");
    Engine::Runtime local;
    StarRig r = MakeStarRig();
    r.star->stopWhenSurroundingCount = c.stopWhenSurroundingCount;
    ASSERT_GT(SecondsUntil(
                  local, [&] { return r.star->introFinished; }, 5),
              0);
    // The fans travel with her, so they stay inside her volume.
    for (int i = 0; i < c.fans; ++i)
      MakeFan(r.Position() + Vec3(0.3f * static_cast<float>(i), 0, 0), r.star->transform());
    local.Frames(3);  // a physics step finds them
    r.star->levelStarted = true;
    const Vec3 before = r.Position();
    RunSeconds(local, 1.0f);
    const float walked = Engine::Mathf::Distance(before, r.Position());
    if (c.walks)
      EXPECT_NEAR(walked, 5.0f, 0.2f);
    else
      EXPECT_LT(walked, 0.1f);
    EXPECT_EQ(static_cast<int>(r.star->nearCharacters.size()), c.fans);
    EXPECT_EQ(r.animator->GetBool("isScared"), c.fans > 0);
    // The second of running plus the three frames before it take slightly more than 1 s from the 2
    // s countdown. Without fans it stays full.
    const float expectedCountdown = c.fans > 0 ? 0.95f : 2.0f;
    EXPECT_NEAR(r.star->currentLifePointDuration, expectedCountdown, 0.05f);
  }
}

TEST_F(Star, WalkPhasesFromTheCarToTheFinishLine) {
  StarRigOptions o;
  o.carStart = Vec3(10, 0, -5);  // drives 10 units towards -x at 10 units per second
  // Built directly, because MakeWaitingStar would run past the ride and the walk in that are
  // measured here.
  rig = MakeStarRig(o);
  rt.Frame();
  // Riding: kept at the passenger exit.
  EXPECT_FALSE(rig.car->destinationReached);
  EXPECT_LT(Engine::Mathf::Distance(rig.Position(), rig.car->passengerExit->position()), 1e-4f);
  const float ride = SecondsUntil(
      rt, [&] { return rig.car->destinationReached; }, 3);
  EXPECT_NEAR(ride, 1.0f, 0.05f);
  // The arrival puts the exit exactly on the end point.
  EXPECT_LT(Engine::Mathf::Distance(rig.car->passengerExit->position(), Vec3(0, 0, -5)), 1e-4f);
  // Walking in: 5 units at 5 units per second, then waiting.
  const float walkIn = SecondsUntil(
      rt, [&] { return rig.star->introFinished; }, 3);
  EXPECT_NEAR(walkIn, 1.0f, 0.1f);
  EXPECT_TRUE(rig.animator->GetBool("StopWalking"));
  const Vec3 waiting = rig.Position();
  RunSeconds(rt, 1.0f);
  EXPECT_EQ(rig.Position(), waiting);
  // Arriving at her starting point ends the intro but does not count as reaching the finish.
  EXPECT_FALSE(rig.star->reachedPoint);
  // Walking to the finish line: 20 units.
  rig.star->levelStarted = true;
  const float walk = SecondsUntil(
      rt, [&] { return rig.star->reachedPoint; }, 6);
  // 20 units at 5 units per second.
  EXPECT_NEAR(walk, 4.0f, 0.1f);
  EXPECT_NEAR(Engine::Mathf::Distance(rig.star->moveDirection, Vec3(0, 0, 1)), 0, 1e-5f);
  EXPECT_TRUE(rig.star->isAlive);
}

// The default car arrives in its first frame, so nearly all the time measured is walking. The fan
// is her child and stays in her volume the whole way.
TEST_F(Star, FansDoNotStopHerWalkInButCostLife) {
  StarRigOptions o;
  o.startingPoint = Vec3(0, 0, 10);  // 15 units from the car: 3 s of walking in
  rig = MakeStarRig(o);
  rt.Frame();
  MakeFan(rig.Position(), rig.star->transform());
  const float walkIn = SecondsUntil(
      rt, [&] { return rig.star->introFinished; }, 5);
  EXPECT_NEAR(walkIn, 3.0f, 0.1f);
  // The first point goes after 2 s and the next would go at 5 s, so a 3 s walk costs exactly one.
  EXPECT_EQ(rig.star->lifePoint, 2);
}

TEST_F(Star, ACarDrivingTowardsGreaterXNeverArrives) {
  StarRigOptions o;
  o.carStart = Vec3(10, 0, -5);
  o.carYaw = 90;  // facing +x, away from its end point
  rig = MakeStarRig(o);
  RunSeconds(rt, 3);
  EXPECT_FALSE(rig.car->destinationReached);
  EXPECT_FALSE(rig.star->introFinished);
  // From x = 10, 3 s at 10 units per second ends at 40.
  EXPECT_NEAR(rig.car->transform()->position().x, 40, 0.5f);
  // She is still riding. 0.2 units is 0.02 s of driving, so a small lag behind the exit is
  // accepted.
  EXPECT_LT(Engine::Mathf::Distance(rig.Position(), rig.car->passengerExit->position()), 0.2f);
}

// With the whole gap vertical she makes no step, yet the 3 units of height still keep her from
// counting as arrived.
TEST_F(Star, ADestinationOnlyAboveHerIsNeverReached) {
  StarRigOptions o;
  o.finishLine = Vec3(0, 3, 0);  // straight above her starting point
  MakeWaitingStar(o);
  rig.star->levelStarted = true;
  RunSeconds(rt, 2);
  EXPECT_FALSE(rig.star->reachedPoint);
  EXPECT_EQ(rig.Position(), Vec3(0, 0, 0));
}

TEST_F(Star, TheFrameHerLifeRunsOutEndsHerWalkAndNoFinishIsReachedDead) {
  // On the finish line, surrounded, on her last point about to run out.
  StarRigOptions o;
  o.finishLine = o.startingPoint;
  MakeWaitingStar(o);
  MakeFan(rig.Position());
  // Gives physics time to register the fan. It is too short to cost a point, so no grace period
  // holds the countdown back afterwards.
  RunSeconds(rt, 0.1f);
  rig.star->lifePoint = 1;
  // Less than one frame is left, so losing her last point and standing on the finish line fall
  // into the same frame. Death has to win.
  rig.star->currentLifePointDuration = 0.001f;
  rig.star->levelStarted = true;
  rt.Frame();
  EXPECT_FALSE(rig.star->isAlive);
  EXPECT_FALSE(rig.star->reachedPoint);
  RunSeconds(rt, 1);
  EXPECT_FALSE(rig.star->reachedPoint);
}

TEST_F(Star, NoStepAfterTheFrameHerLifeRunsOut) {
  StarRigOptions o;
  // 20 s of walking, well beyond the 8 s her three points last, so she cannot finish first.
  o.finishLine = Vec3(0, 0, 100);
  MakeWaitingStar(o);
  MakeFan(rig.Position(), rig.star->transform());
  rig.star->stopWhenSurroundingCount = 5;  // she keeps walking while scared
  rig.star->levelStarted = true;
  ASSERT_GT(SecondsUntil(
                rt, [&] { return !rig.star->isAlive; }, 10),
            0);
  const Vec3 deadAt = rig.Position();
  // The fan stays near her after death, so an unchanged value shows that the countdown has stopped
  // too.
  const int lifeAtDeath = rig.star->lifePoint;
  RunSeconds(rt, 1);
  EXPECT_EQ(rig.Position(), deadAt);
  EXPECT_EQ(rig.star->lifePoint, lifeAtDeath);
}

TEST_F(Star, EndingWalksToTheFinalMarkThenTurnsOneWayUntilFacingIt) {
  StarRigOptions o;
  o.finishLine = Vec3(0, 0, 2);
  o.finalMark = Vec3(0, 0, 4);
  o.finalMarkYaw = -90;  // facing -x: a positive turn needs 270 degrees
  MakeWaitingStar(o);
  // 270 degrees at 90 degrees per second take 3 s; the short way round would be 90 degrees and
  // take only 1 s.
  rig.star->endRotationSpeed = 90;
  rig.star->levelStarted = true;
  ASSERT_GT(SecondsUntil(
                rt, [&] { return rig.star->reachedPoint; }, 3),
            0);
  ASSERT_GT(SecondsUntil(
                rt, [&] { return rig.animator->GetBool("LevelWon"); }, 2),
            0);
  EXPECT_TRUE(rig.star->endAnimPlaying);
  EXPECT_LT(Engine::Mathf::Distance(rig.Position(), rig.finalMark->position()), 0.21f);
  EXPECT_TRUE(rig.animator->GetBool("StopWalking"));
  const float turn = SecondsUntil(
      rt,
      [&] {
        // This angle has no sign: it starts at 90, grows to 180 and then shrinks, so the limit is
        // met only at the end of the long turn.
        return Engine::Mathf::Angle(rig.star->transform()->forward(), rig.finalMark->forward()) <=
               3.0f;
      },
      5);
  EXPECT_NEAR(turn, 3.0f, 0.1f);
  const Vec3 facing = rig.star->transform()->forward();
  RunSeconds(rt, 0.5f);
  // Exact equality on purpose: once she faces the mark she must not creep on or start another
  // round.
  EXPECT_EQ(rig.star->transform()->forward(), facing);
  // The life logic is off after the finish.
  EXPECT_EQ(rig.star->lifePoint, 3);
}

// endRotationSpeed keeps its default here. The mark faces the opposite way, yet her rotation must
// stay as it is while the ending goes on playing.
TEST_F(Star, EndingWithoutTurningSpeedKeepsRunning) {
  StarRigOptions o;
  o.finishLine = Vec3(0, 0, 1);
  o.finalMark = Vec3(0, 0, 1);
  o.finalMarkYaw = 180;
  MakeWaitingStar(o);
  rig.star->levelStarted = true;
  ASSERT_GT(SecondsUntil(
                rt, [&] { return rig.animator->GetBool("LevelWon"); }, 3),
            0);
  const Engine::Quat rotation = rig.star->transform()->rotation();
  RunSeconds(rt, 2);
  EXPECT_EQ(rig.star->transform()->rotation(), rotation);
  EXPECT_TRUE(rig.star->endAnimPlaying);
}

// While she is afraid the index rises as life falls, 1 at three points and 2 at two. Once free
// again, disableDefaultStateEmoji decides between keeping the life index and showing 0, and
// alwaysDisplayEmoji decides whether display is forced.
TEST(StarTable, EmojiShowsHerLifeLevelWithinTheTextures) {
  struct Case {
    int textures;
    bool disableDefaultStateEmoji;
    bool alwaysDisplayEmoji;
    std::vector<int> afraidIndices;  // full life, then after each lost point
    int happyIndexAfterOneLoss;
    SpriteTextureIndexer::EDisplaySettings happySetting;
  };
  const Case cases[] = {
      {4, true, true, {1, 2, 3}, 2, SpriteTextureIndexer::eForceDisplay},
      {3, true, false, {1, 2, 3}, 2, SpriteTextureIndexer::eDisplayOnlyIfChanged},
      {2, false, true, {1, 2, 2}, 0, SpriteTextureIndexer::eForceDisplay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.textures << " textures");
    Engine::Runtime local;
    StarRig r = MakeStarRig();
    auto* emoji = Engine::SceneObject::Create("Emoji")->AddComponent<RecordingIndexer>();
    emoji->textures.resize(static_cast<std::size_t>(c.textures));
    // Set before the first frame, so that requests made during the intro would be recorded as
    // well.
    r.star->feedbackTexture = emoji;
    r.star->disableDefaultStateEmoji = c.disableDefaultStateEmoji;
    r.star->alwaysDisplayEmoji = c.alwaysDisplayEmoji;
    ASSERT_GT(SecondsUntil(
                  local, [&] { return r.star->introFinished; }, 5),
              0);
    // Free and never surrounded: nothing is shown.
    EXPECT_TRUE(emoji->calls.empty());
    auto* fan = MakeFan(r.Position());
    ASSERT_GT(SecondsUntil(
                  local, [&] { return r.star->hasBeenSurroundedOnce; }, 1),
              0);
    std::vector<int> afraid;
    for (int life = 3; life >= 1; --life) {
      // In the first round she already has three points and the wait returns 0, so the bound is
      // below zero and only the -1 of a timeout fails. The 4 s cover 1 s of grace and a full 2 s
      // countdown.
      ASSERT_GT(SecondsUntil(
                    local, [&] { return r.star->lifePoint == life; }, 4),
                -0.5f);
      // Drops older requests, so the last one left comes from the frame that follows.
      emoji->calls.clear();
      local.Frame();
      ASSERT_FALSE(emoji->calls.empty());
      afraid.push_back(emoji->calls.back().index);
      EXPECT_EQ(emoji->calls.back().setting, SpriteTextureIndexer::eForceDisplay);
      EXPECT_EQ(emoji->calls.back().renderIndex, 0);
      if (life == 2) {
        fan->transform()->SetPosition(farAway);
        ASSERT_GT(SecondsUntil(
                      local, [&] { return r.star->nearCharacters.empty(); }, 1),
                  0);
        emoji->calls.clear();
        local.Frame();
        ASSERT_FALSE(emoji->calls.empty());
        EXPECT_EQ(emoji->calls.back().index, c.happyIndexAfterOneLoss);
        EXPECT_EQ(emoji->calls.back().setting, c.happySetting);
        // The fan has to come back, or she would never lose the point the next round waits for.
        fan->transform()->SetPosition(r.Position());
      }
    }
    EXPECT_EQ(afraid, c.afraidIndices);
  }
}

TEST_F(Star, EffectsFollowTheCountdown) {
  MakeWaitingStar();
  auto* shake = Engine::SceneObject::Create("Shake")->AddComponent<ShakingEffect>();
  auto* swell = Engine::SceneObject::Create("Swell")->AddComponent<ScalingEffect>();
  rig.star->shakingEffect = shake;
  rig.star->scalingEffect = swell;
  rt.Frame();
  // A full countdown gives no effect: 1 - 2/2 = 0.
  EXPECT_EQ(shake->shakingEffectMagnitude, 0);
  EXPECT_EQ(swell->scalingMagnitude, 0);
  MakeFan(rig.Position());
  RunSeconds(rt, 1.0f);
  // The share of the countdown already used. After 1 s of 2 s it is about 0.5, and both effects
  // get the same share.
  const float expected = 1 - rig.star->currentLifePointDuration / rig.star->lifePointDuration;
  EXPECT_NEAR(shake->shakingEffectMagnitude, expected, 1e-5f);
  EXPECT_NEAR(swell->scalingMagnitude, 0.5f, 0.05f);
}

TEST(StarTable, WalkingTriggerFollowsTheChosenStyle) {
  struct Case {
    int style;
    const char* trigger;
  };
  // 7 stands for a value outside the listed styles and must fall back to "Idle".
  for (const Case c : {Case{0, "WalkingStrut"}, Case{1, "WalkingStylish"}, Case{2, "WalkingRunway"},
                       Case{7, "Idle"}}) {
    Engine::Runtime local;
    StarRig r = MakeStarRig();
    r.star->starWalkAnim = static_cast<StarController::e_startAnimTriggers>(c.style);
    local.Frame();
    EXPECT_EQ(r.star->animTriggerString, c.trigger);
  }
}

TEST_F(Star, SpotlightLightsUpOnceTheCarHasArrived) {
  StarRigOptions o;
  // A ride of 1 s leaves time to see the light off; the default car would arrive in the first
  // frame.
  o.carStart = Vec3(10, 0, -5);
  rig = MakeStarRig(o);
  auto* lightObject = Engine::SceneObject::Create("Spot");
  auto* light = lightObject->AddComponent<Engine::Light>();
  light->type = Engine::LightType::Spot;
  auto* spot = lightObject->AddComponent<StarSpotlight>();
  spot->spotlight = light;
  spot->offset = 6;
  rt.Frame();
  EXPECT_EQ(light->intensity, 0);
  EXPECT_LT(
      Engine::Mathf::Distance(lightObject->transform()->position(), rig.Position() + Vec3(0, 6, 0)),
      1e-4f);
  ASSERT_GT(SecondsUntil(
                rt, [&] { return rig.car->destinationReached; }, 3),
            0);
  rt.Frame();
  EXPECT_EQ(light->intensity, 4);
  // She is walking in by now and covers about 2.5 units, so the light has to move along to stay 6
  // units above her.
  RunSeconds(rt, 0.5f);
  EXPECT_LT(
      Engine::Mathf::Distance(lightObject->transform()->position(), rig.Position() + Vec3(0, 6, 0)),
      1e-4f);
}

TEST(StarWithoutCar, StartsOnFootAndSaysSo) {
  Engine::Runtime rt;
  // Has to exist before the first frame, since the message is logged while that frame runs.
  Engine::LogCapture cap;
  StarRig rig = MakeStarRig();
  // Cleared before any frame has run. MakeStarRig has already put her at the car's start, about
  // 5.1 units from her starting point, so walking there takes about 1 s of the 3 s allowed.
  rig.star->carController = nullptr;
  rt.Frame();
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "StarController has no carController"));
  EXPECT_GT(SecondsUntil(
                rt, [&] { return rig.star->introFinished; }, 3),
            0);
}

}  // namespace
