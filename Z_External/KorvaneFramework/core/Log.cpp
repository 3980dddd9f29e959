/*
 * Filters tagged reports by the settings asset and passes the accepted ones to the engine's log,
 * with an optional copy to a file. All state sits in one function-local object behind a lock, and
 * the settings are read once, at runtime start or on the first report if that comes sooner. A
 * report then goes through the enabled switch, the tag filter and the type mapping before it is
 * written. ResetSetup returns to the unloaded state, so the next report reads the asset again.
 */
#include "Z_External/KorvaneFramework/core/Log.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include "Z_External/KorvaneFramework/core/DebugLogData.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/System.h"
#include "engine/io/DataFolder.h"
#include "engine/scene/Resources.h"

namespace Korvane {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};

// Reports may come from worker threads too; the state is tiny, so one lock
// keeps the lazy setup and the file copy consistent.
struct State {
  // Recursive, so that engine code called during setup may come back into this class on the same
  // thread without deadlock.
  std::recursive_mutex mutex;
  bool enabled = false;
  bool outputFile = false;
  std::string logTextPath;
  bool setupLoaded = false;
  bool useFilters = false;
  std::vector<std::string> filters;
  std::unique_ptr<std::FILE, FileCloser> file;
  std::string filePath;
  std::unique_ptr<char[]> buffer;
};

State& S() {
  static State state;
  return state;
}

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// On failure `file` stays null and reports go to the engine's log alone. Errors here use the
// engine's log directly, because the setup is still in progress. Mode "w" discards the previous
// contents.
void OpenFile(State& s) {
  auto resolved = Engine::DataFolder::Resolve(s.logTextPath);
  if (!resolved) {
    Engine::Debug::LogError("[Log]Log file output refused: \"" + s.logTextPath +
                            "\" is not a name inside the persistent data folder\n");
    return;
  }
  std::FILE* f = std::fopen(resolved->c_str(), "w");
  if (!f) {
    Engine::Debug::LogError("[Log]Unable to open the log file " + *resolved + "\n");
    return;
  }
  // The stream uses this buffer until it is closed, so the state keeps it; setvbuf must come
  // before the first write.
  s.buffer = std::make_unique<char[]>(Log::bufferSize);
  std::setvbuf(f, s.buffer.get(), _IOFBF, Log::bufferSize);
  s.file.reset(f);
  s.filePath = *resolved;
}

void LoadSetupLocked(State& s) {
  if (s.setupLoaded) return;
  DebugLogData* data = Log::RetrieveDebugLogData();
  Engine::Debug::Log("[Log]Load debug data\n");
  if (data) {
    Engine::Debug::Log("[Log]Debug data loaded\n");
    s.enabled = data->enabled;
    s.outputFile = data->outputFile;
    s.useFilters = data->useFilters;
    s.filters = data->filters;
    s.logTextPath = data->logTextPath;
    std::string line = std::string("[Log]Debug data :") + "Enabled:" + TrueFalse(s.enabled) +
                       ", outputFile:" + TrueFalse(s.outputFile) +
                       ", useFilters:" + TrueFalse(s.useFilters);
    if (s.useFilters) {
      line += "\nFilters:";
      for (const std::string& f : s.filters) line += f + " ";
    }
    line += "\n";
    Engine::Debug::Log(line);
    if (s.outputFile) OpenFile(s);
  } else {
    Engine::Debug::Log("[Log]Unable to load debug log data\n");
  }
  // Set even when the asset is missing, so later reports do not retry the load; logging then stays
  // disabled until ResetSetup.
  s.setupLoaded = true;
}

// Reads the setup as a runtime starts, before its first scene.
const Engine::SystemRegistrar kSetupAtStart{-1000, []() -> std::unique_ptr<Engine::EngineSystem> {
                                              // Only the timing of this call matters, so the
                                              // factory returns no system.
                                              Log::LoadSetup();
                                              return nullptr;
                                            }};

}  // namespace

DebugLogData* Log::RetrieveDebugLogData() {
  return Engine::Resources::Load<DebugLogData>("Debug/DebugLogData");
}

void Log::LoadSetup() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  LoadSetupLocked(s);
}

void Log::ResetSetup() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  // The file goes before its buffer, since closing it may still flush from that memory.
  s.file.reset();
  s.buffer.reset();
  s.filePath.clear();
  s.enabled = s.outputFile = s.useFilters = s.setupLoaded = false;
  s.logTextPath.clear();
  s.filters.clear();
}

void Log::LogMsg(EMsgType type, const std::string& tag, const std::string& msg,
                 const Engine::Component* context) {
  LogMsg(type, tag, msg, context ? context->sceneObject() : nullptr);
}

void Log::LogMsg(EMsgType type, const std::string& tag, const std::string& msg,
                 const Engine::SceneObject* context) {
  State& s = S();
  std::unique_lock lock(s.mutex);
  LoadSetupLocked(s);
  if (!s.enabled) return;
  // An empty filter list lets every tag through. Otherwise the match is exact: the filter "Level"
  // does not accept the tag "LevelList".
  if (s.useFilters && !s.filters.empty()) {
    bool accepted = false;
    for (const std::string& f : s.filters) accepted = accepted || f == tag;
    if (!accepted) return;
  }
  Engine::LogType engineType;
  switch (type) {
    case eError: engineType = Engine::LogType::Error; break;
    case eWarning: engineType = Engine::LogType::Warning; break;
    case eMsg: engineType = Engine::LogType::Info; break;
    // A value outside the three kinds is dropped before it reaches the file or the engine.
    default: return;
  }
  const std::string text = "<" + tag + ">" + msg;
  if (s.file) {
    std::fputs(text.c_str(), s.file.get());
    std::fputc('\n', s.file.get());
    // A log is read after a crash; losing its last lines would defeat it.
    std::fflush(s.file.get());
  }
  // The engine's writer runs without the lock, so slow output does not hold up other threads'
  // reports.
  lock.unlock();
  Engine::Debug::Write(engineType, text, context);
}

// The queries do not trigger the setup; before it has run they return the defaults, here false.
bool Log::IsEnabled() {
  std::lock_guard lock(S().mutex);
  return S().enabled;
}
bool Log::IsSetupLoaded() {
  std::lock_guard lock(S().mutex);
  return S().setupLoaded;
}
bool Log::UsesFilters() {
  std::lock_guard lock(S().mutex);
  return S().useFilters;
}
// Tells what the settings ask for, so it stays true when the file could not be opened; a non-empty
// LogFilePath shows that opening succeeded.
bool Log::WritesFile() {
  std::lock_guard lock(S().mutex);
  return S().outputFile;
}
std::vector<std::string> Log::Filters() {
  std::lock_guard lock(S().mutex);
  return S().filters;
}
std::string Log::LogFilePath() {
  std::lock_guard lock(S().mutex);
  return S().filePath;
}

}  // namespace Korvane
