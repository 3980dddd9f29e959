/*
 * Writes each analytics report as one line of JSON at the end of a local file. The public calls
 * pass their values to Append, which gets the path from FilePath, opens the file, writes and
 * closes it again. The path and the flag for a reported failure are shared by all calls until
 * Reset.
 */
#include "engine/io/AnalyticsKit.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"

namespace Engine {
namespace {
// Empty means not yet resolved.
std::string gPath;
bool gFailureReported = false;

void Append(const std::string& operation, const std::optional<std::string>& level,
            std::optional<int> score, std::optional<bool> completed,
            const std::optional<std::string>& eventName) {
  // Each line has the same six keys; values a report lacks are written as null, so readers need
  // not test for missing keys.
  nlohmann::json line;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // Seconds with a fraction: 1500 milliseconds become 1.5.
  line["time"] = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() / 1000.0;
  line["operation"] = operation;
  line["level"] = level ? nlohmann::json(*level) : nlohmann::json();
  line["score"] = score ? nlohmann::json(*score) : nlohmann::json();
  line["completed"] = completed ? nlohmann::json(*completed) : nlohmann::json();
  line["event"] = eventName ? nlohmann::json(*eventName) : nlohmann::json();
  const std::string path = AnalyticsKit::FilePath();
  // Reports must never stop the game: a failure is said once and dropped.
  std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
  bool ok = f != nullptr;
  // Saved at once, before later calls can change errno.
  const int openErrno = errno;
  if (f) {
    const std::string text = line.dump() + "\n";
    ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first so that it runs even after a failed write. Its result counts because
    // buffered data may only reach the file here.
    ok = std::fclose(f) == 0 && ok;
  }
  if (!ok && !gFailureReported) {
    gFailureReported = true;
    // A data folder that cannot be written has been told about already by
    // whoever tried first; the player needs one line, not one per writer.
    DataFolder::ReportProblem("Analytics reports cannot be written to '" + path + "' (" +
                              std::strerror(f ? errno : openErrno) +
                              "); further reports are dropped silently. " + DataFolder::WhatToDo());
  }
}
}  // namespace

std::string AnalyticsKit::FilePath() {
  if (gPath.empty()) {
    // A failed lookup leaves the path empty, so the next report tries again.
    if (auto p = DataFolder::Resolve("analytics.jsonl")) gPath = *p;
  }
  return gPath;
}

// An empty path brings back the default from the data folder.
void AnalyticsKit::SetFilePath(const std::string& path) { gPath = path; }

void AnalyticsKit::Reset() {
  gPath.clear();
  gFailureReported = false;
}

void AnalyticsKit::GameStarted(const std::optional<std::string>& levelText) {
  Append("GameStarted", levelText, std::nullopt, std::nullopt, std::nullopt);
}

// Leaves completed as null, which is different from the false that the overload below can write.
void AnalyticsKit::GameFinished(int score) {
  Append("GameFinished", std::nullopt, score, std::nullopt, std::nullopt);
}

void AnalyticsKit::GameFinished(bool completed, int score) {
  Append("GameFinished", std::nullopt, score, completed, std::nullopt);
}

void AnalyticsKit::CustomEvent(const std::string& eventName) {
  Append("CustomEvent", std::nullopt, std::nullopt, std::nullopt, eventName);
}

}  // namespace Engine
