/*
 * Replaces a formation's template list with live fans and then keeps their activation in step.
 * PopulateFormation copies a template into each child slot and refills crowdCharacters with the
 * copies' controllers, which Update then polls. Because that one list plays both roles, a repeated
 * population draws its templates from the previous members.
 */
#include "game/crowd/Formation.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/TypeRegistration.h"
#include "game/crowd/CrowdCharacterController.h"

void Formation::Awake() { center = transform()->position() + offset; }

void Formation::PopulateFormation() {
  // Templates (or members of an earlier population) that are gone cannot be copied.
  std::vector<const Engine::SceneObject*> templates;
  for (const auto& c : crowdCharacters)
    if (c) templates.push_back(c->sceneObject());
  // Returning here, before the old members are destroyed, keeps the existing population when there
  // is nothing to copy.
  if (templates.empty()) {
    Engine::Debug::LogError(
        "Need to add at least one CrowdCharacter to crowdCharacters list in " + objectName(),
        sceneObject());
    return;
  }

  for (const auto& m : members)
    if (m) Engine::Destroy(m.Get());
  members.clear();

  // The slots are the direct children as they stand now; the copies go one level below.
  const std::vector<Engine::Transform*> slots = transform()->children();
  const int count = static_cast<int>(templates.size());
  for (Engine::Transform* slot : slots) {
    // An entry listed twice is twice as likely: with A, A, B a slot gets A two times out of three.
    const Engine::SceneObject* chosen = templates[Engine::Random::Range(0, count)];
    Engine::SceneObject* copy =
        Engine::Instantiate(chosen, slot->position(), slot->rotation(), slot);
    if (copy) members.emplace_back(copy);
  }

  crowdCharacters.clear();
  for (const auto& m : members)
    if (m) crowdCharacters.emplace_back(m->GetComponent<CrowdCharacterController>());
}

// Relies on the corner order: 0 holds the low x and z, 1 the high x, 2 the high z. A rectangle
// touching an edge fails: width 4 centred at x 0 does not fit between -2 and 2.
bool Formation::DoesFormationFit(Engine::Vec3 position,
                                 const std::array<Engine::Vec3, 4>& bounds) const {
  const Engine::Vec3 p = position + offset;
  return bounds[1].x > p.x + width / 2 && bounds[0].x < p.x - width / 2 &&
         bounds[2].z > p.z + height / 2 && p.z - height / 2 > bounds[0].z;
}

void Formation::Update() {
  bool anyActive = false;
  for (const auto& c : crowdCharacters)
    if (c && c->isActive) {
      anyActive = true;
      break;
    }
  if (!anyActive) return;
  for (const auto& c : crowdCharacters)
    if (c) c->isActive = true;
}

ENGINE_REGISTER_TYPE(Formation, "Formation") {
  t.Field("width", &Formation::width)
      .Field("height", &Formation::height)
      .Field("offset", &Formation::offset)
      .Field("crowdCharacters", &Formation::crowdCharacters);
}
