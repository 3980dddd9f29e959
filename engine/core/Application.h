// The running program: platform facts, pause and focus, frame-rate target, quit.
#pragma once

#include <string>

namespace Engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

class Application {
 public:
  static RuntimePlatform platform() { return RuntimePlatform::LinuxPlayer; }
  static bool isMobilePlatform() { return false; }
  static bool isEditor() { return false; }
  static bool isHeadless() { return headless_; }
  // Frames are drawn (in a window, or offscreen for a screenshot): what is
  // not drawn is never seen, so per-frame work for the eye can be skipped.
  static bool isRendering() { return rendering_; }
  static bool isPlaying() { return playing_; }
  static bool isFocused() { return focused_; }
  // Paused as components were last told (OnApplicationPause); game time
  // stands still while it holds.
  static bool isPaused() { return delivered_; }
  static const std::string& productName();
  static const std::string& version();
  // The per-user folder kept across restarts; empty until a source is set.
  static std::string persistentDataPath();
  // The folder is resolved (and created) by the io layer, which core does not
  // see; io names its resolver here when the program starts.
  using DataPathSource = std::string (*)();
  static void SetPersistentDataPathSource(DataPathSource source) { dataPathSource_ = source; }

  static inline int targetFrameRate = 60;
  // Off: losing the focus pauses the application as minimising does.
  static inline bool runInBackground = false;

  static void Quit(int exitCode = 0);
  static bool quitRequested() { return quit_; }
  static int exitCode() { return exitCode_; }

  // Platform side: the application is paused while the platform says so
  // (minimised, sent to the background) or, unless it runs in the
  // background, while it has no focus. A change is delivered to components
  // at the start of the next frame as OnApplicationPause; a pause undone
  // before that frame is no change.
  static void NotifyPause(bool paused);
  static void NotifyFocus(bool focused);
  // Runtime hooks.
  static bool TakePauseChange(bool& paused);
  static void SetHeadless(bool h) { headless_ = h; }
  static void SetRendering(bool r) { rendering_ = r; }
  static void SetPlaying(bool p) { playing_ = p; }
  static void Reset();

 private:
  static inline bool headless_ = true;
  static inline bool rendering_ = false;
  static inline bool playing_ = false;
  static inline bool focused_ = true;
  static inline bool platformPaused_ = false;
  static inline bool delivered_ = false;
  static inline bool quit_ = false;
  static inline int exitCode_ = 0;
  static inline DataPathSource dataPathSource_ = nullptr;
};

}  // namespace Engine
