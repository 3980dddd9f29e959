/*
 * Stores byte blobs and textures as files in the persistent data folder and turns saved files back
 * into textures. A name goes through ResolveName before the disk is touched. The save calls then
 * build the whole file in memory and hand it to WriteWhole, which applies the write mode. Loading
 * runs the other way: LoadTexture reads the file and TextureFromBytes picks the decoder by the
 * four-byte tag at the front. The Put and Get helpers fix the byte layout, so a change to one side
 * needs the same change to the other. No state is kept between calls.
 */
#include "Z_External/KorvaneFramework/data/SaveSystem.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "Z_External/KorvaneFramework/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureImageCheck.h"

namespace fs = std::filesystem;

namespace Korvane::Data {
namespace {

const char* const kTag = "SaveSystem";

void Error(const std::string& msg) { Log::LogMsg(Log::eError, kTag, msg); }

// Logs a refusal itself, so callers just return when they get no path.
std::optional<std::string> ResolveName(const std::string& filename) {
  std::optional<std::string> path = Engine::DataFolder::Resolve(filename);
  if (!path)
    Error("Refused file name \"" + filename +
          "\": it must name a file inside the persistent data folder");
  return path;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  // symlink_status looks at the link and not its target, so a dangling link counts as existing,
  // and so does a directory. A failed query yields a status that exists() reports as false.
  return fs::exists(fs::symlink_status(path, ec));
}

bool WriteWhole(const std::string& filename, const std::string& bytes,
                SaveSystem::EWriteProperty write) {
  std::optional<std::string> path = ResolveName(filename);
  if (!path) return false;
  // With eNormal an existing file ends the call here without a log line; the caller sees only
  // false.
  if (write == SaveSystem::eNormal && Exists(*path)) return false;
  std::string error;
  if (!Engine::DataFolder::WriteFileAtomic(*path, bytes, &error)) {
    Error("Unable to write " + filename + ": " + error + "; the file keeps what it held before. " +
          Engine::DataFolder::WhatToDo());
    return false;
  }
  return true;
}

void PutInt32(std::string& out, std::int32_t v) {
  // Shifting the unsigned form keeps negative values well defined. The low byte goes first on
  // every platform: 0x12345 is stored as 45 23 01 00.
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFFu));
}

void PutFloat(std::string& out, float f) {
  std::uint32_t u = 0;
  // Copies the bit pattern, since reading a float through an integer pointer would break the
  // aliasing rules. 1.0f is 0x3F800000 and is stored as 00 00 80 3F.
  std::memcpy(&u, &f, sizeof u);
  PutInt32(out, static_cast<std::int32_t>(u));
}

// Does no bounds check: the caller must make sure that four bytes exist at offset. The cast
// through unsigned char matters where char is signed, as a byte of 0xFF would otherwise widen to
// 0xFFFFFFFF and spoil the higher bytes.
std::uint32_t GetUint32(const std::string& in, std::size_t offset) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i)
    u |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[offset + i])) << (8 * i);
  return u;
}

std::int32_t GetInt32(const std::string& in, std::size_t offset) {
  return static_cast<std::int32_t>(GetUint32(in, offset));
}

float GetFloat(const std::string& in, std::size_t offset) {
  const std::uint32_t u = GetUint32(in, offset);
  float f = 0;
  std::memcpy(&f, &u, sizeof f);
  // A colour channel is a number from 0 to 1; anything else in the file is
  // noise that must not reach the byte conversion.
  return std::isfinite(f) ? f : 0.0f;
}

}  // namespace

bool SaveSystem::SavedFileExist(const std::string& filename) {
  std::optional<std::string> path = ResolveName(filename);
  return path && Exists(*path);
}

bool SaveSystem::SaveBytes(const std::vector<std::uint8_t>& data, const std::string& filename,
                           EWriteProperty write) {
  // The bytes are stored as given, with no tag or length in front.
  return WriteWhole(filename, std::string(data.begin(), data.end()), write);
}

std::string SaveSystem::EncodeTextureRaw(const Engine::Texture2D& texture) {
  const std::vector<Engine::Color> pixels = texture.GetPixels();
  std::string out;
  // Twelve header bytes (tag, width, height) and 16 per pixel, so a 2x2 texture takes 12 + 4 * 16
  // = 76 bytes.
  out.reserve(12 + pixels.size() * colorSize);
  PutInt32(out, textureRawId);
  PutInt32(out, texture.width());
  PutInt32(out, texture.height());
  for (const Engine::Color& c : pixels) {
    PutFloat(out, c.r);
    PutFloat(out, c.g);
    PutFloat(out, c.b);
    PutFloat(out, c.a);
  }
  return out;
}

bool SaveSystem::SaveTextureRaw(const Engine::Texture2D* texture, const std::string& filename,
                                EWriteProperty write) {
  if (!texture) {
    Error("Unable to save texture (none) to " + filename);
    return false;
  }
  // Must come before EncodeTextureRaw, which reads the pixels without testing this itself.
  if (!texture->isReadable()) {
    Error("Unable to save texture " + texture->name + " to " + filename +
          " The texture is not readable");
    return false;
  }
  return WriteWhole(filename, EncodeTextureRaw(*texture), write);
}

bool SaveSystem::SaveTextureCompressed(const Engine::Texture2D* texture,
                                       const std::string& filename, int quality,
                                       EWriteProperty write) {
  if (!texture) {
    Error("Unable to save texture (none) to " + filename);
    return false;
  }
  if (!texture->isReadable()) {
    Error("Unable to save texture " + texture->name + " to " + filename +
          " The texture is not readable");
    return false;
  }
  const std::vector<std::uint8_t> jpeg = texture->EncodeToJPG(quality);
  // An empty result is taken as a failed encoding. Returning before WriteWhole leaves a file
  // already stored under this name as it was.
  if (jpeg.empty()) {
    Error("Unable to save texture " + texture->name + " to " + filename +
          " The texture is not compressible, use SaveTextureRaw instead");
    return false;
  }
  std::string bytes;
  // Four bytes for the tag; the JPEG data follows directly, without a size field.
  bytes.reserve(4 + jpeg.size());
  PutInt32(bytes, textureCompressedId);
  bytes.append(jpeg.begin(), jpeg.end());
  return WriteWhole(filename, bytes, write);
}

std::shared_ptr<Engine::Texture2D> SaveSystem::LoadTexture(const std::string& filename) {
  std::optional<std::string> path = ResolveName(filename);
  // A missing file gives null without a log line, whereas a refused name has been logged by
  // ResolveName.
  if (!path || !Exists(*path)) return nullptr;
  std::string error;
  std::optional<std::string> bytes =
      Engine::DataFolder::ReadFile(*path, &error, Engine::FileKind::SavedTexture);
  if (!bytes) {
    Error("Unable to read " + filename + ": " + error);
    return nullptr;
  }
  return TextureFromBytes(*bytes, filename);
}

// Expects the picture without its four-byte tag. Only the verdict is kept: the repaired copy
// Inspect may produce is dropped, so a picture that passes thanks to a repair counts as decodable.
bool SaveSystem::IsDecodablePicture(std::string_view body, std::string* why) {
  std::vector<std::uint8_t> repaired;
  return Engine::TextureImageCheck::Inspect(reinterpret_cast<const std::uint8_t*>(body.data()),
                                            body.size(), &repaired, why);
}

std::shared_ptr<Engine::Texture2D> SaveSystem::TextureFromBytes(const std::string& bytes,
                                                                const std::string& filename) {
  const std::string prefix = "Unable to load texture " + filename + ": ";
  if (bytes.size() < 4) {
    Error(prefix + "the file is too short to hold its tag");
    return nullptr;
  }
  const std::int32_t tag = GetInt32(bytes, 0);
  if (tag == textureRawId) {
    // Only the raw form has a size in its header, so the 12-byte minimum is tested in this branch.
    // It also keeps the subtraction of 12 below from wrapping around.
    if (bytes.size() < 12) {
      Error(prefix + "the file is too short to hold its size");
      return nullptr;
    }
    const std::int32_t width = GetInt32(bytes, 4);
    const std::int32_t height = GetInt32(bytes, 8);
    // Rejects negative sizes before the casts to unsigned, which would turn them into huge values.
    if (width < 1 || height < 1) {
      Error(prefix + "the file claims a size of " + std::to_string(width) + "x" +
            std::to_string(height));
      return nullptr;
    }
    // Both factors are below 2^31, so the product cannot overflow 64 bits;
    // comparing pixel counts keeps the byte count from having to.
    const std::uint64_t count =
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    // The division rounds down to whole pixels. For a 2x2 picture, 70 bytes give 58 / 16 = 3,
    // fewer than 4, and are refused; 76 bytes give exactly 4. Extra bytes at the end are ignored.
    if (count > (bytes.size() - 12) / colorSize) {
      Error(prefix + "the file is shorter than its " + std::to_string(width) + "x" +
            std::to_string(height) + " pixels need");
      return nullptr;
    }
    std::vector<Engine::Color> pixels;
    // Reserving after the length check means a small file that claims a huge size is refused
    // before memory is requested for it.
    pixels.reserve(count);
    for (std::size_t i = 0, offset = 12; i < count; ++i, offset += colorSize)
      pixels.push_back({GetFloat(bytes, offset), GetFloat(bytes, offset + 4),
                        GetFloat(bytes, offset + 8), GetFloat(bytes, offset + 12)});
    auto texture = Engine::Texture2D::Create(width, height);
    texture->name = filename;
    texture->SetPixels(pixels);
    texture->Apply();
    return texture;
  }
  if (tag == textureCompressedId) {
    // Points into bytes past the tag, without a copy.
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data()) + 4;
    std::size_t size = bytes.size() - 4;
    std::vector<std::uint8_t> repaired;
    std::string why;
    if (!Engine::TextureImageCheck::Inspect(data, size, &repaired, &why)) {
      Error(prefix + why);
      return nullptr;
    }
    // An empty repaired means the original bytes are used. Otherwise data points into repaired,
    // which is declared outside this block because it must live until Decode has run.
    if (!repaired.empty()) {
      data = repaired.data();
      size = repaired.size();
    }
    Engine::DecodedImage image;
    std::string error;
    if (!Engine::ImageCodec::Decode(data, size, image, error)) {
      Error(prefix + error);
      return nullptr;
    }
    auto texture = Engine::Texture2D::Create(1, 1);
    texture->name = filename;
    // Replaces the 1x1 starting size with the picture's own, so it has to come before the pixels
    // are set.
    texture->Reinitialize(image.width, image.height);
    texture->SetPixels32(image.pixels);
    texture->Apply();
    return texture;
  }
  // The tag is logged in decimal; for comparison, the two known tags are 74565 (raw) and 4660
  // (compressed).
  Error(prefix + "unknown tag " + std::to_string(tag));
  return nullptr;
}

bool SaveSystem::OverwriteFiles(const std::string& fileToOverwrite, const std::string& file) {
  // Both names are resolved before either is tested, so two bad names give two log lines.
  std::optional<std::string> target = ResolveName(fileToOverwrite);
  std::optional<std::string> source = ResolveName(file);
  if (!target || !source) return false;
  if (!Exists(*source)) {
    Error("Unable to overwrite " + fileToOverwrite + " with " + file + ": " + file +
          " does not exist");
    return false;
  }
  // rename() replaces the target in one step: there is no moment at which a
  // crash leaves neither file, as deleting first would.
  std::error_code ec;
  // On success the source name is gone, as the file has moved. Naming the same file twice changes
  // nothing and returns true. The error_code overload reports failure through ec instead of
  // throwing.
  fs::rename(*source, *target, ec);
  if (ec) {
    Error("Unable to overwrite " + fileToOverwrite + " with " + file + ": " + ec.message());
    return false;
  }
  return true;
}

}  // namespace Korvane::Data
