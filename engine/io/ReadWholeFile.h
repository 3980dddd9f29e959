// Reading a whole file into memory without trusting what the path names: a
// FIFO, a device such as /dev/zero or a file far larger than any asset of its
// kind is refused with an error that names the file, instead of blocking for
// ever or reading until memory runs out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Engine {

// Every kind of file we read whole. Each has its own size limit, so a limit
// sized for fonts does not let a settings file take as much.
enum class FileKind {
  Asset,  // any asset read with no kind of its own
  Scene,
  Template,
  BuildList,
  DataAsset,
  AnimationClip,
  AnimatorController,
  Mesh,
  Material,
  PhysicsSettings,
  Texture,
  Font,
  Sound,
  MusicScore,
  InputRecording,
  DataFile,  // any file in the data folder read with no kind of its own
  Settings,
  Csv,
  SavedTexture,
};

struct FileLimit {
  const char* label;  // plural, as it reads in "the 16 MiB limit for scene files"
  std::uint64_t maxBytes;
};

const FileLimit& LimitFor(FileKind kind);

// "16 MiB", "512 KiB" or "100 bytes": limits as people write them.
std::string FormatByteSize(std::uint64_t bytes);

// The whole contents of `path`, or nullopt with `error` (when given) saying why:
//   "<path>: cannot be read (<reason>)"
//   "<path>: not a regular file"
//   "<path>: larger than the <limit> limit for <label>"
// The size is checked before reading and again while reading, so a file that
// grows, or one whose size the kernel does not report (/proc), stops there.
std::optional<std::string> ReadWholeFile(const std::string& path, std::uint64_t maxBytes,
                                         const std::string& kindLabel, std::string* error);
std::optional<std::string> ReadWholeFile(const std::string& path, FileKind kind,
                                         std::string* error);

}  // namespace Engine
