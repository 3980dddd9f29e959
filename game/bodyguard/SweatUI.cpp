/*
 * Shows or hides each sweat drop by comparing the resistance with odd multiples of the threshold.
 * With threshold 10 and resistance 35, the limits 10, 30 and 50 show the first two drops.
 */
#include "game/bodyguard/SweatUI.h"

#include "engine/core/SceneObject.h"
#include "engine/scene/TypeRegistration.h"

void SweatUI::ActivateSweat(float resistance) {
  for (std::size_t i = 0; i < sweatSprites.size(); ++i) {
    Engine::SceneObject* drop = sweatSprites[i].Get();
    if (!drop) continue;
    const bool show =
        resistance >= 0 && sweatThreshold * static_cast<float>(2 * i + 1) < resistance;
    if (drop->activeSelf() != show) drop->SetActive(show);
  }
}

void SweatUI::Start() { ActivateSweat(-1); }

ENGINE_REGISTER_TYPE(SweatUI, "SweatUI") {
  t.Field("sweatSprites", &SweatUI::sweatSprites).Field("sweatThreshold", &SweatUI::sweatThreshold);
}
