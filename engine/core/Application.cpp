#include "engine/core/Application.h"

#include "engine/io/DataFolder.h"

namespace Engine {

const std::string& Application::productName() {
  static const std::string name = "Bodyguard";
  return name;
}

const std::string& Application::version() {
  static const std::string v = "0.1.0";
  return v;
}

std::string Application::persistentDataPath() { return DataFolder::Path(); }

void Application::Quit(int code) {
  quit_ = true;
  exitCode_ = code;
}

void Application::NotifyPause(bool paused) {
  if (paused == paused_ && !pauseChanged_) return;
  paused_ = paused;
  pauseChanged_ = true;
}

bool Application::TakePauseChange(bool& paused) {
  if (!pauseChanged_) return false;
  pauseChanged_ = false;
  paused = paused_;
  return true;
}

void Application::Reset() {
  headless_ = true;
  playing_ = false;
  focused_ = true;
  paused_ = false;
  pauseChanged_ = false;
  quit_ = false;
  exitCode_ = 0;
  targetFrameRate = 60;
  runInBackground = false;
}

}  // namespace Engine
