// Base of everything drawn with materials. `sharedMaterial(s)` are the
// assets as assigned (shared with other renderers); `material()` and
// `materials()` give this renderer its own copies on first access, as the
// platform does, so edits stay local.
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
  // World-space bounds of what is drawn.
  virtual Bounds bounds() const = 0;

 private:
  std::vector<std::weak_ptr<Material>> owned_;  // copies made for this renderer
  bool Owns(const std::shared_ptr<Material>& m) const;
  std::shared_ptr<Material> Own(std::size_t index);
};

}  // namespace Engine
