/*
 * Records what the player's input looked like frame by frame, saves it as line-based text and
 * feeds it back for a replay. Capture reads the finished per-frame state of Input and stores only
 * frames that differ from a quiet one; Inject turns a stored frame back into raw events, and
 * FrameTime gives that frame's length. Both look frames up by the index Capture counted, so a
 * replay must step through frames one for one. Save and Load share one text format, and a change
 * to a line in one needs the matching change in the other.
 */
#include "engine/input/InputRecording.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/NumberText.h"
#include "engine/core/ProductInfo.h"
#include "engine/core/ProgramOptions.h"
#include "engine/core/Time.h"
#include "engine/io/ReadWholeFile.h"

namespace Engine {
namespace {
// Highest finger id Load accepts; its error text spells out the same range, so the two change
// together.
constexpr int kMaxFinger = 31;

// The letters are part of the file format and must match PhaseFromName, which has no "s": Capture
// drops stationary touches.
const char* PhaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "b";
    case TouchPhase::Moved: return "m";
    case TouchPhase::Ended: return "e";
    case TouchPhase::Canceled: return "c";
    case TouchPhase::Stationary: break;
  }
  return "s";
}

// Leaves p untouched and returns false for an unknown letter, which makes Load reject the line.
bool PhaseFromName(const std::string& s, TouchPhase& p) {
  if (s == "b")
    p = TouchPhase::Began;
  else if (s == "m")
    p = TouchPhase::Moved;
  else if (s == "e")
    p = TouchPhase::Ended;
  else if (s == "c")
    p = TouchPhase::Canceled;
  else
    return false;
  return true;
}

// Save writes only recordingMagic, but Load also takes the listed alternatives. The whole first
// line has to match, so trailing characters make it fail.
bool ReadableMagic(const std::string& line) {
  const ProductInfo& product = ProductInfo::Current();
  if (line == product.recordingMagic) return true;
  for (const std::string& magic : product.readableRecordingMagics)
    if (line == magic) return true;
  return false;
}

// Hexadecimal floats: the replay must see the very bits the run saw.
std::string Hex(float v) {
  // Widening a float to double is exact, so nothing is lost here; 0.5 becomes 0x1p-1, for
  // instance.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
  return buf;
}

}  // namespace

// Call once per frame, after Input has applied that frame's events, since it reads the resulting
// state and not the events themselves.
void InputRecording::Capture() {
  FrameInput in;
  in.deltaTime = Time::unscaledDeltaTime;
  for (const Touch& t : Input::touches())
    if (t.phase != TouchPhase::Stationary) in.touches.push_back({t.fingerId, t.phase, t.position});
  // Starts at 1, the lowest key code Load accepts.
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
    const auto key = static_cast<KeyCode>(k);
    const bool down = Input::GetKeyDown(key), up = Input::GetKeyUp(key);
    // Both in one frame: the order that leaves the key as it is now.
    if (down && up) {
      // A quick tap ends with the key up and is stored as down, up; a held key released and
      // pressed again is stored as up, down.
      if (Input::GetKey(key))
        in.keys.insert(in.keys.end(), {{key, false}, {key, true}});
      else
        in.keys.insert(in.keys.end(), {{key, true}, {key, false}});
    } else if (down || up) {
      in.keys.push_back({key, down});
    }
  }
  // Sticks are stored as changes against the last captured value, so a stick held still adds
  // nothing after its first frame.
  for (std::size_t a = 0; a < capturedAxes_.size(); ++a) {
    const auto axis = static_cast<GamepadAxis>(a);
    const float v = Input::GetGamepadAxis(axis);
    if (v != capturedAxes_[a]) in.axes.push_back({axis, v});
    capturedAxes_[a] = v;
  }
  // Only a change of the pause state is stored; a negative pause means the frame had none.
  if (Application::isPaused() != capturedPause_) {
    capturedPause_ = Application::isPaused();
    in.pause = capturedPause_ ? 1 : 0;
  }
  // A frame left out stands for no events and a length of frameTime. Changing frameTime after
  // capturing would therefore change the length of those frames.
  if (!in.touches.empty() || !in.keys.empty() || !in.axes.empty() || in.pause >= 0 ||
      in.deltaTime != frameTime)
    frames_[frameCount_] = std::move(in);
  // Quiet frames count too, so the keys of frames_ are true frame numbers.
  ++frameCount_;
}

// Input applies raw events at the start of the next frame, so this has to run before the frame it
// is meant for begins.
void InputRecording::Inject(long frame) const {
  auto it = frames_.find(frame);
  if (it == frames_.end()) return;
  for (const TouchEvent& t : it->second.touches) {
    switch (t.phase) {
      case TouchPhase::Began: Input::InjectTouchDown(t.fingerId, t.position); break;
      case TouchPhase::Moved: Input::InjectTouchMove(t.fingerId, t.position); break;
      case TouchPhase::Ended: Input::InjectTouchUp(t.fingerId, t.position); break;
      case TouchPhase::Canceled: Input::InjectTouchCancel(t.fingerId); break;
      case TouchPhase::Stationary: break;
    }
  }
  for (const KeyEvent& k : it->second.keys) Input::InjectKey(k.key, k.down);
  for (const AxisEvent& a : it->second.axes) Input::InjectGamepadAxis(a.axis, a.value);
  // The pause the recorded frame delivered, whatever caused it there.
  if (it->second.pause >= 0) Application::NotifyPause(it->second.pause == 1);
}

float InputRecording::FrameTime(long frame) const {
  auto it = frames_.find(frame);
  return it == frames_.end() ? frameTime : it->second.deltaTime;
}

// The text is built in memory first, so the file is opened only once the content is complete.
bool InputRecording::Save(const std::string& path, std::string& error) const {
  std::ostringstream out;
  out << ProductInfo::Current().recordingMagic << "\n"
      << "seed " << seed << "\n"
      << "level " << level << "\n"
      << "screen " << width << " " << height << "\n"
      << "dt " << Hex(frameTime) << "\n"
      << "frames " << frameCount_ << "\n";
  // A negative limit means none was set and leaves the line out; 0 is a real value and is written.
  if (levelTimeLimit >= 0) out << "limit " << Hex(levelTimeLimit) << "\n";
  for (const auto& [index, in] : frames_) {
    if (in.deltaTime != frameTime) out << "f " << index << " dt " << Hex(in.deltaTime) << "\n";
    for (const TouchEvent& t : in.touches) {
      out << "f " << index << " t " << t.fingerId << " " << PhaseName(t.phase);
      // A cancel carries no position, and Load expects exactly that shorter line.
      if (t.phase != TouchPhase::Canceled)
        out << " " << Hex(t.position.x) << " " << Hex(t.position.y);
      out << "\n";
    }
    for (const KeyEvent& k : in.keys)
      out << "f " << index << " k " << static_cast<int>(k.key) << (k.down ? " d" : " u") << "\n";
    for (const AxisEvent& a : in.axes)
      out << "f " << index << " a " << static_cast<int>(a.axis) << " " << Hex(a.value) << "\n";
    if (in.pause >= 0) out << "f " << index << " p " << in.pause << "\n";
  }
  for (const auto& [frame, text] : marks) out << "o " << frame << " " << text << "\n";
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    error = "cannot write the recording '" + path + "': " + std::strerror(errno);
    return false;
  }
  file << out.str();
  // Writes are buffered, so a full disk may show only once they are flushed; the check below
  // depends on it.
  file.flush();
  if (!file) {
    error = "cannot write the recording '" + path + "' (disk full?)";
    return false;
  }
  return true;
}

bool InputRecording::Load(const std::string& path, std::string& error) {
  std::string readError;
  const std::optional<std::string> text = ReadWholeFile(path, FileKind::InputRecording, &readError);
  if (!text) {
    error = "cannot read the recording " + readError;
    return false;
  }
  std::istringstream file(*text);
  // Everything is parsed into a separate recording that replaces this one only at the end, so a
  // failed load leaves the current one unchanged.
  InputRecording r;
  std::string line;
  long lineNo = 0;
  // Captures lineNo by reference, so each message names the line being read when it is called.
  auto fail = [&](const std::string& what) {
    error = path + ":" + std::to_string(lineNo) + ": " + what;
    return false;
  };
  if (!std::getline(file, line) || (++lineNo, !ReadableMagic(line)))
    return fail("not an input recording (the first line should be '" +
                ProductInfo::Current().recordingMagic + "')");
  bool sawFrames = false;
  long lastFrame = 0;
  while (std::getline(file, line)) {
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string tag;
    in >> tag;
    // The words after the tag: "f 12 k 32 d" gives 12, k, 32, d, so w[0] is the frame and w[1] the
    // kind of entry.
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    long n = 0, m = 0;
    if (tag == "seed") {
      if (w.size() != 1 || !ParseLong(w[0], 0, 4294967295L, n)) return fail("bad seed");
      r.seed = static_cast<std::uint32_t>(n);
    } else if (tag == "level") {
      if (w.size() != 1 || !ParseLong(w[0], 0, ProgramOptions::maxLevelNumber, n))
        return fail("bad level number");
      r.level = static_cast<int>(n);
    } else if (tag == "screen") {
      if (w.size() != 2 || !ParseLong(w[0], 16, 16384, n) || !ParseLong(w[1], 16, 16384, m))
        return fail("bad screen size (two numbers from 16 to 16384)");
      r.width = static_cast<int>(n);
      r.height = static_cast<int>(m);
    } else if (tag == "dt") {
      if (w.size() != 1 || !ParseFloat(w[0], r.frameTime) || r.frameTime <= 0 || r.frameTime > 1)
        return fail("bad frame time");
    } else if (tag == "limit") {
      if (w.size() != 1 || !ParseFloat(w[0], r.levelTimeLimit, 0))
        return fail("bad level time limit (seconds, 0 for none)");
    } else if (tag == "frames") {
      if (w.size() != 1 || !ParseLong(w[0], 0, 1L << 40, n)) return fail("bad frame count");
      r.frameCount_ = n;
      sawFrames = true;
    } else if (tag == "f") {
      // The frame count is the upper bound for every frame number, so it has to come first. With
      // "frames 10" the last valid number is 9.
      if (!sawFrames) return fail("frame line before the 'frames' line");
      if (w.size() < 2 || !ParseLong(w[0], 0, r.frameCount_ - 1, n))
        return fail("frame number missing or beyond the recorded frame count");
      // Equal numbers are fine, as one frame may span several lines.
      if (n < lastFrame) return fail("frames out of order");
      lastFrame = n;
      auto [it, fresh] = r.frames_.try_emplace(n);
      // Copies the default length once, on the frame's first line, so the "dt" header has to stand
      // before the frame lines, as Save writes it.
      if (fresh) it->second.deltaTime = r.frameTime;
      FrameInput& f = it->second;
      if (w[1] == "dt") {
        // Unlike the default frame time, a single frame may have length 0.
        if (w.size() != 3 || !ParseFloat(w[2], f.deltaTime) || f.deltaTime < 0 || f.deltaTime > 1)
          return fail("bad frame time");
      } else if (w[1] == "t") {
        TouchEvent t;
        if (w.size() < 4 || !ParseLong(w[2], 0, kMaxFinger, m) || !PhaseFromName(w[3], t.phase))
          return fail("bad touch (finger 0-31, phase b, m, e or c)");
        t.fingerId = static_cast<int>(m);
        if (t.phase == TouchPhase::Canceled ? w.size() != 4
                                            : (w.size() != 6 || !ParseFloat(w[4], t.position.x) ||
                                               !ParseFloat(w[5], t.position.y)))
          return fail("bad touch position");
        f.touches.push_back(t);
      } else if (w[1] == "k") {
        if (w.size() != 4 || !ParseLong(w[2], 1, static_cast<long>(KeyCode::Count) - 1, m) ||
            (w[3] != "d" && w[3] != "u"))
          return fail("bad key event (key code, then d or u)");
        f.keys.push_back({static_cast<KeyCode>(m), w[3] == "d"});
      } else if (w[1] == "a") {
        AxisEvent a;
        if (w.size() != 4 || !ParseLong(w[2], 0, static_cast<long>(GamepadAxis::Count) - 1, m) ||
            !ParseFloat(w[3], a.value, -1, 1))
          return fail("bad stick position (axis 0-" +
                      std::to_string(static_cast<int>(GamepadAxis::Count) - 1) +
                      ", then a value from -1 to 1)");
        a.axis = static_cast<GamepadAxis>(m);
        f.axes.push_back(a);
      } else if (w[1] == "p") {
        if (w.size() != 3 || (w[2] != "0" && w[2] != "1")) return fail("bad pause entry (0 or 1)");
        f.pause = w[2] == "1" ? 1 : 0;
      } else {
        return fail("unknown frame entry '" + w[1] + "'");
      }
    } else if (tag == "o") {
      if (w.empty() || !ParseLong(w[0], 0, 1L << 40, n)) return fail("bad outcome line");
      // Cuts the text from the raw line, not from the words, to keep its inner spacing. For "o 12
      // level won", at is 4 and the text starts at 5.
      const std::size_t at = line.find(w[0]) + w[0].size();
      r.marks.emplace_back(n, at < line.size() ? line.substr(at + 1) : std::string());
    } else {
      return fail("unknown line '" + tag + "'");
    }
  }
  // Only this header is required; the others keep their defaults when missing.
  if (!sawFrames) return fail("no 'frames' line");
  *this = std::move(r);
  return true;
}

}  // namespace Engine
