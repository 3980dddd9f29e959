/*
 * Opens an SDL window with an OpenGL ES context and runs the platform side of the frame loop.
 * Window::Open sets up SDL video, the window and the context in that order, then hands them to an
 * SdlWindow, whose destructor frees them. Pump drains the SDL queue and turns events into Input,
 * Application and Screen calls; Present swaps the buffers; Pace sleeps and measures the frame.
 * Pump sets the screenshot flag that Present consumes, and the pad and finger maps carry
 * identities from one event to the next.
 */
#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/io/DataFolder.h"
#include "engine/render/GraphicsDevice.h"

namespace Engine {
namespace {

// Letters, digits and function keys are mapped by offset, so KeyCode must list each of these
// ranges consecutively and in SDL's order: SDLK_c - SDLK_a is 2, which gives KeyCode::A + 2. A key
// with no mapping becomes KeyCode::None.
KeyCode MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_ESCAPE: return KeyCode::Escape;
    // A phone's Back key, as the game reads it.
    case SDLK_AC_BACK: return KeyCode::Escape;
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

// Buttons without a case, such as the stick clicks, become KeyCode::None. ClosePad lets buttons go
// by walking from GamepadA to GamepadDpadRight, so a button added here must lie in that range of
// KeyCode or it stays held when its pad is unplugged.
KeyCode MapButton(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return KeyCode::GamepadA;
    case SDL_CONTROLLER_BUTTON_B: return KeyCode::GamepadB;
    case SDL_CONTROLLER_BUTTON_X: return KeyCode::GamepadX;
    case SDL_CONTROLLER_BUTTON_Y: return KeyCode::GamepadY;
    case SDL_CONTROLLER_BUTTON_BACK: return KeyCode::GamepadBack;
    case SDL_CONTROLLER_BUTTON_START: return KeyCode::GamepadStart;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return KeyCode::GamepadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return KeyCode::GamepadRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return KeyCode::GamepadDpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KeyCode::GamepadDpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyCode::GamepadDpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyCode::GamepadDpadRight;
    default: return KeyCode::None;
  }
}

// Takes over the window, the context and the video subsystem that Open started. The controller
// subsystem is shut down here only if `controllers` says that it came up.
class SdlWindow final : public Window {
 public:
  SdlWindow(SDL_Window* w, SDL_GLContext gl, bool controllers)
      : window_(w), gl_(gl), controllers_(controllers) {
    // Gives the first Pace a starting point to measure from.
    last_ = SDL_GetPerformanceCounter();
    // Open has made the context current by now. SyncSize then gives Screen its size at once,
    // without waiting for a resize event.
    GraphicsDevice::UseWindowContext();
    SyncSize();
  }
  // Teardown runs from the dependent to what it depends on: pads close before their subsystem
  // quits, GraphicsDevice releases while its context still exists, and the context goes before the
  // window it draws to. Video is shut down last because the window belongs to it.
  ~SdlWindow() override {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    GraphicsDevice::Release();
    SDL_GL_DeleteContext(gl_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool Pump(bool playerInput) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      // Tested ahead of the replay filter, so closing works in a replay too. Events still queued
      // behind the quit are left unread.
      if (e.type == SDL_QUIT) {
        Application::Quit(0);
        return false;
      }
      if (!playerInput && !WindowOnly(e)) continue;
      switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          // Auto-repeat would otherwise toggle fullscreen again and again while F11 is held.
          if (e.key.repeat) break;
          if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F12) screenshotRequested_ = true;
          if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
            const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            // Desktop fullscreen keeps the display's mode and stretches the window over it; the
            // new size comes back as a size-changed event, which updates Screen.
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          }
          if (playerInput) Input::InjectKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
          break;
        case SDL_MOUSEMOTION:
          // Mouse events that SDL synthesises from touches are dropped, since the finger events
          // below already report the same contact. The button case does likewise.
          if (e.motion.which != SDL_TOUCH_MOUSEID)
            Input::InjectMouseMove(Flip(e.motion.x, e.motion.y));
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (e.button.which != SDL_TOUCH_MOUSEID)
            Input::InjectMouseButton(e.button.button == SDL_BUTTON_LEFT    ? 0
                                     : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                                           : 2,
                                     e.type == SDL_MOUSEBUTTONDOWN, Flip(e.button.x, e.button.y));
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          // SDL reports fingers as fractions of the window with y downwards. On a 1000 by 800
          // screen a finger at (0.25, 0.25) lands at (250, 600), measured from the bottom left.
          const Vec2 p(e.tfinger.x * static_cast<float>(Screen::width()),
                       (1.0f - e.tfinger.y) * static_cast<float>(Screen::height()));
          const int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
          if (e.type == SDL_FINGERDOWN)
            Input::InjectTouchDown(id, p);
          else if (e.type == SDL_FINGERMOTION)
            Input::InjectTouchMove(id, p);
          else {
            Input::InjectTouchUp(id, p);
            // Gives the number back, so a later finger can take it.
            fingers_.erase(e.tfinger.fingerId);
          }
          break;
        }
        // The added event carries a device index while the removed event carries an instance id,
        // which is why OpenPad has to look the id up and ClosePad does not.
        case SDL_CONTROLLERDEVICEADDED: OpenPad(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: ClosePad(e.cdevice.which); break;
        case SDL_CONTROLLERAXISMOTION:
          if (e.caxis.which == activePad_) PadAxis(e.caxis.axis, e.caxis.value);
          break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
          if (e.cbutton.which == activePad_)
            Input::InjectKey(MapButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
          break;
        case SDL_WINDOWEVENT:
          // Comes before the playerInput test because drawing needs the right size in a replay as
          // well; focus and pause changes after it are held back.
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SyncSize();
          if (!playerInput) break;
          switch (e.window.event) {
            // Losing the focus pauses the application as minimising does
            // (unless it runs in the background); either lifts every finger
            // and key, since their releases go to another window.
            case SDL_WINDOWEVENT_FOCUS_LOST:
              Application::NotifyFocus(false);
              Input::InjectReleaseAll();
              break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: Application::NotifyFocus(true); break;
            case SDL_WINDOWEVENT_MINIMIZED:
              Application::NotifyPause(true);
              Input::InjectReleaseAll();
              break;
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
    // The screenshot is taken before the swap, since the back buffer's contents are undefined
    // afterwards. Several F12 presses within one frame give one picture.
    if (screenshotRequested_) {
      screenshotRequested_ = false;
      TakeScreenshot();
    }
    SDL_GL_SwapWindow(window_);
  }

  float Pace() override {
    // A target rate of zero or less means 60 frames per second. At 60 the target is about 16.67
    // ms, so a frame that took 10 ms sleeps for 6 ms, the fraction being cut off for SDL_Delay.
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const int fps = Application::targetFrameRate > 0 ? Application::targetFrameRate : 60;
    const double target = 1.0 / fps;
    double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - last_) / freq;
    if (elapsed < target) SDL_Delay(static_cast<Uint32>((target - elapsed) * 1000.0));
    // Read again after the sleep so the returned time covers the whole frame, sleep included, and
    // the next frame starts exactly where this one ended.
    const Uint64 now = SDL_GetPerformanceCounter();
    elapsed = static_cast<double>(now - last_) / freq;
    last_ = now;
    // A long stall, such as a dragged window or a breakpoint, counts as a quarter of a second at
    // most, so the simulation does not leap ahead.
    return static_cast<float>(std::min(elapsed, 0.25));
  }

 private:
  // What a replay still lets through: keys for F11 and F12 (not passed on as
  // input), resizing, and controllers plugged in or out.
  static bool WindowOnly(const SDL_Event& e) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
      case SDL_WINDOWEVENT:
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED: return true;
      default: return false;
    }
  }
  Vec2 Flip(int x, int y) const {
    // Mouse events use window units, which differ from drawable pixels on HiDPI displays. With a
    // window 600 high and a screen 1200 high, y = 150 becomes (600 - 150) * 1200 / 600 = 900.
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    // Window pixels to screen pixels, origin bottom left.
    return Vec2(
        static_cast<float>(x) * static_cast<float>(Screen::width()) / static_cast<float>(w),
        static_cast<float>(h - y) * static_cast<float>(Screen::height()) / static_cast<float>(h));
  }
  // SDL's finger ids can be arbitrary large values, so each finger that goes down gets a small
  // number and keeps it until it lifts.
  int FingerId(SDL_FingerID id, bool down) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    if (!down) return 0;
    int next = 0;
    // Finds the lowest number no held finger uses: with 0 and 2 taken, 0 fails, 1 is free and the
    // loop stops there. Numbers are therefore reused and stay small.
    for (bool taken = true; taken; ++next) {
      taken = false;
      for (auto& [k, v] : fingers_) taken |= v == next;
      if (!taken) break;
    }
    fingers_[id] = next;
    return next;
  }

  // One controller steers: the first one plugged in, then the next when it goes.
  void OpenPad(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (pads_.count(id)) {
      SDL_GameControllerClose(pad);  // already open: SDL counts opens
      return;
    }
    pads_[id] = pad;
    // Later pads are opened and kept in reserve, but Pump ignores their buttons and axes until
    // they become active.
    if (activePad_ < 0) activePad_ = id;
  }
  void ClosePad(SDL_JoystickID id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
    // An idle pad's removal leaves the input state alone, as nothing of it was passed on.
    if (id != activePad_) return;
    // What the pad held stays held unless it is let go here.
    for (int k = static_cast<int>(KeyCode::GamepadA);
         k <= static_cast<int>(KeyCode::GamepadDpadRight); ++k)
      Input::InjectKey(static_cast<KeyCode>(k), false);
    for (int a = 0; a < static_cast<int>(GamepadAxis::Count); ++a)
      Input::InjectGamepadAxis(static_cast<GamepadAxis>(a), 0);
    // The map is ordered by instance id, so the lowest id still connected takes over; -1 lets the
    // next pad plugged in become active.
    activePad_ = pads_.empty() ? -1 : pads_.begin()->first;
  }
  void PadAxis(Uint8 axis, Sint16 raw) {
    // The raw range is lopsided: 32767 gives exactly 1, but -32768 gives slightly less than -1 and
    // is clamped. Triggers have no case below and are ignored.
    const float v = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
    switch (axis) {
      case SDL_CONTROLLER_AXIS_LEFTX: Input::InjectGamepadAxis(GamepadAxis::LeftX, v); break;
      // SDL's sticks point down for positive y; the engine's point up.
      case SDL_CONTROLLER_AXIS_LEFTY: Input::InjectGamepadAxis(GamepadAxis::LeftY, -v); break;
      case SDL_CONTROLLER_AXIS_RIGHTX: Input::InjectGamepadAxis(GamepadAxis::RightX, v); break;
      case SDL_CONTROLLER_AXIS_RIGHTY: Input::InjectGamepadAxis(GamepadAxis::RightY, -v); break;
      default: break;
    }
  }

  // Screen pixels follow the drawable (HiDPI windows have more pixels than points).
  void SyncSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // An empty drawable keeps the last resolution, so Screen is not given a zero size from here.
    if (w > 0 && h > 0) Screen::SetResolution(w, h);
  }

  void TakeScreenshot() {
    // The name holds whole seconds since the epoch, so two screenshots within one second get the
    // same name.
    char name[64];
    std::snprintf(name, sizeof name, "screenshot-%lld.png",
                  static_cast<long long>(
                      std::chrono::system_clock::to_time_t(std::chrono::system_clock::now())));
    const auto path = DataFolder::Resolve(name);
    if (!path) return;
    std::string error;
    if (GraphicsDevice::WriteScreenshot(*path, error))
      std::printf("bodyguard: screenshot written to %s\n", path->c_str());
    else
      std::printf("bodyguard: screenshot failed: %s\n", error.c_str());
    std::fflush(stdout);
  }

  SDL_Window* window_;
  SDL_GLContext gl_;
  bool controllers_;
  // Open controllers by instance id, which stays the same while a pad is connected, unlike the
  // device index.
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  // Instance id of the pad whose input counts, or -1 for none; otherwise it is a key of pads_.
  SDL_JoystickID activePad_ = -1;
  bool screenshotRequested_ = false;
  // Performance counter value at the end of the previous Pace, in ticks rather than seconds.
  Uint64 last_;
  // Fingers now touching, from SDL's id to the number given to Input.
  std::map<SDL_FingerID, int> fingers_;
};
}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height,
                                     std::string& error) {
  // Fingers arrive as touches and are not to be reported a second time as a mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // A phone's Back key comes to the game (as Escape) instead of closing it.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // From here on each failure undoes the steps before it, since no SdlWindow exists yet to do so.
  // The error text is built before the cleanup, which could replace SDL's message.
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
  // The context and buffer attributes must be set before the window is created, because SDL
  // chooses the window's pixel format from them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_Window* w =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL);
  if (!w) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext gl = SDL_GL_CreateContext(w);
  if (!gl) {
    error = std::string("cannot create an OpenGL ES 3.0 context (") + SDL_GetError() + ")";
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GL_MakeCurrent(w, gl);
  // Late swaps tear rather than halve the frame rate; plain vsync otherwise.
  if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  // Controllers are a bonus: without them the keyboard, mouse and touches
  // still play. Those connected now arrive as added-device events.
  const bool controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  return std::make_unique<SdlWindow>(w, gl, controllers);
}

}  // namespace Engine
