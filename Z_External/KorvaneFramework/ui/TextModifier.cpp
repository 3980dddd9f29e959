/*
 * Finds a scene object's Text once, at construction, and reads or writes it through a Ref.
 */
#include "Z_External/KorvaneFramework/ui/TextModifier.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

namespace Korvane::UI {

TextModifier::TextModifier(Engine::SceneObject* target) {
  // A null or dead target leaves label_ empty, so IsAvailable returns false.
  if (target && target->IsAlive()) label_ = target->GetComponent<Engine::Text>();
}

std::string TextModifier::text() const { return label_ ? label_->text : std::string(); }

void TextModifier::SetText(const std::string& value) {
  if (label_) label_->text = value;
}

bool TextModifier::IsAvailable() const { return static_cast<bool>(label_); }

}  // namespace Korvane::UI
