/*
 * Drives the tile map component through its public calls and checks the grid, the child objects
 * and the logged errors that result. The fixture creates a map object, hangs named children under
 * it and only then adds the map component, which reads each tile's cell from the brackets in the
 * child's name. Tests then resize, shift or fill the grid, look at names and local positions, and
 * run a frame where a tile's removal has to take effect. Small subclasses of the map and of the
 * tile record which hooks ran and in what order. The last tests cover the name parser and the
 * per-tile data component.
 */
#include <gtest/gtest.h>

#include "Z_External/KorvaneFramework/map/BaseTile.h"
#include "Z_External/KorvaneFramework/map/BaseTilemap.h"
#include "Z_External/KorvaneFramework/map/TileDataContainer.h"
#include "Z_External/KorvaneFramework/utils/Math.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneFile.h"

using Engine::Ref;
using Engine::SceneObject;
using Engine::Vec2;
using Engine::Vec2Int;
using Engine::Vec3;
using Korvane::Map::BaseTile;
using Korvane::Map::BaseTilemap;
using Korvane::Map::TileDataContainer;

namespace {

// Writes down every hook call, in order.
class RecordingTilemap : public BaseTilemap {
 public:
  std::vector<std::string> calls;
  void OnTileChanged(int x, int y) override {
    calls.push_back("changed " + std::to_string(x) + "," + std::to_string(y));
  }
  void OnBeforeChangeSize(Vec2Int s) override {
    calls.push_back("before size " + std::to_string(s.x) + "," + std::to_string(s.y));
  }
  void OnSizeChanged() override { calls.push_back("size changed"); }
  void OnTilesBeforeMove(EDirection d) override {
    // The direction is written as its number, so the expected strings below contain digits: a move
    // with eRight is recorded as "before move 2" and then "moved 2".
    calls.push_back("before move " + std::to_string(d));
  }
  void OnTilesMoved(EDirection d) override { calls.push_back("moved " + std::to_string(d)); }
};

// Records what it builds so the test can see the hook ran.
class MarkingTile : public BaseTile {
 public:
  int built = 0;
  // The base version is not called, so the tag and the counter are the only effects of building
  // this tile. The counter runs across all cells built from the same tile, which lets a test tell
  // how many objects one fill made.
  void ApplySceneObjectConstructor(SceneObject* o) override {
    ++built;
    o->tag = "Marked";
  }
};

// The runtime is declared before the references to the children, so it is constructed first and
// destroyed last. Objects are created only while it lives. The map object is held as a plain
// pointer, which goes stale once a test destroys that object.
class BaseTilemapTest : public ::testing::Test {
 protected:
  // A map object whose children carry the given names, in sibling order,
  // before the map component exists.
  template <class Map = BaseTilemap>
  Map* MakeMap(std::initializer_list<const char*> childNames) {
    mapObject = SceneObject::Create("Map");
    for (const char* n : childNames) {
      SceneObject* c = SceneObject::Create(n);
      c->transform()->SetParent(mapObject->transform(), false);
      // The reference turns false once its object is destroyed, which is how the tests see that a
      // tile is gone. Entries are appended, so index i matches the i-th name only if the list was
      // empty before the call.
      children.emplace_back(c);
    }
    // Added last, because the map reads its children when it is created: the tests ask for its
    // size right after this call, with no frame in between.
    return mapObject->AddComponent<Map>();
  }
  static std::string NameAt(const BaseTilemap* map, int x, int y) {
    SceneObject* o = map->GetTileObject(x, y);
    return o ? o->name : "(empty)";
  }

  Engine::Runtime rt;
  SceneObject* mapObject = nullptr;
  std::vector<Ref<SceneObject>> children;
};

TEST_F(BaseTilemapTest, RebuildsTheGridFromChildNamesFirstChildWinning) {
  BaseTilemap* map = MakeMap({"A[0,0]", "A[2,1]", "B[2,1]"});
  // The size is the largest index plus one on each axis. The names reach x = 2 and y = 1, so the
  // map is 3 by 2, while the array size below reports the largest indices themselves, 2 and 1.
  EXPECT_EQ(map->GetMapSize(), Vec2Int(3, 2));
  EXPECT_EQ(map->GetMapArraySize(), Vec2Int(2, 1));
  EXPECT_EQ(NameAt(map, 0, 0), "A[0,0]");
  EXPECT_EQ(NameAt(map, 2, 1), "A[2,1]");
  EXPECT_TRUE(map->IsTileEmpty(1, 0));
  // Destruction takes effect at the end of a frame, so the references are checked only after one
  // has run.
  rt.Frame();
  EXPECT_TRUE(children[0]);
  EXPECT_TRUE(children[1]);
  EXPECT_FALSE(children[2]);  // B[2,1] lost its cell to A[2,1]
}

TEST_F(BaseTilemapTest, UnreadableTileNamesAreReportedAndTheTilesDestroyed) {
  // Each name breaks the format in its own way: no brackets, one number, letters, reversed or
  // unclosed brackets, no digits, a negative index, text after the numbers. Had "A[1,2" been read
  // as cell 1,2, the map would be 2 by 3 instead of the 1 by 1 that Keep[0,0] alone gives.
  const char* names[] = {"Decoration", "A[1]", "A[x,1]",  "A[1,y]",  "A]1,2[",
                         "A[1,2",      "A[,]", "A[-1,0]", "A[1,2]x]"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // Starts the list afresh for this name, so that index 0 is the bad tile and index 1 is Keep.
    children.clear();
    Engine::LogCapture cap;
    BaseTilemap* map = MakeMap({name, "Keep[0,0]"});
    EXPECT_EQ(map->GetMapSize(), Vec2Int(1, 1));
    rt.Frame();
    EXPECT_FALSE(children[0]);
    EXPECT_TRUE(children[1]);
    // This name is well formed, since the parser accepts negative numbers, but -1 is no cell of a
    // map. The tile is still destroyed; only the format message is not expected for it.
    if (std::string(name) != "A[-1,0]") {
      EXPECT_TRUE(cap.Contains(Engine::LogType::Error,
                               std::string("<BaseTilemap>Tile :") + name + " not the right format"))
          << cap.Dump();
    }
    // MakeMap overwrites the pointer on the next pass, so this pass's map is removed here while it
    // can still be reached.
    Engine::DestroyImmediate(mapObject);
  }
}

TEST_F(BaseTilemapTest, ATileFarBeyondAnyMapIsDroppedInsteadOfGrowingTheMap) {
  Engine::LogCapture cap;
  BaseTilemap* map = MakeMap({"A[99999,99999]", "B[1,1]"});
  // Only B counts towards the size: its index 1 on both axes gives 2 by 2.
  EXPECT_EQ(map->GetMapSize(), Vec2Int(2, 2));
  rt.Frame();
  EXPECT_FALSE(children[0]);
  EXPECT_TRUE(children[1]);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "lies beyond the largest map"));
}

TEST_F(BaseTilemapTest, EmptyMapIsOneCell) {
  BaseTilemap* map = MakeMap({});
  EXPECT_EQ(map->GetMapSize(), Vec2Int(1, 1));
  EXPECT_TRUE(map->IsTileEmpty(0, 0));
}

TEST_F(BaseTilemapTest, OutOfBoundsAccessIsLoggedWithTheMapSize) {
  BaseTilemap* map = MakeMap({"A[2,1]"});
  BaseTile tile;
  Engine::LogCapture cap;
  // A[2,1] makes the map 3 by 2, so valid cells run from 0 to 2 and from 0 to 1. The three calls
  // miss by one column to the right, one to the left and one row above, and each logs exactly one
  // error.
  EXPECT_EQ(map->GetTileObject(3, 0), nullptr);
  // Outside the map the answer is false, the same as for an occupied cell, so false alone does not
  // prove that a tile is there.
  EXPECT_FALSE(map->IsTileEmpty(-1, 0));
  map->SetTile(&tile, 0, 2);
  ASSERT_EQ(cap.Count(Engine::LogType::Error), 3u);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error,
                           "<BaseTilemap>Coordinate are not managed [3,0] (size:(3, 2))"));
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "Coordinate are not managed [-1,0]"));
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "Coordinate are not managed [0,2]"));
  EXPECT_EQ(cap.Entries()[0].context, "Map");
  // The refused SetTile left no stray object under the map: A[2,1] is still the only child.
  EXPECT_EQ(mapObject->transform()->childCount(), 1);
}

TEST_F(BaseTilemapTest, SetMapSizeRaisesToOneAndShrinkingDestroysTilesBeyond) {
  RecordingTilemap* map = MakeMap<RecordingTilemap>({"A[0,0]", "A[1,0]", "A[1,1]", "A[0,3]"});
  EXPECT_EQ(map->GetMapSize(), Vec2Int(2, 4));
  // The width 0 is raised to 1 before the hook runs, so the hook sees 1,5 and not 0,5. Column 1
  // then lies outside and its two tiles go, while the extra fifth row just stays empty.
  map->SetMapSize({0, 5});
  EXPECT_EQ(map->GetMapSize(), Vec2Int(1, 5));
  // Tiles dropped by a resize are not reported through OnTileChanged; the whole resize shows up as
  // one pair of calls.
  EXPECT_EQ(map->calls, (std::vector<std::string>{"before size 1,5", "size changed"}));
  EXPECT_EQ(NameAt(map, 0, 0), "A[0,0]");
  EXPECT_EQ(NameAt(map, 0, 3), "A[0,3]");
  rt.Frame();
  EXPECT_TRUE(children[0]);
  EXPECT_FALSE(children[1]);
  EXPECT_FALSE(children[2]);
  EXPECT_TRUE(children[3]);
}

TEST_F(BaseTilemapTest, MoveRightShiftsRenamesAndDropsTheLastTile) {
  RecordingTilemap* map = MakeMap<RecordingTilemap>({"A[0,0]", "B[1,0]", "C[2,0]"});
  // Every tile goes one column up in x and its name follows, so A becomes A[1,0] and B becomes
  // B[2,0]. C would need column 3, which a map three wide lacks, so it is destroyed. The size
  // stays the same and column 0 is left empty.
  map->MoveAllTiles(BaseTilemap::eRight);
  EXPECT_TRUE(map->IsTileEmpty(0, 0));
  EXPECT_EQ(NameAt(map, 1, 0), "A[1,0]");
  EXPECT_EQ(NameAt(map, 2, 0), "B[2,0]");
  // The middle of cell 1,0 with tiles of size 1: (1 + 0.5) * 1 in x and (0 + 0.5) * 1 in z. The
  // grid's y runs along the world's z.
  EXPECT_EQ(map->GetTileObject(1, 0)->transform()->localPosition(), Vec3(1.5f, 0, 0.5f));
  EXPECT_EQ(map->calls, (std::vector<std::string>{"before move 2", "moved 2"}));
  rt.Frame();
  EXPECT_FALSE(children[2]);
  EXPECT_EQ(mapObject->transform()->childCount(), 2);
}

TEST_F(BaseTilemapTest, MovedGridRebuildsTheSameFromItsNames) {
  BaseTilemap* map = MakeMap({"A[0,0]", "B[0,1]", "C[1,1]"});
  // Down lowers y by one: A falls off the bottom row, while B and C move from row 1 to row 0 and
  // are renamed.
  map->MoveAllTiles(BaseTilemap::eDown);
  // Lets the dropped A disappear before another map reads the children.
  rt.Frame();
  // A second map over the same children reads what the first one wrote.
  Engine::DestroyImmediate(map);
  auto* copy = mapObject->AddComponent<BaseTilemap>();
  // The first map was 2 by 2, but the rebuilt one knows only the names. With row 0 the highest
  // left, the height comes out as 1: an empty outer row does not survive a rebuild.
  EXPECT_EQ(copy->GetMapSize(), Vec2Int(2, 1));
  EXPECT_EQ(NameAt(copy, 0, 0), "B[0,0]");
  EXPECT_EQ(NameAt(copy, 1, 0), "C[1,0]");
}

TEST_F(BaseTilemapTest, CellPositionsFollowSizeAndPlacement) {
  BaseTilemap* map = MakeMap({"A[3,3]"});
  map->tileSize = {2, 1};
  // Index plus one half, times the tile size: 1.5 * 2 = 3 in x and 1.5 * 1 = 1.5 in z. The corner
  // leaves out the half, which gives 2 and 1. For the whole map, 4 by 4 cells measure 8 by 4, with
  // the centre at 4, 2.
  EXPECT_EQ(map->GetLocalPosition3D(1, 1), Vec3(3, 0, 1.5f));
  EXPECT_EQ(map->GetLocalPosition3D(1, 1, BaseTilemap::eLeftDownCorner), Vec3(2, 0, 1));
  EXPECT_EQ(map->MapSize(), Vec2(8, 4));
  EXPECT_EQ(map->GetLocalCenter(), Vec3(4, 0, 2));

  mapObject->transform()->SetPosition(Vec3(10, 0, 5));
  mapObject->transform()->SetEulerAngles(Vec3(0, 90, 0));
  // The world position ignores the map's turn; the world centre does not.
  EXPECT_EQ(map->GetWorldPosition(1, 1), Vec3(13, 0, 6.5f));
  // A turn of 90 degrees about y takes the local centre (4, 0, 2) to (2, 0, -4). Added to the
  // position (10, 0, 5) this gives (12, 0, 1).
  const Vec3 centre = map->GetWorldCenter();
  EXPECT_NEAR(centre.x, 12, 1e-4);
  EXPECT_NEAR(centre.z, 1, 1e-4);
  // Truncated toward zero in the map's own space.
  EXPECT_EQ(map->FromWorldToTile(mapObject->transform()->TransformPoint(Vec3(3.9f, 0, 1.2f))),
            Vec2Int(3, 1));
  EXPECT_EQ(map->FromWorldToTile(mapObject->transform()->TransformPoint(Vec3(-0.5f, 0, 0.5f))),
            Vec2Int(0, 0));
}

TEST_F(BaseTilemapTest, EditedTileSizeIsKeptPositiveAndTilesAreReplaced) {
  BaseTilemap* map = MakeMap({"A[1,0]"});
  map->tileSize = {0, 3};
  // Does what an edit of the field would trigger. The width 0 is raised to the smallest allowed
  // 0.05 and the depth 3 is kept; the tile then moves to 1.5 * 0.05 = 0.075 and 0.5 * 3 = 1.5.
  map->OnValidate();
  EXPECT_EQ(map->tileSize, Vec2(0.05f, 3));
  const Vec3 p = map->GetTileObject(1, 0)->transform()->localPosition();
  EXPECT_NEAR(p.x, 0.075f, 1e-6);
  EXPECT_NEAR(p.z, 1.5f, 1e-6);
}

TEST_F(BaseTilemapTest, SetTileBuildsNamesAndReplacesTheOldTileAfterwards) {
  RecordingTilemap* map = MakeMap<RecordingTilemap>({"Old[1,0]", "X[1,1]"});
  MarkingTile grass;
  grass.name = "Grass";
  map->SetTile(&grass, 1, 0);
  SceneObject* placed = map->GetTileObject(1, 0);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->name, "Grass[1,0]");
  EXPECT_EQ(placed->tag, "Marked");
  EXPECT_EQ(placed->transform()->parent(), mapObject->transform());
  EXPECT_EQ(placed->transform()->localPosition(), Vec3(1.5f, 0, 0.5f));
  EXPECT_EQ(map->calls, (std::vector<std::string>{"changed 1,0"}));
  // A rebuild in the same frame keeps the new tile, not the old one, which
  // lives on until the frame ends.
  map->ChangeSize({2, 2});
  EXPECT_EQ(map->GetTileObject(1, 0), placed);
  rt.Frame();
  EXPECT_FALSE(children[0]);
  EXPECT_EQ(map->GetTileObject(1, 0), placed);

  // Forgets the calls so far, so that only those of the fill are compared.
  map->calls.clear();
  // Of the four cells only 0,0 and 0,1 are empty, because 1,0 has the grass placed above and X
  // holds 1,1. With that earlier tile, two more builds make the count of 3.
  map->FillEmptyWith(&grass);
  EXPECT_EQ(map->calls, (std::vector<std::string>{"changed 0,0", "changed 0,1"}));
  EXPECT_EQ(grass.built, 3);
  EXPECT_EQ(NameAt(map, 1, 1), "X[1,1]");
  map->FillWithTile(&grass);
  EXPECT_EQ(NameAt(map, 1, 1), "Grass[1,1]");
}

TEST_F(BaseTilemapTest, TileWithATemplateBuildsACopyOfIt) {
  SceneObject* live = SceneObject::Create("Tree");
  SceneObject::Create("Leaves")->transform()->SetParent(live->transform(), false);
  std::vector<std::string> errors;
  // The copy, unlike the live object it is made from, counts as a template, and that is what a
  // tile needs as its pattern.
  SceneObject* pattern = Engine::SceneFile::CopyHierarchy(live, errors);
  ASSERT_NE(pattern, nullptr);
  BaseTilemap* map = MakeMap({"A[1,1]"});
  BaseTile tree;
  tree.name = "Tree";
  tree.constructorPattern = pattern;
  map->SetTile(&tree, 0, 1);
  SceneObject* placed = map->GetTileObject(0, 1);
  ASSERT_NE(placed, nullptr);
  EXPECT_NE(placed, pattern);
  EXPECT_EQ(placed->name, "Tree[0,1]");
  EXPECT_NE(placed->transform()->Find("Leaves"), nullptr);
  EXPECT_EQ(placed->transform()->localRotation(), Engine::Quat(1, 0, 0, 0));

  // A live object is not a template: the tile is then an empty object.
  tree.constructorPattern = live;
  map->SetTile(&tree, 1, 0);
  EXPECT_EQ(map->GetTileObject(1, 0)->transform()->childCount(), 0);
}

TEST(BaseTile, DefaultsAndTileNameReading) {
  BaseTile tile;
  EXPECT_EQ(tile.name, "New Tile");
  EXPECT_EQ(tile.size, Vec2Int(1, 1));
  EXPECT_EQ(tile.GetTexture(), nullptr);
  EXPECT_FALSE(tile.IsSceneObjectConstructedByThis(nullptr));

  // The last pair of brackets decides, spaces and signs are allowed, and negative numbers are read
  // as they are: whether a cell exists is not the parser's concern. Three numbers, a fraction, a
  // missing number, a value too large for an int or an empty name all fail.
  const struct {
    const char* name;
    bool ok;
    Vec2Int p;
  } cases[] = {{"Grass[3,0]", true, {3, 0}},
               {"a[b][1,2]", true, {1, 2}},
               {"T[ -4 , +7 ]", true, {-4, 7}},
               {"T[1,2,3]", false, {}},
               {"T[1.5,2]", false, {}},
               {"T[99999999999,0]", false, {}},
               {"T[,1]", false, {}},
               {"", false, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from values that no case expects, so a parser that reports success without writing
    // both coordinates is caught. After a failure the content is not checked.
    Vec2Int p{-9, -9};
    EXPECT_EQ(BaseTilemap::TryParseTilePosition(c.name, p), c.ok);
    if (c.ok) {
      EXPECT_EQ(p, c.p);
    }
  }
}

TEST_F(BaseTilemapTest, TileDataContainerHoldsOneContainerAndTypedCustomData) {
  SceneObject* o = SceneObject::Create("Tile");
  TileDataContainer* c = TileDataContainer::ConstructBaseTileData("grass", 42, {3, 4}, o);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->TileGuid(), "grass");
  EXPECT_EQ(c->LastChangedTimecode(), 42);
  EXPECT_EQ(c->TilePos(), Vec2Int(3, 4));
  // An object carries at most one container: the second attempt returns null and leaves the first
  // one's data as it was.
  EXPECT_EQ(TileDataContainer::ConstructBaseTileData("other", 1, {0, 0}, o), nullptr);
  EXPECT_EQ(c->TileGuid(), "grass");
  c->UpdatePosition({5, 6});
  EXPECT_EQ(c->TilePos(), Vec2Int(5, 6));

  EXPECT_EQ(c->GetCustomData<int>(), nullptr);
  // The literal is wrapped so that the stored type is the std::string asked for below.
  c->SetCustomData(std::string("loot"));
  ASSERT_NE(c->GetCustomData<std::string>(), nullptr);
  EXPECT_EQ(*c->GetCustomData<std::string>(), "loot");
  // Capturing starts only here, after data was set. Asking for a type other than the stored one
  // gives null and logs an error.
  Engine::LogCapture cap;
  EXPECT_EQ(c->GetCustomData<int>(), nullptr);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "<TileDataContainer>"));
}

}  // namespace
