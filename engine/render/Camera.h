// A view into the scene: projection, clear, viewport rectangle and target.
// Looks along its transform's +z. worldToCameraMatrix maps into a
// right-handed view space that looks down -z, so projectionMatrix is the
// usual GL one; screen points are pixels with the origin bottom-left and z
// the distance from the camera in world units.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace Engine {

class RenderTexture;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
 public:
  Camera();
  ~Camera() override;
  bool ReceivesMessages() const override { return false; }

  // The enabled camera on an active object tagged "MainCamera" (first found), or null.
  static Camera* main();
  static const std::vector<Camera*>& allCameras();
  // Enabled cameras on active objects, by depth.
  static std::vector<Camera*> ActiveCameras();

  bool orthographic = false;
  float fieldOfView = 60.0f;  // vertical, degrees
  float orthographicSize = 5.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
  float depth = 0;
  Rect rect{0, 0, 1, 1};  // normalised viewport
  int cullingMask = -1;
  std::shared_ptr<RenderTexture> targetTexture;

  // Size in pixels of what the camera draws into (the target texture or the screen).
  int pixelWidth() const;
  int pixelHeight() const;
  Rect pixelRect() const;
  float aspect() const;

  Mat4 projectionMatrix() const;
  Mat4 worldToCameraMatrix() const;
  Mat4 cameraToWorldMatrix() const;

  Ray ScreenPointToRay(Vec3 screenPoint) const;
  Ray ViewportPointToRay(Vec3 viewportPoint) const;
  Vec3 ScreenToWorldPoint(Vec3 screenPoint) const;
  Vec3 WorldToScreenPoint(Vec3 worldPoint) const;
  Vec3 ViewportToWorldPoint(Vec3 viewportPoint) const;
  Vec3 WorldToViewportPoint(Vec3 worldPoint) const;
  Vec3 ScreenToViewportPoint(Vec3 screenPoint) const;
  Vec3 ViewportToScreenPoint(Vec3 viewportPoint) const;
};

}  // namespace Engine
