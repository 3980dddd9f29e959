/*
 * These tests drive SaveSystem's static calls against a data folder and compare what lands on
 * disk, what loads back and what is logged. Small byte builders spell out the expected file
 * contents independently of the encoder, so a layout change shows up as a mismatch instead of
 * agreeing with itself. The fixture supplies the folder under test, a second folder outside it,
 * and raw read and write helpers that go around SaveSystem. Several tests use those helpers to
 * plant a file that SaveSystem must then refuse, load or replace. Failures are checked twice,
 * through the return value and through the captured log.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Z_External/KorvaneFramework/data/SaveSystem.h"
#include "engine/render/Texture2D.h"
#include "tests/korvane/data/DataFolderFixture.h"

using Korvane::Data::SaveSystem;

namespace KorvaneSaveDataTest {
namespace {

// Emits the lowest byte first whatever the host's byte order, because it shifts the value instead
// of copying memory. For 0x00012345, i = 0 gives 0x45, i = 1 gives 0x23, i = 2 gives 0x01 and i =
// 3 gives 0x00.
std::string Le32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

// Copies the float's bit pattern with memcpy, since reading it through a cast pointer would be
// undefined behaviour. It needs a 4-byte float; 1.0f has the pattern 0x3F800000 and comes out as
// 00 00 80 3F.
std::string LeFloat(float f) {
  std::uint32_t u = 0;
  std::memcpy(&u, &f, 4);
  return Le32(u);
}

// Takes ints so that values above 0x7F, such as 0x89, can be listed without a narrowing error.
// Appending one char at a time also keeps zero bytes, which a string built from a C literal would
// lose.
std::string Bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

// The two pixels differ in red, blue and alpha, so swapped channels, swapped pixels or a dropped
// alpha each change the expected bytes.
std::shared_ptr<Engine::Texture2D> RedThenBlue() {
  auto t = Engine::Texture2D::Create(2, 1);
  t->name = "pair";
  t->SetPixels32({{255, 0, 0, 255}, {0, 0, 255, 0}});
  return t;
}

using SaveSystemTest = DataFolderTest;

TEST_F(SaveSystemTest, RawFileOfTwoByOneIsFortyFourBytesInTheDocumentedLayout) {
  ASSERT_TRUE(SaveSystem::SaveTextureRaw(RedThenBlue().get(), "pair.raw"));
  // Tag, width and height take 4 bytes each, then come two pixels of four floats: 12 + 2 * 4 * 4 =
  // 44. Channels are stored as 0 to 1, so 255 becomes 1.0f.
  const std::string expected = Bytes({0x45, 0x23, 0x01, 0x00}) + Bytes({2, 0, 0, 0}) +
                               Bytes({1, 0, 0, 0}) + LeFloat(1) + LeFloat(0) + LeFloat(0) +
                               LeFloat(1) + LeFloat(0) + LeFloat(0) + LeFloat(1) + LeFloat(0);
  const std::string written = Read(Data() / "pair.raw");
  EXPECT_EQ(written.size(), 44u);
  EXPECT_EQ(written, expected);
}

TEST_F(SaveSystemTest, RawFileListsRowsFromTheBottomAndLoadsBackTheSamePixels) {
  auto t = Engine::Texture2D::Create(2, 2);
  // Channel values k/255 survive the float form exactly.
  t->SetPixels32({{10, 20, 30, 40}, {50, 60, 70, 80}, {90, 100, 110, 120}, {130, 140, 150, 160}});
  ASSERT_TRUE(SaveSystem::SaveTextureRaw(t.get(), "square.raw"));
  const std::string written = Read(Data() / "square.raw");
  // A 12-byte header and four pixels of 16 bytes make 76. This has to be an ASSERT, because the
  // substr below throws if the file is shorter than its start offset.
  ASSERT_EQ(written.size(), 12u + 4 * 16);
  // Pixel (0, 1), the top row's first, is the third in the file.
  EXPECT_EQ(written.substr(12 + 2 * 16, 4), LeFloat(90 / 255.0f));

  auto loaded = SaveSystem::LoadTexture("square.raw");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->width(), 2);
  EXPECT_EQ(loaded->height(), 2);
  EXPECT_EQ(loaded->GetPixels32(), t->GetPixels32());
}

TEST_F(SaveSystemTest, CompressedFileIsTheTagThenTheEncoderBytesAndDecodesToTheSameSize) {
  auto t = Engine::Texture2D::Create(8, 4);
  std::vector<Engine::Color32> pixels(32, Engine::Color32{200, 30, 30, 255});
  t->SetPixels32(pixels);
  ASSERT_TRUE(SaveSystem::SaveTextureCompressed(t.get(), "shot.jpg", 90));
  // Encoding the same texture again at the same quality gives the reference bytes, so the
  // comparison relies on the encoder being deterministic.
  const std::vector<std::uint8_t> jpeg = t->EncodeToJPG(90);
  const std::string written = Read(Data() / "shot.jpg");
  EXPECT_EQ(written, Bytes({0x34, 0x12, 0, 0}) + std::string(jpeg.begin(), jpeg.end()));

  auto loaded = SaveSystem::LoadTexture("shot.jpg");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->width(), 8);
  EXPECT_EQ(loaded->height(), 4);
  // With a width of 8, index 13 is column 5 of row 1. JPEG is lossy, so the channels are compared
  // within 8 steps and not for equality.
  const Engine::Color32 c = loaded->GetPixels32()[13];
  EXPECT_NEAR(c.r, 200, 8);
  EXPECT_NEAR(c.g, 30, 8);
}

TEST_F(SaveSystemTest, MalformedTextureFilesGiveNoTextureAndOneError) {
  const std::string header = Bytes({0x45, 0x23, 0x01, 0x00});
  // A PNG signature and one IHDR chunk with both sides set to 0x7FFF, with no pixel data after it.
  // Decoded at four bytes a pixel, the claimed picture would need about 4.3 GB, though the file
  // itself is tiny.
  const std::string pngClaimingHuge =
      Bytes({0x34, 0x12, 0, 0}) + Bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}) +
      Bytes({0, 0, 0, 13}) + "IHDR" + Bytes({0, 0, 0x7F, 0xFF}) + Bytes({0, 0, 0x7F, 0xFF}) +
      Bytes({8, 6, 0, 0, 0}) + Bytes({0, 0, 0, 0});
  // Two raw pixels need 32 bytes, so 31 is the nearest miss. 0xFFFFFFFF reads as -1 in a signed
  // 32-bit height. Two sides of 0x7FFFFFFF give nearly 2^62 pixels, and at 16 bytes each the size
  // no longer fits in 64 bits. The Huffman segment's length 0x0213 is 531: 2 for the length
  // itself, 1 for the table id, 16 counts and 512 symbols.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"one byte short of two pixels", header + Le32(2) + Le32(1) + std::string(31, '\0')},
      {"no room for a tag", Bytes({0x45, 0x23})},
      {"a tag but no size", header + Le32(2)},
      {"zero width", header + Le32(0) + Le32(1)},
      {"negative height", header + Le32(2) + Le32(0xFFFFFFFF) + std::string(64, '\0')},
      {"a pixel count that overflows",
       header + Le32(0x7FFFFFFF) + Le32(0x7FFFFFFF) + std::string(32, '\0')},
      {"unknown tag", Le32(0xDEADBEEF) + std::string(40, '\0')},
      {"compressed tag over garbage", Bytes({0x34, 0x12, 0, 0}) + "not a picture"},
      {"compressed tag over nothing", Bytes({0x34, 0x12, 0, 0})},
      {"compressed picture claiming 32767x32767", pngClaimingHuge},
      // A Huffman table of 16 x 32 codes: more than the decoder's tables hold.
      {"JPEG with an oversized Huffman table",
       Bytes({0x34, 0x12, 0, 0, 0xFF, 0xD8, 0xFF, 0xC4, 0x02, 0x13, 0x00}) +
           std::string(16, '\x20') + std::string(512, '\x01') + Bytes({0xFF, 0xD9})},
  };
  // Every case reuses one file name, so the expected message is the same throughout. The capture
  // starts after the write, which ties the count of exactly one error to the load alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write(Data() / "bad.tex", c.bytes);
    Engine::LogCapture cap;
    EXPECT_EQ(SaveSystem::LoadTexture("bad.tex"), nullptr);
    EXPECT_EQ(cap.Count(Engine::LogType::Error), 1u) << cap.Dump();
    EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "<SaveSystem>Unable to load texture bad.tex"));
  }
}

// Absence is an ordinary answer here, unlike a malformed file: the caller gets null and the log
// stays free of errors.
TEST_F(SaveSystemTest, MissingFileIsNoTextureWithoutComplaint) {
  Engine::LogCapture cap;
  EXPECT_EQ(SaveSystem::LoadTexture("nothing.raw"), nullptr);
  EXPECT_FALSE(SaveSystem::SavedFileExist("nothing.raw"));
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 0u);
}

TEST_F(SaveSystemTest, NormalModeLeavesAnExistingFileAloneAndReplaceModeReplacesIt) {
  ASSERT_TRUE(SaveSystem::SaveBytes({1, 2, 3}, "blob.bin", SaveSystem::eNormal));
  EXPECT_TRUE(SaveSystem::SavedFileExist("blob.bin"));

  // All three save calls must honour eNormal. The read afterwards shows that a refused save did
  // not truncate or partly write the file either.
  EXPECT_FALSE(SaveSystem::SaveBytes({9}, "blob.bin", SaveSystem::eNormal));
  EXPECT_FALSE(SaveSystem::SaveTextureRaw(RedThenBlue().get(), "blob.bin", SaveSystem::eNormal));
  EXPECT_FALSE(
      SaveSystem::SaveTextureCompressed(RedThenBlue().get(), "blob.bin", 75, SaveSystem::eNormal));
  EXPECT_EQ(Read(Data() / "blob.bin"), Bytes({1, 2, 3}));

  EXPECT_TRUE(SaveSystem::SaveBytes({9}, "blob.bin", SaveSystem::eReplace));
  EXPECT_EQ(Read(Data() / "blob.bin"), Bytes({9}));
  // Replacing leaves no temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(Data()), fs::directory_iterator()), 1);
}

TEST_F(SaveSystemTest, NamesThatCouldLeaveTheFolderAreRefusedAndTouchNothing) {
  // The planted file is a valid raw texture, so a null result from LoadTexture means that the name
  // was refused and not that decoding failed.
  Write(Outside() / "secret.raw", SaveSystem::EncodeTextureRaw(*RedThenBlue()));
  fs::create_directory_symlink(Outside(), Data() / "escape");
  fs::create_symlink(Outside() / "secret.raw", Data() / "leak.raw");
  // This link's target does not exist. A plain write through it would create later.raw in the
  // outside folder, which the file count at the end would reveal.
  fs::create_symlink(Outside() / "later.raw", Data() / "dangling.raw");
  const std::string outsideName = (Outside() / "new.raw").string();
  // The names cover an absolute path, a direct climb, a climb hidden behind a subfolder (one step
  // down, two up), a linked folder with a new and an existing file, and links that are themselves
  // the file.
  const std::string names[] = {outsideName,      "../outside/new.raw", "sub/../../new.raw",
                               "escape/new.raw", "escape/secret.raw",  "leak.raw",
                               "dangling.raw"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Engine::LogCapture cap;
    EXPECT_FALSE(SaveSystem::SaveBytes({1}, name));
    EXPECT_FALSE(SaveSystem::SaveTextureRaw(RedThenBlue().get(), name));
    EXPECT_FALSE(SaveSystem::SaveTextureCompressed(RedThenBlue().get(), name, 75));
    EXPECT_EQ(SaveSystem::LoadTexture(name), nullptr);
    EXPECT_FALSE(SaveSystem::SavedFileExist(name));
    EXPECT_FALSE(SaveSystem::OverwriteFiles(name, "inside.bin"));
    EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "<SaveSystem>Refused file name \"" + name));
  }
  // The outside folder holds only what the test put there, unchanged.
  EXPECT_EQ(std::distance(fs::directory_iterator(Outside()), fs::directory_iterator()), 1);
  // The count above catches new files outside; this comparison catches an existing one being
  // overwritten through escape/secret.raw or leak.raw.
  EXPECT_EQ(Read(Outside() / "secret.raw"), SaveSystem::EncodeTextureRaw(*RedThenBlue()));
}

// The first argument is the target and the second the source, and the source is gone afterwards.
// Swapping them would keep the wrong contents.
TEST_F(SaveSystemTest, OverwriteFilesMovesTheSecondFileOntoTheFirst) {
  Write(Data() / "old.bin", "old");
  Write(Data() / "new.bin", "new");
  EXPECT_TRUE(SaveSystem::OverwriteFiles("old.bin", "new.bin"));
  EXPECT_EQ(Read(Data() / "old.bin"), "new");
  EXPECT_FALSE(fs::exists(Data() / "new.bin"));
}

// The source has to be found missing before the target is touched, otherwise a failed call would
// cost the user the old file.
TEST_F(SaveSystemTest, OverwriteFilesFromAMissingFileKeepsTheTarget) {
  Write(Data() / "old.bin", "old");
  Engine::LogCapture cap;
  EXPECT_FALSE(SaveSystem::OverwriteFiles("old.bin", "gone.bin"));
  EXPECT_EQ(Read(Data() / "old.bin"), "old");
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "gone.bin does not exist"));
}

// Saving does not create missing folders; the caller gets false and an error that names the path
// as it was passed.
TEST_F(SaveSystemTest, WriteIntoAMissingSubfolderFailsWithAnError) {
  Engine::LogCapture cap;
  EXPECT_FALSE(SaveSystem::SaveBytes({1}, "no/such/folder.bin"));
  EXPECT_TRUE(
      cap.Contains(Engine::LogType::Error, "<SaveSystem>Unable to write no/such/folder.bin"));
}

}  // namespace
}  // namespace KorvaneSaveDataTest
