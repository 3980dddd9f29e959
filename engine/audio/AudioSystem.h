// The audio service: owns the mixer (a device in window mode, silent when
// headless) and, after Update, pushes source settings to the voices and moves
// silent voices on by the frame's unscaled time, as the audio of the common
// engine ignores the time scale.
#pragma once

#include <memory>

#include "engine/core/System.h"

namespace Engine {

class AudioMixer;

class AudioSystem : public EngineSystem {
 public:
  static constexpr int kOrder = 500;

  AudioSystem();
  ~AudioSystem() override;
  void AfterUpdate(float deltaTime) override;

  // The running mixer; null without a runtime.
  static AudioMixer* mixer();

 private:
  std::unique_ptr<AudioMixer> mixer_;
};

}  // namespace Engine
