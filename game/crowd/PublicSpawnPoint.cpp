/*
 * Registers the marker's two fields so that a scene can set them.
 */
#include "game/crowd/PublicSpawnPoint.h"

#include "engine/render/Camera.h"
#include "engine/scene/TypeRegistration.h"

ENGINE_REGISTER_TYPE(PublicSpawnPoint, "PublicSpawnPoint") {
  t.Field("cam", &PublicSpawnPoint::cam).Field("isVisible", &PublicSpawnPoint::isVisible);
}
