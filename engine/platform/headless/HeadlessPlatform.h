// No display and no sound: the tests', the bot's and the servers' platform.
// Its surface is an EGL surfaceless context (frames go to an offscreen
// framebuffer the renderer binds), made only when drawing is asked for;
// its events are the ones posted to it; its audio is silent.
#pragma once

#include <vector>

#include "engine/platform/Platform.h"

namespace Engine {

class HeadlessPlatform final : public Platform {
 public:
  HeadlessPlatform();
  ~HeadlessPlatform() override;

  bool isHeadless() const override { return true; }

  // The context is made once per process and kept until it ends: a second
  // open makes it current again.
  bool OpenSurface(const std::string& title, int width, int height, std::string& error) override;
  void CloseSurface() override;
  bool hasSurface() const override { return surface_; }
  void Present() override {}

  // Delivers what was posted since the last pump, in order.
  bool PumpEvents(bool playerInput) override;
  // What a phone, a browser or a test says happened to the program.
  void Post(const PlatformEvent& event) { posted_.push_back(event); }

  double Seconds() const override;
  // Never sleeps: headless frames run as fast as they can.
  float Pace() override;

  int OpenAudio(AudioPull pull, std::string& error) override;
  void CloseAudio() override {}

 private:
  bool surface_ = false;
  std::vector<PlatformEvent> posted_;
  double start_ = 0;
};

}  // namespace Engine
