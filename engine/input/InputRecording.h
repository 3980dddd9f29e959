// A run's input frame by frame (touch changes, key and game-controller
// button changes, stick positions, the application's pauses, frame times)
// with the seed and start settings it ran with, saved as a text file, so
// that a replay feeds the same raw events before the same frames and the
// run comes out the same.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"

namespace Engine {

class InputRecording {
 public:
  struct TouchEvent {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;  // never Stationary: nothing to replay
    Vec2 position{0};
  };
  struct KeyEvent {
    KeyCode key = KeyCode::None;
    bool down = false;
  };
  struct AxisEvent {
    GamepadAxis axis = GamepadAxis::LeftX;
    float value = 0;
  };
  struct FrameInput {
    float deltaTime = 0;
    std::vector<TouchEvent> touches;
    std::vector<KeyEvent> keys;
    std::vector<AxisEvent> axes;  // sticks that moved, where they ended up
    int pause = -1;               // the application paused (1) or resumed (0) at this frame
  };

  // What the run started with; the caller fills these in and a replay reads them.
  std::uint32_t seed = 1;
  int level = 0;  // the stored level number the run started from (0: not set)
  int width = 1080, height = 1920;
  float frameTime = 1.0f / 60;  // the frame time most frames had
  // Game seconds a level of the run could go without an outcome before the
  // run counted as stuck: 0 for no limit, -1 when the recording does not say
  // (older recordings; the replay uses its own default then).
  float levelTimeLimit = -1;
  // Lines the run wants to compare on replay (level outcomes), by frame.
  std::vector<std::pair<long, std::string>> marks;

  // After a frame: takes this frame's input from Input (the touch list the
  // frame saw, keys that went down or up, sticks that moved), the pause
  // the frame delivered from Application, and the frame time from Time.
  void Capture();
  // Before a frame: queues that frame's recorded events through Input's
  // injection calls, in the order that rebuilds the same touch list and keys.
  void Inject(long frame) const;
  // The unscaled frame time frame `frame` ran with.
  float FrameTime(long frame) const;
  long frameCount() const { return frameCount_; }
  void AddMark(std::string text) { marks.emplace_back(frameCount_ - 1, std::move(text)); }
  const std::map<long, FrameInput>& frames() const { return frames_; }

  bool Save(const std::string& path, std::string& error) const;
  // Replaces this recording with the file's; false with "file:line: what" on
  // any malformed line (nothing is kept then).
  bool Load(const std::string& path, std::string& error);

 private:
  long frameCount_ = 0;
  std::map<long, FrameInput> frames_;  // only frames with events or an unusual frame time
  // What the last captured frame left, to see what the next one changed.
  std::array<float, static_cast<std::size_t>(GamepadAxis::Count)> capturedAxes_{};
  bool capturedPause_ = false;
};

}  // namespace Engine
