// The framework's single door for errors, warnings and messages: prefixes the
// reporter's tag, filters by tag and hands the line to the platform log.
// Whether anything is printed is read once from "Debug/DebugLogData".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Engine {
class SceneObject;
class Component;
}  // namespace Engine

namespace Korvane {

class DebugLogData;

class Log {
 public:
  enum EMsgType { eError = 0, eWarning = 1, eMsg = 2 };

  static constexpr int bufferSize = 4096;

  Log() = delete;

  static void LogMsg(EMsgType type, const std::string& tag, const std::string& msg,
                     const Engine::SceneObject* context = nullptr);
  // Links the report to the component's scene object.
  static void LogMsg(EMsgType type, const std::string& tag, const std::string& msg,
                     const Engine::Component* context);
  static void LogMsg(EMsgType type, const std::string& tag, const std::string& msg,
                     std::nullptr_t) {
    LogMsg(type, tag, msg, static_cast<const Engine::SceneObject*>(nullptr));
  }

  static DebugLogData* RetrieveDebugLogData();

  // Reads the settings asset unless that has been done in this process.
  // Runs by itself when a runtime starts, before any scene loads.
  static void LoadSetup();
  // Forgets the setup (and closes the file copy) so that the next report
  // reads the settings asset again: for tests and tools that swap assets.
  static void ResetSetup();

  static bool IsEnabled();
  static bool IsSetupLoaded();
  static bool UsesFilters();
  static bool WritesFile();
  static std::vector<std::string> Filters();
  // Absolute path of the file copy while it is being written, else empty.
  static std::string LogFilePath();
};

}  // namespace Korvane
