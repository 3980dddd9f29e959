// The star's emoji shown in the life box instead of over her head, where it
// would cover her bodyguard or the fans at her: a UI image that copies the
// picture, the fade and the swell that the star gives her emoji sprite, and
// shows nothing while that sprite has no picture (before her first crowd).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

class StarController;

class StarEmojiBadge : public Engine::Component {
 public:
  // Unset, the image on the own scene object.
  Engine::Ref<Engine::Image> image;
  // Unset, the level's star, looked up again whenever a level brings a new one.
  Engine::Ref<StarController> star;

  // Whether the badge shows a face this frame.
  bool Showing() const;

  void Start() override;
  void LateUpdate() override;

 private:
  Engine::Vec3 restScale_{1};
  bool lookUpStar_ = false;
};
