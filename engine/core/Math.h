// Maths helpers every layer shares: scalar easing and angle arithmetic, vector and
// quaternion helpers in the engine's conventions, colours, planes and ray tests.
//
// Conventions: y up, +z forward, +x right. A positive rotation about an axis follows
// the left-hand rule (positive yaw turns +z towards +x, positive pitch turns +z towards
// -y, positive roll turns +x towards +y); numerically this is glm::angleAxis. Angles
// passed in or returned are degrees. Euler(x, y, z) applies z, then x, then y.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "engine/core/MathTypes.h"

namespace Engine {

// A plane of the points p with Dot(normal, p) + distance == 0; the side the normal
// points to is the positive side.
struct Plane {
  Vec3 normal{0, 1, 0};
  float distance = 0;

  Plane() = default;
  Plane(Vec3 inNormal, float d);
  Plane(Vec3 inNormal, Vec3 inPoint);
  Plane(Vec3 a, Vec3 b, Vec3 c);  // normal by the winding a, b, c (Cross(b - a, c - a))

  // Sets enter to the ray parameter where the ray meets the plane (negative when the
  // plane is behind the origin, 0 when the ray runs parallel); true only when hit ahead
  // (enter >= 0) of the origin.
  bool Raycast(const Ray& ray, float& enter) const;
  bool GetSide(Vec3 point) const;              // true on the side the normal points to
  float GetDistanceToPoint(Vec3 point) const;  // signed
  Vec3 ClosestPointOnPlane(Vec3 point) const;
};

// The nearest points of two segments to each other.
struct SegmentClosestPoints {
  Vec3 onFirst{0};
  Vec3 onSecond{0};
};

namespace Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// Tolerance of Approximately: absolute up to magnitude 1, relative above it. Float
// arithmetic on game-sized values (positions of a few hundred units, unit vectors)
// stays well inside it.
inline constexpr float Epsilon = 1e-5f;
inline constexpr float Infinity = HUGE_VALF;
inline constexpr float NegativeInfinity = -HUGE_VALF;

// ---- scalars ----
float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float value);  // clamped to [0, 1]; 0 when a == b
// Moves by at most maxDelta without passing target; a negative maxDelta moves away.
float MoveTowards(float current, float target, float maxDelta);
// Interpolates from -> to with a curve that eases in and out (t clamped to [0, 1]).
float SmoothStep(float from, float to, float t);
// Critically damped follow that reaches target in about smoothTime seconds without
// overshooting; velocity carries state between calls. deltaTime <= 0 changes nothing.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
float Repeat(float t, float length);            // wraps into [0, length); 0 for length <= 0
float PingPong(float t, float length);          // bounces between 0 and length
float DeltaAngle(float current, float target);  // shortest difference, in (-180, 180]
float LerpAngle(float a, float b, float t);     // along the shortest way round
float MoveTowardsAngle(float current, float target, float maxDelta);
bool Approximately(float a, float b);
float Sign(float f);   // 1 for zero and positive values, -1 for negative
float Round(float f);  // halves go to the even neighbour
// The conversions to int saturate at the int range; NaN gives 0.
int FloorToInt(float f);
int CeilToInt(float f);
int RoundToInt(float f);  // halves go to the even neighbour

// ---- vectors ----
Vec2 Lerp(Vec2 a, Vec2 b, float t);
Vec3 Lerp(Vec3 a, Vec3 b, float t);
Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t);
Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t);
Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDistanceDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);
Vec2 ClampMagnitude(Vec2 v, float maxLength);
Vec3 ClampMagnitude(Vec3 v, float maxLength);
float Distance(Vec2 a, Vec2 b);
float Distance(Vec3 a, Vec3 b);
float SqrMagnitude(Vec2 v);
float SqrMagnitude(Vec3 v);
float Magnitude(Vec2 v);
float Magnitude(Vec3 v);
// Unit vector, or zero when the length is under 1e-5 (never NaN).
Vec2 Normalized(Vec2 v);
Vec3 Normalized(Vec3 v);
float Dot(Vec2 a, Vec2 b);
float Dot(Vec3 a, Vec3 b);
Vec3 Cross(Vec3 a, Vec3 b);
Vec3 Project(Vec3 v, Vec3 onNormal);  // zero when onNormal is (nearly) zero
Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);
Vec2 Reflect(Vec2 direction, Vec2 unitNormal);
Vec3 Reflect(Vec3 direction, Vec3 unitNormal);
float Angle(Vec2 from, Vec2 to);  // unsigned degrees in [0, 180]; 0 if either is zero
float Angle(Vec3 from, Vec3 to);
// Angle with the sign of a rotation about axis that turns from towards to.
// SignedAngle(+z, +x, +y) == +90.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);
float SignedAngle(Vec2 from, Vec2 to);  // counter-clockwise (+x towards +y) is positive
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed,
                float deltaTime);
Vec2 Scale(Vec2 a, Vec2 b);
Vec3 Scale(Vec3 a, Vec3 b);
Vec2 Min(Vec2 a, Vec2 b);
Vec3 Min(Vec3 a, Vec3 b);
Vec2 Max(Vec2 a, Vec2 b);
Vec3 Max(Vec3 a, Vec3 b);
// Turns the direction and interpolates the length (t clamped to [0, 1]).
Vec3 Slerp(Vec3 a, Vec3 b, float t);
Vec3 SlerpUnclamped(Vec3 a, Vec3 b, float t);
Vec2 ClosestPointOnSegment(Vec2 p, Vec2 a, Vec2 b);
Vec3 ClosestPointOnSegment(Vec3 p, Vec3 a, Vec3 b);
SegmentClosestPoints ClosestPointsBetweenSegments(Vec3 a0, Vec3 a1, Vec3 b0, Vec3 b1);
// Distance to the infinite line through a and b (to a when a == b).
float DistancePointToLine(Vec3 p, Vec3 a, Vec3 b);

// ---- quaternions ----
Quat Identity();
Quat Euler(Vec3 degrees);
Quat Euler(float x, float y, float z);
// Degrees, each in [0, 360); Euler(ToEuler(q)) is the rotation q. At pitch +-90 the
// roll is folded into the yaw and returned as 0.
Vec3 ToEuler(Quat q);
Quat AngleAxis(float degrees, Vec3 axis);  // identity for a zero axis
// Turns +z to forward with +y as close to up as possible. Identity for a zero forward;
// when forward is parallel to up, the shortest turn from +z to forward.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));
Quat FromToRotation(Vec3 from, Vec3 to);  // shortest turn; identity if either is zero
Quat RotateTowards(Quat from, Quat to, float maxDegreesDelta);  // never passes to
float Angle(Quat a, Quat b);                                    // degrees in [0, 180]
Quat Slerp(Quat a, Quat b, float t);                            // shortest way, t clamped to [0, 1]
Quat SlerpUnclamped(Quat a, Quat b, float t);
Quat Lerp(Quat a, Quat b, float t);  // normalised, shortest way, t clamped
Quat Inverse(Quat q);
Vec3 Rotate(Quat q, Vec3 v);

// ---- matrices ----
Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);
Vec3 MultiplyPoint(const Mat4& m, Vec3 point);    // with the projective divide
Vec3 MultiplyVector(const Mat4& m, Vec3 vector);  // ignores translation
Mat4 Inverse(const Mat4& m);

// ---- colours ----
Color Lerp(Color a, Color b, float t);  // t clamped to [0, 1]
// Hue, saturation and value each in [0, 1]; grey has hue 0.
void RGBToHSV(Color rgb, float& h, float& s, float& v);
// Hue wraps around, saturation and value are clamped to [0, 1]; alpha is 1.
Color HSVToRGB(float h, float s, float v);
Color32 ToColor32(Color c);  // clamped and rounded
Color FromColor32(Color32 c);
// "#RRGGBB" or "#RRGGBBAA", hex digits of either case; nullopt for anything else.
std::optional<Color> ColorFromHex(std::string_view hex);

// ---- ray tests ----
// enter is the ray parameter of the first point inside the solid (0 when the origin is
// already inside); false and enter untouched on a miss or when the solid is behind.
bool IntersectRaySphere(const Ray& ray, Vec3 center, float radius, float& enter);
bool IntersectRayBounds(const Ray& ray, const Bounds& bounds, float& enter);

}  // namespace Mathf
}  // namespace Engine
