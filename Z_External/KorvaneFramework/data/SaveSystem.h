// Byte blobs and pictures kept as files in the persistent data folder: the raw
// texture form (tag, size, float pixels) and the tagged JPEG form. Names are
// relative to the folder; one that could leave it is refused and nothing is
// touched. Every write replaces its file in one step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Texture2D;
}

namespace Korvane::Data {

class SaveSystem {
 public:
  enum EWriteProperty { eReplace = 0, eNormal = 1 };

  static constexpr int colorSize = 16;
  static constexpr int textureRawId = 0x12345;
  static constexpr int textureCompressedId = 0x1234;

  SaveSystem() = delete;

  // False for a refused name as well as for a missing file.
  static bool SavedFileExist(const std::string& filename);

  // The functions below return whether the file now holds the requested
  // contents; with eNormal an existing file is left alone and that is false.
  static bool SaveBytes(const std::vector<std::uint8_t>& data, const std::string& filename,
                        EWriteProperty write = eReplace);
  static bool SaveTextureRaw(const Engine::Texture2D* texture, const std::string& filename,
                             EWriteProperty write = eReplace);
  static bool SaveTextureCompressed(const Engine::Texture2D* texture, const std::string& filename,
                                    int quality, EWriteProperty write = eReplace);

  // A new texture, or null for a missing, refused or malformed file (the last
  // two logged).
  static std::shared_ptr<Engine::Texture2D> LoadTexture(const std::string& filename);
  // The texture a file's bytes describe; null with one error when they do not.
  // `filename` only names the source in messages.
  static std::shared_ptr<Engine::Texture2D> TextureFromBytes(const std::string& bytes,
                                                             const std::string& filename);
  // The checks a compressed file's picture passes before it reaches the image
  // decoder: a size a texture may hold, and no Huffman table that the decoder
  // would overrun. `why` (optional) says what failed.
  static bool IsDecodablePicture(std::string_view body, std::string* why = nullptr);
  // The raw file's bytes for a texture.
  static std::string EncodeTextureRaw(const Engine::Texture2D& texture);

  // Puts `file` in the place of `fileToOverwrite`. The old file is replaced in
  // one step and only when `file` exists, so a failure never loses both.
  static bool OverwriteFiles(const std::string& fileToOverwrite, const std::string& file);
};

}  // namespace Korvane::Data
