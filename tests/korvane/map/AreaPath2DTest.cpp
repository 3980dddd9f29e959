/*
 * Checks the scene component that lays a path grid over an area, blocks the cells covered by solid
 * 2D colliders and answers searches given in world positions. The grid is built on the first
 * frame, so tests set up colliders and fields first, and searches asked for earlier find nothing.
 * Direct searches answer at once; asynchronous ones wait in a queue and call back in order over
 * later frames. Later collider moves show up only when runtime refresh is on.
 */
#include <gtest/gtest.h>

#include "Z_External/KorvaneFramework/map/AreaPath2D.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/runtime/Runtime.h"

using Engine::Vec2;
using Engine::Vec2Int;
using Engine::Vec3;
using Korvane::Path::AreaPath2D;

namespace {

class AreaPath2DTest : public ::testing::Test {
 protected:
  // A 6 x 4 area of unit cells centred on (3, 2): cell (x, y) is centred on
  // (x + 0.5, y + 0.5).
  AreaPath2D* MakeArea() {
    auto* o = Engine::SceneObject::Create("Area");
    // The lower corner falls on the origin: 3 - 6 / 2 = 0 and 2 - 4 / 2 = 0. The depth of 7
    // differs from the colliders' 0 and must make no difference to the 2D checks.
    o->transform()->SetPosition(Vec3(3, 2, 7));
    auto* area = o->AddComponent<AreaPath2D>();
    area->areaSize = {6, 4};
    area->pathSize = 1;
    area->layerMask = Engine::LayerMask::kEverything;
    return area;
  }
  // Tests mostly use sizes of 0.8, which leave a gap of 0.1 to each side of a unit cell, so a box
  // does not touch the neighbouring cells.
  static Engine::BoxCollider2D* Box(const char* name, Vec2 centre, Vec2 size, bool trigger = false,
                                    int layer = 0) {
    auto* o = Engine::SceneObject::Create(name);
    o->layer = layer;
    o->transform()->SetPosition(Vec3(centre.x, centre.y, 0));
    auto* box = o->AddComponent<Engine::BoxCollider2D>();
    box->size = size;
    box->isTrigger = trigger;
    return box;
  }
  static bool Reachable(const AreaPath2D* area, int x, int y) {
    return area->Grid()->GetGridPoint(Vec2Int{x, y}).reachable;
  }

  Engine::Runtime rt;
};

TEST_F(AreaPath2DTest, SolidCollidersBlockCellsAndTriggersDoNot) {
  // The wall spans y from 0.8 to 3.2, so it reaches 0.2 into cell (2, 0) without covering its
  // centre, and that cell is still expected to be open.
  Box("Wall", {2.5f, 2.0f}, {0.8f, 2.4f});        // cells (2, 1) and (2, 2)
  Box("Zone", {4.5f, 0.5f}, {0.8f, 0.8f}, true);  // trigger only
  // A trigger in the same place must not hide the solid box beneath it, so cell (0, 3) ends up
  // blocked.
  Box("Over", {0.5f, 3.5f}, {0.8f, 0.8f}, true);  // trigger over a solid one
  Box("Under", {0.5f, 3.5f}, {0.8f, 0.8f});
  Box("Masked", {5.5f, 3.5f}, {0.8f, 0.8f}, false, 10);
  AreaPath2D* area = MakeArea();
  // Every layer but 10, so the solid box on that layer leaves cell (5, 3) open. It has to be set
  // before the first frame, when the colliders are read.
  area->layerMask = ~(1u << 10);
  EXPECT_EQ(area->Grid(), nullptr);
  rt.Frame();
  ASSERT_NE(area->Grid(), nullptr);
  EXPECT_EQ(area->Grid()->GridSize(), Vec2Int(6, 4));
  EXPECT_FALSE(Reachable(area, 2, 1));
  EXPECT_FALSE(Reachable(area, 2, 2));
  EXPECT_TRUE(Reachable(area, 2, 0));
  EXPECT_TRUE(Reachable(area, 4, 0));
  EXPECT_FALSE(Reachable(area, 0, 3));
  EXPECT_TRUE(Reachable(area, 5, 3));
}

TEST_F(AreaPath2DTest, FindPathConvertsPositionsAndAvoidsWalls) {
  // From y = 0.1 to 3.9 the wall covers the centres of all four cells in the column, so nothing
  // can cross from left to right.
  Box("Wall", {2.5f, 2.0f}, {0.8f, 3.8f});  // column x = 2 fully blocked
  AreaPath2D* area = MakeArea();
  std::vector<Vec2> path;
  EXPECT_FALSE(area->FindPath({0.5f, 0.5f}, {5.5f, 0.5f}, path));  // no grid yet
  rt.Frame();
  EXPECT_FALSE(area->FindPath({0.5f, 0.5f}, {5.5f, 0.5f}, path));
  EXPECT_TRUE(path.empty());
  EXPECT_TRUE(area->FindPath({0.5f, 0.5f}, {1.5f, 3.5f}, path));
  EXPECT_EQ(path.back(), Vec2(1.5f, 3.5f));
  // x = -3 lies outside the area, so the position maps to no cell and the search is refused.
  EXPECT_FALSE(area->FindPath({-3, 0}, {1.5f, 3.5f}, path));
}

TEST_F(AreaPath2DTest, AsyncSearchesRunThroughTheQueueOverSeveralFrames) {
  AreaPath2D* area = MakeArea();
  area->timeSlicedPathFindingMs = 0;  // one node per frame
  area->maxAsyncOperationCount = 1;
  std::vector<Vec2> direct;
  // Asked before the grid exists, this request is dropped for good. The callback fails the test if
  // it runs at any later frame too.
  area->FindPathAsync({0.5f, 0.5f}, {5.5f, 3.5f}, [](const std::vector<Vec2>&) { FAIL(); });
  rt.Frame();
  ASSERT_TRUE(area->FindPath({0.5f, 0.5f}, {5.5f, 3.5f}, direct));

  std::vector<std::string> order;
  std::vector<Vec2> first;
  area->FindPathAsync({0.5f, 0.5f}, {5.5f, 3.5f}, [&](const std::vector<Vec2>& p) {
    order.push_back("first");
    first = p;
  });
  // Position (9, 9) is outside the area, so this search could fail immediately. With one operation
  // allowed at a time it still has to wait its turn, which the recorded order proves.
  area->FindPathAsync({9, 9}, {0.5f, 0.5f}, [&](const std::vector<Vec2>& p) {
    order.push_back(p.empty() ? "second empty" : "second");
  });
  rt.Frame();
  EXPECT_TRUE(order.empty());
  // Limited to 200 frames, so a stuck queue fails the test instead of hanging it.
  ASSERT_TRUE(rt.RunUntil([&] { return order.size() == 2; }, 200));
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second empty"}));
  EXPECT_EQ(first, direct);
}

TEST_F(AreaPath2DTest, RuntimeRefreshFollowsMovingColliders) {
  Engine::BoxCollider2D* box = Box("Crate", {0.5f, 0.5f}, {0.8f, 0.8f});
  AreaPath2D* area = MakeArea();
  area->runtimeRefresh = true;
  area->refreshTime = 0.1f;
  rt.Frame();
  EXPECT_FALSE(Reachable(area, 0, 0));
  box->transform()->SetPosition(Vec3(3.5f, 2.5f, 0));
  // Only about 0.017 seconds have passed since the grid was built, short of the 0.1 second refresh
  // time, so the crate's old cell is still blocked.
  rt.Frame();
  EXPECT_FALSE(Reachable(area, 0, 0));  // not yet time
  // Brings the total to 7 frames after the first, about 0.117 seconds at 60 a second, which is
  // enough for one refresh. That frees the old cell and blocks the new one.
  rt.Frames(6);
  EXPECT_TRUE(Reachable(area, 0, 0));
  EXPECT_FALSE(Reachable(area, 3, 2));
}

TEST_F(AreaPath2DTest, WithoutRefreshTheGridKeepsItsFirstState) {
  Engine::BoxCollider2D* box = Box("Crate", {0.5f, 0.5f}, {0.8f, 0.8f});
  AreaPath2D* area = MakeArea();
  rt.Frame();
  box->transform()->SetPosition(Vec3(3.5f, 2.5f, 0));
  // Half a second, far longer than the refresh time used in the test above, so a refresh running
  // by mistake would show.
  rt.Frames(30);
  EXPECT_FALSE(Reachable(area, 0, 0));
  EXPECT_TRUE(Reachable(area, 3, 2));
}

TEST_F(AreaPath2DTest, UnusableCellSizeBuildsNoGridAndSaysSo) {
  AreaPath2D* area = MakeArea();
  // A cell size of zero cannot divide the area into cells, so the component logs an error and is
  // left without a grid.
  area->pathSize = 0;
  Engine::LogCapture cap;
  rt.Frame();
  EXPECT_EQ(area->Grid(), nullptr);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "<AreaPath2D>Unable to build the grid"));
  bool called = false;
  area->FindPathAsync({0, 0}, {1, 1}, [&](const std::vector<Vec2>&) { called = true; });
  // Without a grid the request is dropped and not answered with an empty path, so callers must not
  // rely on the callback here.
  rt.Frames(3);
  EXPECT_FALSE(called);
}

}  // namespace
