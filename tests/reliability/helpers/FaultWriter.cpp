// A stand-in for the game's saving, to be killed at random moments: `write`
// saves the level number again and again through the preference store and the
// save system, `check` tells what a following start finds.
//
//   fault_writer write DIR   prints "prefs N", "texture N", "settings N" after
//                            each save of level N has returned
//   fault_writer check DIR   prints "level P texture T settings S temporaries K"
//                            and exits 1 (with the reason on stderr) when a
//                            store or file cannot be read back whole
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/data/SaveSystem.h"
#include "Z_External/KorvaneFramework/data/SettingsFile.h"
#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/render/Texture2D.h"

namespace fs = std::filesystem;
using Korvane::Data::SaveSystem;
using Korvane::Data::SettingsFile;

namespace {

constexpr const char* kLevelKey = "CurrentLevel";
constexpr const char* kTexture = "progress.tex";
constexpr const char* kSettings = "progress.txt";
// Enough other values that a save takes a while and a kill lands inside one.
constexpr int kPadding = 200;
constexpr int kSide = 96;

std::string PadValue(int level) { return "level-" + std::to_string(level) + std::string(60, '.'); }

Engine::Color LevelColor(int level) {
  return {static_cast<float>(level & 0xFF) / 255.f, static_cast<float>((level >> 8) & 0xFF) / 255.f,
          static_cast<float>((level >> 16) & 0xFF) / 255.f, 1.f};
}

int Say(const char* what, int level) {
  std::printf("%s %d\n", what, level);
  return std::fflush(stdout);
}

int Write() {
  Engine::PlayerPrefs::OpenDefault();
  auto texture = Engine::Texture2D::Create(kSide, kSide);
  for (int level = Engine::PlayerPrefs::GetInt(kLevelKey) + 1;; ++level) {
    Engine::PlayerPrefs::SetInt(kLevelKey, level);
    for (int k = 0; k < kPadding; ++k)
      Engine::PlayerPrefs::SetString("pad" + std::to_string(k), PadValue(level));
    if (Engine::PlayerPrefs::Save()) Say("prefs", level);

    texture->SetPixels(std::vector<Engine::Color>(kSide * kSide, LevelColor(level)));
    texture->Apply();
    if (SaveSystem::SaveTextureRaw(texture.get(), kTexture)) Say("texture", level);

    SettingsFile settings;
    settings.AddSetting("level", static_cast<std::int32_t>(level));
    for (int k = 0; k < kPadding; ++k)
      settings.AddSetting("pad" + std::to_string(k), PadValue(level));
    if (settings.SaveToFile(kSettings)) Say("settings", level);
  }
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "fault_writer check: %s\n", why.c_str());
  return 1;
}

int Check(const std::string& dir) {
  Engine::LogCapture cap;
  Engine::PlayerPrefs::OpenDefault();
  if (!Engine::PlayerPrefs::IsOpen() || cap.Count(Engine::LogType::Error) != 0)
    return Fail("the preference store did not open cleanly: " + cap.Dump());
  const int level = Engine::PlayerPrefs::GetInt(kLevelKey);
  // The game stores the level alone; the writer's other values come with it.
  const bool padded = Engine::PlayerPrefs::HasKey("pad0");
  for (int k = 0; k < kPadding && padded; ++k)
    if (Engine::PlayerPrefs::GetString("pad" + std::to_string(k)) != PadValue(level))
      return Fail("the preference store mixes two saves (pad" + std::to_string(k) + ")");

  int textureLevel = 0;
  if (SaveSystem::SavedFileExist(kTexture)) {
    auto texture = SaveSystem::LoadTexture(kTexture);
    if (!texture) return Fail("the saved texture does not load: " + cap.Dump());
    const std::vector<Engine::Color> pixels = texture->GetPixels();
    if (texture->width() != kSide || texture->height() != kSide ||
        !std::all_of(pixels.begin(), pixels.end(), [&](const Engine::Color& c) {
          return c.r == pixels[0].r && c.g == pixels[0].g && c.b == pixels[0].b;
        }))
      return Fail("the saved texture mixes two saves");
    textureLevel = static_cast<int>(pixels[0].r * 255.f + 0.5f) +
                   (static_cast<int>(pixels[0].g * 255.f + 0.5f) << 8) +
                   (static_cast<int>(pixels[0].b * 255.f + 0.5f) << 16);
  }

  int settingsLevel = 0;
  if (SaveSystem::SavedFileExist(kSettings)) {
    SettingsFile settings;
    if (!settings.LoadFromFile(kSettings)) return Fail("the settings file does not read");
    auto it = settings.settingsValues.find("level");
    if (it == settings.settingsValues.end() ||
        settings.settingsValues.size() != static_cast<std::size_t>(kPadding) + 1)
      return Fail("the settings file is incomplete");
    settingsLevel = std::atoi(it->second.serializedValue.c_str());
    for (int k = 0; k < kPadding; ++k)
      if (settings.settingsValues["pad" + std::to_string(k)].serializedValue !=
          PadValue(settingsLevel))
        return Fail("the settings file mixes two saves");
  }

  int temporaries = 0, aside = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    temporaries += name.find(".tmp-") != std::string::npos;
    aside += name.find(".corrupt-") != std::string::npos;
  }
  if (aside) return Fail("a store was moved aside as corrupt");
  std::printf("level %d texture %d settings %d temporaries %d\n", level, textureLevel,
              settingsLevel, temporaries);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::string(argv[1]) != "write" && std::string(argv[1]) != "check")) {
    std::fprintf(stderr, "usage: fault_writer write|check DIR\n");
    return 2;
  }
  Engine::DataFolder::SetOverride(argv[2]);
  return std::string(argv[1]) == "write" ? Write() : Check(argv[2]);
}
