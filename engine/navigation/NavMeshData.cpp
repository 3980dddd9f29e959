/*
 * Turns world-space boxes into a tiled Detour navigation mesh and carves it again as box obstacles
 * come and go. Build checks the input, cuts the boxes into triangles, lets Recast voxelise them
 * tile by tile into height layers, stores those layers in a tile cache and has the cache make the
 * mesh tiles from them. The cache keeps the layers, so a later obstacle change needs no source
 * geometry. AddBoxObstacle and RemoveObstacle only queue a request; the mesh changes when
 * UpdateObstacles runs. The cache, mesh and query belong to the NavMeshData and are freed with it.
 */
#include "engine/navigation/NavMeshData.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

// Detour records at most this many tiles per obstacle, so the engine's constant has to equal
// Detour's; a mismatch stops the compile.
static_assert(Engine::NavMeshData::kMaxTilesPerObstacle == DT_MAX_TOUCHED_TILES);

namespace Engine {
namespace {

// Walkable levels stored for one tile position, such as the floors of a building; it sizes the
// tile cache and the mesh, and levels past the fourth are not stored.
constexpr int kLayersPerTile = 4;
constexpr int kMaxVertsPerPoly = 6;

// Tiles are small and rebuilt often, so they are stored as they are: a
// compression pass would cost more per rebuild than the memory it saves.
struct PlainCompressor final : dtTileCacheCompressor {
  // A plain copy is as long as its input, so the input size is already the worst case.
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressedSize, int* compressedSize) override {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<std::size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* compressed, const int compressedSize,
                      unsigned char* buffer, const int maxBufferSize, int* bufferSize) override {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<std::size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
  }
};

// Scratch memory of one tile rebuild, released all at once; rebuilds happen
// every frame while an arm moves, so per-allocation malloc would dominate.
struct ScratchAllocator final : dtTileCacheAlloc {
  // Starting size only: reset() enlarges it once a rebuild has needed more.
  std::vector<unsigned char> buffer = std::vector<unsigned char>(256 * 1024);
  std::size_t top = 0;
  // Sum of all the sizes asked for since the last reset, including those that went to malloc, so
  // it tells how large the buffer would have had to be.
  std::size_t highWater = 0;
  std::vector<void*> overflow;

  ~ScratchAllocator() override { reset(); }
  void reset() override {
    for (void* p : overflow) std::free(p);
    overflow.clear();
    // Growing happens only here because a resize moves the buffer, and blocks handed out since the
    // last reset would dangle. Requests adding up to 300000 bytes overflow the initial 262144, so
    // the next rebuild starts with 600000 and should need no malloc.
    if (highWater > buffer.size()) buffer.resize(highWater * 2);
    top = 0;
    highWater = 0;
  }
  void* alloc(const size_t size) override {
    // Rounds up to a multiple of 16 so that the next block starts aligned: 20 becomes 32, and 32
    // stays 32.
    const std::size_t aligned = (size + 15) & ~std::size_t(15);
    highWater += aligned;
    if (top + aligned <= buffer.size()) {
      void* p = buffer.data() + top;
      top += aligned;
      return p;
    }
    void* p = std::malloc(aligned);
    overflow.push_back(p);
    return p;
  }
  // Does nothing because single blocks are not tracked; memory comes back at the next reset().
  void free(void* /*ptr*/) override {}
};

// Recast area ids are the engine's area index + 1 (0 means unwalkable);
// poly flags carry one bit per area so an area mask is a query filter.
struct AreaFlags final : dtTileCacheMeshProcess {
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
               unsigned short* polyFlags) override {
    for (int i = 0; i < params->polyCount; ++i) {
      const int area = polyAreas[i];
      // Area id 1 sets bit 0 and id 16 sets bit 15, the last one an unsigned short has; id 3 gives
      // 4. Any other id gets no flags, so no include mask of a query filter can match the polygon.
      polyFlags[i] = (area >= 1 && area <= 16) ? static_cast<unsigned short>(1u << (area - 1)) : 0;
    }
  }
};

// Not normalised: the length is twice the triangle's area, which lets the caller recognise
// degenerate triangles before dividing by it.
Vec3 TriangleNormal(const float* a, const float* b, const float* c) {
  const Vec3 e0(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
  const Vec3 e1(c[0] - a[0], c[1] - a[1], c[2] - a[2]);
  return glm::cross(e0, e1);
}

// The twelve triangles of each box, wound so their normals point out of it.
void Triangulate(const std::vector<NavMeshBuildBox>& boxes, float maxSlope,
                 std::vector<float>& verts, std::vector<int>& tris,
                 std::vector<unsigned char>& areas) {
  // Each bit of a corner's index picks one of two opposite sides, so the faces come in pairs that
  // share a fixed bit. The four indices go round the face's edge, which lets it be split into the
  // fan 0-1-2 and 0-2-3.
  static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                       {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  // A face is walkable when the upward part of its unit normal exceeds this: a slope limit of 45
  // degrees gives about 0.707, and a level top has 1.
  const float walkableY = std::cos(glm::radians(maxSlope));
  for (const NavMeshBuildBox& box : boxes) {
    const int base = static_cast<int>(verts.size() / 3);
    Vec3 center(0);
    for (const Vec3& c : box.corners) {
      verts.insert(verts.end(), {c.x, c.y, c.z});
      center += c * 0.125f;
    }
    // Area 1 blocks: its faces are still rasterised and take up space, but none of them can be
    // walked on.
    const bool blocking = box.area == 1;
    const unsigned char areaId = static_cast<unsigned char>(std::clamp(box.area, 0, 15) + 1);
    for (const auto& f : kFaces) {
      const Vec3 faceCenter =
          (box.corners[f[0]] + box.corners[f[1]] + box.corners[f[2]] + box.corners[f[3]]) * 0.25f;
      for (int t = 0; t < 2; ++t) {
        int i0 = f[0], i1 = f[1 + t], i2 = f[2 + t];
        const float* v = verts.data() + base * 3;
        Vec3 n = TriangleNormal(v + i0 * 3, v + i1 * 3, v + i2 * 3);
        // A normal that points towards the box's centre means the winding is inside out, as a
        // mirroring transform causes. Swapping two corners turns it round; otherwise tops would
        // count as undersides and be unwalkable.
        if (glm::dot(n, faceCenter - center) < 0) {
          std::swap(i1, i2);
          n = -n;
        }
        const float len = glm::length(n);
        // Skipped before either push, so that `areas` keeps exactly one entry per triangle in
        // `tris`; the rasteriser reads the two side by side.
        if (len < 1e-8f) continue;  // a flat box has degenerate sides
        tris.insert(tris.end(), {base + i0, base + i1, base + i2});
        const bool walkable = !blocking && n.y / len > walkableY;
        areas.push_back(walkable ? areaId : RC_NULL_AREA);
      }
    }
  }
}

std::string Number(double v) {
  char buf[32];
  // Whole numbers from a million up are written in full, since %g keeps six digits: 16777216 would
  // read 1.67772e+07.
  const bool count = std::isfinite(v) && v == std::floor(v) && std::abs(v) >= 1e6 && v < 1e15;
  std::snprintf(buf, sizeof buf, count ? "%.0f" : "%g", v);
  return buf;
}

std::string Triple(Vec3 v) {
  return "[" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + "]";
}

std::string SourceName(const NavMeshBuildBox& box) {
  return box.source.empty() ? std::string("a NavMeshSource") : "NavMeshSource '" + box.source + "'";
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Every source and setting, and the tile grid they make, checked against the
// limits before Recast or Detour sizes a single array from them: past them
// the int products Detour sizes its arrays with overflow.
bool CheckLimits(const std::vector<NavMeshBuildBox>& boxes, const NavMeshBuildSettings& s,
                 std::string& error) {
  const std::pair<const char*, float> floats[] = {
      {"agentRadius", s.agentRadius}, {"agentHeight", s.agentHeight}, {"agentClimb", s.agentClimb},
      {"maxSlope", s.maxSlope},       {"cellSize", s.cellSize},       {"cellHeight", s.cellHeight}};
  // This has to come before the clamps in Build: std::max(NaN, 0.01f) returns the NaN, because
  // comparing with NaN is false. Finite values that are too small pass here and are raised there.
  for (const auto& [name, value] : floats)
    if (!std::isfinite(value)) {
      error = std::string("NavMeshSurface setting '") + name + "' is " + Number(value) +
              "; it must be a finite number";
      return false;
    }
  constexpr float kLimit = NavMeshData::kMaxWorldExtent;
  for (const NavMeshBuildBox& box : boxes) {
    const Vec3 sz = box.size;
    if (!Finite(sz) || sz.x < 0 || sz.y < 0 || sz.z < 0) {
      error = SourceName(box) + " has size " + Triple(sz) +
              "; each side must be a finite length of 0 or more";
      return false;
    }
    Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    bool finite = true;
    for (const Vec3& c : box.corners) {
      // Tracked apart from the bounds because min and max can drop a NaN, leaving `lo` and `hi`
      // looking normal.
      finite = finite && Finite(c);
      lo = glm::min(lo, c);
      hi = glm::max(hi, c);
    }
    if (!finite) {
      error = SourceName(box) + " has corners that are not finite (size " + Triple(sz) +
              "; look at its transform's position, rotation and scale)";
      return false;
    }
    // Span and reach are both needed. With a limit of L, a box from -0.8 L to 0.8 L stays within
    // reach but spans 1.6 L, while a small box at 2 L has a small span but lies too far out.
    const Vec3 span = hi - lo;
    if (span.x > kLimit || span.y > kLimit || span.z > kLimit) {
      error = SourceName(box) + " spans " + Number(span.x) + " x " + Number(span.y) + " x " +
              Number(span.z) + " m in the world (size " + Triple(sz) + "), over the limit of " +
              Number(kLimit) + " m on each axis";
      return false;
    }
    const Vec3 far = glm::max(glm::abs(lo), glm::abs(hi));
    const float reach = std::max({far.x, far.y, far.z});
    if (reach > kLimit) {
      error = SourceName(box) + " reaches " + Number(reach) +
              " m from the world origin, over the limit of " + Number(kLimit) + " m";
      return false;
    }
  }
  return true;
}

// The tile grid the walkable bounds make, counted in doubles so that no size
// can overflow the count; refused past the tile or cell limits.
bool CheckGrid(const std::vector<NavMeshBuildBox>& boxes, const float* bmin, const float* bmax,
               float cellSize, int tileSize, std::string& error) {
  // Tiles of 64 cells of 0.25 m are 16 m wide, so 100 x 40 m makes ceil(6.25) x ceil(2.5) = 7 x 3
  // = 21 tiles, or 86016 cells. An extent of zero still counts as one tile.
  const double tileWorld = static_cast<double>(tileSize) * cellSize;
  const double tw = std::ceil((static_cast<double>(bmax[0]) - bmin[0]) / tileWorld);
  const double th = std::ceil((static_cast<double>(bmax[2]) - bmin[2]) / tileWorld);
  const double tiles = std::max(tw, 1.0) * std::max(th, 1.0);
  const double cells = tiles * tileSize * tileSize;
  if (tiles <= NavMeshData::kMaxTiles && cells <= static_cast<double>(NavMeshData::kMaxCells))
    return true;
  // The widest source is the likeliest mistake.
  const NavMeshBuildBox* widest = nullptr;
  // Starts below zero so that even a source with no footprint area is picked over none; on a tie
  // the earlier source stays.
  double widestArea = -1;
  for (const NavMeshBuildBox& box : boxes) {
    Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const Vec3& c : box.corners) {
      lo = glm::min(lo, c);
      hi = glm::max(hi, c);
    }
    const double area = static_cast<double>(hi.x - lo.x) * (hi.z - lo.z);
    if (area > widestArea) {
      widestArea = area;
      widest = &box;
    }
  }
  error = "the NavMeshSources cover " + Number(bmax[0] - bmin[0]) + " x " +
          Number(bmax[2] - bmin[2]) + " m, " + Number(tw) + " x " + Number(th) + " tiles of " +
          Number(tileWorld) + " m (" + Number(cells) + " cells of " + Number(cellSize) +
          " m), over the limit of " + std::to_string(NavMeshData::kMaxTiles) + " tiles and " +
          std::to_string(NavMeshData::kMaxCells) + " cells";
  if (widest) error += "; the widest is " + SourceName(*widest);
  return false;
}

// Detour's init copies the sizes into the object before it allocates the
// arrays they size, and the destructor walks those arrays: after an init that
// ran out of memory it walks a null or uninitialised tile array
// (dtTileCache, dtNavMesh). So the allocations of an init are recorded, and
// a failed init is undone here: its blocks freed and the object's storage
// released without running its destructor. Builds run on the main thread
// only, which the process-wide Detour allocator hook relies on.
class SetUpAllocations {
 public:
  // Hooks Detour's allocator for as long as this object lives. There is one `current_`, so two of
  // these must never overlap; Build gives each init a scope of its own.
  SetUpAllocations() {
    current_ = this;
    dtAllocSetCustom(&Alloc, &Free);
  }
  ~SetUpAllocations() {
    // Null hooks bring back Detour's default malloc and free. Blocks still recorded are not freed
    // here: after a successful init they belong to the object that was set up.
    dtAllocSetCustom(nullptr, nullptr);
    current_ = nullptr;
  }
  SetUpAllocations(const SetUpAllocations&) = delete;
  SetUpAllocations& operator=(const SetUpAllocations&) = delete;

  template <class T>
  void Discard(T*& object) {
    // The object itself must have been allocated before this recorder was created. Otherwise it
    // would be among the blocks and the dtFree below would free it a second time.
    for (void* p : blocks_) std::free(p);
    blocks_.clear();
    dtFree(object);
    object = nullptr;
  }

 private:
  static void* Alloc(std::size_t size, dtAllocHint /*hint*/) {
    ++count_;
    // The count runs on through all the inits of one build, so a value of n fails the nth
    // allocation wherever it falls; 0 or less turns this off.
    if (NavMeshData::failSetUpAllocation > 0 && count_ == NavMeshData::failSetUpAllocation)
      return nullptr;
    void* p = std::malloc(size);
    if (p && current_) current_->blocks_.push_back(p);
    return p;
  }
  static void Free(void* p) {
    if (current_) {
      auto& b = current_->blocks_;
      // Forgets blocks that Detour releases itself during an init, so that Discard does not free
      // them again.
      b.erase(std::remove(b.begin(), b.end(), p), b.end());
    }
    std::free(p);
  }

  static inline SetUpAllocations* current_ = nullptr;
  // Set-up allocations since the build began, for the failures tests inject.
  static inline int count_ = 0;
  std::vector<void*> blocks_;

 public:
  static void ResetCount() { count_ = 0; }
};

}  // namespace

// The tile cache keeps raw pointers to these three and uses them in every rebuild, so they have to
// live at a fixed address for as long as it does.
struct NavMeshData::Support {
  PlainCompressor compressor;
  ScratchAllocator allocator;
  AreaFlags meshProcess;
};

NavMeshData::NavMeshData() : support_(std::make_unique<Support>()) {}

// The query refers to the mesh and the cache to `support_`, so each goes before what it uses;
// `support_` is destroyed after this body. After a build that stopped early some pointers are
// null, which these functions accept.
NavMeshData::~NavMeshData() {
  dtFreeNavMeshQuery(query_);
  dtFreeTileCache(tileCache_);
  dtFreeNavMesh(navMesh_);
}

std::unique_ptr<NavMeshData> NavMeshData::Build(const std::vector<NavMeshBuildBox>& boxes,
                                                const NavMeshBuildSettings& settings,
                                                std::string& error) {
  NavMeshBuildStatus status = NavMeshBuildStatus::Built;
  return Build(boxes, settings, error, status);
}

std::unique_ptr<NavMeshData> NavMeshData::Build(const std::vector<NavMeshBuildBox>& boxes,
                                                const NavMeshBuildSettings& in, std::string& error,
                                                NavMeshBuildStatus& status) {
  // The status is set ahead of each stage so that a plain return reports the right one: Refused
  // while input is checked, Failed once Recast and Detour work begins, and Built only at the very
  // end.
  status = NavMeshBuildStatus::Refused;
  if (!CheckLimits(boxes, in, error)) return nullptr;
  NavMeshBuildSettings s = in;
  // Later steps divide by both cell sizes, so they must stay above zero. The agent height is at
  // least one cell so that walkableHeight never falls below 1.
  s.cellSize = std::max(s.cellSize, 0.01f);
  s.cellHeight = std::max(s.cellHeight, 0.01f);
  s.agentRadius = std::max(s.agentRadius, 0.0f);
  s.agentHeight = std::max(s.agentHeight, s.cellHeight);
  s.agentClimb = std::max(s.agentClimb, 0.0f);
  s.maxObstacles = std::clamp(s.maxObstacles, 1, 4096);

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  // Rounding goes against the agent: height and radius up, climb down. With cells 0.2 m high, a
  // height of 1.9 m becomes 10 cells and a climb of 0.5 m becomes 2; with cells 0.3 m wide, a
  // radius of 0.5 m becomes 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = kMaxVertsPerPoly;
  // Each tile is voxelised with a margin of its neighbours' geometry, so that erosion by the
  // agent's radius sees walls just beyond the tile's edge. A radius of 2 cells gives a border of
  // 5, and a 64-cell tile is then processed as 74 x 74.
  cfg.borderSize = cfg.walkableRadius + 3;
  // Layer tiles store their width in a byte.
  s.tileSize = std::clamp(s.tileSize, 8, 255 - 2 * cfg.borderSize);
  cfg.tileSize = s.tileSize;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;

  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  Triangulate(boxes, s.maxSlope, verts, tris, areas);
  // This also catches an empty list of boxes, and has to do so before rcCalcBounds, which reads
  // the first vertex without checking the count.
  if (std::none_of(areas.begin(), areas.end(), [](unsigned char a) { return a != RC_NULL_AREA; })) {
    error = "no walkable surface among the navigation mesh sources";
    status = NavMeshBuildStatus::NothingWalkable;
    return nullptr;
  }
  const int nverts = static_cast<int>(verts.size() / 3);
  const int ntris = static_cast<int>(tris.size() / 3);
  float bmin[3], bmax[3];
  rcCalcBounds(verts.data(), nverts, bmin, bmax);
  // Leaves an agent's height of room below and above the geometry. Only y changes, so the tile
  // count is unaffected.
  bmin[1] -= s.agentHeight;
  bmax[1] += s.agentHeight;
  if (!CheckGrid(boxes, bmin, bmax, cfg.cs, cfg.tileSize, error)) return nullptr;
  status = NavMeshBuildStatus::Failed;
  int gw = 0, gh = 0;
  rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
  // Rounds up so that a partly filled last tile is kept: 130 cells in tiles of 64 give (130 + 63)
  // / 64 = 3.
  const int tw = (gw + cfg.tileSize - 1) / cfg.tileSize;
  const int th = (gh + cfg.tileSize - 1) / cfg.tileSize;

  std::unique_ptr<NavMeshData> data(new NavMeshData());
  // Keeps the settings after clamping, which are the ones the mesh is really built with.
  data->settings_ = s;
  data->origin_ = Vec3(bmin[0], bmin[1], bmin[2]);

  dtTileCacheParams tcp{};
  rcVcopy(tcp.orig, bmin);
  tcp.cs = cfg.cs;
  tcp.ch = cfg.ch;
  // Without the border, which Recast strips when it makes the layers.
  tcp.width = cfg.tileSize;
  tcp.height = cfg.tileSize;
  // In metres here, while the rcConfig fields of the same names count cells.
  tcp.walkableHeight = s.agentHeight;
  tcp.walkableRadius = s.agentRadius;
  tcp.walkableClimb = s.agentClimb;
  tcp.maxSimplificationError = cfg.maxSimplificationError;
  tcp.maxTiles = tw * th * kLayersPerTile;
  tcp.maxObstacles = s.maxObstacles;
  // A failed set-up leaves the pointer null, so the destructor only ever
  // frees fully set-up objects.
  SetUpAllocations::ResetCount();
  data->tileCache_ = dtAllocTileCache();
  if (!data->tileCache_) {
    error = "the tile cache could not be set up (out of memory)";
    return nullptr;
  }
  {
    SetUpAllocations allocations;
    if (dtStatusFailed(data->tileCache_->init(&tcp, &data->support_->allocator,
                                              &data->support_->compressor,
                                              &data->support_->meshProcess))) {
      allocations.Discard(data->tileCache_);
      error = "the tile cache could not be set up for " + std::to_string(tcp.maxTiles) +
              " tile layers (out of memory)";
      return nullptr;
    }
  }

  // A 32-bit polygon reference holds a tile index, a polygon index and a salt, for which Detour
  // wants at least 10 bits, leaving 22 to share. 3 x 2 tiles with 4 layers are 24, rounded up to
  // 32: 5 bits for tiles and 17 for polygons, or 131072 per tile. At the cap of 14 bits there are
  // 16384 tiles of 256 polygons.
  const int tileBits = std::min(
      static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(tw * th * kLayersPerTile)))), 14);
  dtNavMeshParams nmp{};
  rcVcopy(nmp.orig, bmin);
  nmp.tileWidth = cfg.tileSize * cfg.cs;
  nmp.tileHeight = cfg.tileSize * cfg.cs;
  nmp.maxTiles = 1 << tileBits;
  nmp.maxPolys = 1 << (22 - tileBits);
  data->navMesh_ = dtAllocNavMesh();
  if (!data->navMesh_) {
    error = "the navigation mesh could not be set up (out of memory)";
    return nullptr;
  }
  {
    SetUpAllocations allocations;
    if (dtStatusFailed(data->navMesh_->init(&nmp))) {
      allocations.Discard(data->navMesh_);
      error =
          "the navigation mesh could not be set up for " + std::to_string(nmp.maxTiles) + " tiles";
      return nullptr;
    }
  }
  data->query_ = dtAllocNavMeshQuery();
  if (!data->query_) {
    error = "the navigation mesh query could not be set up (out of memory)";
    return nullptr;
  }
  {
    SetUpAllocations allocations;
    // 4096 is the number of search nodes; a path search that uses them up ends with a partial
    // path.
    if (dtStatusFailed(data->query_->init(data->navMesh_, 4096))) {
      allocations.Discard(data->query_);
      error = "the navigation mesh query could not be set up (out of memory)";
      return nullptr;
    }
  }

  // False turns off Recast's logging and timers.
  rcContext ctx(false);
  const float tcs = cfg.tileSize * cfg.cs;
  for (int ty = 0; ty < th; ++ty) {
    for (int tx = 0; tx < tw; ++tx) {
      rcConfig tcfg = cfg;
      // The bounds reach one border past the tile on each horizontal side and must match the
      // grid's width in cells: a 16 m tile with 5 border cells of 0.25 m covers 18.5 m, which is
      // 74 cells.
      tcfg.bmin[0] = bmin[0] + tx * tcs - cfg.borderSize * cfg.cs;
      tcfg.bmin[1] = bmin[1];
      tcfg.bmin[2] = bmin[2] + ty * tcs - cfg.borderSize * cfg.cs;
      tcfg.bmax[0] = bmin[0] + (tx + 1) * tcs + cfg.borderSize * cfg.cs;
      tcfg.bmax[1] = bmax[1];
      tcfg.bmax[2] = bmin[2] + (ty + 1) * tcs + cfg.borderSize * cfg.cs;

      rcHeightfield* solid = rcAllocHeightfield();
      rcCompactHeightfield* chf = rcAllocCompactHeightfield();
      rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
      // The chain stops at the first failure and nothing returns before the three frees below,
      // which also accept null, so each tile's working memory is released on every path.
      bool ok = solid && chf && lset &&
                rcCreateHeightfield(&ctx, *solid, tcfg.width, tcfg.height, tcfg.bmin, tcfg.bmax,
                                    tcfg.cs, tcfg.ch) &&
                rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris,
                                     *solid, tcfg.walkableClimb);
      if (ok) {
        // This filter can make spans walkable again, where a low step lies within climbing height
        // of the ground, so it comes first. Run after the other two, it could bring back ledges
        // and low spaces they had ruled out.
        rcFilterLowHangingWalkableObstacles(&ctx, tcfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, tcfg.walkableHeight, *solid);
        // Erosion pulls the walkable area back from walls by the agent's radius, so a path can
        // treat the agent as a point. The layers then separate surfaces that lie above one
        // another.
        ok = rcBuildCompactHeightfield(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *solid,
                                       *chf) &&
             rcErodeWalkableArea(&ctx, tcfg.walkableRadius, *chf) &&
             rcBuildHeightfieldLayers(&ctx, *chf, tcfg.borderSize, tcfg.walkableHeight, *lset);
      }
      if (ok) {
        // A tile with nothing walkable has no layers; it adds nothing and is not an error.
        for (int i = 0; i < std::min(lset->nlayers, kLayersPerTile); ++i) {
          const rcHeightfieldLayer& layer = lset->layers[i];
          dtTileCacheLayerHeader header{};
          header.magic = DT_TILECACHE_MAGIC;
          header.version = DT_TILECACHE_VERSION;
          header.tx = tx;
          header.ty = ty;
          header.tlayer = i;
          rcVcopy(header.bmin, layer.bmin);
          rcVcopy(header.bmax, layer.bmax);
          header.width = static_cast<unsigned char>(layer.width);
          header.height = static_cast<unsigned char>(layer.height);
          header.minx = static_cast<unsigned char>(layer.minx);
          header.maxx = static_cast<unsigned char>(layer.maxx);
          header.miny = static_cast<unsigned char>(layer.miny);
          header.maxy = static_cast<unsigned char>(layer.maxy);
          header.hmin = static_cast<unsigned short>(layer.hmin);
          header.hmax = static_cast<unsigned short>(layer.hmax);
          unsigned char* tile = nullptr;
          int tileSize = 0;
          // Packs the header and the layer's three grids into one newly allocated block, so the
          // Recast layer set can be freed afterwards.
          if (dtStatusFailed(dtBuildTileCacheLayer(&data->support_->compressor, &header,
                                                   layer.heights, layer.areas, layer.cons, &tile,
                                                   &tileSize))) {
            ok = false;
            break;
          }
          // On success the cache owns the block and frees it with the tile; on failure it is still
          // ours and is freed here.
          if (dtStatusFailed(data->tileCache_->addTile(tile, tileSize, DT_COMPRESSEDTILE_FREE_DATA,
                                                       nullptr))) {
            dtFree(tile);
            ok = false;
            break;
          }
        }
      }
      rcFreeHeightfieldLayerSet(lset);
      rcFreeCompactHeightfield(chf);
      rcFreeHeightField(solid);
      if (!ok) {
        error = "Recast failed on tile " + std::to_string(tx) + "," + std::to_string(ty);
        return nullptr;
      }
    }
  }
  // Makes polygons from the stored layers, the same way the cache rebuilds tiles touched by an
  // obstacle. A position without layers succeeds and adds no mesh tile.
  for (int ty = 0; ty < th; ++ty)
    for (int tx = 0; tx < tw; ++tx)
      if (dtStatusFailed(data->tileCache_->buildNavMeshTilesAt(tx, ty, data->navMesh_))) {
        error = "Detour could not add tile " + std::to_string(tx) + "," + std::to_string(ty) +
                " to the navigation mesh";
        return nullptr;
      }
  status = NavMeshBuildStatus::Built;
  return data;
}

// Counts the slots in use, and each layer has its own: a tile position with two floors counts
// twice.
int NavMeshData::TileCount() const {
  int count = 0;
  // The pointer to const is needed: dtNavMesh's non-const getTile is private, and a call through
  // `navMesh_` itself would select it.
  const dtNavMesh* nav = navMesh_;
  for (int i = 0; i < nav->getMaxTiles(); ++i) {
    const dtMeshTile* tile = nav->getTile(i);
    if (tile && tile->header) ++count;
  }
  return count;
}

int NavMeshData::PolyCount() const {
  int count = 0;
  const dtNavMesh* nav = navMesh_;
  for (int i = 0; i < nav->getMaxTiles(); ++i) {
    const dtMeshTile* tile = nav->getTile(i);
    if (tile && tile->header) count += tile->header->polyCount;
  }
  return count;
}

// Returns the reference to hand to RemoveObstacle, or 0 when the obstacle was not accepted, for
// instance because `maxObstacles` are already in use. The mesh stays as it was until
// UpdateObstacles has run.
std::uint32_t NavMeshData::AddBoxObstacle(Vec3 center, Vec3 halfExtents, float yawRadians) {
  const float c[3] = {center.x, center.y, center.z};
  const float h[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
  dtObstacleRef ref = 0;
  dtStatus status = tileCache_->addBoxObstacle(c, h, yawRadians, &ref);
  // Only a full queue is worth a retry, since updating empties it. The loop finishes all
  // outstanding rebuilds at once, so this one call can take much longer than usual.
  if (dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) {
    // The request queue is full: carve what is queued, then retry once.
    while (!UpdateObstacles(1 << 20)) {
    }
    status = tileCache_->addBoxObstacle(c, h, yawRadians, &ref);
  }
  if (dtStatusFailed(status)) return 0;
  ++pendingRequests_;
  upToDate_ = false;
  return ref;
}

// The reference 0 is ignored, so the result of a failed AddBoxObstacle can be passed in as it is.
// The hole closes only once UpdateObstacles has rebuilt the tiles.
void NavMeshData::RemoveObstacle(std::uint32_t ref) {
  if (!ref) return;
  dtStatus status = tileCache_->removeObstacle(ref);
  if (dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) {
    while (!UpdateObstacles(1 << 20)) {
    }
    status = tileCache_->removeObstacle(ref);
  }
  if (dtStatusFailed(status)) return;
  ++pendingRequests_;
  upToDate_ = false;
}

// Spreads carving over several calls: true means the mesh matches all requests, false that work is
// left. With 5 tiles to rebuild and a `maxTiles` of 3, the first call does three and returns
// false, and the second does two and returns true.
bool NavMeshData::UpdateObstacles(int maxTiles) {
  if (upToDate_ && pendingRequests_ == 0) return true;
  bool done = false;
  for (int i = 0; i < maxTiles && !done; ++i) {
    // One update rebuilds at most one tile, and `done` turns true only when neither requests nor
    // tiles are left. `upToDate_` therefore carries unfinished work over to the next call, while
    // `pendingRequests_` is already zero.
    tileCache_->update(0, navMesh_, &done);
    pendingRequests_ = 0;
    // Goes up with every step, not once per call, so code that remembers a revision notices a
    // half-finished carve too.
    ++revision_;
  }
  upToDate_ = done;
  return done;
}

}  // namespace Engine
