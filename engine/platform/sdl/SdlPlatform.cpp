/*
 * Runs the engine on SDL2: a window with an OpenGL ES context, input, frame pacing and sound.
 * PumpEvents drains SDL's queue, translates each event it handles into a PlatformEvent and passes
 * it to Deliver, with Impl keeping the window, controllers, finger numbers and audio device
 * between calls. Surface and sound open and close independently, each holding its own SDL
 * subsystem. Sound is pulled on SDL's audio thread, so its target is filled in before the device
 * is unpaused and cleared only after the device is closed.
 */
#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL.h>
#ifdef ENGINE_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <map>

#include "engine/core/Application.h"
#include "engine/core/Screen.h"

namespace Engine {
namespace {

#ifdef ENGINE_HAVE_ALSA
// libasound reports every card it cannot open straight to stderr while SDL
// probes for a device; whether there is one is said once, by the mixer.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// Letters, digits and function keys are mapped by offset, which needs those KeyCode runs to be
// consecutive and in SDL's order: SDLK_c is two past SDLK_a and becomes KeyCode::A + 2. Other keys
// are listed singly, and an unlisted one gives None.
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

// Controller buttons become key codes, so they travel as ordinary Key events. ClosePad releases
// the range GamepadA to GamepadDpadRight, so a button added here must lie inside that range.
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

// Fields not set by the caller keep PlatformEvent's defaults; down is false, which WindowEvent
// relies on for lost focus and for restoring.
PlatformEvent Event(PlatformEvent::Type type) {
  PlatformEvent e;
  e.type = type;
  return e;
}

PlatformEvent KeyEvent(KeyCode key, bool down) {
  PlatformEvent e = Event(PlatformEvent::Type::Key);
  e.key = key;
  e.down = down;
  return e;
}

PlatformEvent AxisEvent(GamepadAxis axis, float value) {
  PlatformEvent e = Event(PlatformEvent::Type::GamepadAxis);
  e.axis = axis;
  e.value = value;
  return e;
}

// What a replay still lets through: keys for F11 and F12 (not passed on as
// input), resizing, and controllers plugged in or out.
bool WindowOnly(const SDL_Event& e) {
  // SDL_QUIT is absent because PumpEvents handles it before asking this.
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_WINDOWEVENT:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED: return true;
    default: return false;
  }
}

// Handed to SDL as the callback's user pointer, so it must stay at the same address while the
// device is open. Living inside the heap-allocated Impl ensures that.
struct AudioTarget {
  Platform::AudioPull pull;
  int rate = 0;
};

void AudioCallback(void* user, Uint8* stream, int len) {
  const auto& target = *static_cast<const AudioTarget*>(user);
  // SDL gives the length in bytes, while the pull wants stereo frames of two 4-byte floats: 8192
  // bytes make 1024 frames.
  target.pull(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * 2),
              target.rate);
}
}  // namespace

struct SdlPlatform::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool controllers = false;
  std::map<SDL_JoystickID, SDL_GameController*> pads;
  // Instance id of the controller whose input is passed on; -1 when there is none.
  SDL_JoystickID activePad = -1;
  bool screenshotRequested = false;
  // Performance counter reading at the end of the previous Pace, from which the next frame is
  // measured.
  Uint64 last = 0;
  // SDL's finger ids mapped to the small numbers the engine sees; an entry lasts from touch down
  // to touch up.
  std::map<SDL_FingerID, int> fingers;
  SDL_AudioDeviceID audio = 0;
  // Read by the device's thread from the first pull on; set before it starts.
  AudioTarget audioTarget;

  Vec2 Flip(int x, int y) const {
    // Starting at 1 keeps the divisions below defined if SDL leaves the sizes unset. With an
    // 800x600 window and a 1600x1200 screen, the point (200, 150) becomes (400, 900).
    int w = 1, h = 1;
    SDL_GetWindowSize(window, &w, &h);
    // Window pixels to screen pixels, origin bottom left.
    return Vec2(
        static_cast<float>(x) * static_cast<float>(Screen::width()) / static_cast<float>(w),
        static_cast<float>(h - y) * static_cast<float>(Screen::height()) / static_cast<float>(h));
  }

  // Returns the number a finger already has, or on touch down gives it the lowest free one. With
  // fingers 0 and 1 down, lifting 0 lets the next finger take 0 while the other keeps 1.
  int FingerId(SDL_FingerID id, bool down) {
    auto it = fingers.find(id);
    if (it != fingers.end()) return it->second;
    if (!down) return 0;
    int next = 0;
    for (bool taken = true; taken; ++next) {
      taken = false;
      for (auto& [k, v] : fingers) taken |= v == next;
      // Leaving here skips the loop's increment, so next is still the free number.
      if (!taken) break;
    }
    fingers[id] = next;
    return next;
  }

  // One controller steers: the first one plugged in, then the next when it goes.
  void OpenPad(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    // An added-device event carries a device index, but later events name the controller by
    // instance id, so the map is keyed by the latter.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (pads.count(id)) {
      SDL_GameControllerClose(pad);  // already open: SDL counts opens
      return;
    }
    pads[id] = pad;
    if (activePad < 0) activePad = id;
  }

  void ClosePad(SDL_JoystickID id) {
    auto it = pads.find(id);
    if (it == pads.end()) return;
    SDL_GameControllerClose(it->second);
    pads.erase(it);
    // Only the active controller's input was delivered, so removing another one leaves nothing to
    // release.
    if (id != activePad) return;
    // What the pad held stays held unless it is let go here.
    for (int k = static_cast<int>(KeyCode::GamepadA);
         k <= static_cast<int>(KeyCode::GamepadDpadRight); ++k)
      Deliver(KeyEvent(static_cast<KeyCode>(k), false));
    // Sticks and triggers return to zero as well, since no further motion event will come from
    // this controller.
    for (int a = 0; a < static_cast<int>(GamepadAxis::Count); ++a)
      Deliver(AxisEvent(static_cast<GamepadAxis>(a), 0));
    // The map is ordered, so the remaining controller with the lowest instance id takes over.
    activePad = pads.empty() ? -1 : pads.begin()->first;
  }

  void PadAxis(Uint8 axis, Sint16 raw) {
    // The raw range is lopsided: 32767 gives 1, but -32768 would give slightly less than -1 and is
    // clamped.
    const float v = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
    switch (axis) {
      case SDL_CONTROLLER_AXIS_LEFTX: Deliver(AxisEvent(GamepadAxis::LeftX, v)); break;
      // SDL's sticks point down for positive y; the engine's point up.
      case SDL_CONTROLLER_AXIS_LEFTY: Deliver(AxisEvent(GamepadAxis::LeftY, -v)); break;
      case SDL_CONTROLLER_AXIS_RIGHTX: Deliver(AxisEvent(GamepadAxis::RightX, v)); break;
      case SDL_CONTROLLER_AXIS_RIGHTY: Deliver(AxisEvent(GamepadAxis::RightY, -v)); break;
      default: break;
    }
  }

  // Screen pixels follow the drawable (HiDPI windows have more pixels than points).
  void SyncSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    // An empty drawable keeps the previous resolution, so Screen does not get a zero size from
    // here.
    if (w > 0 && h > 0) Screen::SetResolution(w, h);
  }

  void Touch(const SDL_TouchFingerEvent& f, Uint32 type) {
    PlatformEvent e = Event(type == SDL_FINGERDOWN     ? PlatformEvent::Type::TouchDown
                            : type == SDL_FINGERMOTION ? PlatformEvent::Type::TouchMove
                                                       : PlatformEvent::Type::TouchUp);
    // SDL reports touches as fractions of the window from the top left, so y is flipped. On a
    // 1600x1200 screen (0.25, 0.25) becomes (400, 900).
    e.position = Vec2(f.x * static_cast<float>(Screen::width()),
                      (1.0f - f.y) * static_cast<float>(Screen::height()));
    e.finger = FingerId(f.fingerId, type == SDL_FINGERDOWN);
    Deliver(e);
    // The number is freed only after the event has used it; erasing earlier would lose which
    // finger was lifted.
    if (type == SDL_FINGERUP) fingers.erase(f.fingerId);
  }

  void WindowEvent(const SDL_WindowEvent& w, bool playerInput) {
    // Resizing is handled before the playerInput test because a replay must still draw at the
    // window's real size; focus and pause changes stop at that test.
    if (w.event == SDL_WINDOWEVENT_SIZE_CHANGED) SyncSize();
    if (!playerInput) return;
    PlatformEvent e;
    switch (w.event) {
      case SDL_WINDOWEVENT_FOCUS_LOST: e = Event(PlatformEvent::Type::Focus); break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        e = Event(PlatformEvent::Type::Focus);
        e.down = true;
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        e = Event(PlatformEvent::Type::Pause);
        e.down = true;
        break;
      case SDL_WINDOWEVENT_RESTORED: e = Event(PlatformEvent::Type::Pause); break;
      // Returning here matters: an untouched PlatformEvent has type Quit, so delivering it would
      // end the application.
      default: return;
    }
    Deliver(e);
  }
};

SdlPlatform::SdlPlatform() : impl_(std::make_unique<Impl>()) {
  impl_->last = SDL_GetPerformanceCounter();
}

SdlPlatform::~SdlPlatform() {
  // Sound goes first, since the audio thread reads its target from inside impl_.
  CloseAudio();
  CloseSurface();
}

bool SdlPlatform::OpenSurface(const std::string& title, int width, int height, std::string& error) {
  // An open window is kept as it is, and the new title and size are ignored.
  if (impl_->window) return true;
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // A phone's Back key comes to the game (as Escape) instead of closing it.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display available (") + SDL_GetError() + ")";
    return false;
  }
  // SDL falls back to its offscreen or dummy driver when there is no display.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // Those drivers count as no display unless SDL_VIDEODRIVER is set, in which case they were
  // chosen on purpose.
  if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
    error = "no display available";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // These attributes take effect when the window and context are created, so they must be set
  // before both.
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
    return false;
  }
  SDL_GLContext gl = SDL_GL_CreateContext(w);
  if (!gl) {
    // The message is taken before the cleanup calls, which could replace SDL's last error. Each
    // failure undoes the steps before it.
    error = std::string("cannot create an OpenGL ES 3.0 context (") + SDL_GetError() + ")";
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_GL_MakeCurrent(w, gl);
  // Late swaps tear rather than halve the frame rate; plain vsync otherwise.
  if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  // Stored only once both exist, so a failed open leaves hasSurface false and can be tried again.
  impl_->window = w;
  impl_->gl = gl;
  // Controllers are a bonus: without them the keyboard, mouse and touches
  // still play. Those connected now arrive as added-device events.
  impl_->controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  // Restarts frame timing so the time spent opening the window is not counted in the first frame.
  impl_->last = SDL_GetPerformanceCounter();
  impl_->SyncSize();
  return true;
}

void SdlPlatform::CloseSurface() {
  Impl& s = *impl_;
  // Makes a second close harmless, including the destructor's after an explicit one.
  if (!s.window) return;
  // Teardown runs in reverse: controllers before their subsystem, the context before its window,
  // and the window before video.
  for (auto& [id, pad] : s.pads) SDL_GameControllerClose(pad);
  s.pads.clear();
  s.activePad = -1;
  if (s.controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  s.controllers = false;
  SDL_GL_DeleteContext(s.gl);
  SDL_DestroyWindow(s.window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  s.gl = nullptr;
  s.window = nullptr;
}

bool SdlPlatform::hasSurface() const { return impl_->window != nullptr; }

void SdlPlatform::Present() {
  if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

bool SdlPlatform::PumpEvents(bool playerInput) {
  Impl& s = *impl_;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Checked ahead of the replay filter so quitting always works; events still queued behind it
    // are left unread.
    if (e.type == SDL_QUIT) {
      Deliver(Event(PlatformEvent::Type::Quit));
      return false;
    }
    if (!playerInput && !WindowOnly(e)) continue;
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Auto-repeat is dropped, so holding F11 toggles fullscreen once and a held key is
        // delivered as a single press.
        if (e.key.repeat) break;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F12) s.screenshotRequested = true;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && s.window) {
          const bool full = SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
          SDL_SetWindowFullscreen(s.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        // F11 and F12 have already acted above, which is why they work during a replay although no
        // key is delivered then.
        if (playerInput) Deliver(KeyEvent(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN));
        break;
      case SDL_MOUSEMOTION:
        // Skips mouse events SDL makes up from touches, which would otherwise count a finger
        // twice.
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
          PlatformEvent m = Event(PlatformEvent::Type::MouseMove);
          m.position = s.Flip(e.motion.x, e.motion.y);
          Deliver(m);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID) {
          PlatformEvent b = Event(PlatformEvent::Type::MouseButton);
          // The engine numbers left 0 and right 1; every other button, extra side buttons
          // included, is reported as 2.
          b.button = e.button.button == SDL_BUTTON_LEFT    ? 0
                     : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                           : 2;
          b.down = e.type == SDL_MOUSEBUTTONDOWN;
          b.position = s.Flip(e.button.x, e.button.y);
          Deliver(b);
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: s.Touch(e.tfinger, e.type); break;
      // The same field means different things: a device index when added, an instance id when
      // removed.
      case SDL_CONTROLLERDEVICEADDED: s.OpenPad(e.cdevice.which); break;
      case SDL_CONTROLLERDEVICEREMOVED: s.ClosePad(e.cdevice.which); break;
      case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.which == s.activePad) s.PadAxis(e.caxis.axis, e.caxis.value);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (e.cbutton.which == s.activePad)
          Deliver(KeyEvent(MapButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN));
        break;
      case SDL_WINDOWEVENT: s.WindowEvent(e.window, playerInput); break;
      default: break;
    }
  }
  return true;
}

bool SdlPlatform::TakeScreenshotRequest() {
  // Reading clears the flag, so several F12 presses between two calls yield one request.
  const bool asked = impl_->screenshotRequested;
  impl_->screenshotRequested = false;
  return asked;
}

double SdlPlatform::Seconds() const {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

float SdlPlatform::Pace() {
  Impl& s = *impl_;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  // Zero or a negative target falls back to 60 frames per second.
  const int fps = Application::targetFrameRate > 0 ? Application::targetFrameRate : 60;
  const double target = 1.0 / fps;
  double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - s.last) / freq;
  // Whole milliseconds only, rounded down: at 60 fps with 4 ms used, 12.67 ms remain and 12 are
  // requested. The wait is skipped when the frame is already late.
  if (elapsed < target) SDL_Delay(static_cast<Uint32>((target - elapsed) * 1000.0));
  // Measured again after the wait, so the returned time includes the real sleep and consecutive
  // frames leave no gap.
  const Uint64 now = SDL_GetPerformanceCounter();
  elapsed = static_cast<double>(now - s.last) / freq;
  s.last = now;
  // A long stall is reported as at most a quarter of a second: a 2 s pause returns 0.25, so game
  // time does not leap.
  return static_cast<float>(std::min(elapsed, 0.25));
}

int SdlPlatform::OpenAudio(AudioPull pull, std::string& error) {
  Impl& s = *impl_;
  if (s.audio != 0) {
    error = "the sound device is already open";
    return 0;
  }
#ifdef ENGINE_HAVE_ALSA
  // Installed before the audio subsystem starts, because probing for devices is what triggers the
  // messages.
  snd_lib_error_set_handler(&QuietAlsa);
#endif
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return 0;
  }
  s.audioTarget.pull = std::move(pull);
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioCallback;
  want.userdata = &s.audioTarget;
  SDL_AudioSpec have{};
  // Allowing no changes makes SDL convert to the requested format, so the callback can rely on
  // stereo floats.
  s.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (s.audio == 0) {
    error = SDL_GetError();
    s.audioTarget.pull = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  // The device opens paused, so the rate is in place before the first pull.
  s.audioTarget.rate = have.freq;
  SDL_PauseAudioDevice(s.audio, 0);
  return have.freq;
}

void SdlPlatform::CloseAudio() {
  Impl& s = *impl_;
  if (s.audio == 0) return;
  // Closing waits for a running callback to finish; only then may the pull be cleared.
  SDL_CloseAudioDevice(s.audio);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.audio = 0;
  s.audioTarget.pull = nullptr;
}

}  // namespace Engine
