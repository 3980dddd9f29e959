/*
 * Keeps a list of the cameras that exist and converts points between world, viewport and screen
 * space. Cameras join the list on construction and leave it on destruction; main and ActiveCameras
 * filter it on each call. The conversions chain: screen points become viewport points through
 * pixelRect, and viewport points become world points through the inverse projection and the
 * camera's own matrix.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/TypeRegistration.h"

namespace Engine {
namespace {
// Built on first use, so a camera constructed during static initialisation finds it ready.
std::vector<Camera*>& List() {
  static std::vector<Camera*> list;
  return list;
}
}  // namespace

ENGINE_REGISTER_TYPE(Camera, "Camera") {
  RegisterEnumNames<CameraClearFlags>(
      {{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}});
  t.Field("orthographic", &Camera::orthographic)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("depth", &Camera::depth)
      .Field("rect", &Camera::rect)
      .Field("cullingMask", &Camera::cullingMask);
}

Camera::Camera() { List().push_back(this); }
Camera::~Camera() { List().erase(std::remove(List().begin(), List().end(), this), List().end()); }

const std::vector<Camera*>& Camera::allCameras() { return List(); }

Camera* Camera::main() {
  for (Camera* c : List())
    if (c->isActiveAndEnabled() && c->sceneObject()->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::ActiveCameras() {
  std::vector<Camera*> out;
  for (Camera* c : List())
    if (c->isActiveAndEnabled()) out.push_back(c);
  // The stable sort keeps cameras of equal depth in the order they were created.
  std::stable_sort(out.begin(), out.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

// At least one pixel, so that aspect and ScreenToViewportPoint can divide by it. A 1280 pixel
// target with rect.width 0.5 gives 640.
int Camera::pixelWidth() const {
  const int w = targetTexture ? targetTexture->width() : Screen::width();
  return std::max(1, static_cast<int>(static_cast<float>(w) * std::clamp(rect.width, 0.0f, 1.0f)));
}
int Camera::pixelHeight() const {
  const int h = targetTexture ? targetTexture->height() : Screen::height();
  return std::max(1, static_cast<int>(static_cast<float>(h) * std::clamp(rect.height, 0.0f, 1.0f)));
}
Rect Camera::pixelRect() const {
  const float w = static_cast<float>(targetTexture ? targetTexture->width() : Screen::width());
  const float h = static_cast<float>(targetTexture ? targetTexture->height() : Screen::height());
  return {rect.x * w, rect.y * h, static_cast<float>(pixelWidth()),
          static_cast<float>(pixelHeight())};
}
float Camera::aspect() const {
  return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Mat4 Camera::projectionMatrix() const {
  // Holds near above zero and far beyond near, since equal planes would make the projection divide
  // by zero.
  const float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    // orthographicSize is half the view's height: size 5 at aspect 2 shows 10 units vertically and
    // 20 horizontally.
    const float h = orthographicSize, w = h * aspect();
    return glm::ortho(-w, w, -h, h, n, f);
  }
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 1e-2f, 179.0f)), aspect(), n, f);
}

Mat4 Camera::cameraToWorldMatrix() const {
  const Transform* t = transform();
  Mat4 m = glm::translate(Mat4(1), t->position()) * glm::mat4_cast(t->rotation());
  // Flips z because the transform looks along +z and view space along -z: a point 3 units ahead
  // has view z -3. The transform's scale is left out, so it cannot distort the view.
  return m * glm::scale(Mat4(1), Vec3(1, 1, -1));
}

Mat4 Camera::worldToCameraMatrix() const { return glm::inverse(cameraToWorldMatrix()); }

Vec3 Camera::ScreenToViewportPoint(Vec3 p) const {
  const Rect r = pixelRect();
  return {(p.x - r.x) / r.width, (p.y - r.y) / r.height, p.z};
}
Vec3 Camera::ViewportToScreenPoint(Vec3 p) const {
  const Rect r = pixelRect();
  return {r.x + p.x * r.width, r.y + p.y * r.height, p.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 p) const {
  // z is the distance along the view direction.
  const Vec4 ndc(p.x * 2 - 1, p.y * 2 - 1, 0, 1);
  // Unprojects one point on the line of sight at an arbitrary depth, then moves it to the wanted
  // distance.
  const Mat4 invProj = glm::inverse(projectionMatrix());
  Vec4 view = invProj * ndc;
  view /= view.w;
  Vec3 v(view);
  if (orthographic) {
    // Parallel rays keep x and y at every depth, so z alone changes.
    v.z = -p.z;
  } else {
    // Stretches the point along its ray from the eye: a point at (0.1, 0, -0.5) with p.z 10 is
    // multiplied by 20 and becomes (2, 0, -10).
    v *= p.z / std::max(-v.z, 1e-12f);
  }
  return Vec3(cameraToWorldMatrix() * Vec4(v, 1));
}

Vec3 Camera::WorldToViewportPoint(Vec3 w) const {
  const Vec4 view = worldToCameraMatrix() * Vec4(w, 1);
  Vec4 clip = projectionMatrix() * view;
  // A point in the plane of the camera has w 0 in perspective; the tiny value avoids dividing by
  // zero.
  if (std::abs(clip.w) < 1e-12f) clip.w = 1e-12f;
  const Vec3 ndc = Vec3(clip) / clip.w;
  // z is the distance in front of the camera, negative behind it, and is what ViewportToWorldPoint
  // expects back.
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -view.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 p) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(p));
}
Vec3 Camera::WorldToScreenPoint(Vec3 w) const {
  return ViewportToScreenPoint(WorldToViewportPoint(w));
}

Ray Camera::ViewportPointToRay(Vec3 p) const {
  if (orthographic) {
    const Vec3 o = ViewportToWorldPoint(Vec3(p.x, p.y, nearClipPlane));
    return Ray(o, transform()->forward());
  }
  // The ray starts on the near plane, not at the eye, and runs away from the camera's position.
  const Vec3 o = ViewportToWorldPoint(Vec3(p.x, p.y, nearClipPlane));
  return Ray(o, o - transform()->position());
}

Ray Camera::ScreenPointToRay(Vec3 p) const { return ViewportPointToRay(ScreenToViewportPoint(p)); }

}  // namespace Engine
