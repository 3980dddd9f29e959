// Who the running program is. The engine names no product: the program says
// its name, where it keeps its data, where an installed copy finds its assets
// and how its recordings begin, before its first runtime starts.
#pragma once

#include <string>
#include <vector>

namespace Engine {

struct ProductInfo {
  std::string name = "engine program";
  // The executable's name, which starts the lines it prints of its own.
  std::string programName = "engine-program";
  std::string version;  // empty: the engine's own, which is the package's
  // The data folder's name under $XDG_DATA_HOME (or ~/.local/share).
  std::string dataFolderName = "engine-program";
  // Where an installed tree keeps its data, relative to the executable's
  // folder (for example "../share/<package>"); empty: never installed.
  std::string installedDataDir;
  // Resource folders inside the installed data folder, searched after assets/Resources.
  std::vector<std::string> installedResourceDirs;
  // Without an installed tree: the assets folder and the resource folders.
  std::string sourceAssetsDir;
  std::vector<std::string> sourceResourceDirs;
  // The first line a recording is written with; a recording is read when it
  // begins with this or with one of `readableRecordingMagics`.
  std::string recordingMagic = "engine-input 1";
  std::vector<std::string> readableRecordingMagics;

  // Set it before anything reads it: the asset roots are looked up once.
  static void Set(ProductInfo info);
  static const ProductInfo& Current();
  // The engine's version, set once in the build.
  static const std::string& EngineVersion();
};

}  // namespace Engine
