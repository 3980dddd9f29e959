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
  static bool isPlaying() { return playing_; }
  static bool isFocused() { return focused_; }
  static bool isPaused() { return paused_; }
  static const std::string& productName();
  static const std::string& version();
  static std::string persistentDataPath();

  static inline int targetFrameRate = 60;
  static inline bool runInBackground = false;

  static void Quit(int exitCode = 0);
  static bool quitRequested() { return quit_; }
  static int exitCode() { return exitCode_; }

  // Platform side: pause (minimise, focus loss) is delivered to components at
  // the start of the next frame as OnApplicationPause.
  static void NotifyPause(bool paused);
  static void NotifyFocus(bool focused) { focused_ = focused; }
  // Runtime hooks.
  static bool TakePauseChange(bool& paused);
  static void SetHeadless(bool h) { headless_ = h; }
  static void SetPlaying(bool p) { playing_ = p; }
  static void Reset();

 private:
  static inline bool headless_ = true;
  static inline bool playing_ = false;
  static inline bool focused_ = true;
  static inline bool paused_ = false;
  static inline bool pauseChanged_ = false;
  static inline bool quit_ = false;
  static inline int exitCode_ = 0;
};

}  // namespace Engine
