// Feeds arbitrary bytes to the framework's readers of saved data: the
// settings table, the CSV reader, the texture-file loader and the tile-name
// parser. The first byte picks the reader; any crash, leak, undefined
// behaviour or runaway allocation is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/data/CsvReader.h"
#include "Z_External/KorvaneFramework/data/SaveSystem.h"
#include "Z_External/KorvaneFramework/data/SettingsFile.h"
#include "Z_External/KorvaneFramework/map/BaseTilemap.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

namespace {

struct Row {
  std::vector<std::string> fields;
  bool ParseCsvRow(const std::vector<std::string>& f) {
    fields = f;
    return !f.empty() && !f[0].empty();
  }
};

void FuzzSettings(const std::string& text) {
  Korvane::Data::SettingsFile file;
  file.LoadFromText(text);
  // What is written must read back as the same table.
  bool complete = false;
  const std::string saved = file.SaveToText(&complete);
  Korvane::Data::SettingsFile again;
  again.LoadFromText(saved);
  for (const auto& [name, value] : again.settingsValues) {
    auto it = file.settingsValues.find(name);
    if (it == file.settingsValues.end() || it->second.type != value.type ||
        it->second.serializedValue != value.serializedValue)
      __builtin_trap();
  }
  if (complete && again.settingsValues.size() != file.settingsValues.size()) __builtin_trap();
}

void FuzzCsv(const std::string& text, std::uint8_t selector) {
  Korvane::Data::CsvReader reader(
      static_cast<Korvane::Data::CsvReader::EFieldSeparator>(selector % 3));
  reader.LoadFromText(text);
  std::optional<std::vector<Row>> rows;
  const int count = reader.LineCount();
  reader.ParseInto(rows, (selector >> 2) % (count + 2) - 1, (selector >> 4) % (count + 3) - 2);
  for (int i = -1; i <= count; ++i) (void)reader.GetRow(i);
}

// Compressed bodies stop at the checks made before the engine's image
// decoder: what the decoder does with a picture is the engine's to fuzz, and
// its library (stb 2.27) has findings of its own.
void FuzzTexture(const std::string& bytes) {
  using Korvane::Data::SaveSystem;
  if (bytes.size() >= 4 && static_cast<unsigned char>(bytes[0]) == 0x34 &&
      static_cast<unsigned char>(bytes[1]) == 0x12 && bytes[2] == 0 && bytes[3] == 0) {
    (void)SaveSystem::IsDecodablePicture(std::string_view(bytes).substr(4));
    return;
  }
  auto texture = SaveSystem::TextureFromBytes(bytes, "fuzz");
  if (texture && static_cast<std::size_t>(texture->width()) * texture->height() >
                     bytes.size() + 4096ull * 4096ull)
    __builtin_trap();
}

void FuzzTileName(const std::string& name) {
  Engine::Vec2Int p;
  (void)Korvane::Map::BaseTilemap::TryParseTilePosition(name, p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    Engine::Debug::SetSink([](const Engine::LogEntry&) { return false; });
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;
  const std::uint8_t selector = data[0];
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (selector % 4) {
    case 0: FuzzSettings(rest); break;
    case 1: FuzzCsv(rest, static_cast<std::uint8_t>(selector / 4)); break;
    case 2: FuzzTexture(rest); break;
    case 3: FuzzTileName(rest); break;
  }
  return 0;
}
