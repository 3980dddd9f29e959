// Marks on the fans that are crowding the star right now, the ones her
// trigger volume counts: a ring on the ground under each and an arrow over
// its head, so the player sees who is costing her life even when the fan
// stands hidden behind her or her bodyguard: a faint copy of each ring and
// the arrows draw over everything. The marks share two sprite materials
// (plain and overlay) and two textures, so they draw as three instanced
// batches whatever their number.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"

class StarController;
class CrowdCharacterController;

class ThreatMarker : public Engine::Component {
 public:
  // Unset, the star on the own scene object.
  Engine::Ref<StarController> star;
  std::shared_ptr<Engine::Texture2D> ringTexture;
  // Unset, no arrows.
  std::shared_ptr<Engine::Texture2D> arrowTexture;
  // The engine draws this queue and above over everything.
  static constexpr int overlayQueue = 4000;

  // Width of a ring on the ground, in world units.
  float ringDiameter = 1.1f;
  float arrowSize = 0.38f;
  // Of the arrow's centre above the fan's feet: clear of a standing head.
  float arrowHeight = 2.15f;
  // Above the fan's feet, clear of the carpet and the blob shadows.
  float groundOffset = 0.04f;
  Engine::Color ringColor = Engine::Color::White();
  // Opacity of the ring's copy that shows through whatever hides the ring.
  float hiddenRingAlpha = 0.5f;
  // The rings breathe and the arrows bob a little so that they catch the
  // eye; 0 keeps them still.
  float pulseAmount = 0.08f;
  float pulsePerSecond = 2.5f;

  // The fans marked in the last frame, each once, in the star's order.
  const std::vector<Engine::Ref<CrowdCharacterController>>& Marked() const { return marked_; }
  bool IsMarked(const CrowdCharacterController* fan) const;
  // The rings and arrows drawn in the last frame (the pool may hold more, hidden).
  std::vector<Engine::SpriteRenderer*> VisibleRings() const;
  std::vector<Engine::SpriteRenderer*> VisibleArrows() const;

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  struct Mark {
    Engine::Ref<Engine::SpriteRenderer> ring;
    Engine::Ref<Engine::SpriteRenderer> hiddenRing;
    Engine::Ref<Engine::SpriteRenderer> arrow;
  };
  Mark& MarkAt(std::size_t index);
  Engine::SpriteRenderer* MakeSprite(const char* name, const std::shared_ptr<Engine::Sprite>& s,
                                     bool overlay);

  std::vector<Engine::Ref<CrowdCharacterController>> marked_;
  std::vector<Mark> marks_;
  std::shared_ptr<Engine::Sprite> ringSprite_;
  std::shared_ptr<Engine::Sprite> arrowSprite_;
  std::shared_ptr<Engine::Material> overlay_;
};
