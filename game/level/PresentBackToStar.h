// A marker on scene objects that face back to the star; it has no behaviour.
#pragma once

#include "engine/core/Component.h"

class PresentBackToStar : public Engine::Component {
 public:
  bool ReceivesMessages() const override { return false; }
};
