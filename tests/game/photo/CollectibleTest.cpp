/*
 * Checks how a pickup behaves when it is touched, collected, restored or destroyed, and also
 * covers a particle scaler, a counter label and a body driven by the keyboard. The pickup tests
 * share a fixture that builds the object tree, counts collected events and holds the runtime whose
 * frames drive physics and disposal. A test calls the component directly to see an immediate
 * effect and steps frames to see a delayed one. Make has to run before a test uses the object
 * pointers, which are null until then.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Text.h"
#include "game/photo/Collectible.h"
#include "game/photo/CollectibleCounter.h"
#include "game/photo/ParticleScaler.h"
#include "game/photo/PlayerController.h"

namespace {

using Engine::SceneObject;

// GoogleTest builds a new fixture for each test and each parameter, so the pointers start null and
// the event count starts at zero every time.
class Pickup : public ::testing::Test {
 protected:
  // A collectible with its mesh and shadow; sounds and burst on request. The
  // collectible is added last, as a scene file's settings are in place when it wakes.
  Collectible* Make(int sounds, bool burst, bool shadowActive = true) {
    // The root comes first because Child attaches every new object to it.
    root = SceneObject::Create("Coin");
    mesh = Child("Mesh");
    shadow = Child("Shadow");
    shadow->SetActive(shadowActive);
    // With sounds = 2 the children are Sound0 and Sound1. The vector keeps that order, so an index
    // identifies a source throughout a test.
    for (int i = 0; i < sounds; ++i)
      soundSources.push_back(
          Child("Sound" + std::to_string(i))->AddComponent<Engine::AudioSource>());
    if (burst) {
      SceneObject* b = Child("Burst");
      effect = b->AddComponent<Engine::ParticleSystem>();
      // The burst must start through the collectible and end by itself. Emission stops after 0.5 s
      // and the last particle lives 0.2 s more, so it is over after about 0.7 s.
      effect->playOnAwake = false;
      effect->looping = false;
      effect->duration = 0.5f;
      effect->startLifetime = 0.2f;
    }
    // The settings have to be in place before the collectible wakes, as a file's are.
    root->SetActive(false);
    auto* c = root->AddComponent<Collectible>();
    c->MeshObject = mesh;
    c->ShadowObject = shadow;
    for (auto* s : soundSources) c->PickupSounds.emplace_back(s);
    if (effect) c->PickupEffect = effect;
    root->SetActive(true);
    // The listener stays attached for the whole test, so collections after a Restore are counted
    // as well. It also checks that the event carries the collectible's own object.
    c->OnCollected.AddListener([this](SceneObject* o) {
      ++collectedEvents;
      EXPECT_EQ(o, root);
    });
    return c;
  }

  SceneObject* Child(const std::string& name) {
    SceneObject* o = SceneObject::Create(name);
    o->transform()->SetParent(root->transform(), false);
    return o;
  }

  // Returns a bare tagged object. Each test adds the collider or body that its kind of contact
  // needs.
  SceneObject* Toucher(const std::string& tag) {
    SceneObject* o = SceneObject::Create("Toucher");
    o->tag = tag;
    return o;
  }

  Engine::Runtime rt;
  // These plain pointers do not own anything; the fixture never deletes the objects.
  SceneObject* root = nullptr;
  SceneObject* mesh = nullptr;
  SceneObject* shadow = nullptr;
  std::vector<Engine::AudioSource*> soundSources;
  Engine::ParticleSystem* effect = nullptr;
  int collectedEvents = 0;
};

TEST_F(Pickup, WakingHidesTheBurstAndTheSounds) {
  Make(2, true);
  EXPECT_FALSE(effect->sceneObject()->activeSelf());
  for (auto* s : soundSources) EXPECT_FALSE(s->sceneObject()->activeSelf());
  // Starting from 30 gives the check below its meaning: the 60 can only come from the frame just
  // run.
  Engine::Application::targetFrameRate = 30;
  rt.Frame();
  EXPECT_EQ(Engine::Application::targetFrameRate, 60);
}

// One row of the contact table. An empty tag list accepts any toucher, and expectedEvents is 0 or
// 1 although each case makes two contacts.
struct ContactCase {
  const char* name;
  std::vector<std::string> tags;
  std::string toucherTag;
  bool ignore;
  int expectedEvents;
};

class PickupContact : public Pickup, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(PickupContact, CollectsOnceForAMatchingToucher) {
  const ContactCase& c = GetParam();
  Collectible* coin = Make(0, false);
  coin->CollideWithTags = c.tags;
  coin->IgnoreCollisions = c.ignore;
  SceneObject* toucher = Toucher(c.toucherTag);
  // The collider only serves as the argument of the direct calls below. No frame runs here, so the
  // physics takes no part in the result.
  auto* collider = toucher->AddComponent<Engine::BoxCollider>();
  coin->OnTriggerEnter(collider);
  // The second contact checks that a collected coin ignores further touches; without that rule the
  // matching cases would count 2.
  coin->OnTriggerEnter(collider);
  EXPECT_EQ(collectedEvents, c.expectedEvents);
  // The flag and the mesh follow from the event count: one event means collected and hidden, none
  // means untouched and still visible.
  EXPECT_EQ(coin->bCollected, c.expectedEvents > 0);
  EXPECT_EQ(mesh->activeSelf(), c.expectedEvents == 0);
}

// The generator at the end turns each name into a test name suffix, so names must be unique and
// hold only letters, digits or underscores. The twoMatchingTags row lists Player twice and still
// expects one event, so a duplicate tag must not collect twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickupContact,
    ::testing::Values(ContactCase{"noTagsAnything", {}, "Enemy", false, 1},
                      ContactCase{"matchingTag", {"Player"}, "Player", false, 1},
                      ContactCase{"otherTag", {"Player"}, "Enemy", false, 0},
                      ContactCase{"twoMatchingTags", {"Player", "Player"}, "Player", false, 1},
                      ContactCase{"oneOfSeveral", {"Enemy", "Player"}, "Player", false, 1},
                      ContactCase{"ignoresCollisions", {}, "Player", true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pickup, ATouchThroughThePhysicsCollectsOnce) {
  Collectible* coin = Make(0, false);
  auto* trigger = root->AddComponent<Engine::BoxCollider>();
  trigger->isTrigger = true;
  SceneObject* toucher = Toucher("Player");
  // Starts five units away, clear of the coin, so the first frames show that nothing is collected
  // without an overlap.
  toucher->transform()->SetPosition({0, 0, 5});
  // A kinematic body is not moved by forces or gravity, so the toucher changes place only through
  // SetPosition.
  toucher->AddComponent<Engine::Rigidbody>()->isKinematic = true;
  toucher->AddComponent<Engine::BoxCollider>();
  coin->CollideWithTags = {"Player"};
  rt.Frames(3);
  EXPECT_EQ(collectedEvents, 0);
  toucher->transform()->SetPosition({0, 0, 0});
  // The boxes now overlap for three frames, yet only one event may arrive.
  rt.Frames(3);
  EXPECT_EQ(collectedEvents, 1);
}

TEST_F(Pickup, OneSoundAlwaysPlays) {
  Collectible* coin = Make(1, false);
  // The sound is picked at random, so one pass could succeed by luck. Twenty passes check that a
  // list of one always yields index 0.
  for (int i = 0; i < 20; ++i) {
    coin->Collect();
    EXPECT_TRUE(soundSources[0]->sceneObject()->activeSelf());
    // Switched off by hand, so that the next pass sees a new activation and not one left over from
    // this pass.
    soundSources[0]->sceneObject()->SetActive(false);
    coin->Restore();
  }
}

TEST_F(Pickup, OneOfThreeSoundsIsChosenEvenly) {
  Collectible* coin = Make(3, false);
  std::array<int, 3> chosen{};
  const int trials = 3000;
  // Each round collects, finds the one active source, clears it and restores the coin, so the
  // rounds do not influence each other.
  for (int i = 0; i < trials; ++i) {
    coin->Collect();
    int active = 0;
    for (int s = 0; s < 3; ++s)
      if (soundSources[s]->sceneObject()->activeSelf()) {
        ++chosen[s];
        ++active;
        soundSources[s]->sceneObject()->SetActive(false);
      }
    // Exactly one sound per collection. A fatal check ends the loop at the first bad round instead
    // of repeating the failure thousands of times.
    ASSERT_EQ(active, 1);
    coin->Restore();
  }
  // An even choice gives about 1000 per sound, and 3000 / 20 allows 150 either way. The standard
  // deviation is about 26, so a fair draw practically never falls outside.
  for (int s = 0; s < 3; ++s) EXPECT_NEAR(chosen[s], trials / 3, trials / 20) << "sound " << s;
}

TEST_F(Pickup, WithoutBurstAndSoundsDisposesOnTheNextFrame) {
  Collectible* coin = Make(0, false);
  rt.Frame();
  coin->Collect();
  // Collect leaves the object active even with nothing to wait for; the next frame switches it
  // off.
  EXPECT_TRUE(root->activeSelf());
  rt.Frame();
  EXPECT_FALSE(root->activeSelf());
}

TEST_F(Pickup, WaitsForTheBurstBeforeDisposing) {
  Collectible* coin = Make(0, true);
  rt.Frame();
  coin->Collect();
  EXPECT_TRUE(effect->sceneObject()->activeSelf());
  EXPECT_TRUE(effect->isPlaying());
  // Five frames lie well inside the 0.5 s of emission, so the object must still be there. The 120
  // frames after that outlast the whole burst.
  rt.Frames(5);
  EXPECT_TRUE(root->activeSelf());
  rt.Frames(120);
  EXPECT_FALSE(root->activeSelf());
  // activeSelf ignores the parent, so this shows that the burst object was itself switched off,
  // not merely hidden along with the root.
  EXPECT_FALSE(effect->sceneObject()->activeSelf());
}

TEST_F(Pickup, SwitchedOffEffectsAreSkipped) {
  Collectible* coin = Make(2, true);
  // Both switches are changed after waking and must still take effect, because they are consulted
  // when the coin is collected. The event is raised regardless.
  coin->PlaySounds = false;
  coin->PlayParticles = false;
  coin->Collect();
  EXPECT_FALSE(effect->sceneObject()->activeSelf());
  for (auto* s : soundSources) EXPECT_FALSE(s->sceneObject()->activeSelf());
  EXPECT_EQ(collectedEvents, 1);
}

TEST_F(Pickup, DestroyedOnCollectedRaisesOnDestroyed) {
  Collectible* coin = Make(0, false);
  coin->DestroyOnCollected = true;
  int destroyedEvents = 0;
  coin->OnDestroyed.AddListener([&](SceneObject* o) {
    ++destroyedEvents;
    EXPECT_EQ(o, root);
  });
  // The component is gone after the next frames, so coin must not be used then. The Ref can still
  // be asked whether its target was destroyed.
  Engine::Ref<Collectible> ref = coin;
  coin->Collect();
  rt.Frames(2);
  EXPECT_TRUE(ref.IsDestroyed());
  EXPECT_EQ(destroyedEvents, 1);
}

// The shadow's state is applied before the collectible wakes, and Restore has to bring back that
// same state.
struct RestoreCase {
  const char* name;
  bool shadowActiveAtCreation;
};

class PickupRestore : public Pickup, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(PickupRestore, ShowsTheMeshAndTheShadowOnlyIfItWasShown) {
  const bool shadowWasActive = GetParam().shadowActiveAtCreation;
  Collectible* coin = Make(0, false, shadowWasActive);
  int restoredEvents = 0;
  coin->OnRestored.AddListener([&](SceneObject*) { ++restoredEvents; });
  rt.Frame();
  coin->Collect();
  rt.Frame();  // disposed: the collectible's own object is off
  ASSERT_FALSE(root->activeSelf());
  // Called while the coin's own object is inactive. Restore resets the flag, mesh and shadow but
  // leaves the root off, so a caller who wants the coin back must activate the root too.
  coin->Restore();
  EXPECT_FALSE(coin->bCollected);
  EXPECT_TRUE(mesh->activeSelf());
  EXPECT_EQ(shadow->activeSelf(), shadowWasActive);
  EXPECT_FALSE(root->activeSelf());
  EXPECT_EQ(restoredEvents, 1);
  // A restored coin can be collected again, which brings the total to 2.
  coin->Collect();
  EXPECT_EQ(collectedEvents, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, PickupRestore,
                         ::testing::Values(RestoreCase{"shadowShown", true},
                                           RestoreCase{"shadowHidden", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pickup, RestoringADestroyedCollectibleIsRefused) {
  Collectible* coin = Make(0, false);
  coin->Collect();
  // Setting the flag by hand keeps the object alive, so its state can still be read after the
  // refused call.
  coin->bWasDestroyed = true;  // as its OnDestroy leaves it
  Engine::LogCapture cap;
  coin->Restore();
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "cannot be restored"));
  // A refusal changes nothing: the coin stays collected and its mesh stays hidden.
  EXPECT_TRUE(coin->bCollected);
  EXPECT_FALSE(mesh->activeSelf());
}

TEST(ParticleScalerTest, KeepsSizeAndSpeedInProportionToTheWorldScale) {
  Engine::Runtime rt;
  SceneObject* parent = SceneObject::Create("Coin");
  SceneObject* burst = SceneObject::Create("Burst");
  burst->transform()->SetParent(parent->transform(), false);
  auto* effect = burst->AddComponent<Engine::ParticleSystem>();
  effect->startSize = 0.5f;
  effect->startSpeed = 3;
  // The scaler takes the world scale at this moment, 1, as its reference, so it is added before
  // the parent is resized.
  auto* scaler = burst->AddComponent<ParticleScaler>();
  EXPECT_EQ(scaler->initialWorldScale, Engine::Vec3(1));
  parent->transform()->SetLocalScale(Engine::Vec3(2));
  // At scale 2 the size becomes 0.5 * 2 = 1 and the speed 3 * 2 = 6.
  scaler->ApplyScale();
  EXPECT_FLOAT_EQ(effect->startSize, 1.0f);
  EXPECT_FLOAT_EQ(effect->startSpeed, 6.0f);
  parent->transform()->SetLocalScale(Engine::Vec3(0.5f));
  // Measured against the starting values: 0.5 * 0.5 = 0.25 and 3 * 0.5 = 1.5. Halving the already
  // doubled size would give 0.5 instead.
  scaler->ApplyScale();
  EXPECT_FLOAT_EQ(effect->startSize, 0.25f);
  EXPECT_FLOAT_EQ(effect->startSpeed, 1.5f);
}

TEST(CollectibleCounterTest, ShowsTheCountBetweenPrefixAndPostfix) {
  Engine::Runtime rt;
  SceneObject* o = SceneObject::Create("Counter");
  auto* text = o->AddComponent<Engine::Text>();
  // Adding the counter to an inactive object delays its waking until the label and texts are set.
  o->SetActive(false);
  auto* counter = o->AddComponent<CollectibleCounter>();
  counter->counterText = text;
  counter->prefix = "x";
  counter->postfix = " coins";
  // A count set beforehand does not survive waking: the label starts at 0, not 7.
  counter->count = 7;
  o->SetActive(true);
  EXPECT_EQ(text->text, "x0 coins");
  counter->OnCollected();
  counter->OnCollected();
  EXPECT_EQ(counter->GetValue(), 2);
  EXPECT_EQ(text->text, "x2 coins");
  counter->Reset();
  EXPECT_EQ(text->text, "x0 coins");
}

TEST(CollectibleCounterTest, WithoutLabelLogsEveryCallAndKeepsItsCount) {
  Engine::Runtime rt;
  Engine::LogCapture cap;
  SceneObject* o = SceneObject::Create("Counter");
  // The object is active, so the counter wakes inside AddComponent, before any label could be
  // assigned, and logs its first error.
  auto* counter = o->AddComponent<CollectibleCounter>();
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 1u);
  counter->count = 3;
  // Without a label both calls log an error and return with the count unchanged: it stays 3,
  // neither raised to 4 nor cleared to 0. With the error from waking that makes three.
  counter->OnCollected();
  counter->Reset();
  EXPECT_EQ(counter->GetValue(), 3);
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 3u);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "Counter Text Reference cannot be Null"));
}

TEST(PlayerControllerTest, WPushesAlongZUpToTheTopSpeed) {
  Engine::Runtime rt;
  SceneObject* o = SceneObject::Create("Player");
  auto* body = o->AddComponent<Engine::Rigidbody>();
  body->useGravity = false;
  o->AddComponent<Engine::BoxCollider>();
  auto* player = o->AddComponent<PlayerController>();
  // Without a key the body must stay exactly at rest, so the later speed comes from the key alone.
  rt.Frames(10);
  EXPECT_EQ(body->velocity(), Engine::Vec3(0));
  Engine::Input::InjectKey(Engine::KeyCode::W, true);
  rt.Frames(5);
  EXPECT_GT(body->velocity().z, 0.1f);
  // The key is still held. Long acceleration must settle at MaxSpeed instead of passing it.
  rt.Frames(120);
  EXPECT_NEAR(body->velocity().z, player->MaxSpeed, 0.05f);
  EXPECT_NEAR(body->velocity().x, 0, 1e-4f);
  // InjectKey belongs to the class and not to rt, so the key is released here and not left held
  // for a later test.
  Engine::Input::InjectKey(Engine::KeyCode::W, false);
}

}  // namespace
