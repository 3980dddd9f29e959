/*
 * Keeps one shared list of living lights, which constructors join and destructors leave, and
 * filters it on request into those that currently shine.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/scene/TypeRegistration.h"

namespace Engine {
namespace {
std::vector<Light*>& List() {
  // Built on first use, so a light constructed during static initialisation still finds it ready.
  static std::vector<Light*> list;
  return list;
}
}  // namespace

ENGINE_REGISTER_TYPE(Light, "Light") {
  RegisterEnumNames<LightType>({{"Spot", 0}, {"Directional", 1}, {"Point", 2}});
  t.Field("lightType", &Light::type)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("spotAngle", &Light::spotAngle)
      .Field("shadows", &Light::shadows);
}

Light::Light() { List().push_back(this); }
Light::~Light() { List().erase(std::remove(List().begin(), List().end(), this), List().end()); }

std::vector<Light*> Light::ActiveLights() {
  // The pointers are borrowed; each dies with its light.
  std::vector<Light*> out;
  for (Light* l : List())
    if (l->isActiveAndEnabled() && l->intensity > 0) out.push_back(l);
  return out;
}

}  // namespace Engine
