/*
 * Holds the program's global state in static members, which the platform side and the runtime set
 * and the rest of the engine reads.
 */
#include "engine/core/Application.h"

#include "engine/core/ProductInfo.h"

namespace Engine {

const std::string& Application::productName() { return ProductInfo::Current().name; }

const std::string& Application::version() {
  const std::string& own = ProductInfo::Current().version;
  return own.empty() ? ProductInfo::EngineVersion() : own;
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

// Writes `paused` only when it returns true. Losing focus with runInBackground off reports true
// once; later calls return false until the state flips.
bool Application::TakePauseChange(bool& paused) {
  // Read at the frame, so that a change of runInBackground counts too.
  const bool now = platformPaused_ || (!focused_ && !runInBackground);
  if (now == delivered_) return false;
  delivered_ = paused = now;
  return true;
}

// The data path source is left alone, since it is set once at program start.
void Application::Reset() {
  headless_ = true;
  rendering_ = false;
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
