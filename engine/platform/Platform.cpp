#include "engine/platform/Platform.h"

#include "engine/core/Application.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"

namespace Engine {
namespace {
Platform* gCurrentPlatform = nullptr;
}

std::unique_ptr<Platform> Platform::Create(PlatformKind kind) {
  switch (kind) {
    case PlatformKind::Desktop: return std::make_unique<SdlPlatform>();
    case PlatformKind::Headless: break;
  }
  return std::make_unique<HeadlessPlatform>();
}

Platform* Platform::Current() { return gCurrentPlatform; }

void Platform::SetCurrent(Platform* platform) { gCurrentPlatform = platform; }

void Platform::Deliver(const PlatformEvent& e) {
  using T = PlatformEvent::Type;
  switch (e.type) {
    case T::Quit: Application::Quit(0); break;
    case T::Key: Input::InjectKey(e.key, e.down); break;
    case T::MouseMove: Input::InjectMouseMove(e.position); break;
    case T::MouseButton: Input::InjectMouseButton(e.button, e.down, e.position); break;
    case T::TouchDown: Input::InjectTouchDown(e.finger, e.position); break;
    case T::TouchMove: Input::InjectTouchMove(e.finger, e.position); break;
    case T::TouchUp: Input::InjectTouchUp(e.finger, e.position); break;
    case T::GamepadAxis: Input::InjectGamepadAxis(e.axis, e.value); break;
    // Losing the focus pauses the application as going to the background
    // does (unless it runs in the background); either lifts every finger and
    // key, since their releases go elsewhere.
    case T::Focus:
      Application::NotifyFocus(e.down);
      if (!e.down) Input::InjectReleaseAll();
      break;
    case T::Pause:
      Application::NotifyPause(e.down);
      if (e.down) Input::InjectReleaseAll();
      break;
  }
}

}  // namespace Engine
