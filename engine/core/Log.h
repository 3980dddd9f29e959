// The platform log: severity-tagged lines to stdout/stderr, optionally linked
// to a scene object, with a capture hook so tests can assert on what was said.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Engine {

class SceneObject;

enum class LogType { Error = 0, Warning = 1, Info = 2 };

struct LogEntry {
  LogType type;
  std::string message;
  std::string context;  // name of the linked scene object, empty when none
};

class Debug {
 public:
  static void Log(const std::string& message, const SceneObject* context = nullptr);
  static void LogWarning(const std::string& message, const SceneObject* context = nullptr);
  static void LogError(const std::string& message, const SceneObject* context = nullptr);
  static void Write(LogType type, const std::string& message, const SceneObject* context = nullptr);

  // Called for every line; returning false keeps the line off the console.
  using Sink = std::function<bool(const LogEntry&)>;
  static void SetSink(Sink sink);
  static void SetQuiet(bool quiet);  // informational lines off the console
  static std::size_t ErrorCount();
};

// Collects every line while alive; tests use it to assert on messages.
class LogCapture {
 public:
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return entries_; }
  std::size_t Count(LogType type) const;
  bool Contains(const std::string& fragment) const;
  bool Contains(LogType type, const std::string& fragment) const;
  void Clear() { entries_.clear(); }
  std::string Dump() const;

 private:
  std::vector<LogEntry> entries_;
  bool echo_;
  Debug::Sink previous_;
};

}  // namespace Engine
