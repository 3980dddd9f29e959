// A scratch folder for fuzz targets whose readers take a file path: each
// input is written to a file there (in RAM when /dev/shm exists) and read
// back by the real loader, so the loaders' file handling is fuzzed too.
//
// The folder is named after its owner's process id
// (bodyguard-fuzz-<pid>-XXXXXX). It is removed when the process exits
// normally; a process that is killed or crashes (what fuzzing is for)
// leaves it behind, so each new process first removes the folders whose
// owner no longer exists, as the atomic writes do for their temporaries.
#pragma once

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

class FuzzScratch {
 public:
  static const std::filesystem::path& Dir() {
    // Never destroyed, so the exit handler that removes the folder can still
    // read its name after static objects are gone.
    static const std::filesystem::path* const dir = [] {
      const std::filesystem::path base =
          std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
      RemoveOrphans(base);
      std::string pattern =
          (base / ("bodyguard-fuzz-" + std::to_string(::getpid()) + "-XXXXXX")).string();
      if (!mkdtemp(pattern.data())) abort();
      auto* made = new std::filesystem::path(pattern);
      std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(Dir(), ec);
      });
      return made;
    }();
    return *dir;
  }

  // Writes the bytes to `name` in the folder; its absolute path.
  static std::string Write(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = Dir() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
  }

  // Makes `name` in the folder lead to `target`, so files found next to an
  // input ("./clips/Walk.json") are the real ones.
  static void Link(const std::string& name, const std::filesystem::path& target) {
    std::error_code ec;
    std::filesystem::create_directory_symlink(target, Dir() / name, ec);
  }

  // The scratch folders in `base` whose owner process is gone. Folders of
  // the old unnumbered naming carry no owner and are left alone. Links in
  // them are removed, never followed.
  static void RemoveOrphans(const std::filesystem::path& base) {
    static const std::string prefix = "bodyguard-fuzz-";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) != 0) continue;
      const std::string rest = name.substr(prefix.size());
      const std::size_t dash = rest.find('-');
      if (dash == std::string::npos || dash == 0) continue;
      const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
      if (pid <= 0 || pid == ::getpid()) continue;
      if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
      std::error_code gone;
      std::filesystem::remove_all(entry.path(), gone);
    }
  }
};
