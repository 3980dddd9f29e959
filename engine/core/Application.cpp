#include "engine/core/Application.h"

namespace Engine {

const std::string& Application::productName() {
  static const std::string name = "Bodyguard";
  return name;
}

const std::string& Application::version() {
  static const std::string v = "0.1.0";
  return v;
}

std::string Application::persistentDataPath() {
  return dataPathSource_ ? dataPathSource_() : std::string();
}

void Application::Quit(int code) {
  quit_ = true;
  exitCode_ = code;
}

void Application::NotifyPause(bool paused) { platformPaused_ = paused; }

void Application::NotifyFocus(bool focused) { focused_ = focused; }

bool Application::TakePauseChange(bool& paused) {
  // Read at the frame, so that a change of runInBackground counts too.
  const bool now = platformPaused_ || (!focused_ && !runInBackground);
  if (now == delivered_) return false;
  delivered_ = paused = now;
  return true;
}

void Application::Reset() {
  headless_ = true;
  playing_ = false;
  focused_ = true;
  platformPaused_ = false;
  delivered_ = false;
  quit_ = false;
  exitCode_ = 0;
  targetFrameRate = 60;
  runInBackground = false;
}

}  // namespace Engine
