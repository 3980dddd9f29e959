// Offscreen rendering end to end: a red plane under a camera and a 2D quad
// over it, read back as pixels; and the app's --screenshot option.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/TempDataDir.h"

namespace {
using namespace Engine;

// Stands in for a UI label: queues a white quad from the immediate-mode pass.
class WhiteLabel : public Component {
 public:
  // Spans x 100 to 400 and y 800 to 880, so the frame test samples its middle at (250, 840).
  Rect rect{100, 800, 300, 80};
  void OnGUI() override { Draw2D::Quad(rect, Color::White()); }
};

// Gives each test its own rendering runtime with a 540 x 960 frame, drawn without a window, plus a
// shared scene and a pixel reader. Tests build objects, run frames, and then look at the last
// frame's pixels.
class OffscreenTest : public ::testing::Test {
 protected:
  // The context has to be open before the runtime is built with rendering on. Where none can be
  // opened the skip returns early, and the test body does not run, so bodies may use rt_ without a
  // null check.
  void SetUp() override {
    std::string why;
    if (!GraphicsDevice::OpenOffscreen(why)) GTEST_SKIP() << "no EGL context: " << why;
    RuntimeOptions o;
    o.render = true;
    o.width = 540;
    o.height = 960;
    rt_ = std::make_unique<Runtime>(o);
  }

  // The camera hangs 10 units above the origin and the light shines the same way down, so the
  // plane's lit upper side fills the middle of the frame. The dark blue background tells a missed
  // plane from a black one.
  static void BuildRedPlaneScene() {
    auto* cam = SceneObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 10, 0});
    cam->transform()->SetEulerAngles({90, 0, 0});  // looking straight down
    auto* c = cam->AddComponent<Camera>();
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = Color(0, 0, 0.2f, 1);
    auto* sun = SceneObject::Create("Sun");
    sun->transform()->SetEulerAngles({90, 0, 0});
    sun->AddComponent<Light>()->type = LightType::Directional;
    auto* plane = SceneObject::Create("Plane");
    plane->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(PrimitiveType::Plane);
    auto mat = Material::Create("Standard");
    mat->SetColor(Color(0.9f, 0.05f, 0.05f, 1));
    plane->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
  }

  // Rows lie one after another, so (250, 840) in a frame 540 wide is element 840 * 540 + 250 =
  // 453850. There is no bounds check; x and y must lie inside the frame.
  static Color32 Pixel(const std::vector<Color32>& px, int w, int x, int y) {
    return px[static_cast<std::size_t>(y) * w + x];
  }

  // Stays null when SetUp skips.
  std::unique_ptr<Runtime> rt_;
};

TEST_F(OffscreenTest, RedPlaneAndWhiteQuadShowInTheFrame) {
  BuildRedPlaneScene();
  SceneObject::Create("Label")->AddComponent<WhiteLabel>();
  rt_->Frames(3);

  int w = 0, h = 0;
  const auto& px = GraphicsDevice::LastFrame(w, h);
  ASSERT_EQ(w, 540);
  ASSERT_EQ(h, 960);
  ASSERT_EQ(px.size(), 540u * 960u);
  const Color32 centre = Pixel(px, w, w / 2, h / 2);
  // The limits are loose because lighting shifts the material's exact red; they only demand that
  // red clearly dominates.
  EXPECT_GT(centre.r, 150) << "centre is not red: " << int(centre.r) << "," << int(centre.g) << ","
                           << int(centre.b);
  EXPECT_LT(centre.g, 60);
  EXPECT_LT(centre.b, 60);
  const Color32 label = Pixel(px, w, 250, 840);
  EXPECT_GT(label.r, 240);
  EXPECT_GT(label.g, 240);
  EXPECT_GT(label.b, 240);
  // Outside the plane's 10x10 extent the clear colour shows.
  const Color32 corner = Pixel(px, w, 2, 2);
  EXPECT_LT(corner.r, 30);
  // The background's blue of 0.2 is about 51 of 255, which clears this limit while red stays near
  // 0.
  EXPECT_GT(corner.b, 30);
}

// A negative scale mirrors the model and flips its winding; it must stay
// visible and lit like its unmirrored twin, not culled or lit from behind.
TEST_F(OffscreenTest, MirroredModelIsLitLikeItsTwin) {
  BuildRedPlaneScene();
  rt_->Frames(3);
  int w = 0, h = 0;
  // Fetches the frame anew on each call and returns the pixel by value, so the colour kept in
  // plain is not touched by the frames drawn later.
  auto centre = [&] {
    const auto& px = GraphicsDevice::LastFrame(w, h);
    return Pixel(px, w, w / 2, h / 2);
  };
  const Color32 plain = centre();
  // Each scale negates an odd number of axes, so each one flips the winding: the product of the
  // factors is -1. Only the last negates y, which also turns the plane's upper side away from the
  // camera.
  for (const Vec3 scale : {Vec3(-1, 1, 1), Vec3(1, 1, -1), Vec3(-1, -1, -1)}) {
    SCOPED_TRACE(testing::Message() << scale.x << "," << scale.y << "," << scale.z);
    SceneObject::Find("Plane")->transform()->SetLocalScale(scale);
    rt_->Frame();
    const Color32 mirrored = centre();
    if (scale.y < 0) {
      // Upside down: the camera sees the plane's back, which is culled.
      EXPECT_LT(mirrored.r, 30);
    } else {
      // The mirrored plane is evenly coloured at its centre, so only a small rounding difference
      // is allowed; a normal pointing the wrong way would darken it far more.
      EXPECT_NEAR(mirrored.r, plain.r, 3);
    }
  }
}

// Cubes sharing one material, two of them in colours of their own: each
// shows its own colour unmixed with the material's, across the two calls
// that share one instance upload.
TEST_F(OffscreenTest, InstanceColoursShowOnCubesSharingAMaterial) {
  auto* cam = SceneObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform()->SetPosition({0, 10, 0});
  cam->transform()->SetEulerAngles({90, 0, 0});
  auto* c = cam->AddComponent<Camera>();
  c->clearFlags = CameraClearFlags::SolidColor;
  c->backgroundColor = Color::Black();
  // An unlit shader leaves the colours unchanged by light, which is why the pixels can be compared
  // to within 2 steps.
  auto mat = Material::Create("Unlit/Color");
  mat->SetColor(Color::Red());
  // The cube without a colour of its own stands between the two that have one, so a colour leaking
  // from one instance to its neighbour would show.
  const struct {
    float x;
    bool own;
    Color color;
  } cubes[] = {{-2, true, Color::Green()}, {0, false, Color::Red()}, {2, true, Color::Blue()}};
  for (const auto& k : cubes) {
    auto* o = SceneObject::Create("Cube");
    o->transform()->SetPosition({k.x, 0, 0});
    o->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(PrimitiveType::Cube);
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(mat);
    if (k.own) r->SetInstanceColor(k.color);
  }
  rt_->Frames(2);
  // Three cubes in two calls means that at least two were drawn together as instances.
  EXPECT_EQ(RenderStats::LastFrame().drawCalls, 2);
  int w = 0, h = 0;
  const auto& px = GraphicsDevice::LastFrame(w, h);
  // Guards the indexing below against an empty or short frame.
  ASSERT_EQ(px.size(), static_cast<std::size_t>(w) * h);
  for (const auto& k : cubes) {
    // The cube's top face, the one the camera sees, lies at y 0.5. Projecting a point on that face
    // gives a pixel that belongs to this cube, even for the ones seen at an angle at x -2 and 2.
    const Vec3 at = c->WorldToScreenPoint({k.x, 0.5f, 0});
    const Color32 p = Pixel(px, w, static_cast<int>(at.x), static_cast<int>(at.y));
    SCOPED_TRACE(testing::Message()
                 << "cube at x " << k.x << ": " << int(p.r) << "," << int(p.g) << "," << int(p.b));
    EXPECT_NEAR(p.r, k.color.r * 255, 2);
    EXPECT_NEAR(p.g, k.color.g * 255, 2);
    EXPECT_NEAR(p.b, k.color.b * 255, 2);
  }
}

TEST_F(OffscreenTest, ScreenshotFileDecodesToTheFrame) {
  BuildRedPlaneScene();
  rt_->Frames(2);
  const std::string path = std::string(BODYGUARD_TEST_BINARY_DIR) + "/render-shot.png";
  std::string error;
  // Stops here on failure, since a file left by an earlier run under the same fixed name could
  // otherwise be decoded instead.
  ASSERT_TRUE(GraphicsDevice::WriteScreenshot(path, error)) << error;
  std::ifstream f(path, std::ios::binary);
  // The extra parentheses around the first iterator keep the line from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  Texture2D t;
  ASSERT_TRUE(t.LoadImage(bytes));
  EXPECT_EQ(t.width(), 540);
  EXPECT_EQ(t.height(), 960);
  // The centre of the 540 x 960 picture. Channels here run from 0 to 1, so the limits 0.6 and 0.25
  // are about 153 and 64 of 255.
  const Color c = t.GetPixel(270, 480);
  EXPECT_GT(c.r, 0.6f);
  EXPECT_LT(c.g, 0.25f);
}

TEST_F(OffscreenTest, SpriteShowsItsRectOfTheTextureFacingTheCamera) {
  auto* cam = SceneObject::Create("Cam");
  cam->tag = "MainCamera";
  cam->transform()->SetPosition({0, 0, -5});
  cam->AddComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
  // Left half blue, right half green; the sprite shows only the right half.
  auto tex = Texture2D::Create(4, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, x < 2 ? Color::Blue() : Color::Green());
  // Point sampling takes whole texels; blending could mix the blue half into the sprite's edge.
  tex->filterMode = FilterMode::Point;
  tex->Apply();
  auto* o = SceneObject::Create("Sprite");
  auto* sr = o->AddComponent<SpriteRenderer>();
  // The rectangle starts at x 2, the first green column, and the centred pivot puts the sprite's
  // middle at the origin, where the camera looks. Two texels at 0.5 per unit make 4 units.
  sr->sprite = Sprite::Create(tex, Rect{2, 0, 2, 2}, {0.5f, 0.5f}, 0.5f);  // 4 x 4 units
  rt_->Frame();
  int w = 0, h = 0;
  const auto& px = GraphicsDevice::LastFrame(w, h);
  const Color32 c = Pixel(px, w, w / 2, h / 2);
  EXPECT_GT(c.g, 200);
  EXPECT_LT(c.b, 50);
  // Tint multiplies, flipping keeps it visible from the front.
  sr->color = Color(1, 0, 0, 1);
  sr->flipX = true;
  rt_->Frame();
  // Red (1, 0, 0) times the texture's green (0, 1, 0) leaves no green, so a tint that was ignored
  // would fail the limit below.
  const Color32 tinted =
      GraphicsDevice::LastFrame(w, h)[static_cast<std::size_t>(h / 2) * w + w / 2];
  EXPECT_LT(tinted.g, 30);
}

TEST_F(OffscreenTest, SkinnedPieceFollowsItsBoneOnScreen) {
  auto* cam = SceneObject::Create("Cam");
  cam->tag = "MainCamera";
  cam->transform()->SetPosition({0, 0, -6});
  cam->AddComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
  auto* root = SceneObject::Create("Rig");
  auto* bone = SceneObject::Create("Bone");
  bone->transform()->SetParent(root->transform(), false);
  auto* smr = root->AddComponent<SkinnedMeshRenderer>();
  // The cube's geometry is copied into a mesh of the test's own, so the bone indices are not added
  // to the primitive.
  auto mesh = std::make_shared<Mesh>();
  const auto& cube = *Mesh::Primitive(PrimitiveType::Cube);
  mesh->vertices = cube.vertices;
  mesh->normals = cube.normals;
  mesh->triangles = cube.triangles;
  // One entry per vertex, each 0, ties the whole cube to the first element of the renderer's bones
  // list.
  mesh->boneIndex.assign(cube.vertices.size(), 0);
  smr->sharedMesh = mesh;
  smr->bones = {bone->transform()};
  auto mat = Material::Create("Unlit/Color");
  mat->SetColor(Color::Green());
  smr->SetSharedMaterial(mat);
  rt_->Frame();  // rest pose: the cube sits at the centre
  int w = 0, h = 0;
  const auto& rest = GraphicsDevice::LastFrame(w, h);
  EXPECT_GT(Pixel(rest, w, w / 2, h / 2).g, 200);
  // The cube reaches 0.5 to each side, so after the move it covers x 1 to 2 and no longer touches
  // the centre. Only the bone moves; the renderer's own object stays put.
  bone->transform()->SetLocalPosition({1.5f, 0, 0});
  rt_->Frame();
  const auto& px = GraphicsDevice::LastFrame(w, h);
  // The corner pixel serves as the background colour, so the test need not know the camera's
  // default.
  EXPECT_EQ(Pixel(px, w, w / 2, h / 2), Pixel(px, w, 0, 0)) << "the cube left the centre";
  const Vec3 moved = Camera::main()->WorldToScreenPoint({1.5f, 0, 0});
  EXPECT_GT(Pixel(px, w, static_cast<int>(moved.x), static_cast<int>(moved.y)).g, 200);
}

TEST_F(OffscreenTest, TheOverlayQueueDrawsOverWhatStandsInFront) {
  BuildRedPlaneScene();
  // A dark cube between the camera and a white sprite lying under it.
  auto* cube = SceneObject::Create("Cube");
  // At scale 2 the cube fills y 2 to 4, between the camera at 10 and the sprite at 0.5.
  cube->transform()->SetPosition({0, 3, 0});
  cube->transform()->SetLocalScale(Vec3(2));
  cube->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(PrimitiveType::Cube);
  auto dark = Material::Create("Unlit/Color");
  dark->SetColor(Color(0.1f, 0.1f, 0.1f, 1));
  cube->AddComponent<MeshRenderer>()->SetSharedMaterial(dark);
  auto white = Texture2D::Create(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) white->SetPixel(x, y, Color::White());
  white->Apply();
  auto* mark = SceneObject::Create("Mark");
  mark->transform()->SetPosition({0, 0.5f, 0});
  mark->transform()->SetEulerAngles({90, 0, 0});
  mark->transform()->SetLocalScale(Vec3(10, 10, 1));
  auto* sprite = mark->AddComponent<SpriteRenderer>();
  sprite->sprite = Sprite::Create(white);
  auto overlay = Material::Create("Sprites/Default");
  // A queue number above those of ordinary materials makes the sprite draw last; the second pass
  // of the loop expects it to show despite the nearer cube.
  overlay->renderQueue = 4000;
  // The plain case must come first, because the overlay material is never taken off again.
  for (const bool onTop : {false, true}) {
    SCOPED_TRACE(onTop ? "overlay queue" : "transparent queue");
    if (onTop) sprite->SetSharedMaterial(overlay);
    rt_->Frames(2);
    int w = 0, h = 0;
    const auto& px = GraphicsDevice::LastFrame(w, h);
    // The cube's grey of 0.1 is about 26 of 255 and the sprite is white, so the limits 60 and 240
    // tell which one is in front.
    const Color32 centre = Pixel(px, w, w / 2, h / 2);
    if (onTop)
      EXPECT_GT(centre.g, 240) << "the cube hides the overlay";
    else
      EXPECT_LT(centre.g, 60) << "a plain sprite shows through the cube";
  }
}

TEST_F(OffscreenTest, CameraIntoARenderTargetIsReadBackOnTheCpu) {
  BuildRedPlaneScene();
  auto rt = RenderTexture::Create(64, 32);
  // From now on the main camera draws into the 64 x 32 target instead of the screen.
  Camera::main()->targetTexture = rt;
  rt_->Frame();
  Texture2D read(64, 32);
  // ReadPixels takes its pixels from the active target, so this has to be set before the call.
  RenderTexture::active = rt;
  ASSERT_TRUE(read.ReadPixels(Rect{0, 0, 64, 32}, 0, 0));
  // The active target is static and would otherwise outlast this test.
  RenderTexture::active = nullptr;
  const Color c = read.GetPixel(32, 16);
  EXPECT_GT(c.r, 0.6f);
  EXPECT_LT(c.g, 0.25f);
}

TEST_F(OffscreenTest, F3TogglesTheStatisticsOverlay) {
  BuildRedPlaneScene();
  rt_->Frame();
  // Baseline for the same scene without the overlay, so the later comparison counts only what the
  // overlay adds.
  const int plain = RenderStats::LastFrame().uiItems;
  Input::InjectKey(KeyCode::F3, true);
  rt_->Frame();
  // The key has to be released before the second press below can count as a new one. The overlay
  // must stay on through this frame, as it toggles on the press and not while the key is held.
  Input::InjectKey(KeyCode::F3, false);
  rt_->Frame();
  EXPECT_TRUE(RenderSystem::showOverlay);
  EXPECT_GT(RenderStats::LastFrame().uiItems, plain + 20) << "the overlay's text is drawn as quads";
  // When the variable names a folder, the picture is kept there for viewing; the outcome of
  // writing it does not affect the test.
  if (const char* keep = std::getenv("BODYGUARD_KEEP_SHOTS")) {
    std::string error;
    GraphicsDevice::WriteScreenshot(std::string(keep) + "/overlay.png", error);
  }
  // The second press also switches the static flag back off, so later tests in this process start
  // without the overlay.
  Input::InjectKey(KeyCode::F3, true);
  rt_->Frame();
  EXPECT_FALSE(RenderSystem::showOverlay);
}

TEST(AppScreenshot, HeadlessScreenshotOfTheDemoShowsTheCarpet) {
  const std::string dir = std::string(BODYGUARD_TEST_BINARY_DIR) + "/app-shot";
  std::filesystem::create_directories(dir);
  const std::string png = dir + "/out.png";
  // Removes the picture of an earlier run, so that finding a file below proves this run wrote it.
  std::filesystem::remove(png);
  const TestSupport::TempDataDir data("app-shot");
  // Unsetting both display variables makes the app render without a display server even when the
  // tests run on a desktop. Output and errors go to one log, which is read back for the skip and
  // for failure messages.
  const std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + BODYGUARD_APP_PATH +
                          " --headless --scene Demo --screenshot " + png + " --frames 10" +
                          data.Arg() + " > " + dir + "/out.txt 2>&1";
  const int rc = std::system(cmd.c_str());
  std::ifstream log(dir + "/out.txt");
  const std::string out((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  // Only exit code 1 together with this message counts as a machine that cannot render; any other
  // failure reaches the assertion below.
  if (WEXITSTATUS(rc) == 1 && out.find("offscreen rendering unavailable") != std::string::npos)
    GTEST_SKIP() << out;
  ASSERT_EQ(WEXITSTATUS(rc), 0) << out;
  std::ifstream f(png, std::ios::binary);
  ASSERT_TRUE(f) << "no PNG written; output:\n" << out;
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  Texture2D t;
  ASSERT_TRUE(t.LoadImage(bytes));
  // No size is passed on the command line, so this is the app's own default for screenshots.
  EXPECT_EQ(t.width(), 1080);
  EXPECT_EQ(t.height(), 1920);
  // The red carpet runs up the middle of the lower half.
  const Color c = t.GetPixel(540, 700);
  EXPECT_GT(c.r, 0.5f) << c.r << "," << c.g << "," << c.b;
  EXPECT_LT(c.g, 0.25f);
  EXPECT_LT(c.b, 0.25f);
  // The play button sits over the carpet near the bottom.
  const Color button = t.GetPixel(340, 265);
  EXPECT_GT(button.g, 0.6f) << button.r << "," << button.g << "," << button.b;
  EXPECT_GT(button.r, 0.8f);
}

// Linux lists one entry per thread in this directory, so a result of 1 means only the calling
// thread is left.
int TasksOfThisProcess() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// Runs after the device's own exit handler, which was registered later.
void ExitWithTheThreadsLeft() {
  const int n = TasksOfThisProcess();
  std::fprintf(stderr, "threads at exit: %d\n", n);
  std::fflush(stderr);
  // Ends the process at once with the verdict as its code, since calling exit again from inside an
  // exit handler is undefined.
  _exit(n == 1 ? 0 : 1);
}

// The software renderer's worker threads must be gone before the process's
// last exit handlers run (a leak checker there has to stop every thread).
TEST(OffscreenExit, NoDriverThreadOutlivesTheProgram) {
  // This style starts the test program afresh for the child, so threads and contexts from earlier
  // tests are not carried into it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Exit handlers run in reverse order of registration, so the counting handler is registered
  // before the device is opened and runs after the device's own. With no context the child leaves
  // with 0 through _exit, which skips the handler, and the test passes.
  EXPECT_EXIT(
      {
        std::atexit(ExitWithTheThreadsLeft);
        std::string why;
        if (!GraphicsDevice::OpenOffscreen(why)) {
          std::fprintf(stderr, "no EGL context: %s\n", why.c_str());
          _exit(0);
        }
        GraphicsDevice::BindScreenTarget(64, 64);
        GraphicsDevice::Finish();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// A child forked after drawing has the display but none of its threads; its
// exit must not wait for them.
TEST(OffscreenExit, AForkedChildExitsWithoutWaitingForThreadsItDoesNotHave) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The outer child draws, forks, and reports through its own exit code how the forked process
  // ended. It leaves with _exit so that its own exit handlers cannot change that result.
  EXPECT_EXIT(
      {
        std::string why;
        if (!GraphicsDevice::OpenOffscreen(why)) _exit(0);
        GraphicsDevice::BindScreenTarget(64, 64);
        GraphicsDevice::Finish();
        const pid_t child = fork();
        if (child == 0) {
          // If exit hangs, the alarm signal kills the process after 10 seconds, so the waitpid in
          // the parent returns and the test fails instead of blocking.
          alarm(10);
          // A full exit is needed here, because it runs the handlers inherited through the fork,
          // and those are what could wait for absent threads.
          std::exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFSIGNALED(status))
          std::fprintf(stderr, "child killed by signal %d\n", WTERMSIG(status));
        _exit(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(AppScreenshot, ScreenshotNeedsAPath) {
  const std::string cmd =
      std::string(BODYGUARD_APP_PATH) + " --headless --screenshot > /dev/null 2>&1";
  // The value from system is a wait status, not the exit code: code 2 arrives as 512 on Linux, and
  // the macro extracts the 2.
  EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 2);
}

}  // namespace
