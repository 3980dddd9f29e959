/*
 * Keeps a count and writes it into a label between a prefix and a postfix. Awake starts it at
 * zero, and each OnCollected call adds one.
 */
#include "game/photo/CollectibleCounter.h"

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistration.h"

ENGINE_REGISTER_TYPE(CollectibleCounter, "CollectibleCounter") {
  t.Field("counterText", &CollectibleCounter::counterText)
      .Field("prefix", &CollectibleCounter::prefix)
      .Field("postfix", &CollectibleCounter::postfix);
}

namespace {
constexpr const char* kNoText = "Counter Text Reference cannot be Null";
}

void CollectibleCounter::Awake() { Reset(); }

// Uses the label untested, so callers must check it first. Prefix "x", count 3 and postfix "/5"
// give "x3/5".
void CollectibleCounter::Show() { counterText->text = prefix + std::to_string(count) + postfix; }

void CollectibleCounter::Reset() {
  if (!counterText) {
    Engine::Debug::LogError(kNoText, sceneObject());
    return;
  }
  count = 0;
  Show();
}

void CollectibleCounter::OnCollected() {
  // Without a label the item is not counted either; only the error is logged.
  if (!counterText) {
    Engine::Debug::LogError(kNoText, sceneObject());
    return;
  }
  ++count;
  Show();
}
