// Every reader of whole files, fed what never ends or is far too large: a
// FIFO nobody writes to, /dev/zero (through a link with the reader's own
// extension) and a sparse file one byte over the kind's limit. Each must come
// back at once with one error naming the file, and the limit when it is the
// size, without waiting on the FIFO or reading until memory runs out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/data/CsvReader.h"
#include "Z_External/KorvaneFramework/data/SaveSystem.h"
#include "Z_External/KorvaneFramework/data/SettingsFile.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/input/InputRecording.h"
#include "engine/io/DataFolder.h"
#include "engine/io/ReadWholeFile.h"
#include "engine/physics/Physics.h"
#include "engine/render/AssetCache.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Font.h"
#include "tests/support/TempDataDir.h"

namespace fs = std::filesystem;

namespace {

// Where a reader looks for its files: any path, the resource folders (by
// name without ".json"), or the data folder (by name relative to it).
enum class Place { AnyPath, Resources, DataFolder };

struct Reader {
  const char* label;
  Engine::FileKind kind;
  Place place;
  const char* extension;
  // Loads `name` as the reader is called; returns the error it gave back, if
  // it gives one (the log is looked at too).
  std::function<std::string(const std::string& name)> load;
};

std::string Joined(const std::vector<std::string>& errors) {
  std::string all;
  for (const auto& e : errors) all += e + "\n";
  return all;
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

const std::vector<Reader>& Readers() {
  using Engine::FileKind;
  static const std::vector<Reader> readers = {
      {"scene", FileKind::Scene, Place::AnyPath, ".json",
       [](const std::string& p) { return Engine::SceneFile::ReadAndParse(p).error; }},
      {"template", FileKind::Template, Place::AnyPath, ".json",
       [](const std::string& p) {
         std::vector<std::string> errors;
         EXPECT_EQ(Engine::SceneFile::LoadTemplate(p, errors), nullptr);
         return Joined(errors);
       }},
      {"build list", FileKind::BuildList, Place::AnyPath, ".json",
       [](const std::string& p) {
         EXPECT_FALSE(Engine::SceneManager::LoadBuildList(p));
         return std::string();
       }},
      {"data asset", FileKind::DataAsset, Place::Resources, ".json",
       [](const std::string& name) {
         EXPECT_EQ(Engine::Resources::Load(name), nullptr);
         return std::string();
       }},
      {"animation clip", FileKind::AnimationClip, Place::AnyPath, ".json",
       [](const std::string& p) {
         std::string error;
         EXPECT_EQ(Engine::AnimationClip::Load(p, error), nullptr);
         return error;
       }},
      {"animator controller", FileKind::AnimatorController, Place::AnyPath, ".controller.json",
       [](const std::string& p) {
         std::string error;
         EXPECT_EQ(Engine::AnimatorController::Load(p, error), nullptr);
         return error;
       }},
      {"mesh", FileKind::Mesh, Place::AnyPath, ".json",
       [](const std::string& p) {
         EXPECT_EQ(Engine::AssetCache::LoadMesh(p), nullptr);
         return std::string();
       }},
      {"material", FileKind::Material, Place::AnyPath, ".json",
       [](const std::string& p) {
         EXPECT_EQ(Engine::AssetCache::LoadMaterial(p), nullptr);
         return std::string();
       }},
      {"physics settings", FileKind::PhysicsSettings, Place::AnyPath, ".json",
       [](const std::string& p) {
         EXPECT_FALSE(Engine::Physics::LoadSettings(p));
         return std::string();
       }},
      {"texture", FileKind::Texture, Place::AnyPath, ".png",
       [](const std::string& p) {
         EXPECT_EQ(Engine::Texture2D::LoadAsset(p), nullptr);
         return std::string();
       }},
      {"font", FileKind::Font, Place::AnyPath, ".ttf",
       [](const std::string& p) {
         EXPECT_EQ(Engine::Font::Load(p), nullptr);
         return std::string();
       }},
      {"sound", FileKind::Sound, Place::AnyPath, ".wav",
       [](const std::string& p) {
         EXPECT_EQ(Engine::AudioClip::Load(p), nullptr);
         return std::string();
       }},
      {"music score", FileKind::MusicScore, Place::AnyPath, ".json",
       [](const std::string& p) {
         EXPECT_EQ(Engine::AudioClip::Load(p), nullptr);
         return std::string();
       }},
      {"input recording", FileKind::InputRecording, Place::AnyPath, ".rec",
       [](const std::string& p) {
         Engine::InputRecording recording;
         std::string error;
         EXPECT_FALSE(recording.Load(p, error));
         return error;
       }},
      {"settings", FileKind::Settings, Place::DataFolder, ".txt",
       [](const std::string& name) {
         Korvane::Data::SettingsFile settings;
         EXPECT_FALSE(settings.LoadFromFile(name));
         return std::string();
       }},
      {"CSV", FileKind::Csv, Place::DataFolder, ".csv",
       [](const std::string& name) {
         Korvane::Data::CsvReader csv;
         EXPECT_FALSE(csv.LoadFromFile(name));
         return std::string();
       }},
      {"saved texture", FileKind::SavedTexture, Place::DataFolder, ".sav",
       [](const std::string& name) {
         EXPECT_EQ(Korvane::Data::SaveSystem::LoadTexture(name), nullptr);
         return std::string();
       }},
  };
  return readers;
}

class ReaderLimitsTest : public TestSupport::WithTempDataDir<> {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "files");
    fs::create_directories(dir_ / "resources");
    fs::create_directories(tempData.data());
  }

  fs::path FolderOf(Place place) const {
    switch (place) {
      case Place::Resources: return dir_ / "resources";
      case Place::DataFolder: return dir_ / "data";
      case Place::AnyPath: break;
    }
    return dir_ / "files";
  }
  // What the reader is called with for the file `path`.
  static std::string NameFor(const Reader& r, const fs::path& path) {
    switch (r.place) {
      case Place::Resources: return path.stem().string();
      case Place::DataFolder: return path.filename().string();
      case Place::AnyPath: break;
    }
    return path.string();
  }

  // Runs the reader with a deadline. A reader blocked on the FIFO is let go
  // by a writer that opens and closes it, so the test fails instead of hanging.
  std::string LoadWithin(const Reader& r, const fs::path& path, Engine::LogCapture& log) {
    auto done = std::async(std::launch::async, r.load, NameFor(r, path));
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
      ADD_FAILURE() << r.label << " reader still waits on " << path;
      const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
    }
    std::string all = done.get();
    for (const auto& e : log.Entries())
      if (e.type == Engine::LogType::Error) all += e.message + "\n";
    return all;
  }

  fs::path dir_ = tempData.root();
};

TEST_F(ReaderLimitsTest, EveryReaderRefusesFifosDevicesAndFilesOverItsLimit) {
  Engine::RuntimeOptions options;
  options.loadBuildList = false;
  options.dataDir = (dir_ / "data").string();
  Engine::Runtime runtime(options);
  Engine::Assets::AddResourceRoot((dir_ / "resources").string());

  for (const Reader& r : Readers()) {
    SCOPED_TRACE(r.label);
    const fs::path folder = FolderOf(r.place);
    std::string stem = r.label;
    for (char& c : stem)
      if (c == ' ') c = '-';

    const fs::path fifo = folder / (stem + "-fifo" + r.extension);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    {
      Engine::LogCapture log;
      const std::string error = LoadWithin(r, fifo, log);
      EXPECT_EQ(Occurrences(error, fifo.string() + ": not a regular file"), 1u) << error;
    }

    // The data folder refuses links that lead out of it before anything is read.
    if (r.place != Place::DataFolder) {
      const fs::path zero = folder / (stem + "-zero" + r.extension);
      fs::create_symlink("/dev/zero", zero);
      Engine::LogCapture log;
      const std::string error = LoadWithin(r, zero, log);
      EXPECT_EQ(Occurrences(error, zero.string() + ": not a regular file"), 1u) << error;
    }

    const Engine::FileLimit& limit = Engine::LimitFor(r.kind);
    const fs::path big = folder / (stem + "-big" + r.extension);
    {
      const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      ASSERT_GE(fd, 0);
      EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(limit.maxBytes + 1)), 0);
      ::close(fd);
    }
    Engine::LogCapture log;
    const std::string error = LoadWithin(r, big, log);
    const std::string expected = big.string() + ": larger than the " +
                                 Engine::FormatByteSize(limit.maxBytes) + " limit for " +
                                 limit.label;
    EXPECT_EQ(Occurrences(error, expected), 1u) << error;
  }
}

}  // namespace
