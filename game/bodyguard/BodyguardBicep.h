// One bicep segment of a bodyguard arm: swells and reddens under strain,
// deflates when the pushing stops, spawns the next segment of its arm and
// bursts with a particle effect.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Engine {
class MeshRenderer;
}
class BodyGuardController;

class BodyguardBicep : public Engine::Component {
 public:
  enum e_side { right = 0, left = 1 };

  // Settings.
  Engine::Ref<Engine::Transform> bicepAnchor;        // where the next segment goes
  Engine::Ref<Engine::SceneObject> bicepGraphic;     // scaled; the burst appears at it
  Engine::Ref<Engine::SceneObject> armPopParticles;  // burst effect template
  Engine::Ref<Engine::SceneObject> hand;             // shown on the outermost segment only
  e_side side = right;
  Engine::Ref<Engine::MeshRenderer> bicepMeshRender;
  Engine::Color strainColor = Engine::Color::Red();

  // State.
  bool inflating = false;
  Engine::Vec3 currentInflatedScale{1, 1, 1};
  Engine::Ref<BodyGuardController> bodyGuardController;
  // The shader's neutral tint: white that blends in with weight 0.
  Engine::Color defaultColor{1, 1, 1, 0};

  // A copy of `templateObject` at this segment's anchor, under `parent`, that
  // takes over the hand; null when the template is missing.
  Engine::SceneObject* SpawnBicep(Engine::SceneObject* templateObject, Engine::Transform* parent);
  void SetScale(float x, float y, float z);
  void SetScale(Engine::Vec3 s) { SetScale(s.x, s.y, s.z); }
  // A copy of the burst effect where the graphic is, gone 2 seconds later.
  void ActivateParticles();
  void SetDeflating(bool value);
  Engine::Routine Deflate();

  // Material properties of this segment's own material copy.
  void SetTint(Engine::Color color);
  void SetApparition(float value);
  // (1, 1, 1) on the left arm; the right arm's graphics are mirrored across x.
  Engine::Vec3 RestScale() const;
  // Fully swollen scale for the given width and depth factors.
  Engine::Vec3 SwollenScale(float maxScaleX, float maxScaleZ) const;
  Engine::Vec3 GraphicScale() const;

  void Start() override;

 private:
  BodyGuardController* Controller();
};
