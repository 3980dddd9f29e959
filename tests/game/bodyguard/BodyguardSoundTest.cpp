// The bodyguard is heard: grunts while fans press on his arms, a strained
// tone that rises as the biceps swell, and a pop when they burst.
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "game/level/GameAudio.h"
#include "tests/game/bodyguard/BodyguardRig.h"

namespace bodyguard_test {
namespace {

std::vector<Engine::AudioMixer::VoiceInfo> VoicesOf(const std::string& clip) {
  std::vector<Engine::AudioMixer::VoiceInfo> out;
  for (const auto& v : Engine::AudioSystem::mixer()->Voices())
    if (v.clip == clip) out.push_back(v);
  return out;
}

class BodyguardSound : public BodyguardRig {};

TEST_F(BodyguardSound, PushingGruntsStrainsAndPops) {
  SceneObject::Create("GameAudio")->AddComponent<GameAudio>();
  bg->pushResistance = true;
  rt.Frame();
  bg->SpawnBiceps();
  rt.Frame();
  EXPECT_TRUE(VoicesOf("sounds/push.wav").empty());
  AddFan({0, 0, 5.8f}, 3);
  rt.Frames(3);
  ASSERT_TRUE(bg->closeContact);
  EXPECT_EQ(VoicesOf("sounds/push.wav").size(), 1u);
  ASSERT_EQ(VoicesOf("sounds/strain.wav").size(), 1u);
  const float pitch = VoicesOf("sounds/strain.wav")[0].params.pitch;
  rt.Frames(60);
  ASSERT_EQ(VoicesOf("sounds/strain.wav").size(), 1u);
  EXPECT_GT(VoicesOf("sounds/strain.wav")[0].params.pitch, pitch) << "rises with the strain";
  // Up to the power of one bicep (10): the pair bursts.
  bool popped = false;
  for (int i = 0; i < 600 && !popped; ++i) {
    rt.Frame();
    popped = !VoicesOf("sounds/pop.wav").empty();
  }
  EXPECT_TRUE(popped);
  EXPECT_EQ(bg->leftBiceps.size(), 1u);
}

}  // namespace
}  // namespace bodyguard_test
