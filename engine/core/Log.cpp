/*
 * Sends each message through one path, Write, which counts errors, offers the entry to the
 * installed sink and then prints it unless the sink or quiet mode holds it back. One mutex guards
 * the sink and the console output. LogCapture installs itself as the sink for its lifetime and
 * puts the former one back when destroyed.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string_view>

#include "engine/core/SceneObject.h"

namespace Engine {
namespace {
std::mutex gLogMutex;
Debug::Sink gSink;
bool gQuiet = false;
std::atomic<std::size_t> gErrors{0};

const char* Label(LogType type) {
  switch (type) {
    case LogType::Error: return "error";
    case LogType::Warning: return "warning";
    case LogType::Info: return "info";
  }
  return "info";
}
}  // namespace

void Debug::Log(const std::string& m, const SceneObject* c) { Write(LogType::Info, m, c); }
void Debug::LogWarning(const std::string& m, const SceneObject* c) {
  Write(LogType::Warning, m, c);
}
void Debug::LogError(const std::string& m, const SceneObject* c) { Write(LogType::Error, m, c); }

void Debug::Write(LogType type, const std::string& message, const SceneObject* context) {
  LogEntry entry{type, message, context ? context->name : std::string()};
  // Counted before the sink runs, so errors a sink keeps off the console still count.
  if (type == LogType::Error) ++gErrors;
  Sink sink;
  {
    // The sink is copied under the lock but called outside it: the mutex is not recursive, so a
    // sink that logs would otherwise deadlock.
    std::lock_guard lock(gLogMutex);
    sink = gSink;
  }
  if (sink && !sink(entry)) return;
  if (type == LogType::Info && gQuiet) return;
  // Messages may end in a newline of their own (the framework's do); the
  // terminal still gets one line per message.
  std::string_view text = message;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  // Trimming moves only the view's end, so the length goes to fprintf as an int precision:
  // "ready\r\n" prints as "[info] ready".
  const int length = static_cast<int>(text.size());
  std::lock_guard lock(gLogMutex);
  FILE* out = type == LogType::Info ? stdout : stderr;
  if (entry.context.empty())
    std::fprintf(out, "[%s] %.*s\n", Label(type), length, text.data());
  else
    std::fprintf(out, "[%s] %.*s (%s)\n", Label(type), length, text.data(), entry.context.c_str());
  std::fflush(out);
}

void Debug::SetSink(Sink sink) {
  std::lock_guard lock(gLogMutex);
  gSink = std::move(sink);
}

void Debug::SetQuiet(bool quiet) { gQuiet = quiet; }
std::size_t Debug::ErrorCount() { return gErrors.load(); }

LogCapture::LogCapture(bool echo) : echo_(echo) {
  {
    std::lock_guard lock(gLogMutex);
    previous_ = gSink;
  }
  // The sink holds a bare this, so the capture must stay at its address; while installed it
  // replaces the previous sink rather than calling it.
  Debug::SetSink([this](const LogEntry& e) {
    entries_.push_back(e);
    return echo_;
  });
}

// Nested captures must end in reverse order, or a finished one's sink is reinstalled.
LogCapture::~LogCapture() { Debug::SetSink(previous_); }

std::size_t LogCapture::Count(LogType type) const {
  std::size_t n = 0;
  for (const auto& e : entries_) n += e.type == type;
  return n;
}

bool LogCapture::Contains(const std::string& fragment) const {
  for (const auto& e : entries_)
    if (e.message.find(fragment) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(LogType type, const std::string& fragment) const {
  for (const auto& e : entries_)
    if (e.type == type && e.message.find(fragment) != std::string::npos) return true;
  return false;
}

std::string LogCapture::Dump() const {
  std::string out;
  for (const auto& e : entries_) out += std::string(Label(e.type)) + ": " + e.message + "\n";
  return out;
}

}  // namespace Engine
