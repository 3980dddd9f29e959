/*
 * Keeps each finger's press state and recent positions, and answers queries about them. Touch
 * events arrive as start, continue and finish calls, which update the finger at once and mark
 * press and release edges as pending. Tick then publishes the pending edges, so the per-frame
 * queries see an edge from one Tick to the next, while position and pressing queries reflect the
 * latest event immediately.
 */
#include "Z_External/KorvaneFramework/input/MobileInput.h"

#include "Z_External/KorvaneFramework/core/Log.h"
#include "Z_External/KorvaneFramework/input/TouchEventsHandler.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace Korvane::Mobile::Touch {
namespace {
constexpr const char* kTag = "MobileInput";
constexpr const char* kNotStarted =
    "Unable to continue a touch interaction on an interaction that has not started";

// Finger 0 maps to bit 1 (value 2) and finger 3 to bit 4 (value 16). Callers check the range
// first, which keeps the shift valid.
std::uint32_t Bit(int finger) { return 1u << (finger + 1); }
}  // namespace

// Drops the oldest entries before appending, so the newest is at the back. With a limit of 5 and 5
// stored, one is erased and the push restores 5. The limit must be at least 1.
void MobileInput::FingerData::AddPosition(Engine::Vec2 position) {
  if (positions.size() >= keptPositionCount)
    positions.erase(positions.begin(),
                    positions.end() - static_cast<std::ptrdiff_t>(keptPositionCount - 1));
  positions.push_back(position);
}

void MobileInput::InitializeMobileInput() {
  // Every touch call comes through here, so a repeat must not wipe fingers that are being tracked.
  if (initialized) return;
  fingerData.assign(fingerMaxCount, FingerData{});
  initialized = true;
}

// Before initialisation the table is empty, so every index gives null and the queries built on
// this report no press and position (0, 0). The pointer is good only until the table is reassigned
// or cleared.
const MobileInput::FingerData* MobileInput::GetFingerData(int fingerId) {
  if (fingerId < 0 || fingerId >= static_cast<int>(fingerData.size())) return nullptr;
  return &fingerData[static_cast<std::size_t>(fingerId)];
}

int MobileInput::GetFingerPressCount() { return cachedFingerPressingCount; }

bool MobileInput::IsFingerPressing(int fingerId) {
  const FingerData* f = GetFingerData(fingerId);
  return f && f->pressing;
}

// (0, 0) can also be a real position, so a caller that must tell them apart needs
// IsFingerPressing. Without checkIsPressing, a lifted finger still gives its last position.
Engine::Vec2 MobileInput::GetCurrentFingerPosition(int fingerId, bool checkIsPressing) {
  const FingerData* f = GetFingerData(fingerId);
  if (!f || (checkIsPressing && !f->pressing) || f->positions.empty()) return {0, 0};
  return f->positions.back();
}

bool MobileInput::IsFingerFramePressed(int fingerIndex) {
  if (fingerIndex < 0 || fingerIndex >= fingerMaxCount) return false;
  return (cachedFingerFramePressedCurrent & Bit(fingerIndex)) != 0;
}

bool MobileInput::IsFingerFrameRelease(int fingerIndex) {
  if (fingerIndex < 0 || fingerIndex >= fingerMaxCount) return false;
  return (cachedFingerFrameReleasedCurrent & Bit(fingerIndex)) != 0;
}

// The difference between the last two recorded positions: (10, 10) then (14, 13) gives (4, 3). A
// fresh press has one position and gives zero.
Engine::Vec2 MobileInput::GetFingerFrameOffset(int fingerId) {
  const FingerData* f = GetFingerData(fingerId);
  if (!f || !f->pressing || f->positions.size() < 2) return {0, 0};
  return f->positions.back() - f->positions[f->positions.size() - 2];
}

Engine::Camera* MobileInput::CachedCamera() {
  if (!cachedCamera) cachedCamera = Engine::Camera::main();
  return cachedCamera.Get();
}

Engine::Ray MobileInput::GetFingerToWorldRay(int fingerId, Engine::Camera* refCam) {
  if (!refCam) refCam = CachedCamera();
  // A finger that is not pressing counts as (0, 0) here, so the ray then goes through that screen
  // point.
  const Engine::Vec2 p = GetCurrentFingerPosition(fingerId, true);
  if (!refCam) return Engine::Ray();
  return refCam->ScreenPointToRay(Engine::Vec3(p.x, p.y, 1));
}

Engine::Vec3 MobileInput::GetFingerToWorldPos(int fingerId, Engine::Camera* refCam) {
  if (fingerId < 0 || fingerId >= fingerMaxCount) return {0, 0, 0};
  if (!refCam) refCam = CachedCamera();
  const Engine::Vec2 p = GetCurrentFingerPosition(fingerId, true);
  if (!refCam) return {0, 0, 0};
  return refCam->ScreenToWorldPoint(Engine::Vec3(p.x, p.y, refCam->nearClipPlane));
}

void MobileInput::StartTouchInteraction(Engine::Vec2 position, int fingerId) {
  InitializeMobileInput();
  if (fingerId < 0 || fingerId >= static_cast<int>(fingerData.size())) return;
  FingerData& f = fingerData[static_cast<std::size_t>(fingerId)];
  f.pressing = true;
  f.startPressTimestamp = static_cast<float>(Engine::Time::realtimeSinceStartup);
  // Positions from the previous press are dropped, or the first offset would span the gap between
  // two separate touches.
  f.positions.clear();
  f.AddPosition(position);
  cachedFingerFramePressedFlags |= Bit(fingerId);
  // Listeners run last, so they already find the finger pressing at its new position. The
  // per-frame press query follows only after the next Tick.
  if (!OnFingerPressed.Empty()) OnFingerPressed.Invoke(fingerId);
}

void MobileInput::ContinueTouchInteraction(Engine::Vec2 position, int fingerId) {
  InitializeMobileInput();
  if (fingerId < 0 || fingerId >= static_cast<int>(fingerData.size())) return;
  FingerData& f = fingerData[static_cast<std::size_t>(fingerId)];
  if (!f.pressing) {
    Log::LogMsg(Log::eError, kTag, kNotStarted);
    return;
  }
  f.AddPosition(position);
}

void MobileInput::FinishTouchInteraction(Engine::Vec2 position, int fingerId) {
  InitializeMobileInput();
  if (fingerId < 0 || fingerId >= static_cast<int>(fingerData.size())) return;
  FingerData& f = fingerData[static_cast<std::size_t>(fingerId)];
  // A second finish for the same press is refused here, so each press reports at most one release.
  if (!f.pressing) {
    Log::LogMsg(Log::eError, kTag, kNotStarted);
    return;
  }
  // Stored before the callback so that listeners receive the lift-off point as the last position.
  f.AddPosition(position);
  f.pressing = false;
  cachedFingerFrameReleasedFlags |= Bit(fingerId);
  if (!OnFingerReleased.Empty()) OnFingerReleased.Invoke(fingerId, f);
}

// Each pending set is copied before it is cleared, so events arriving later count for the next
// Tick. A tap that starts and finishes between two Ticks gives a count of 0, yet both its press
// and release edges are seen.
void MobileInput::Tick(float /*deltaTime*/) {
  int pressing = 0;
  for (const FingerData& f : fingerData) pressing += f.pressing;
  cachedFingerPressingCount = pressing;
  cachedFingerFrameReleasedCurrent = cachedFingerFrameReleasedFlags;
  cachedFingerFrameReleasedFlags = 0;
  cachedFingerFramePressedCurrent = cachedFingerFramePressedFlags;
  cachedFingerFramePressedFlags = 0;
}

// Clears pending and published edges alike and does not call the release listeners. A finger still
// down is then refused by continue and finish until a new start; the cached count is updated at
// the next Tick.
void MobileInput::ForceStopPressingAllFingers() {
  cachedFingerFramePressedFlags = cachedFingerFramePressedCurrent = 0;
  cachedFingerFrameReleasedFlags = cachedFingerFrameReleasedCurrent = 0;
  for (FingerData& f : fingerData) f.pressing = false;
}

void MobileInput::RegisterTouchHandler(TouchEventsHandler* component) {
  InitializeMobileInput();
  if (!component) return;
  // The first live handler stays and a different newcomer is destroyed. Registering the same one
  // again is harmless.
  if (handler && handler.Get() != component) {
    Log::LogMsg(Log::eError, kTag,
                "Unable to register a new handler, there is already one handler in the scene",
                component->sceneObject());
    Engine::Destroy(component);
    return;
  }
  handler = component;
}

void MobileInput::ResetForTests() {
  handler.Reset();
  // Lets the next touch call or handler registration build the finger table again after it is
  // cleared below.
  initialized = false;
  cachedFingerPressingCount = 0;
  cachedFingerFramePressedFlags = cachedFingerFramePressedCurrent = 0;
  cachedFingerFrameReleasedFlags = cachedFingerFrameReleasedCurrent = 0;
  fingerData.clear();
  cachedCamera.Reset();
  OnFingerReleased.Clear();
  OnFingerPressed.Clear();
}

}  // namespace Korvane::Mobile::Touch
