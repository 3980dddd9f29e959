// Where the game's read-only assets live, and reading them as text.
// Every asset read goes through here so a packaged build can swap the source.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/io/ReadWholeFile.h"

namespace Engine {

class Assets {
 public:
  // Until SetRoot is called the root is found from the running executable:
  // an installed tree (<prefix>/bin/program with <prefix>/share/<package>/assets,
  // as ProductInfo names it) wins, else the source tree the program names.
  static void SetRoot(const std::string& dir);
  static const std::string& Root();
  // Extra folders searched by Resources::Load, after assets/Resources.
  static void AddResourceRoot(const std::string& dir);
  static const std::vector<std::string>& ResourceRoots();
  // Absolute path of an asset path such as "scenes/Main.json"; absolute
  // paths pass through unchanged (tests load fixtures by absolute path).
  static std::string Resolve(const std::string& assetPath);
  // The whole file, held to the size limit of its `kind`; FIFOs, devices and
  // directories are refused (see ReadWholeFile).
  static std::optional<std::string> ReadText(const std::string& assetPath, std::string* error,
                                             FileKind kind = FileKind::Asset);

  // The installed data folder (holding assets/ and the framework's
  // Resources/) that belongs to an executable at `executablePath`, or empty
  // when there is none. Separate so the lookup can be tested without
  // installing anything.
  static std::string InstalledDataDir(const std::string& executablePath);
};

}  // namespace Engine
