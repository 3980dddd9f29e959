// Base of everything drawn with materials. `sharedMaterial(s)` are the
// assets as assigned (shared with other renderers); `material()` and
// `materials()` give this renderer its own copies on first access, as the
// platform does, so edits stay local. A colour that differs per renderer
// (a fan's shirt) is better set as the renderer's instance colour: it
// replaces the material's "_Color" in this renderer's draws only and rides
// in the instance data, so renderers sharing the material still share one
// instanced draw.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/render/Material.h"

namespace Engine {

class Renderer : public Component {
 public:
  Renderer();
  ~Renderer() override;
  bool ReceivesMessages() const override { return false; }
  static const std::vector<Renderer*>& All();

  std::vector<std::shared_ptr<Material>> sharedMaterials;  // setting "materials"
  bool castShadows = true;
  bool receiveShadows = true;
  int sortingOrder = 0;

  std::shared_ptr<Material> sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own copy of the first material (made on first access).
  std::shared_ptr<Material> material();
  void SetMaterial(std::shared_ptr<Material> m);
  std::vector<std::shared_ptr<Material>> materials();
  void SetMaterials(std::vector<std::shared_ptr<Material>> list);
  // Replaces "_Color" of the material in `slot` for this renderer's draws.
  void SetInstanceColor(Color color, std::size_t slot = 0);
  void ClearInstanceColor(std::size_t slot = 0);
  // Null when the material's own colour is drawn.
  const Color* InstanceColor(std::size_t slot = 0) const;
  // World-space bounds of what is drawn.
  virtual Bounds bounds() const = 0;

 private:
  std::vector<std::weak_ptr<Material>> owned_;  // copies made for this renderer
  // By material slot; a slot without a value draws its material's colour.
  std::vector<Color> instanceColors_;
  std::vector<bool> hasInstanceColor_;
  bool Owns(const std::shared_ptr<Material>& m) const;
  std::shared_ptr<Material> Own(std::size_t index);
};

}  // namespace Engine
