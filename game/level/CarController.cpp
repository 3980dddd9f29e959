/*
 * Moves a car forward frame by frame until its exit point has crossed an end point, then corrects
 * the overshoot in one jump. Start places the car and clears destinationReached; Update drives and
 * sets that flag, which StarController polls to learn when the star may walk.
 */
#include "game/level/CarController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/TypeRegistration.h"
#include "game/level/GameAudio.h"

void CarController::Start() {
  if (startingIntroPoint) transform()->SetPosition(startingIntroPoint->position());
  destinationReached = false;
  GameAudio::Play(GameAudio::eCarEngine);
  if (!endIntroPoint)
    Engine::Debug::LogError("CarController has no endIntroPoint: it stops where it starts",
                            sceneObject());
}

Engine::Transform* CarController::Exit() const {
  return passengerExit ? passengerExit.Get() : transform();
}

void CarController::Update() {
  if (destinationReached) return;
  if (!endIntroPoint) {
    // Without an end point the car could only drive away for ever.
    destinationReached = true;
    return;
  }
  const Engine::Vec3 exit = Exit()->position();
  const Engine::Vec3 end = endIntroPoint->position();
  if (exit.x < end.x) {
    // Shifting the car by end - exit puts the exit, not the car's origin, on the point: exit.x 1.8
    // against end.x 2 moves the car by 0.2 on x.
    transform()->SetPosition(transform()->position() + (end - exit));
    destinationReached = true;
    GameAudio::Play(GameAudio::eCarArrive);
    return;
  }
  transform()->SetPosition(transform()->position() +
                           transform()->forward() * speed * Engine::Time::deltaTime);
}

ENGINE_REGISTER_TYPE(CarController, "CarController") {
  t.Field("endIntroPoint", &CarController::endIntroPoint)
      .Field("startingIntroPoint", &CarController::startingIntroPoint)
      .Field("passengerExit", &CarController::passengerExit)
      .Field("speed", &CarController::speed);
}
