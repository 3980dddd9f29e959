#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <map>

#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace Engine {
namespace {

KeyCode MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_PLUS: return KeyCode::Plus;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    default: return KeyCode::None;
  }
}

class SdlWindow final : public Window {
 public:
  SdlWindow(SDL_Window* w, SDL_Renderer* r) : window_(w), renderer_(r) { last_ = SDL_GetPerformanceCounter(); }
  ~SdlWindow() override {
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool Pump() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: Application::Quit(0); return false;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          if (e.key.repeat) break;
          if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
            const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          }
          Input::InjectKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which != SDL_TOUCH_MOUSEID) Input::InjectMouseMove(Flip(e.motion.x, e.motion.y));
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (e.button.which != SDL_TOUCH_MOUSEID)
            Input::InjectMouseButton(e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2,
                                     e.type == SDL_MOUSEBUTTONDOWN, Flip(e.button.x, e.button.y));
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          const Vec2 p(e.tfinger.x * static_cast<float>(Screen::width()),
                       (1.0f - e.tfinger.y) * static_cast<float>(Screen::height()));
          const int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
          if (e.type == SDL_FINGERDOWN) Input::InjectTouchDown(id, p);
          else if (e.type == SDL_FINGERMOTION) Input::InjectTouchMove(id, p);
          else {
            Input::InjectTouchUp(id, p);
            fingers_.erase(e.tfinger.fingerId);
          }
          break;
        }
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED: Screen::SetResolution(e.window.data1, e.window.data2); break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
              Application::NotifyFocus(false);
              Input::InjectReleaseAll();
              break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: Application::NotifyFocus(true); break;
            case SDL_WINDOWEVENT_MINIMIZED: Application::NotifyPause(true); break;
            case SDL_WINDOWEVENT_RESTORED: Application::NotifyPause(false); break;
            default: break;
          }
          break;
        default: break;
      }
    }
    return true;
  }

  void Present() override {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_SetRenderDrawColor(renderer_, 24, 26, 32, 255);
    SDL_RenderClear(renderer_);
    // Top-down preview: x across, z up the screen, 10 units across the width.
    const float scale = static_cast<float>(w) / 12.0f;
    for (SceneObject* o : World::Get().Objects()) {
      if (!o->activeInHierarchy()) continue;
      const Vec3 p = o->transform()->position();
      const Vec3 s = o->transform()->lossyScale();
      SDL_FRect r;
      r.w = std::max(4.0f, std::abs(s.x) * scale);
      r.h = std::max(4.0f, std::abs(s.z) * scale);
      r.x = static_cast<float>(w) * 0.5f + p.x * scale - r.w * 0.5f;
      r.y = static_cast<float>(h) * 0.8f - p.z * scale - r.h * 0.5f;
      const bool flat = s.y < 0.5f;
      SDL_SetRenderDrawColor(renderer_, flat ? 150 : 230, flat ? 30 : 200, flat ? 40 : 80, 255);
      SDL_RenderFillRectF(renderer_, &r);
    }
    SDL_RenderPresent(renderer_);
  }

  float Pace() override {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const int fps = Application::targetFrameRate > 0 ? Application::targetFrameRate : 60;
    const double target = 1.0 / fps;
    double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - last_) / freq;
    if (elapsed < target) SDL_Delay(static_cast<Uint32>((target - elapsed) * 1000.0));
    const Uint64 now = SDL_GetPerformanceCounter();
    elapsed = static_cast<double>(now - last_) / freq;
    last_ = now;
    return static_cast<float>(std::min(elapsed, 0.25));
  }

 private:
  Vec2 Flip(int x, int y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    // Window pixels to screen pixels, origin bottom left.
    return Vec2(static_cast<float>(x) * static_cast<float>(Screen::width()) / static_cast<float>(w),
                static_cast<float>(h - y) * static_cast<float>(Screen::height()) / static_cast<float>(h));
  }
  int FingerId(SDL_FingerID id, bool down) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    if (!down) return 0;
    int next = 0;
    for (bool taken = true; taken; ++next) {
      taken = false;
      for (auto& [k, v] : fingers_) taken |= v == next;
      if (!taken) break;
    }
    fingers_[id] = next;
    return next;
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  Uint64 last_;
  std::map<SDL_FingerID, int> fingers_;
};
}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, std::string& error) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display available (") + SDL_GetError() + ")";
    return nullptr;
  }
  // SDL falls back to its offscreen or dummy driver when there is no display;
  // a window nobody can see is no window, unless asked for explicitly.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
    error = "no display available";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    error = std::string("cannot draw in the window (") + SDL_GetError() + ")";
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  Screen::SetResolution(width, height);
  return std::make_unique<SdlWindow>(w, r);
}

}  // namespace Engine
