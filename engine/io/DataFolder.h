// The per-user folder where the game keeps what must survive a restart
// (preferences, saves), and the safe way to name and write files inside it.
#pragma once

#include <optional>
#include <string>

#include "engine/io/ReadWholeFile.h"

namespace Engine {

class DataFolder {
 public:
  // Use `dir` instead of the per-user default (the --data-dir option).
  static void SetOverride(const std::string& dir);
  // Forget the override and the cached path.
  static void Reset();

  // Absolute path of the folder: the override, else $XDG_DATA_HOME/<name>,
  // else $HOME/.local/share/<name> (the name from ProductInfo). Created with its parents on first
  // use.
  static std::string Path();

  // Absolute path of `relativeName` inside the folder, or nullopt (logged) when
  // the name could reach outside it: empty, absolute, a ".." component, or an
  // existing parent (or the file itself) that is a symlink leading out.
  static std::optional<std::string> Resolve(const std::string& relativeName);

  // Replaces the file in one step: the target holds either the old bytes or
  // all of the new ones, even if the process dies midway.
  static bool WriteFileAtomic(const std::string& absolutePath, const std::string& bytes,
                              std::string* error);
  // The whole file, held to the size limit of its `kind`; FIFOs, devices and
  // directories are refused (see ReadWholeFile).
  static std::optional<std::string> ReadFile(const std::string& absolutePath, std::string* error,
                                             FileKind kind = FileKind::DataFile);

  // A folder that cannot be written (missing, read-only, full) makes every
  // writer fail, over and over; the player needs to hear it once. Logs
  // `message` as an error unless a problem with the folder was already told
  // since the last SetOverride/Reset/ProblemCleared, and returns whether it did.
  static bool ReportProblem(const std::string& message);
  // A write went through again, so a later failure is news worth telling.
  static void ProblemCleared();
  // What a person can do about a folder that cannot be written, for messages.
  static std::string WhatToDo();
};

}  // namespace Engine
