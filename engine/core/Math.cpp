/*
 * Implements scalar, vector, quaternion, matrix, colour and ray helpers, plus the plane type. The
 * functions keep no state between calls; the damping functions carry motion in a velocity
 * reference that the caller passes back on the next step. A few helpers set the edge rules for the
 * others: Normalized turns vectors too short to have a direction into zero, Clamp01 bounds
 * interpolation weights, and Repeat wraps angles and hues. Many degenerate inputs get a fixed
 * fallback such as zero or the identity.
 */
#include "engine/core/Math.h"

#include <climits>
#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

namespace {

constexpr float kNormalizeMin = 1e-5f;  // shorter vectors have no usable direction
const Vec3 kUp{0, 1, 0};
const Vec3 kRight{1, 0, 0};
const Vec3 kForward{0, 0, 1};

// Casting NaN or an out-of-range float to int is undefined, so NaN becomes 0 and large values stop
// at the int limits. The upper test uses 2^31 because INT_MAX has no exact float.
int SaturateToInt(float f) {
  if (std::isnan(f)) return 0;
  if (f >= 2147483648.0f) return INT_MAX;
  if (f <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(f);
}

// Some unit vector perpendicular to the unit vector v; the one nearest +y when there
// is a choice, so half turns about it read as yaw wherever possible.
Vec3 AnyPerpendicular(Vec3 v) {
  // Takes +y and removes its part along v. If v is nearly vertical almost nothing remains, so +x
  // is used: v = (0, 1, 0) gives (1, 0, 0).
  Vec3 axis = kUp - v * v.y;
  if (glm::length(axis) < 1e-3f) axis = kRight - v * v.x;
  return glm::normalize(axis);
}

// Brings degrees into [0, 360): -90 becomes 270 and 720 becomes 0. fmod keeps the sign of its
// input, hence the correction for negative results.
float WrapDegrees360(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360.0;
  float f = static_cast<float>(d);
  if (f >= 360.0f) f = 0.0f;  // rounding up to the float just below 360 can land on 360
  return f + 0.0f;            // no -0
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// ---- Plane ----

Plane::Plane(Vec3 inNormal, float d) : normal(Mathf::Normalized(inNormal)), distance(d) {}

// The distance is the negated offset of the point along the unit normal: normal (0, 2, 0) through
// (0, 3, 0) gives -3. It reads the normal member, which must therefore be initialised first.
Plane::Plane(Vec3 inNormal, Vec3 inPoint)
    : normal(Mathf::Normalized(inNormal)), distance(-glm::dot(normal, inPoint)) {}

// The normal follows cross(b - a, c - a), so swapping two corners flips the plane's sides. Corners
// whose cross product is too short for Normalized give a zero normal.
Plane::Plane(Vec3 a, Vec3 b, Vec3 c)
    : normal(Mathf::Normalized(glm::cross(b - a, c - a))), distance(-glm::dot(normal, a)) {}

// Finds the ray parameter at which the signed distance reaches zero. From (0, 5, 0) along (0, -1,
// 0) to the plane y = 0 facing up, along is -1 and enter is 5. A plane behind the origin returns
// false but leaves the negative parameter in enter, while a nearly parallel ray leaves 0.
bool Plane::Raycast(const Ray& ray, float& enter) const {
  const float along = glm::dot(ray.direction, normal);
  if (std::abs(along) < 1e-7f) {
    enter = 0;
    return false;
  }
  enter = -GetDistanceToPoint(ray.origin) / along;
  return enter >= 0;
}

// A point exactly on the plane counts as the negative side.
bool Plane::GetSide(Vec3 point) const { return GetDistanceToPoint(point) > 0; }

float Plane::GetDistanceToPoint(Vec3 point) const { return glm::dot(normal, point) + distance; }

Vec3 Plane::ClosestPointOnPlane(Vec3 point) const {
  return point - normal * GetDistanceToPoint(point);
}

namespace Mathf {

// ---- scalars ----

float Clamp(float value, float min, float max) {
  return value < min ? min : (value > max ? max : value);
}

int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }

// The comparisons are ordered so that NaN fails the first one and comes out as 0.
float Clamp01(float value) { return value > 0 ? (value < 1 ? value : 1.0f) : 0.0f; }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

// Undoes Lerp and holds the result in 0-1: 15 between 10 and 20 gives 0.5. Reversed ends work too,
// and equal ends return 0 instead of dividing by zero.
float InverseLerp(float a, float b, float value) {
  if (a == b) return 0;
  return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
  // Returning the target itself makes repeated calls end exactly on it, with no jitter around it.
  if (std::abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  // The cubic 3t^2 - 2t^3 has zero slope at both ends; t = 0.25 becomes 0.0625 * 2.5 = 0.15625.
  t = t * t * (3.0f - 2.0f * t);
  return to * t + from * (1.0f - t);
}

// Critically damped spring, integrated with a rational approximation of exp(-x) that
// stays stable for large steps.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  // The negated test also catches NaN. Without a positive step, position and velocity stay as they
  // were.
  if (!(deltaTime > 0)) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float goal = target;
  const float maxChange = maxSpeed * smoothTime;
  // Limiting the lag limits the speed: maxSpeed 10 and smoothTime 0.5 allow a lag of 5. The
  // working target moves to match, while goal keeps the real one for the overshoot test.
  const float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // One comparison serves both directions: moving up, both sides are true beyond the goal; moving
  // down, both are false at or below it.
  if ((goal - current > 0) == (output > goal)) {  // went past the goal: stop on it
    output = goal;
    velocity = 0;
  }
  return output;
}

// Floor, unlike truncation, wraps negative input upwards: Repeat(-90, 360) = -90 + 360 = 270.
// Rounding can push r just outside the range, and folding it to 0 keeps finite results in [0,
// length).
float Repeat(float t, float length) {
  if (!(length > 0)) return 0;
  float r = t - std::floor(t / length) * length;
  if (r < 0 || r >= length) r = 0;
  return r;
}

// Folds a wrap of twice the length into a triangle wave: t = 7 with length 5 gives 5 - |7 - 5| =
// 3.
float PingPong(float t, float length) {
  if (!(length > 0)) return 0;
  t = Repeat(t, length * 2.0f);
  return length - std::abs(t - length);
}

// Gives the shortest signed turn, in (-180, 180]. From 350 to 10 the difference -340 wraps to 20;
// from 10 to 350, 340 becomes -20.
float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

// Steps the short way round and may leave 0-360: 350 towards 20 by 15 gives 365. Once within reach
// it returns the target as passed in.
float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

bool Approximately(float a, float b) {
  // Equal infinities must be accepted here, since their difference below would be NaN.
  if (a == b) return true;
  // The tolerance is fixed for magnitudes up to 1 and grows with the larger value beyond that.
  const float scale = std::max(1.0f, std::max(std::abs(a), std::abs(b)));
  return std::abs(a - b) <= Epsilon * scale;
}

float Sign(float f) { return f >= 0 ? 1.0f : -1.0f; }

float Round(float f) {
  if (!std::isfinite(f)) return f;
  const float below = std::floor(f);
  const float fraction = f - below;  // exact for floats
  if (fraction > 0.5f) return below + 1.0f;
  if (fraction < 0.5f) return below;
  // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. For -2.5, below is -3, fmod gives
  // -1, and the result is -2.
  return std::fmod(below, 2.0f) == 0 ? below : below + 1.0f;
}

int FloorToInt(float f) { return SaturateToInt(std::floor(f)); }

int CeilToInt(float f) { return SaturateToInt(std::ceil(f)); }

int RoundToInt(float f) { return SaturateToInt(Round(f)); }

// ---- vectors ----

Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * Clamp01(t); }
Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

template <typename V>
static V MoveTowardsImpl(V current, V target, float maxDistanceDelta) {
  const V diff = target - current;
  const float sqr = glm::dot(diff, diff);
  // Zero distance is tested separately because a negative maximum, which moves the point away from
  // the target, skips the second test and would then divide by zero.
  if (sqr == 0 || (maxDistanceDelta >= 0 && sqr <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + diff / std::sqrt(sqr) * maxDistanceDelta;
}

Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDistanceDelta) {
  return MoveTowardsImpl(current, target, maxDistanceDelta);
}
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
  return MoveTowardsImpl(current, target, maxDistanceDelta);
}

template <typename V>
static V ClampMagnitudeImpl(V v, float maxLength) {
  const float sqr = glm::dot(v, v);
  if (sqr <= maxLength * maxLength) return v;
  if (maxLength <= 0) return V(0);
  return v / std::sqrt(sqr) * maxLength;
}

Vec2 ClampMagnitude(Vec2 v, float maxLength) { return ClampMagnitudeImpl(v, maxLength); }
Vec3 ClampMagnitude(Vec3 v, float maxLength) { return ClampMagnitudeImpl(v, maxLength); }

float Distance(Vec2 a, Vec2 b) { return glm::length(b - a); }
float Distance(Vec3 a, Vec3 b) { return glm::length(b - a); }
float SqrMagnitude(Vec2 v) { return glm::dot(v, v); }
float SqrMagnitude(Vec3 v) { return glm::dot(v, v); }
float Magnitude(Vec2 v) { return glm::length(v); }
float Magnitude(Vec3 v) { return glm::length(v); }

Vec2 Normalized(Vec2 v) {
  const float len = glm::length(v);
  return len > kNormalizeMin ? v / len : Vec2(0);
}

// Vectors no longer than 1e-5 become exactly zero, which LookRotation and FromToRotation test for
// to detect a missing direction.
Vec3 Normalized(Vec3 v) {
  const float len = glm::length(v);
  return len > kNormalizeMin ? v / len : Vec3(0);
}

float Dot(Vec2 a, Vec2 b) { return glm::dot(a, b); }
float Dot(Vec3 a, Vec3 b) { return glm::dot(a, b); }
Vec3 Cross(Vec3 a, Vec3 b) { return glm::cross(a, b); }

// Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2, 0,
// 0) gives 2 * 6 / 4 = 3 along x. For a near-zero onNormal the result is zero, so ProjectOnPlane
// returns its input unchanged.
Vec3 Project(Vec3 v, Vec3 onNormal) {
  const float sqr = glm::dot(onNormal, onNormal);
  if (sqr < 1e-12f) return Vec3(0);
  return onNormal * (glm::dot(v, onNormal) / sqr);
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal) { return v - Project(v, planeNormal); }

// Relies on a unit normal, as nothing here rescales it: (1, -1) off (0, 1) gives (1, 1).
Vec2 Reflect(Vec2 direction, Vec2 unitNormal) {
  return direction - 2.0f * glm::dot(unitNormal, direction) * unitNormal;
}
Vec3 Reflect(Vec3 direction, Vec3 unitNormal) {
  return direction - 2.0f * glm::dot(unitNormal, direction) * unitNormal;
}

// atan2 of the sine and cosine parts keeps small and near-180 angles precise where
// acos of a dot product would lose them (or return NaN just past 1).
float Angle(Vec2 from, Vec2 to) {
  if (SqrMagnitude(from) * SqrMagnitude(to) < 1e-30f) return 0;
  const float cross = from.x * to.y - from.y * to.x;
  return std::atan2(std::abs(cross), glm::dot(from, to)) * Rad2Deg;
}

float Angle(Vec3 from, Vec3 to) {
  if (SqrMagnitude(from) * SqrMagnitude(to) < 1e-30f) return 0;
  return std::atan2(glm::length(glm::cross(from, to)), glm::dot(from, to)) * Rad2Deg;
}

// Positive when the turn is right-handed about the axis: +x to +y about +z is +90. A zero cross
// product takes the plus sign, so an exact half turn gives +180.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  return Angle(from, to) * Sign(glm::dot(axis, glm::cross(from, to)));
}

float SignedAngle(Vec2 from, Vec2 to) {
  return Angle(from, to) * Sign(from.x * to.y - from.y * to.x);
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed,
                float deltaTime) {
  if (!(deltaTime > 0)) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const Vec3 goal = target;
  // Clamps the length of the lag as a whole, not each component, so the speed limit does not bend
  // the path.
  const Vec3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
  target = current - change;
  const Vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  Vec3 output = target + (change + temp) * decay;
  // The dot product is positive when the output lies beyond the goal as seen from the starting
  // point.
  if (glm::dot(goal - current, output - goal) > 0) {  // went past the goal: stop on it
    output = goal;
    velocity = Vec3(0);
  }
  return output;
}

Vec2 Scale(Vec2 a, Vec2 b) { return a * b; }
Vec3 Scale(Vec3 a, Vec3 b) { return a * b; }
Vec2 Min(Vec2 a, Vec2 b) { return glm::min(a, b); }
Vec3 Min(Vec3 a, Vec3 b) { return glm::min(a, b); }
Vec2 Max(Vec2 a, Vec2 b) { return glm::max(a, b); }
Vec3 Max(Vec3 a, Vec3 b) { return glm::max(a, b); }

Vec3 Slerp(Vec3 a, Vec3 b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

// Turns the direction and blends the length separately: halfway from (2, 0, 0) to (0, 4, 0) has
// length 3 at 45 degrees. A vector too short to have a direction falls back to a straight blend.
Vec3 SlerpUnclamped(Vec3 a, Vec3 b, float t) {
  const float lenA = glm::length(a), lenB = glm::length(b);
  if (lenA < kNormalizeMin || lenB < kNormalizeMin) return LerpUnclamped(a, b, t);
  const Vec3 dirA = a / lenA, dirB = b / lenB;
  const Vec3 cross = glm::cross(dirA, dirB);
  const float sine = glm::length(cross);
  const float cosine = glm::dot(dirA, dirB);
  const float length = lenA + (lenB - lenA) * t;
  if (sine < 1e-6f && cosine > 0) return dirA * length;
  // Opposite directions have no cross product to serve as axis, so a perpendicular is chosen for
  // the half turn.
  const Vec3 axis = sine < 1e-6f ? AnyPerpendicular(dirA) : cross / sine;
  const float angle = std::atan2(sine, cosine);
  return glm::angleAxis(angle * t, axis) * dirA * length;
}

// Projects p onto the line and clamps the parameter to the ends: p = (3, 5) on (0, 0)-(2, 0) gives
// 6 / 4, clamped to 1, so the answer is b.
Vec2 ClosestPointOnSegment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float sqr = glm::dot(ab, ab);
  if (sqr == 0) return a;
  return a + ab * Clamp01(glm::dot(p - a, ab) / sqr);
}

Vec3 ClosestPointOnSegment(Vec3 p, Vec3 a, Vec3 b) {
  const Vec3 ab = b - a;
  const float sqr = glm::dot(ab, ab);
  if (sqr == 0) return a;
  return a + ab * Clamp01(glm::dot(p - a, ab) / sqr);
}

// Minimises |a(s) - b(t)| over s, t in [0, 1]: solve for the pair of the infinite
// lines, clamp one parameter, recompute the other, clamp again.
SegmentClosestPoints ClosestPointsBetweenSegments(Vec3 a0, Vec3 a1, Vec3 b0, Vec3 b1) {
  const Vec3 da = a1 - a0, db = b1 - b0, r = a0 - b0;
  const float lenA = glm::dot(da, da), lenB = glm::dot(db, db);
  const float f = glm::dot(db, r);
  constexpr float kDegenerate = 1e-12f;
  float s = 0, t = 0;
  if (lenA <= kDegenerate && lenB <= kDegenerate) {
    // two points
  } else if (lenA <= kDegenerate) {
    // Segment a is a point here, so t is simply the projection of a0 onto b.
    t = Clamp01(f / lenB);
  } else {
    const float c = glm::dot(da, r);
    if (lenB <= kDegenerate) {
      s = Clamp01(-c / lenA);
    } else {
      const float b = glm::dot(da, db);
      const float denom = lenA * lenB - b * b;
      // Parallel segments have a whole range of closest pairs; start from a0.
      s = denom > 1e-7f * lenA * lenB ? Clamp01((b * f - c * lenB) / denom) : 0.0f;
      // If the best t for this s lies off segment b, it is pinned to that end and s is solved
      // again, since the old s belonged to another point. For (0,0,0)-(2,0,0) and (3,1,0)-(5,1,0),
      // s starts at 0 and t is -6 / 4; t becomes 0, s becomes 6 / 4 clamped to 1, and the pair is
      // (2,0,0) and (3,1,0).
      t = (b * s + f) / lenB;
      if (t < 0) {
        t = 0;
        s = Clamp01(-c / lenA);
      } else if (t > 1) {
        t = 1;
        s = Clamp01((b - c) / lenA);
      }
    }
  }
  return {a0 + da * s, b0 + db * t};
}

// Divides the parallelogram's area by its base to get the height: p = (5, 3, 0) against (0, 0,
// 0)-(2, 0, 0) gives 6 / 2 = 3. The line runs on past both points.
float DistancePointToLine(Vec3 p, Vec3 a, Vec3 b) {
  const Vec3 ab = b - a;
  const float sqr = glm::dot(ab, ab);
  if (sqr == 0) return glm::length(p - a);
  return glm::length(glm::cross(p - a, ab)) / std::sqrt(sqr);
}

// ---- quaternions ----

Quat Identity() { return Quat(1, 0, 0, 0); }

Quat Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

Quat Euler(float x, float y, float z) {
  // The rightmost factor acts first: roll about z, then pitch about x, then yaw about y. ToEuler
  // undoes this same order, so the two must change together.
  return glm::angleAxis(y * Deg2Rad, kUp) * glm::angleAxis(x * Deg2Rad, kRight) *
         glm::angleAxis(z * Deg2Rad, kForward);
}

// With R = Ry(y) Rx(x) Rz(z): R12 = -sin x, (R02, R22) = cos x (sin y, cos y),
// (R10, R11) = cos x (sin z, cos z). Worked in double so the split between yaw and
// roll stays exact close to the poles.
Vec3 ToEuler(Quat q) {
  double w = q.w, x = q.x, y = q.y, z = q.z;
  const double norm = std::sqrt(w * w + x * x + y * y + z * z);
  if (norm == 0) return Vec3(0);
  w /= norm, x /= norm, y /= norm, z /= norm;
  const double r00 = 1 - 2 * (y * y + z * z);
  const double r02 = 2 * (x * z + w * y);
  const double r10 = 2 * (x * y + w * z);
  const double r11 = 1 - 2 * (x * x + z * z);
  const double r12 = 2 * (y * z - w * x);
  const double r20 = 2 * (x * z - w * y);
  const double r22 = 1 - 2 * (x * x + y * y);
  const double cosPitch = std::sqrt(r10 * r10 + r11 * r11);
  // cosPitch is never negative, which keeps pitch within -90 to 90 before wrapping; -30 is
  // returned as 330.
  const double pitch = std::atan2(-r12, cosPitch);
  double yaw, roll;
  if (cosPitch > 1e-8) {
    yaw = std::atan2(r02, r22);
    roll = std::atan2(r10, r11);
  } else {
    // Looking straight up or down, yaw and roll turn about the same axis: put it all
    // in the yaw. With z = 0, R00 = cos y and R20 = -sin y.
    yaw = std::atan2(-r20, r00);
    roll = 0;
  }
  constexpr double kToDeg = 180.0 / 3.14159265358979323846;
  return {WrapDegrees360(pitch * kToDeg), WrapDegrees360(yaw * kToDeg),
          WrapDegrees360(roll * kToDeg)};
}

Quat AngleAxis(float degrees, Vec3 axis) {
  const float len = glm::length(axis);
  // A zero or NaN axis length gives no axis to turn about. Other lengths are divided out below.
  if (!(len > 0)) return Identity();
  return glm::angleAxis(degrees * Deg2Rad, axis / len);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  const Vec3 f = Normalized(forward);
  if (f == Vec3(0)) return Identity();
  // With up +y and forward +z this cross product is +x, matching the column order used below. It
  // vanishes when up is zero or parallel to forward; the shortest turn from +z is then used and up
  // is ignored.
  Vec3 right = glm::cross(Normalized(up), f);
  const float rightLen = glm::length(right);
  if (rightLen < 1e-6f) return FromToRotation(kForward, f);
  right /= rightLen;
  // The given up is only a hint; rebuilding it from the other two axes makes the matrix a pure
  // rotation.
  const Vec3 trueUp = glm::cross(f, right);
  return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
  const Vec3 a = Normalized(from), b = Normalized(to);
  if (a == Vec3(0) || b == Vec3(0)) return Identity();
  const float d = glm::dot(a, b);
  // At a half turn both 1 + d and the cross product vanish, leaving nothing to normalise below, so
  // the axis is chosen explicitly.
  if (d < -1.0f + 1e-6f) return glm::angleAxis(PI, AnyPerpendicular(a));
  // Half-way quaternion: (1 + cos, sin * axis) normalised is the half angle.
  const Vec3 c = glm::cross(a, b);
  return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

Quat RotateTowards(Quat from, Quat to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle == 0) return to;
  // With 90 degrees to go and a limit of 30, t is a third. The cap at 1 prevents overshoot, and a
  // negative limit turns away from the target.
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

float Angle(Quat a, Quat b) {
  // The relative rotation holds the sine of half the angle in its vector part and the cosine in w.
  // Taking |w| treats q and -q as equal, so the result lies in 0-180.
  const Quat r = glm::conjugate(a) * b;
  const float sine = glm::length(Vec3(r.x, r.y, r.z));
  return 2.0f * std::atan2(sine, std::abs(r.w)) * Rad2Deg;
}

Quat Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quat SlerpUnclamped(Quat a, Quat b, float t) {
  if (glm::dot(a, b) < 0) b = -b;  // q and -q are the same rotation: take the short way
  const Quat r = glm::conjugate(a) * b;
  const float theta = std::atan2(glm::length(Vec3(r.x, r.y, r.z)), r.w);
  const float sinTheta = std::sin(theta);
  Quat result;
  // After the sign flip theta is at most 90 degrees, so a tiny sine means nearly equal rotations.
  // A straight blend is accurate there and avoids dividing by that sine.
  if (sinTheta < 1e-5f) {
    result = Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                  a.z + (b.z - a.z) * t);
  } else {
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    result =
        Quat(wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z);
  }
  const float len = glm::length(result);
  return len > 0 ? result / len : Identity();
}

Quat Lerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  // Takes the short way as Slerp does, but blends the components directly, so the turning speed is
  // not constant over t.
  if (glm::dot(a, b) < 0) b = -b;
  const Quat result(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                    a.z + (b.z - a.z) * t);
  const float len = glm::length(result);
  return len > 0 ? result / len : Identity();
}

Quat Inverse(Quat q) { return glm::inverse(q); }

Vec3 Rotate(Quat q, Vec3 v) { return q * v; }

// ---- matrices ----

Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale) {
  // Applied right to left: scale, rotate, move. With scale 2, no rotation and position (5, 0, 0),
  // the point (1, 0, 0) lands on (7, 0, 0).
  return glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation) *
         glm::scale(Mat4(1.0f), scale);
}

Vec3 MultiplyPoint(const Mat4& m, Vec3 point) {
  const Vec4 p = m * Vec4(point, 1.0f);
  // Affine matrices leave w at 1, so the division matters for projections. A w of 0 has no finite
  // point, and the coordinates are returned undivided.
  if (p.w == 0 || p.w == 1) return Vec3(p);
  return Vec3(p) / p.w;
}

// The upper 3x3 part leaves out translation but keeps rotation and scale.
Vec3 MultiplyVector(const Mat4& m, Vec3 vector) { return glm::mat3(m) * vector; }

Mat4 Inverse(const Mat4& m) { return glm::inverse(m); }

// ---- colours ----

Color Lerp(Color a, Color b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

void RGBToHSV(Color rgb, float& h, float& s, float& v) {
  const float max = std::max(rgb.r, std::max(rgb.g, rgb.b));
  const float min = std::min(rgb.r, std::min(rgb.g, rgb.b));
  const float delta = max - min;
  v = max;
  s = max > 0 ? delta / max : 0.0f;
  // Greys have no hue; returning 0 also avoids dividing by a zero delta.
  if (!(delta > 0)) {
    h = 0;
    return;
  }
  float sector;
  if (max == rgb.r) {
    sector = (rgb.g - rgb.b) / delta;
  } else if (max == rgb.g) {
    sector = (rgb.b - rgb.r) / delta + 2.0f;
  } else {
    sector = (rgb.r - rgb.g) / delta + 4.0f;
  }
  // Near red the sector can be negative: (1, 0, 0.5) gives -0.5 / 6 = -0.083, which wraps to
  // 0.917.
  h = Repeat(sector / 6.0f, 1.0f);
}

Color HSVToRGB(float h, float s, float v) {
  h = Repeat(h, 1.0f);
  s = Clamp01(s);
  v = Clamp01(v);
  const float scaled = h * 6.0f;
  // The whole part picks one of six hue sectors and f is the position inside it. h = 0.25 gives
  // 1.5, so sector 1 with f = 0.5, and full s and v yield (0.5, 1, 0).
  const int sector = std::min(5, static_cast<int>(scaled));
  const float f = scaled - static_cast<float>(sector);
  const float p = v * (1.0f - s);
  const float q = v * (1.0f - s * f);
  const float t = v * (1.0f - s * (1.0f - f));
  switch (sector) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

Color32 ToColor32(Color c) {
  const auto channel = [](float x) {
    // Adding 0.5 turns the truncating cast into rounding: 0.5 becomes 127.5 + 0.5 = 128.
    return static_cast<std::uint8_t>(Clamp01(x) * 255.0f + 0.5f);
  };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

Color FromColor32(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

std::optional<Color> ColorFromHex(std::string_view hex) {
  // Six or eight hex digits must follow the '#'. With six, alpha keeps its default of 1: "#FF8000"
  // gives (1, 128/255, 0, 1).
  if ((hex.size() != 7 && hex.size() != 9) || hex[0] != '#') return std::nullopt;
  float channels[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i * 2 + 1 < hex.size(); ++i) {
    const int hi = HexDigit(hex[1 + i * 2]), lo = HexDigit(hex[2 + i * 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color(channels[0], channels[1], channels[2], channels[3]);
}

// ---- ray tests ----

bool IntersectRaySphere(const Ray& ray, Vec3 center, float radius, float& enter) {
  if (!(radius >= 0)) return false;
  const Vec3 toOrigin = ray.origin - center;
  const float c = glm::dot(toOrigin, toOrigin) - radius * radius;
  // An origin inside or on the sphere is a hit at 0, whichever way the ray points.
  if (c <= 0) {
    enter = 0;
    return true;
  }
  const float a = glm::dot(ray.direction, ray.direction);
  if (a == 0) return false;
  const float b = glm::dot(toOrigin, ray.direction);
  if (b >= 0) return false;  // outside and pointing away
  // This is the quadratic with its factors of 2 cancelled, and the minus root below is the nearer
  // hit. From (0, 0, -5) along +z at a unit sphere on the origin, b = -5, c = 24, the discriminant
  // is 1 and enter is 4.
  const float discriminant = b * b - a * c;
  if (discriminant < 0) return false;
  enter = (-b - std::sqrt(discriminant)) / a;
  return true;
}

// Slabs: the ray is inside the box where it is inside all three pairs of planes.
bool IntersectRayBounds(const Ray& ray, const Bounds& bounds, float& enter) {
  const Vec3 mn = bounds.min(), mx = bounds.max();
  // Starting near at 0 rejects boxes behind the origin and gives 0 when the origin is inside.
  float near = 0, far = Infinity;
  for (int axis = 0; axis < 3; ++axis) {
    const float o = ray.origin[axis], d = ray.direction[axis];
    // A ray parallel to this pair of planes stays between them or outside them for its whole
    // length, and dividing by zero could produce NaN.
    if (d == 0) {
      if (o < mn[axis] || o > mx[axis]) return false;
      continue;
    }
    float t0 = (mn[axis] - o) / d, t1 = (mx[axis] - o) / d;
    // A negative direction meets the far plane first, so the two crossings are put in order.
    if (t0 > t1) std::swap(t0, t1);
    near = std::max(near, t0);
    far = std::min(far, t1);
    if (near > far) return false;
  }
  enter = near;
  return true;
}

}  // namespace Mathf
}  // namespace Engine
