// Settings of the 3D physics world and the queries against it. Queries see
// colliders moved since the last step: moved transforms are synced first.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/MathTypes.h"

namespace Engine {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;
};

class Physics {
 public:
  static constexpr float kInfinity = 1e30f;
  static constexpr std::uint32_t kDefaultRaycastLayers = 0xFFFFFFFBu;  // all but "Ignore Raycast"
  static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

  static Vec3 gravity;
  static bool queriesHitTriggers;

  // Layer collision matrix (every pair collides unless ignored).
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  static bool LayersCollide(int layer1, int layer2) {
    return !GetIgnoreLayerCollision(layer1, layer2);
  }
  // Changes whenever the matrix does, so the world can drop pairs it now ignores.
  static std::uint32_t MatrixVersion() { return matrixVersion_; }
  // Back to defaults: gravity (0, -9.81, 0), all layers colliding, queries hit triggers.
  static void ResetSettings();
  // Reads layer names, ignored pairs and gravity from a project file (asset
  // path); false with an error logged when it is present but unreadable.
  static bool LoadSettings(const std::string& assetPath);

  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      std::uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                      std::uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      std::uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
  // Every hit along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(
      Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
      std::uint32_t layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
  static bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                         float maxDistance = kInfinity,
                         std::uint32_t layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);

  static std::vector<Collider*> OverlapSphere(
      Vec3 center, float radius, std::uint32_t layerMask = kAllLayers,
      QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
  static bool CheckSphere(Vec3 center, float radius, std::uint32_t layerMask = kAllLayers,
                          QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapBox(
      Vec3 center, Vec3 halfExtents, Quat orientation = Quat(1, 0, 0, 0),
      std::uint32_t layerMask = kAllLayers,
      QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
  static bool CheckBox(Vec3 center, Vec3 halfExtents, Quat orientation = Quat(1, 0, 0, 0),
                       std::uint32_t layerMask = kAllLayers,
                       QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);

  // Brings the simulation up to date with moved transforms now.
  static void SyncTransforms();

  // Whether a query with this setting includes trigger colliders.
  static bool HitsTriggers(QueryTriggerInteraction qti) {
    return qti == QueryTriggerInteraction::Collide ||
           (qti == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
  }

 private:
  static std::array<std::uint32_t, 32> ignoreMatrix_;
  static std::uint32_t matrixVersion_;
};

}  // namespace Engine
