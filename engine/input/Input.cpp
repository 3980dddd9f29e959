/*
 * Collects raw input events in a queue and turns them into one steady picture of touches, keys,
 * mouse and sticks per frame. The Inject calls append to the queue in the shared State. BeginFrame
 * then clears last frame's changes, applies the queue in order and rebuilds the touch list. The
 * getters read only that result, so an injected event shows after the next BeginFrame. A lift that
 * arrives in the frame its finger touched down goes back into the queue for the following frame.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <initializer_list>
#include <map>
#include <set>

#include "engine/core/Log.h"

namespace Engine {
namespace {
enum class Kind {
  TouchDown,
  TouchMove,
  TouchUp,
  TouchCancel,
  Key,
  MouseMove,
  MouseButton,
  Axis,
  ReleaseAll
};

// One shape for each kind of event; fields a kind has no use for are filled with 0, false or a
// zero position by the Inject calls.
struct RawEvent {
  Kind kind;
  int id = 0;  // finger, key, button or axis
  bool down = false;
  Vec2 position{0};  // an axis keeps its value in x
};

// previous is the position at the start of the frame, so several moves in one frame add up to a
// single delta.
struct Finger {
  Vec2 position{0};
  Vec2 previous{0};
  TouchPhase phase = TouchPhase::Began;
  bool changedThisFrame = false;
};

constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
constexpr std::size_t kAxes = static_cast<std::size_t>(GamepadAxis::Count);
constexpr int kMouseFinger = 0;

struct State {
  std::deque<RawEvent> events;
  // Ordered by finger id, which is also the order of the touch list built from it.
  std::map<int, Finger> fingers;
  std::vector<Touch> touches;
  // held lasts from frame to frame; down and up mark changes and last one frame. The mouse arrays
  // below work the same way.
  std::array<bool, kKeys> held{}, down{}, up{};
  std::array<bool, 3> mouseHeld{}, mouseDown{}, mouseUp{};
  std::array<float, kAxes> axes{};
  Vec2 mouse{0};
  bool mouseSeen = false;
  std::set<std::string> unknownNames;  // reported once each
};

State& S() {
  static State state;
  return state;
}

// Replaces an entry with the same id, so a second touch down without a lift starts the finger
// afresh as Began.
void FingerDown(State& s, int id, Vec2 p) {
  Finger f;
  f.position = f.previous = p;
  f.phase = TouchPhase::Began;
  f.changedThisFrame = true;
  s.fingers[id] = f;
}

void FingerMove(State& s, int id, Vec2 p) {
  auto it = s.fingers.find(id);
  // A move without a touch down before it is dropped; it must not create a finger.
  if (it == s.fingers.end()) return;
  Finger& f = it->second;
  f.position = p;
  // A finger that lands and moves in one frame still reports Began, at its latest position.
  // Otherwise the game would never see that touch start.
  if (f.phase != TouchPhase::Began) f.phase = TouchPhase::Moved;
  f.changedThisFrame = true;
}

bool Held(const State& s, KeyCode k) { return s.held[static_cast<std::size_t>(k)]; }

// Each list counts once however many of its keys are held: Right and D together give 1, Right and
// A cancel out to 0.
float KeyAxis(const State& s, std::initializer_list<KeyCode> plus,
              std::initializer_list<KeyCode> minus) {
  float v = 0;
  for (KeyCode k : plus)
    if (Held(s, k)) {
      v += 1;
      break;
    }
  for (KeyCode k : minus)
    if (Held(s, k)) {
      v -= 1;
      break;
    }
  return v;
}

// The left stick past its dead zone, rescaled so that it starts at 0 there
// and reaches 1 at the rim, in the direction it points (a round dead zone:
// a stick pushed straight up has no sideways drift from a loose x).
Vec2 LeftStick(const State& s) {
  const Vec2 raw(s.axes[static_cast<std::size_t>(GamepadAxis::LeftX)],
                 s.axes[static_cast<std::size_t>(GamepadAxis::LeftY)]);
  const float length = std::sqrt(raw.x * raw.x + raw.y * raw.y);
  // Also keeps a length of 0 away from the division below.
  if (length <= Input::kStickDeadZone) return Vec2(0);
  // With a dead zone of 0.2, a stick at (0.6, 0) gives (0.6 - 0.2) / 0.8 = 0.5. A corner at (1, 1)
  // has length 1.414 and is capped to 1, so each part comes out as about 0.71.
  const float scaled =
      std::min(1.0f, (length - Input::kStickDeadZone) / (1.0f - Input::kStickDeadZone));
  return raw * (scaled / length);
}

// Compares size without sign. On a tie the first argument wins, so a held key at -1 beats a stick
// at +1.
float Larger(float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; }

void ReportUnknown(State& s, const std::string& what, const std::string& name) {
  // insert tells whether the text is new. As what is part of it, the same wrong name used for an
  // axis and for a button is reported for both.
  if (s.unknownNames.insert(what + name).second)
    Debug::LogError("Input: no " + what + " named '" + name +
                    "' (axes: Horizontal, Vertical; buttons: Submit, Cancel)");
}

enum class Button { Submit, Cancel, Unknown };
Button ButtonNamed(const std::string& name) {
  if (name == "Submit") return Button::Submit;
  if (name == "Cancel") return Button::Cancel;
  return Button::Unknown;
}

// Takes the test as a parameter so that GetButton, GetButtonDown and GetButtonUp share one list of
// keys per button.
template <class Pred>
bool AnyButtonKey(Button b, Pred pred) {
  static constexpr KeyCode submit[] = {KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Space,
                                       KeyCode::GamepadA, KeyCode::GamepadStart};
  static constexpr KeyCode cancel[] = {KeyCode::Escape, KeyCode::GamepadB, KeyCode::GamepadBack};
  if (b == Button::Submit) return std::any_of(std::begin(submit), std::end(submit), pred);
  if (b == Button::Cancel) return std::any_of(std::begin(cancel), std::end(cancel), pred);
  return false;
}

// The entry stays in the map so that this frame's touch list can show the end; the next BeginFrame
// erases it. A cancel brings no position, so the last known one is kept.
void FingerEnd(State& s, int id, Vec2 p, bool cancel, bool hasPosition) {
  auto it = s.fingers.find(id);
  if (it == s.fingers.end()) return;
  Finger& f = it->second;
  if (hasPosition) f.position = p;
  f.phase = cancel ? TouchPhase::Canceled : TouchPhase::Ended;
  f.changedThisFrame = true;
}
}  // namespace

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
  const auto& t = S().touches;
  // The default Touch returned here has the phase Began, so loops should go by touchCount rather
  // than look for an empty result.
  if (index < 0 || index >= static_cast<int>(t.size())) return Touch{};
  return t[static_cast<std::size_t>(index)];
}
// The list is cleared and refilled by BeginFrame; copy a Touch to keep it longer than the frame.
const std::vector<Touch>& Input::touches() { return S().touches; }

// The code is used directly as an index here and in the two getters below, so it must be less than
// KeyCode::Count.
bool Input::GetKey(KeyCode k) { return S().held[static_cast<std::size_t>(k)]; }
bool Input::GetKeyDown(KeyCode k) { return S().down[static_cast<std::size_t>(k)]; }
bool Input::GetKeyUp(KeyCode k) { return S().up[static_cast<std::size_t>(k)]; }
bool Input::anyKey() {
  const auto& s = S();
  return std::any_of(s.held.begin(), s.held.end(), [](bool b) { return b; }) ||
         std::any_of(s.mouseHeld.begin(), s.mouseHeld.end(), [](bool b) { return b; });
}
bool Input::anyKeyDown() {
  const auto& s = S();
  return std::any_of(s.down.begin(), s.down.end(), [](bool b) { return b; }) ||
         std::any_of(s.mouseDown.begin(), s.mouseDown.end(), [](bool b) { return b; });
}

// No dead zone is applied here, unlike in GetAxisRaw.
float Input::GetGamepadAxis(GamepadAxis axis) {
  const auto a = static_cast<std::size_t>(axis);
  return a < kAxes ? S().axes[a] : 0.0f;
}

float Input::GetAxisRaw(const std::string& name) {
  State& s = S();
  if (name == "Horizontal")
    return Larger(KeyAxis(s, {KeyCode::RightArrow, KeyCode::D, KeyCode::GamepadDpadRight},
                          {KeyCode::LeftArrow, KeyCode::A, KeyCode::GamepadDpadLeft}),
                  LeftStick(s).x);
  if (name == "Vertical")
    return Larger(KeyAxis(s, {KeyCode::UpArrow, KeyCode::W, KeyCode::GamepadDpadUp},
                          {KeyCode::DownArrow, KeyCode::S, KeyCode::GamepadDpadDown}),
                  LeftStick(s).y);
  ReportUnknown(s, "axis", name);
  return 0;
}

bool Input::GetButton(const std::string& name) {
  const Button b = ButtonNamed(name);
  if (b == Button::Unknown) ReportUnknown(S(), "button", name);
  return AnyButtonKey(b, [](KeyCode k) { return GetKey(k); });
}

// Each key is asked on its own, so pressing Space while Return is held counts as a new Submit
// press.
bool Input::GetButtonDown(const std::string& name) {
  const Button b = ButtonNamed(name);
  if (b == Button::Unknown) ReportUnknown(S(), "button", name);
  return AnyButtonKey(b, [](KeyCode k) { return GetKeyDown(k); });
}

bool Input::GetButtonUp(const std::string& name) {
  const Button b = ButtonNamed(name);
  if (b == Button::Unknown) ReportUnknown(S(), "button", name);
  return AnyButtonKey(b, [](KeyCode k) { return GetKeyUp(k); });
}

Vec2 Input::mousePosition() { return S().mouse; }
bool Input::GetMouseButton(int b) {
  return b >= 0 && b < 3 && S().mouseHeld[static_cast<std::size_t>(b)];
}
bool Input::GetMouseButtonDown(int b) {
  return b >= 0 && b < 3 && S().mouseDown[static_cast<std::size_t>(b)];
}
bool Input::GetMouseButtonUp(int b) {
  return b >= 0 && b < 3 && S().mouseUp[static_cast<std::size_t>(b)];
}
bool Input::mousePresent() { return S().mouseSeen; }

void Input::InjectTouchDown(int id, Vec2 p) {
  S().events.push_back({Kind::TouchDown, id, true, p});
}
void Input::InjectTouchMove(int id, Vec2 p) {
  S().events.push_back({Kind::TouchMove, id, false, p});
}
void Input::InjectTouchUp(int id, Vec2 p) { S().events.push_back({Kind::TouchUp, id, false, p}); }
void Input::InjectTouchCancel(int id) { S().events.push_back({Kind::TouchCancel, id, false, {}}); }
void Input::InjectKey(KeyCode k, bool down) {
  // BeginFrame uses the id as an array index without a check, so bad codes have to be stopped
  // here; likewise for mouse buttons and axes below.
  if (k == KeyCode::None || k == KeyCode::Count) return;
  S().events.push_back({Kind::Key, static_cast<int>(k), down, {}});
}
void Input::InjectMouseMove(Vec2 p) { S().events.push_back({Kind::MouseMove, 0, false, p}); }
void Input::InjectMouseButton(int b, bool down, Vec2 p) {
  if (b < 0 || b > 2) return;
  S().events.push_back({Kind::MouseButton, b, down, p});
}
void Input::InjectGamepadAxis(GamepadAxis axis, float value) {
  const auto a = static_cast<std::size_t>(axis);
  if (a >= kAxes) return;
  // clamp would let NaN through, since every comparison with it is false.
  if (std::isnan(value)) value = 0;  // a stick at rest
  S().events.push_back(
      {Kind::Axis, static_cast<int>(a), false, {std::clamp(value, -1.0f, 1.0f), 0}});
}
// Queued like the rest, so presses injected before it are applied first and then released.
void Input::InjectReleaseAll() { S().events.push_back({Kind::ReleaseAll, 0, false, {}}); }
bool Input::HasPendingEvents() { return !S().events.empty(); }

// Must run once per frame, before game code reads input. Changes are cleared first, then events
// are applied, then the touch list is built; another order would lose presses or show them twice.
void Input::BeginFrame(float deltaTime) {
  State& s = S();
  s.down.fill(false);
  s.up.fill(false);
  s.mouseDown.fill(false);
  s.mouseUp.fill(false);
  // Fingers that ended last frame are gone now.
  for (auto it = s.fingers.begin(); it != s.fingers.end();) {
    if (it->second.phase == TouchPhase::Ended || it->second.phase == TouchPhase::Canceled)
      it = s.fingers.erase(it);
    else {
      // Moves the start point of the delta up to where the finger was last frame.
      it->second.previous = it->second.position;
      it->second.changedThisFrame = false;
      it->second.phase = TouchPhase::Stationary;  // until this frame's events say otherwise
      ++it;
    }
  }

  // Events put off until the next frame, in their original order.
  std::deque<RawEvent> later;
  while (!s.events.empty()) {
    RawEvent e = s.events.front();
    s.events.pop_front();
    // A finger lifted in the frame it touched down still shows its Began
    // frame; the lift (and what follows for that finger) waits a frame.
    const bool fingerEvent = e.kind == Kind::TouchDown || e.kind == Kind::TouchMove ||
                             e.kind == Kind::TouchUp || e.kind == Kind::TouchCancel ||
                             (e.kind == Kind::MouseButton && e.id == 0 && mouseAsTouch) ||
                             (e.kind == Kind::MouseMove && mouseAsTouch);
    const int finger =
        (e.kind == Kind::MouseButton || e.kind == Kind::MouseMove) ? kMouseFinger : e.id;
    // Once one event of a finger waits, its later ones must wait too, or they would overtake it.
    // Keys, sticks and ReleaseAll are left out of the comparison because their id is not a finger.
    if (fingerEvent && std::any_of(later.begin(), later.end(), [&](const RawEvent& x) {
          const int xf =
              (x.kind == Kind::MouseButton || x.kind == Kind::MouseMove) ? kMouseFinger : x.id;
          return x.kind != Kind::Key && x.kind != Kind::Axis && x.kind != Kind::ReleaseAll &&
                 xf == finger;
        })) {
      later.push_back(e);
      continue;
    }
    auto it = s.fingers.find(finger);
    const bool beganNow = it != s.fingers.end() && it->second.phase == TouchPhase::Began &&
                          it->second.changedThisFrame;
    switch (e.kind) {
      case Kind::TouchDown: FingerDown(s, e.id, e.position); break;
      case Kind::TouchMove: FingerMove(s, e.id, e.position); break;
      case Kind::TouchUp:
      case Kind::TouchCancel:
        // A tap within one frame thus shows Began now, Ended in the next frame, and is gone in the
        // one after.
        if (beganNow) {
          later.push_back(e);
          break;
        }
        FingerEnd(s, e.id, e.position, e.kind == Kind::TouchCancel, e.kind == Kind::TouchUp);
        break;
      case Kind::Key: {
        const auto k = static_cast<std::size_t>(e.id);
        // Only a real change counts, so repeated downs of a held key give no new GetKeyDown. Keys
        // are not put off: a press and release in one frame set both down and up and leave held
        // false.
        if (e.down && !s.held[k]) s.down[k] = true;
        if (!e.down && s.held[k]) s.up[k] = true;
        s.held[k] = e.down;
        break;
      }
      case Kind::MouseMove:
        s.mouse = e.position;
        s.mouseSeen = true;
        // Moving the mouse without the left button held makes no touch.
        if (mouseAsTouch && s.mouseHeld[0]) FingerMove(s, kMouseFinger, e.position);
        break;
      case Kind::MouseButton: {
        const auto b = static_cast<std::size_t>(e.id);
        // Comes before any mouse state is changed, so the button's release and the finger's end
        // appear in the same later frame.
        if (e.id == 0 && mouseAsTouch && !e.down && beganNow) {
          later.push_back(e);
          break;
        }
        s.mouse = e.position;
        s.mouseSeen = true;
        if (e.down && !s.mouseHeld[b]) s.mouseDown[b] = true;
        if (!e.down && s.mouseHeld[b]) s.mouseUp[b] = true;
        s.mouseHeld[b] = e.down;
        if (e.id == 0 && mouseAsTouch) {
          if (e.down)
            FingerDown(s, kMouseFinger, e.position);
          else
            FingerEnd(s, kMouseFinger, e.position, false, true);
        }
        break;
      }
      case Kind::Axis: s.axes[static_cast<std::size_t>(e.id)] = e.position.x; break;
      case Kind::ReleaseAll:
        s.axes.fill(0);
        // Fingers end as Canceled rather than Ended, so the game can tell this from a real lift.
        // If a put-off lift arrives next frame, its finger is already erased and FingerEnd ignores
        // it.
        for (auto& [id, f] : s.fingers)
          if (f.phase != TouchPhase::Ended && f.phase != TouchPhase::Canceled) {
            f.phase = TouchPhase::Canceled;
            f.changedThisFrame = true;
          }
        // Held keys and buttons go through a normal release, so GetKeyUp and GetMouseButtonUp
        // report them this frame.
        for (std::size_t k = 0; k < kKeys; ++k)
          if (s.held[k]) {
            s.up[k] = true;
            s.held[k] = false;
          }
        for (std::size_t b = 0; b < 3; ++b)
          if (s.mouseHeld[b]) {
            s.mouseUp[b] = true;
            s.mouseHeld[b] = false;
          }
        break;
    }
  }
  // Put-off events now stand ahead of whatever is injected next, and HasPendingEvents is true
  // while they wait.
  s.events = std::move(later);

  s.touches.clear();
  for (auto& [id, f] : s.fingers) {
    if (!f.changedThisFrame && f.phase != TouchPhase::Ended && f.phase != TouchPhase::Canceled)
      f.phase = TouchPhase::Stationary;
    Touch t;
    t.fingerId = id;
    t.position = f.position;
    // The whole way covered this frame: moves from x 10 to 12 and then to 15 give 5.
    t.deltaPosition = f.position - f.previous;
    t.phase = f.phase;
    t.deltaTime = deltaTime;
    s.touches.push_back(t);
  }
}

void Input::Reset() {
  // Also drops queued events and forgets held keys without reporting them as released.
  // mouseAsTouch lives outside State and is set back on its own.
  S() = State{};  // unknown names are reported again in the next run
  mouseAsTouch = true;
}

}  // namespace Engine
