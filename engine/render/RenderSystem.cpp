/*
 * Turns the scene into sorted, instanced draw batches for each camera and hands them to the GL
 * renderer when there is one. AfterUpdate moves the particles; Render then goes camera by camera
 * through BuildPass, which collects lights, culls renderers and groups their draws with Batcher,
 * before the GUI items go on top. Batches hold raw mesh and material pointers, so posed meshes
 * live in skinned_ and are pruned only after the last camera. Statistics are published at the very
 * end, which is why the overlay shows the previous frame's figures.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <unordered_map>

#include "engine/core/FrameStats.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/BlobShadows.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SkinSplit.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace Engine {
namespace {
const SystemRegistrar registrar{1000, [] { return std::make_unique<RenderSystem>(); }};

// Untextured particles draw as soft round dots rather than squares.
const std::shared_ptr<Material>& ParticleMaterial() {
  static const std::shared_ptr<Material> m = [] {
    auto mat = Material::Create("Particles/Standard Unlit");
    constexpr int n = 32;
    auto dot = Texture2D::Create(n, n);
    std::vector<Color32> px(n * n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1,
                    dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Alpha stays full out to two thirds of the radius and then falls to zero at the rim: d =
        // 0.8 gives 0.6.
        const float a = std::clamp((1.0f - d) * 3.0f, 0.0f, 1.0f);
        px[static_cast<std::size_t>(y) * n + x] =
            Color32{255, 255, 255, static_cast<std::uint8_t>(a * 255)};
      }
    dot->SetPixels32(px);
    dot->name = "Default-Particle";
    mat->SetMainTexture(dot);
    return mat;
  }();
  return m;
}
const std::shared_ptr<Material>& ShadowMaterial() {
  static const std::shared_ptr<Material> m = Material::Create("Unlit/Transparent");
  return m;
}
const std::shared_ptr<Material>& FallbackMaterial() {
  static const std::shared_ptr<Material> m = [] {
    auto mat = Material::Create("Standard");
    mat->name = "Default-Material";
    return mat;
  }();
  return m;
}

// Two draws share an instanced call only when all seven fields match; what differs per instance,
// such as the matrix, colour value or uv, stays out of the key.
struct BatchKey {
  const Mesh* mesh;
  const Material* material;
  const Texture2D* texture;
  bool cull, blob, mirrored, instanceColor;
  bool operator==(const BatchKey&) const = default;
};

struct BatchKeyHash {
  std::size_t operator()(const BatchKey& k) const {
    std::size_t h = std::hash<const void*>()(k.mesh);
    const auto mix = [&](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<const void*>()(k.material));
    mix(std::hash<const void*>()(k.texture));
    mix(static_cast<std::size_t>(k.cull) | static_cast<std::size_t>(k.blob) << 1 |
        static_cast<std::size_t>(k.mirrored) << 2 | static_cast<std::size_t>(k.instanceColor) << 3);
    return h;
  }
};

// Batches in the order first asked for, so that equal queues draw in scene order.
struct Batcher {
  std::unordered_map<BatchKey, std::size_t, BatchKeyHash> index;
  std::vector<DrawBatch> batches;
  // Consecutive renderers mostly ask for the batch they asked for last.
  BatchKey lastKey{};
  // The largest index fails the size check in For, so the first call cannot match the empty
  // lastKey.
  std::size_t last = static_cast<std::size_t>(-1);

  // Finds or creates the batch for a key. The reference holds only until a later call adds a batch
  // and the vector grows. Callers must add at least one instance, because BuildPass reads the
  // first one of each batch.
  DrawBatch& For(const Mesh* mesh, const Material* mat, const Texture2D* tex, bool cull, bool blob,
                 bool mirrored = false, bool instanceColor = false) {
    const BatchKey key{mesh, mat, tex, cull, blob, mirrored, instanceColor};
    if (last < batches.size() && key == lastKey) return batches[last];
    lastKey = key;
    auto it = index.find(key);
    if (it != index.end()) {
      last = it->second;
      return batches[last];
    }
    last = batches.size();
    index.emplace(key, last);
    DrawBatch& b = batches.emplace_back();
    b.mesh = mesh;
    b.material = mat;
    b.texture = tex;
    b.cull = cull;
    b.mirrored = mirrored;
    b.blobShadow = blob;
    b.instanceColor = instanceColor;
    b.queue = blob ? 2450 : mat->queue();
    b.transparent = !blob && mat->transparent();
    return b;
  }
};

// The draws of one renderer's materials over one mesh: a slot with an
// instance colour draws it in place of its material's colour.
void AddMaterials(Batcher& batcher, const Renderer& r, const Mesh* mesh, const Mat4& model,
                  const Material* fallback) {
  // A negative determinant means the matrix flips the triangle winding, as a scale of (-1, 1, 1)
  // does, so such instances need a batch of their own.
  const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
  // At least one slot is drawn, so a renderer without materials still appears in the fallback;
  // each further slot draws the whole mesh again.
  const std::size_t n = std::max<std::size_t>(r.sharedMaterials.size(), 1);
  for (std::size_t i = 0; i < n; ++i) {
    const Material* m = i < r.sharedMaterials.size() && r.sharedMaterials[i]
                            ? r.sharedMaterials[i].get()
                            : fallback;
    const Color* own = r.InstanceColor(i);
    batcher.For(mesh, m, nullptr, true, false, mirrored, own != nullptr)
        .instances.push_back({model, own ? *own : Color::White()});
  }
}

// The six planes of a view-projection matrix, pointing inwards.
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& m) {
    // glm stores columns, so the transpose makes t[i] row i of the matrix. Each plane restates a
    // clip test: x >= -w becomes row 3 plus row 0. Normalising is not needed, as Outside looks
    // only at the sign.
    const Mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
  }
  // True only when the whole box lies behind one plane, so a box near a frustum corner may pass
  // unseen. r is the box's reach along the normal: for plane (1, 0, 0, 1), centre x = -3 and
  // extent 1 give -3 + 1 + 1 = -1, which is outside.
  bool Outside(const Bounds& b) const {
    for (const Vec4& p : planes) {
      const Vec3 n(p);
      const float r = glm::dot(glm::abs(n), b.extents);
      if (glm::dot(n, b.center) + p.w + r < 0) return true;
    }
    return false;
  }
};

// Layer 5 tests the mask value 32; & 31 keeps the shift within the width of an int.
bool Culled(const Camera& cam, const SceneObject* o) {
  return (cam.cullingMask & (1 << (o->layer & 31))) == 0;
}

// Adds the time from its making to its end to one of the frame's figures.
class Stopwatch {
 public:
  explicit Stopwatch(double& totalMs) : total_(totalMs) {}
  ~Stopwatch() {
    total_ += std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
  }
  Stopwatch(const Stopwatch&) = delete;
  Stopwatch& operator=(const Stopwatch&) = delete;

 private:
  using Clock = std::chrono::steady_clock;
  double& total_;
  Clock::time_point start_ = Clock::now();
};
}  // namespace

RenderSystem::RenderSystem() = default;
RenderSystem::~RenderSystem() = default;

void RenderSystem::AfterUpdate(float dt) {
  // Iterates over a copy, so the loop does not depend on the live list staying unchanged. Disabled
  // systems are skipped, which freezes their particles.
  const std::vector<ParticleSystem*> systems = ParticleSystem::All();
  for (ParticleSystem* p : systems)
    if (p->isActiveAndEnabled()) p->Simulate(dt);
}

CameraPass RenderSystem::BuildPass(const Camera& cam) {
  CameraPass pass;
  const Mat4 view = cam.worldToCameraMatrix();
  pass.viewProj = cam.projectionMatrix() * view;
  pass.cameraPosition = cam.transform()->position();
  pass.pixelRect = cam.pixelRect();
  pass.targetWidth = cam.targetTexture ? cam.targetTexture->width() : Screen::width();
  pass.targetHeight = cam.targetTexture ? cam.targetTexture->height() : Screen::height();
  pass.clearColor =
      cam.clearFlags == CameraClearFlags::SolidColor || cam.clearFlags == CameraClearFlags::Skybox;
  pass.clearDepth = cam.clearFlags != CameraClearFlags::Nothing;
  pass.background = cam.backgroundColor;
  // A skybox is reduced to a plain clear with this fixed colour in place of backgroundColor.
  if (cam.clearFlags == CameraClearFlags::Skybox) pass.background = Color(0.45f, 0.55f, 0.7f, 1);
  pass.ambient = RenderSettings::ambientLight;

  // Directional lights first, then the nearest point and spot lights.
  std::vector<Light*> lights = Light::ActiveLights();
  std::stable_sort(lights.begin(), lights.end(), [&](const Light* a, const Light* b) {
    const bool da = a->type == LightType::Directional, db = b->type == LightType::Directional;
    if (da != db) return da;
    return glm::length(a->transform()->position() - pass.cameraPosition) <
           glm::length(b->transform()->position() - pass.cameraPosition);
  });
  for (Light* l : lights) {
    // The limit counts accepted lights, so one masked out by the camera takes no place.
    if (pass.lights.size() >= 16) break;
    if (Culled(cam, l->sceneObject())) continue;
    CameraLight cl;
    cl.type = static_cast<int>(l->type);
    cl.position = l->transform()->position();
    cl.direction = l->transform()->forward();
    cl.color =
        Color(l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1);
    cl.range = std::max(l->range, 1e-3f);
    const float half = glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f);
    // A spotAngle of 60 gives a half angle of 30 degrees and an inner cone of 24, so cosInner
    // (0.914) is larger than cosOuter (0.866).
    cl.cosOuter = std::cos(half);
    cl.cosInner = std::cos(half * 0.8f);
    pass.lights.push_back(cl);
  }

  Batcher batcher;
  const Frustum frustum(pass.viewProj);
  const Mesh* quad = Mesh::Primitive(PrimitiveType::Quad).get();
  const Material* fallback = FallbackMaterial().get();
  for (Renderer* r : Renderer::All()) {
    if (!r->isActiveAndEnabled() || Culled(cam, r->sceneObject())) continue;
    if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
      const Mesh* mesh = mr->DrawnMesh();
      if (!mesh) continue;
      // Among the renderer kinds only this one is tested against the frustum; skinned meshes and
      // sprites go through on the activity and layer checks.
      if (frustum.Outside(mr->bounds())) continue;
      AddMaterials(batcher, *r, mesh, r->transform()->localToWorldMatrix(), fallback);
    } else if (auto* sk = dynamic_cast<SkinnedMeshRenderer*>(r)) {
      if (!sk->sharedMesh) continue;
      const Mesh& src = *sk->sharedMesh;
      sk->EnsureBindposes();
      auto addAll = [&](const Mesh* mesh, const Mat4& model) {
        AddMaterials(batcher, *r, mesh, model, fallback);
      };
      auto posedFor = [&](std::size_t piece) -> Mesh& {
        // The low 20 bits hold the piece and the rest the renderer id: id 5, piece 3 gives 5 *
        // 1048576 + 3 = 5242883. Noting the key in usedPosed_ keeps the copy through this frame's
        // pruning.
        const std::int64_t key = (static_cast<std::int64_t>(sk->GetInstanceID()) << 20) |
                                 static_cast<std::int64_t>(piece);
        usedPosed_.push_back(key);
        auto& posed = skinned_[key];
        // The shared_ptr keeps the mesh at one address even if the map rehashes, so batches can
        // point at it.
        if (!posed) posed = std::make_shared<Mesh>();
        return *posed;
      };
      if (const SkinSplit* split = SkinSplit::For(src)) {
        // Pieces are shared by every renderer of this mesh: one instanced call per bone and
        // material.
        for (std::size_t g = 0; g < split->pieces.size(); ++g) {
          const SkinSplit::Piece& piece = split->pieces[g];
          const Mat4 model = sk->BoneMatrix(piece.bone);
          // A piece needs posing only if a shape that moves it has weight, so a smile leaves the
          // legs on their shared mesh.
          bool moved = false;
          for (std::size_t sh = 0; sh < piece.shapeMoves.size(); ++sh)
            moved |= piece.shapeMoves[sh] && sk->GetBlendShapeWeight(static_cast<int>(sh)) != 0.0f;
          if (!moved) {
            addAll(piece.mesh.get(), model);
            continue;
          }
          Mesh& posed = posedFor(g);
          // Starting again from the unposed arrays stops the deltas adding up from one frame or
          // camera to the next.
          posed.vertices = piece.mesh->vertices;
          posed.normals = piece.mesh->normals;
          for (std::size_t sh = 0; sh < src.blendShapes.size(); ++sh) {
            // Weights are percentages: 50 adds half of each delta.
            const float w = sk->GetBlendShapeWeight(static_cast<int>(sh)) / 100.0f;
            if (w == 0.0f || !piece.shapeMoves[sh]) continue;
            const BlendShape& shape = src.blendShapes[sh];
            for (std::size_t v = 0; v < piece.source.size(); ++v) {
              // Deltas are indexed by the source mesh's vertices, so piece.source maps each piece
              // vertex back; the size checks let a shape go without normals or cover fewer
              // vertices.
              const auto from = static_cast<std::size_t>(piece.source[v]);
              if (from < shape.deltaVertices.size())
                posed.vertices[v] += shape.deltaVertices[from] * w;
              if (from < shape.deltaNormals.size())
                posed.normals[v] += shape.deltaNormals[from] * w;
            }
          }
          posed.uv = piece.mesh->uv;
          posed.colors = piece.mesh->colors;
          posed.triangles = piece.mesh->triangles;
          posed.MarkModified();
          addAll(&posed, model);
        }
      } else {
        // Triangles across bones: pose the whole mesh in world space.
        Mesh& posed = posedFor(0xFFFFF);
        sk->Skin(posed.vertices, posed.normals);
        posed.uv = src.uv;
        posed.colors = src.colors;
        posed.triangles = src.triangles;
        posed.MarkModified();
        // Skin has already produced world positions, so an identity matrix avoids transforming
        // them twice.
        addAll(&posed, Mat4(1));
      }
    } else if (auto* sr = dynamic_cast<SpriteRenderer*>(r)) {
      if (!sr->sprite) continue;
      const Material* m =
          r->sharedMaterial() ? r->sharedMaterial().get() : FallbackMaterial().get();
      const Texture2D* tex = sr->sprite->texture ? sr->sprite->texture.get() : nullptr;
      const Rect uv = sr->sprite->uv();
      batcher.For(quad, m, tex, false, false)
          .instances.push_back({r->transform()->localToWorldMatrix() * sr->QuadMatrix(), sr->color,
                                Vec4(uv.x, uv.y, uv.width, uv.height)});
    } else {
      continue;
    }
  }
  if (RenderSettings::blobShadows) {
    const std::vector<BlobShadow> shadows =
        BlobShadows::Collect(Renderer::All(), [&](const Renderer& r) {
          return !Culled(cam, r.sceneObject()) && !frustum.Outside(r.bounds());
        });
    for (const BlobShadow& sh : shadows) {
      // Read from right to left: the quad is scaled by the shadow's diameters, turned flat onto
      // the ground plane and moved to its centre. The quad's y axis, and so radius.y, ends up
      // along world Z.
      const Mat4 m = glm::translate(Mat4(1), sh.center) *
                     glm::rotate(Mat4(1), glm::radians(90.0f), Vec3(1, 0, 0)) *
                     glm::scale(Mat4(1), Vec3(sh.radius.x * 2, sh.radius.y * 2, 1));
      batcher.For(quad, ShadowMaterial().get(), nullptr, false, true)
          .instances.push_back({m, Color(0, 0, 0, RenderSettings::shadowStrength * sh.strength)});
    }
  }
  // Particles: camera-facing quads.
  const Quat facing = cam.transform()->rotation();
  for (ParticleSystem* p : ParticleSystem::All()) {
    // The empty check comes before For, which would otherwise leave a batch with no instance to
    // read below.
    if (!p->isActiveAndEnabled() || p->particles().empty() || Culled(cam, p->sceneObject()))
      continue;
    DrawBatch& b = batcher.For(quad, ParticleMaterial().get(), nullptr, false, false);
    for (const Particle& pt : p->particles()) {
      const float s = p->CurrentSize(pt);
      b.instances.push_back({glm::translate(Mat4(1), pt.position) * glm::mat4_cast(facing) *
                                 glm::scale(Mat4(1), Vec3(s)),
                             p->CurrentColor(pt)});
    }
  }

  for (DrawBatch& b : batcher.batches) {
    // Column 3 of the matrix is the translation; the first instance stands for the whole batch.
    const Vec3 p = Vec3(b.instances.front().model[3]);
    b.sortDistance = glm::length(p - pass.cameraPosition);
  }
  pass.batches = std::move(batcher.batches);
  // Lower queues go first. Within a queue, transparent batches go from far to near, distance 12
  // before 4, so that nearer ones blend over farther ones, while a queue of opaque batches keeps
  // the order they were asked for.
  std::stable_sort(pass.batches.begin(), pass.batches.end(),
                   [](const DrawBatch& a, const DrawBatch& b) {
                     if (a.queue != b.queue) return a.queue < b.queue;
                     if (a.transparent && b.transparent) return a.sortDistance > b.sortDistance;
                     return false;
                   });
  return pass;
}

void RenderSystem::QueueOverlay(const RenderStats& s) {
  char text[256];
  std::snprintf(text, sizeof text,
                "draw calls %d  triangles %d\ninstances %d  lights %d  cameras %d\nfps %.0f",
                s.drawCalls, s.triangles, s.instances, s.lights, s.cameras,
                Time::unscaledDeltaTime > 0 ? 1.0 / Time::unscaledDeltaTime : 0.0);
  static char buffer[99999];
  const int quads = stb_easy_font_print(0, 0, text, nullptr, buffer, sizeof buffer);
  // The screen height sets the text scale: 1080 gives 2.25, and small screens stay at 2.
  const float scale = std::max(2.0f, static_cast<float>(Screen::height()) / 480.0f);
  const float top = static_cast<float>(Screen::height()) - 10.0f;
  Draw2D::Quad(Rect{4, top - 40 * scale, 240 * scale, 42 * scale}, Color(0, 0, 0, 0.6f));
  const float* v = reinterpret_cast<const float*>(buffer);
  for (int q = 0; q < quads; ++q, v += 16) {
    // Each quad is four vertices of (x, y, z, colour) with y down.
    const float x0 = v[0], y0 = v[1], x1 = v[8], y1 = v[9];
    // Text y grows downwards and screen y upwards, so the glyph's lower edge y1 becomes the
    // rectangle's bottom.
    Draw2D::Quad(Rect{8 + x0 * scale, top - y1 * scale, (x1 - x0) * scale, (y1 - y0) * scale},
                 Color(1, 1, 0.4f, 1));
  }
}

void RenderSystem::Render() {
  if (overlayOnF3 && Input::GetKeyDown(KeyCode::F3)) showOverlay = !showOverlay;
  const bool gl = GraphicsDevice::available();
  RenderStats stats;
  const int sw = Screen::width(), sh = Screen::height();
  std::vector<Camera*> cameras = Camera::ActiveCameras();
  stats.cameras = static_cast<int>(cameras.size());
  // Targets first so the screen can show what they captured.
  std::stable_partition(cameras.begin(), cameras.end(),
                        [](const Camera* c) { return c->targetTexture != nullptr; });
  bool screenCleared = false;
  FrameStats& frame = FrameStats::Current();
  for (Camera* cam : cameras) {
    CameraPass pass;
    {
      const Stopwatch build(frame.renderBuildMs);
      pass = BuildPass(*cam);
    }
    stats.lights = std::max(stats.lights, static_cast<int>(pass.lights.size()));
    for (const DrawBatch& b : pass.batches) {
      if (b.instances.empty() || !b.mesh) continue;
      ++stats.drawCalls;
      stats.instances += static_cast<int>(b.instances.size());
      stats.triangles += static_cast<int>(b.mesh->triangles.size() / 3 * b.instances.size());
    }
    RenderTexture* target = cam->targetTexture.get();
    if (gl) {
      const Stopwatch submit(frame.glSubmitMs);
      GLRenderer& r = GLRenderer::Get();
      r.BeginTarget(target, pass.targetWidth, pass.targetHeight);
      // If the first screen camera covers only part of the screen, say the left half, nothing else
      // would clear the rest, so all of it is blacked out. Later cameras must skip this, as it
      // would erase the earlier ones.
      if (!target && !screenCleared &&
          !(pass.pixelRect == Rect{0, 0, static_cast<float>(sw), static_cast<float>(sh)}))
        r.ClearScreen(Color::Black());
      r.DrawPass(pass, stats);
      r.EndTarget(target);
    } else if (target && pass.clearColor) {
      // Without GL the target still receives its clear colour, so reading it back has something to
      // return.
      target->Fill(pass.background);
    }
    if (!target) screenCleared = true;
  }
  // Reached when no camera drew to the screen; the GUI then lands on black.
  if (gl && !screenCleared) {
    const Stopwatch submit(frame.glSubmitMs);
    GLRenderer::Get().BeginTarget(nullptr, sw, sh);
    GLRenderer::Get().ClearScreen(Color::Black());
  }

  World::Get().RunOnGUI();
  // Queued after the GUI so that its quads come later in the list; this frame's own figures are
  // not complete yet.
  if (showOverlay) QueueOverlay(RenderStats::LastFrame());
  const auto& items = Draw2D::Items();
  stats.uiItems = static_cast<int>(items.size());
  if (gl) {
    const Stopwatch submit(frame.glSubmitMs);
    GLRenderer::Get().BeginTarget(nullptr, sw, sh);
    GLRenderer::Get().DrawItems(items, sw, sh, stats);
    GraphicsDevice::FrameDrawn(sw, sh);
    if (Time::frameCount % 120 == 0) GLRenderer::Get().Collect();
  } else if (!items.empty()) {
    // Counted as the GL path would draw them: one call per texture/clip run.
    const Draw2DItem* prev = nullptr;
    for (const Draw2DItem& it : items) {
      // Textures A, A, B, A with equal clipping make three calls, since only neighbours can merge.
      if (!prev || prev->texture != it.texture || prev->clipped != it.clipped ||
          !(prev->clip == it.clip))
        ++stats.drawCalls;
      stats.triangles += 2;
      prev = &it;
    }
  }
  // Posed copies of renderers that drew nothing this frame are dropped.
  std::sort(usedPosed_.begin(), usedPosed_.end());
  // Runs after all cameras, since a copy unused by one may serve another. The sort above is what
  // binary_search relies on; keys repeated by several cameras do no harm.
  for (auto it = skinned_.begin(); it != skinned_.end();)
    it = std::binary_search(usedPosed_.begin(), usedPosed_.end(), it->first) ? std::next(it)
                                                                             : skinned_.erase(it);
  usedPosed_.clear();
  RenderStats::Publish(stats);
}

void RenderSystem::EndOfFrame() { Draw2D::Clear(); }

}  // namespace Engine
