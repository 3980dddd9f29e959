/*
 * Keeps a list of the live renderers and manages each one's material slots. Shared materials sit
 * in `sharedMaterials` until Own swaps a slot for a private copy in that same list, so
 * sharedMaterial() then returns the copy too. Instance colours are kept beside the slots and move
 * into the private copy when it is asked for.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/render/AssetSerial.h"

namespace Engine {
namespace {
std::vector<Renderer*>& List() {
  // Created on first use, so a renderer built during static initialisation still finds the list
  // ready.
  static std::vector<Renderer*> list;
  return list;
}
}  // namespace

ENGINE_REGISTER_TYPE(Renderer, "Renderer") {
  t.Field("materials", &Renderer::sharedMaterials)
      .Field("castShadows", &Renderer::castShadows)
      .Field("receiveShadows", &Renderer::receiveShadows)
      .Field("sortingOrder", &Renderer::sortingOrder);
}

Renderer::Renderer() { List().push_back(this); }
Renderer::~Renderer() {
  List().erase(std::remove(List().begin(), List().end(), this), List().end());
}
const std::vector<Renderer*>& Renderer::All() { return List(); }

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials[0];
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (sharedMaterials.empty())
    sharedMaterials.push_back(std::move(m));
  else
    sharedMaterials[0] = std::move(m);
}

// Compares control blocks, not pointers, so no weak_ptr has to be locked. An expired entry still
// holds its own block and cannot match a live material.
bool Renderer::Owns(const std::shared_ptr<Material>& m) const {
  for (const auto& w : owned_)
    if (!w.owner_before(m) && !m.owner_before(w)) return true;
  return false;
}

std::shared_ptr<Material> Renderer::Own(std::size_t i) {
  if (i >= sharedMaterials.size()) return nullptr;
  std::shared_ptr<Material>& slot = sharedMaterials[i];
  if (!slot) slot = std::make_shared<Material>();
  // A copy made earlier passes this test, so repeated calls return the same material and the name
  // gains one suffix only.
  if (!Owns(slot)) {
    slot = Material::Copy(*slot);
    slot->name += " (Instance)";
    owned_.push_back(slot);
  }
  // The own copy is what this renderer draws: it takes over the instance
  // colour, so that reading or editing it starts from what shows.
  if (const Color* c = InstanceColor(i)) {
    slot->SetColor(Shader::ColorID(), *c);
    ClearInstanceColor(i);
  }
  return slot;
}

void Renderer::SetInstanceColor(Color color, std::size_t slot) {
  // Both vectors grow together, keeping their indices aligned. Setting slot 2 first makes three
  // entries, with 0 and 1 flagged as unset. Growth can move the colours, so a pointer from
  // InstanceColor must not be kept across this call.
  if (slot >= instanceColors_.size()) {
    instanceColors_.resize(slot + 1, Color::White());
    hasInstanceColor_.resize(slot + 1, false);
  }
  instanceColors_[slot] = color;
  hasInstanceColor_[slot] = true;
}

void Renderer::ClearInstanceColor(std::size_t slot) {
  if (slot < hasInstanceColor_.size()) hasInstanceColor_[slot] = false;
}

const Color* Renderer::InstanceColor(std::size_t slot) const {
  return slot < hasInstanceColor_.size() && hasInstanceColor_[slot] ? &instanceColors_[slot]
                                                                    : nullptr;
}

std::shared_ptr<Material> Renderer::material() {
  if (sharedMaterials.empty()) sharedMaterials.push_back(std::make_shared<Material>());
  return Own(0);
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
  SetSharedMaterial(m);
  // Registered as owned, so material() hands back this very object instead of a copy.
  if (m) owned_.push_back(m);
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
  for (std::size_t i = 0; i < sharedMaterials.size(); ++i) Own(i);
  return sharedMaterials;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> list) {
  sharedMaterials = std::move(list);
  for (auto& m : sharedMaterials)
    if (m) owned_.push_back(m);
}

}  // namespace Engine
