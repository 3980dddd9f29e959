// A scratch folder for fuzz targets whose readers take a file path: each
// input is written to a file there (in RAM when /dev/shm exists) and read
// back by the real loader, so the loaders' file handling is fuzzed too.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

class FuzzScratch {
 public:
  static const std::filesystem::path& Dir() {
    static const std::filesystem::path dir = [] {
      const std::filesystem::path base =
          std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
      std::string pattern = (base / "bodyguard-fuzz-XXXXXX").string();
      if (!mkdtemp(pattern.data())) abort();
      return std::filesystem::path(pattern);
    }();
    return dir;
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
};
