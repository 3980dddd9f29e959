// One instanced draw of the 3D pass: a mesh, a material and the per-instance
// transforms, colours and uv rectangles. Built on the CPU every frame.
#pragma once

#include <vector>

#include "engine/core/MathTypes.h"

namespace Engine {

class Mesh;
class Material;
class Texture2D;

struct DrawInstance {
  Mat4 model{1};
  Color color = Color::White();
  Vec4 uvRect{0, 0, 1, 1};
};

struct DrawBatch {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  const Texture2D* texture = nullptr;  // overrides the material's _MainTex (sprites)
  bool cull = true;
  // A mirrored model flips the winding: its front faces wind the other way round.
  bool mirrored = false;
  bool blobShadow = false;
  bool transparent = false;
  // The instances carry the colour in place of the material's "_Color".
  bool instanceColor = false;
  int queue = 2000;
  float sortDistance = 0;
  std::vector<DrawInstance> instances;
};

struct CameraLight {
  int type = 0;  // 0 spot, 1 directional, 2 point
  Vec3 position{0};
  Vec3 direction{0, 0, 1};
  Color color;  // premultiplied by intensity
  float range = 10;
  float cosOuter = 0, cosInner = 0;
};

struct CameraPass {
  Mat4 viewProj{1};
  Vec3 cameraPosition{0};
  Rect pixelRect;
  int targetWidth = 0, targetHeight = 0;
  bool clearColor = true, clearDepth = true;
  Color background;
  std::vector<DrawBatch> batches;  // opaque first, then transparent far to near
  std::vector<CameraLight> lights;
  Color ambient;
};

}  // namespace Engine
