/*
 * Holds the shared 3D physics settings and forwards queries to the current PhysicsWorld. The
 * settings are static, so they can be read and changed without a world, and HitsTriggers consults
 * queriesHitTriggers anew for each query. With no world, queries report no hit or an empty list.
 * LoadSettings lays a JSON file over the current values, sending its ignored pairs through
 * IgnoreLayerCollision so that the matrix version moves with them.
 */
#include "engine/physics/Physics.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Assets.h"

namespace Engine {

Vec3 Physics::gravity{0, -9.81f, 0};
bool Physics::queriesHitTriggers = true;
// Bit b of entry a is set when layers a and b ignore each other. Both directions are written
// together, which keeps the matrix symmetric and lets a lookup read just one entry.
std::array<std::uint32_t, 32> Physics::ignoreMatrix_{};
std::uint32_t Physics::matrixVersion_ = 0;

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
    Debug::LogError("IgnoreLayerCollision: layers must be between 0 and 31");
    return;
  }
  const auto a = static_cast<std::size_t>(layer1), b = static_cast<std::size_t>(layer2);
  // Counted even when the bits already hold the wanted value, so a new version means the matrix
  // may have changed.
  ++matrixVersion_;
  if (ignore) {
    // Layers 3 and 5 set bit 5 of entry 3 and bit 3 of entry 5; a layer paired with itself sets a
    // single bit on the diagonal.
    ignoreMatrix_[a] |= 1u << b;
    ignoreMatrix_[b] |= 1u << a;
  } else {
    ignoreMatrix_[a] &= ~(1u << b);
    ignoreMatrix_[b] &= ~(1u << a);
  }
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  // Masking with 31 keeps the index and the shift in range, so layer 32 reads as layer 0 here,
  // whereas IgnoreLayerCollision refuses it.
  return (ignoreMatrix_[static_cast<std::size_t>(layer1 & 31)] >> (layer2 & 31)) & 1u;
}

void Physics::ResetSettings() {
  gravity = Vec3(0, -9.81f, 0);
  queriesHitTriggers = true;
  ignoreMatrix_.fill(0);
  // The version counts on instead of returning to 0, so a reader that remembers an earlier number
  // still notices the reset.
  ++matrixVersion_;
}

namespace {

// Accepts a layer by number or by name; any other JSON type gives -1, which the range check in
// LoadSettings rejects.
int LayerOf(const nlohmann::json& j) {
  if (j.is_number_integer()) return j.get<int>();
  if (j.is_string()) return LayerMask::NameToLayer(j.get<std::string>());
  return -1;
}

}  // namespace

// Values are applied as they are read and not rolled back: a bad entry is logged and skipped,
// later ones still take effect, and the result is false. Settings absent from the file keep their
// current values, and ignored pairs add to those already in the matrix.
bool Physics::LoadSettings(const std::string& assetPath) {
  std::string error;
  const auto text = Assets::ReadText(assetPath, &error, FileKind::PhysicsSettings);
  if (!text) {
    Debug::LogError("Physics settings " + assetPath + ": " + error);
    return false;
  }
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& e) {  // out-of-range numbers too
    Debug::LogError("Physics settings " + assetPath + ": " + e.what());
    return false;
  }
  if (!j.is_object()) {
    Debug::LogError("Physics settings " + assetPath + ": expects an object");
    return false;
  }
  bool ok = true;
  // Names are set before ignoreCollisions is read, so pairs there can use names defined in the
  // same file.
  if (auto it = j.find("layers"); it != j.end() && it->is_object()) {
    for (auto& [key, value] : it->items()) {
      int layer = -1;
      try {
        // stoi throws when the key does not begin with a number or is too large for an int; layer
        // then stays -1 and fails the check below.
        layer = std::stoi(key);
      } catch (...) {
      }
      if (layer < 0 || layer > 31 || !value.is_string()) {
        Debug::LogError("Physics settings " + assetPath + ": bad layer entry '" + key + "'");
        ok = false;
        continue;
      }
      LayerMask::SetLayerName(layer, value.get<std::string>());
    }
  }
  if (auto it = j.find("gravity"); it != j.end()) {
    if (it->is_array() && it->size() == 3 && (*it)[0].is_number() && (*it)[1].is_number() &&
        (*it)[2].is_number())
      gravity = Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
    else {
      Debug::LogError("Physics settings " + assetPath + ": gravity expects three numbers");
      ok = false;
    }
  }
  if (auto it = j.find("queriesHitTriggers"); it != j.end() && it->is_boolean())
    queriesHitTriggers = it->get<bool>();
  if (auto it = j.find("ignoreCollisions"); it != j.end() && it->is_array()) {
    for (const auto& pair : *it) {
      // An entry that is not a two-element array gives -1 for both layers and is reported as a bad
      // pair.
      const int a = pair.is_array() && pair.size() == 2 ? LayerOf(pair[0]) : -1;
      const int b = pair.is_array() && pair.size() == 2 ? LayerOf(pair[1]) : -1;
      if (a < 0 || b < 0 || a > 31 || b > 31) {
        Debug::LogError("Physics settings " + assetPath + ": bad ignored pair " + pair.dump());
        ok = false;
        continue;
      }
      IgnoreLayerCollision(a, b, true);
    }
  }
  return ok;
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction qti) {
  auto* w = PhysicsWorld::Current();
  if (!w) return false;
  auto hits = w->RaycastAll(origin, direction, maxDistance, layerMask, HitsTriggers(qti));
  if (hits.empty()) return false;
  // RaycastAll returns the nearest hit first, so the front one is the answer. On a miss the
  // caller's hit is left untouched.
  hit = hits.front();
  return true;
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction qti) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, qti);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction qti) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, qti);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                            std::uint32_t layerMask, QueryTriggerInteraction qti) {
  auto* w = PhysicsWorld::Current();
  if (!w) return {};
  return w->RaycastAll(origin, direction, maxDistance, layerMask, HitsTriggers(qti));
}

bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                         float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction qti) {
  auto* w = PhysicsWorld::Current();
  return w &&
         w->SphereCast(origin, radius, direction, maxDistance, layerMask, HitsTriggers(qti), hit);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, std::uint32_t layerMask,
                                              QueryTriggerInteraction qti) {
  auto* w = PhysicsWorld::Current();
  // Written as a negated comparison so that a NaN radius is turned away along with negative ones,
  // while 0 passes.
  if (!w || !(radius >= 0)) return {};
  // A sphere looks the same however it is turned, so the identity rotation is passed.
  return w->Overlap(true, center, Vec3(radius), Quat(1, 0, 0, 0), layerMask, HitsTriggers(qti),
                    false);
}

bool Physics::CheckSphere(Vec3 center, float radius, std::uint32_t layerMask,
                          QueryTriggerInteraction qti) {
  auto* w = PhysicsWorld::Current();
  if (!w || !(radius >= 0)) return false;
  return !w->Overlap(true, center, Vec3(radius), Quat(1, 0, 0, 0), layerMask, HitsTriggers(qti),
                     true)
              .empty();
}

std::vector<Collider*> Physics::OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation,
                                           std::uint32_t layerMask, QueryTriggerInteraction qti) {
  auto* w = PhysicsWorld::Current();
  if (!w) return {};
  return w->Overlap(false, center, halfExtents, orientation, layerMask, HitsTriggers(qti), false);
}

bool Physics::CheckBox(Vec3 center, Vec3 halfExtents, Quat orientation, std::uint32_t layerMask,
                       QueryTriggerInteraction qti) {
  auto* w = PhysicsWorld::Current();
  if (!w) return false;
  return !w->Overlap(false, center, halfExtents, orientation, layerMask, HitsTriggers(qti), true)
              .empty();
}

void Physics::SyncTransforms() {
  if (auto* w = PhysicsWorld::Current()) w->Sync();
}

}  // namespace Engine
