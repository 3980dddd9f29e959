// Meshes: primitives face outwards, mesh files load or fail with a reason,
// rigid skinning follows the bones and blend shapes move vertices.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/runtime/Runtime.h"

namespace {
using namespace Engine;

// Checks mesh data from three sides: built-in primitives, meshes read from JSON, and vertices
// moved by bones and blend shapes. This test walks every triangle of each primitive and compares
// the side its winding faces with its vertex normals. The file tests feed text to Mesh::FromJson
// and expect a mesh, or null with a reason. The skinning tests share a small two-bone rig, pose it
// and read the result of Skin.
TEST(Mesh, PrimitivesAreClosedAndWoundTowardsTheirNormals) {
  for (PrimitiveType t : {PrimitiveType::Cube, PrimitiveType::Plane, PrimitiveType::Quad,
                          PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder}) {
    auto m = Mesh::Primitive(t);
    std::string error;
    // Comes first because the loop below uses the indices unchecked; a bad one would read outside
    // the vertex list.
    ASSERT_TRUE(m->Validate(error)) << m->name << ": " << error;
    ASSERT_FALSE(m->triangles.empty()) << m->name;
    for (std::size_t i = 0; i < m->triangles.size(); i += 3) {
      const int a = m->triangles[i], b = m->triangles[i + 1], c = m->triangles[i + 2];
      const Vec3 cr = glm::cross(m->vertices[b] - m->vertices[a], m->vertices[c] - m->vertices[a]);
      // The cross product points to the side the winding faces and must agree with the summed
      // normals. Zero is allowed, so a triangle without area passes.
      EXPECT_GE(glm::dot(cr, m->normals[a] + m->normals[b] + m->normals[c]), 0)
          << m->name << " triangle " << i / 3;
    }
  }
  EXPECT_EQ(Mesh::Primitive(PrimitiveType::Plane)->bounds().size(), Vec3(10, 0, 10));
  EXPECT_EQ(Mesh::Primitive(PrimitiveType::Cube)->bounds().size(), Vec3(1));
  EXPECT_NEAR(Mesh::Primitive(PrimitiveType::Capsule)->bounds().size().y, 2, 1e-5f);
  EXPECT_NEAR(Mesh::Primitive(PrimitiveType::Cylinder)->bounds().size().y, 2, 1e-5f);
}

// One refused mesh file, where reason is only a fragment of the expected message, so the rest of
// its wording may change.
struct BadMesh {
  const char* name;
  const char* json;
  const char* reason;
};

class MeshFile : public ::testing::TestWithParam<BadMesh> {};

TEST_P(MeshFile, BadFilesAreRefusedWithAReason) {
  std::string error;
  EXPECT_EQ(Mesh::FromJson(GetParam().json, "m.json", error), nullptr);
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Each case breaks one rule. With three vertices the valid indices are 0 to 2, so 3 is refused;
// one uv for three vertices and two deltas for one vertex fail because such lists must match the
// vertex count.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshFile,
    ::testing::Values(
        BadMesh{"NotJson", "{", "not a JSON object"},
        BadMesh{"NoVertices", R"({"triangles": [0, 1, 2]})", "'vertices'"},
        BadMesh{"IndexOutOfRange",
                R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1, 3]})",
                "out of range"},
        BadMesh{"PartialTriangle", R"({"vertices": [[0,0,0],[1,0,0]], "triangles": [0, 1]})",
                "multiple of 3"},
        BadMesh{"ShortUv", R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "uv": [[0,0]]})", "uv has 1"},
        BadMesh{"ShapeSize",
                R"({"vertices": [[0,0,0]], "blendShapes": [{"deltaVertices": [[0,0,0],[1,1,1]]}]})",
                "blend shape"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mesh, FileWithoutNormalsGetsThemFromItsWinding) {
  std::string error;
  auto m = Mesh::FromJson(R"({"vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0, 1, 2]})",
                          "m.json", error);
  ASSERT_NE(m, nullptr) << error;
  // The edges from the first vertex are (0, 1, 0) and (1, 0, 0), and their cross product is (0, 0,
  // -1).
  EXPECT_NEAR(m->normals[0].z, -1, 1e-6f);
}

// A three-vertex strip on two bones: vertex 0 lies on the root, vertex 1 exactly on the second
// bone's pivot, and vertex 2 one unit above it. The root stays at the origin, so positions in its
// space and in the world are the same numbers.
class SkinningTest : public ::testing::Test {
 protected:
  SkinningTest() {
    root_ = SceneObject::Create("Rig");
    bone_ = SceneObject::Create("Bone");
    bone_->transform()->SetParent(root_->transform());
    bone_->transform()->SetLocalPosition({0, 1, 0});
    mesh_ = std::make_shared<Mesh>();
    mesh_->vertices = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
    mesh_->normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    mesh_->triangles = {0, 1, 2};
    mesh_->boneIndex = {0, 1, 1};
    // Moves only the top vertex, by one unit up at full weight.
    mesh_->blendShapes.push_back({"Up", {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}}, {}});
    smr_ = root_->AddComponent<SkinnedMeshRenderer>();
    smr_->sharedMesh = mesh_;
    smr_->bones = {root_->transform(), bone_->transform()};
  }
  Runtime rt_;
  // Plain pointers into the scene, which the fixture does not delete; they are of use only while
  // rt_ lives.
  SceneObject *root_, *bone_;
  std::shared_ptr<Mesh> mesh_;
  SkinnedMeshRenderer* smr_;
};

TEST_F(SkinningTest, VerticesFollowTheirBoneFromTheRestPose) {
  std::vector<Vec3> p, n;
  smr_->Skin(p, n);  // the rig as built is the rest pose
  EXPECT_EQ(p[2], Vec3(0, 2, 0));
  bone_->transform()->SetLocalEulerAngles({0, 0, 90});  // a left-hand turn about z takes +y to -x
  smr_->Skin(p, n);
  EXPECT_NEAR(glm::length(p[0] - Vec3(0, 0, 0)), 0, 1e-5f) << "vertex on the root stays";
  EXPECT_NEAR(glm::length(p[1] - Vec3(0, 1, 0)), 0, 1e-5f) << "vertex at the pivot stays";
  // Together with the next check, this says the vertex kept its distance of 1 from the pivot and
  // now lies sideways of it. The absolute value leaves open to which side.
  EXPECT_NEAR(glm::distance(p[2], Vec3(0, 1, 0)), 1, 1e-5f);
  EXPECT_GT(std::abs(p[2].x), 0.99f);
}

TEST_F(SkinningTest, BlendShapeWeightsAreInPercentAndOutOfRangeIsLogged) {
  smr_->SetBlendShapeWeight(0, 50);
  EXPECT_EQ(smr_->GetBlendShapeWeight(0), 50);
  std::vector<Vec3> p, n;
  smr_->Skin(p, n);
  // The rest height is 2 and half of the one-unit delta is added, which gives 2.5.
  EXPECT_NEAR(p[2].y, 2.5f, 1e-5f);
  LogCapture cap;
  // The mesh has a single shape, so index 3 does not exist: the call logs an error and stores
  // nothing, and reading it gives 0.
  smr_->SetBlendShapeWeight(3, 10);
  EXPECT_TRUE(cap.Contains(LogType::Error, "out of range"));
  EXPECT_EQ(smr_->GetBlendShapeWeight(3), 0);
}

TEST_F(SkinningTest, RebindingToAnotherRigFollowsTheNewBones) {
  std::vector<Vec3> p, n;
  smr_->Skin(p, n);
  auto* other = SceneObject::Create("OtherBone");
  other->transform()->SetPosition({5, 1, 0});
  auto* otherRoot = SceneObject::Create("OtherRoot");
  otherRoot->transform()->SetPosition({5, 0, 0});
  smr_->SetBones({otherRoot->transform(), other->transform()});
  smr_->Skin(p, n);
  // The top vertex rests one unit above its old bone, so above the new bone at (5, 1, 0) it lands
  // at (5, 2, 0). If rebinding took a new rest pose from the new bones, the vertex would stay at x
  // = 0.
  EXPECT_NEAR(glm::distance(p[2], Vec3(5, 2, 0)), 0, 1e-5f);
}

}  // namespace
