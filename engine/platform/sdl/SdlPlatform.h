// The desktop: an SDL window with an OpenGL ES 3.0 context; keys, mouse,
// touches and the first game controller as input; focus and minimising as
// the application's pause; closing as quit; SDL's sound device. F11 toggles
// fullscreen, F12 asks for a screenshot.
#pragma once

#include "engine/platform/Platform.h"

namespace Engine {

class SdlPlatform final : public Platform {
 public:
  SdlPlatform();
  ~SdlPlatform() override;

  bool isHeadless() const override { return false; }

  // Refuses SDL's offscreen and dummy video drivers unless SDL_VIDEODRIVER
  // names them: a window nobody can see is no window.
  bool OpenSurface(const std::string& title, int width, int height, std::string& error) override;
  void CloseSurface() override;
  bool hasSurface() const override;
  void Present() override;

  bool PumpEvents(bool playerInput) override;
  bool TakeScreenshotRequest() override;

  double Seconds() const override;
  float Pace() override;

  int OpenAudio(AudioPull pull, std::string& error) override;
  void CloseAudio() override;

 private:
  // Keeps SDL's types out of the engine's headers.
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
