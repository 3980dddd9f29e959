/*
 * Keeps one process-wide choice of GL context, either window or offscreen, and answers for the
 * screen frame drawn with it. A backend has to be chosen before binding or reading does any GL
 * work. Each completed frame advances a serial, and the pixels are copied from the GPU when
 * someone first asks for them, so frames nobody reads cost no readback. All state is in file-level
 * variables without locks, and GL calls act on the context current on the calling thread.
 */
#include "engine/render/GraphicsDevice.h"

#include <epoxy/gl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <memory>

#include "engine/platform/Platform.h"
#include "engine/render/ImageCodec.h"

namespace Engine {
namespace {
GraphicsDevice::Backend gBackend = GraphicsDevice::Backend::None;
// The headless platform's context, made on the first offscreen open and kept
// for the process.
Platform* gOffscreen = nullptr;
pid_t gOffscreenPid = 0;
GLuint gFbo = 0, gColor = 0, gDepth = 0;
int gFboW = 0, gFboH = 0;
int gFrameW = 0, gFrameH = 0;
bool gFrameDrawn = false;
// The two start unequal and a read makes them equal, so a frame is read back at most once. After
// frames 1 to 3 with a read at 1, the serials are 3 and 1, and the next read fetches again.
std::uint64_t gFrameSerial = 0, gReadSerial = ~0ull;
std::vector<Color32> gFrame;
std::string gRendererName;

// The driver's worker threads are joined before the process's statics go.
void CloseOffscreen() {
  // A forked child has the context's state but not the driver's threads.
  if (!gOffscreen || getpid() != gOffscreenPid) return;
  // GL names belong to the context that made them, so they are deleted only while the offscreen
  // backend is in use.
  if (gBackend == GraphicsDevice::Backend::Offscreen && gFbo) {
    glDeleteFramebuffers(1, &gFbo);
    glDeleteRenderbuffers(1, &gColor);
    glDeleteRenderbuffers(1, &gDepth);
    gFbo = gColor = gDepth = 0;
  }
  gOffscreen->CloseSurface();
  if (gBackend == GraphicsDevice::Backend::Offscreen) gBackend = GraphicsDevice::Backend::None;
}

void ResizeFbo(int w, int h) {
  // Same size keeps the storage and its pixels; a new size reallocates both renderbuffers under
  // the same names, which drops the contents.
  if (gFbo && gFboW == w && gFboH == h) return;
  if (!gFbo) {
    glGenFramebuffers(1, &gFbo);
    glGenRenderbuffers(1, &gColor);
    glGenRenderbuffers(1, &gDepth);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, gColor);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, gDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, gFbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gColor);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, gDepth);
  gFboW = w;
  gFboH = h;
}
}  // namespace

GraphicsDevice::Backend GraphicsDevice::backend() { return gBackend; }

bool GraphicsDevice::OpenOffscreen(std::string& error) {
  if (gBackend == Backend::Offscreen) return true;
  if (!gOffscreen) gOffscreen = Platform::Create(PlatformKind::Headless).release();
  // Taken before OpenSurface, which may change the answer; it separates a first open from making
  // the context current again.
  const bool again = gOffscreen->hasSurface();
  if (!gOffscreen->OpenSurface("offscreen", 0, 0, error)) {
    error = again ? "offscreen rendering unavailable: the context cannot be made current again"
                  : "offscreen rendering unavailable: " + error;
    return false;
  }
  if (!again) {
    // Recorded on the first open only, so a forked child that reopens still fails the pid test in
    // CloseOffscreen.
    gOffscreenPid = getpid();
    [[maybe_unused]] static const bool closesAtExit = std::atexit(CloseOffscreen) == 0;
  }
  // epoxy encodes the version as ten times major plus minor, so 30 means 3.0; the query needs a
  // current context.
  if (epoxy_gl_version() < 30) {
    error = "offscreen rendering unavailable: OpenGL ES 3.0 is not supported";
    return false;
  }
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString can return null, which std::string must not be built from.
  gRendererName = r ? r : "";
  gBackend = Backend::Offscreen;
  return true;
}

void GraphicsDevice::UseWindowContext() {
  gBackend = Backend::Window;
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  gRendererName = r ? r : "";
}

void GraphicsDevice::Release() {
  // The offscreen context stays open for a later OpenOffscreen.
  gBackend = Backend::None;
  gFrameDrawn = false;
  gFrame.clear();
}

void GraphicsDevice::BindScreenTarget(int width, int height) {
  if (gBackend == Backend::Offscreen) {
    ResizeFbo(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, gFbo);
  } else if (gBackend == Backend::Window) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
}

void GraphicsDevice::FrameDrawn(int width, int height) {
  gFrameW = width;
  gFrameH = height;
  gFrameDrawn = true;
  ++gFrameSerial;
}

const std::vector<Color32>& GraphicsDevice::LastFrame(int& width, int& height) {
  // Set even when the result is empty, so callers must test the vector, not the size.
  width = gFrameW;
  height = gFrameH;
  if (!gFrameDrawn || gBackend == Backend::None) {
    static const std::vector<Color32> none;
    return gBackend == Backend::None ? none : gFrame;
  }
  if (gReadSerial != gFrameSerial) {
    gFrame.assign(static_cast<std::size_t>(gFrameW) * gFrameH, Color32{});
    BindScreenTarget(gFrameW, gFrameH);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, gFrameW, gFrameH, GL_RGBA, GL_UNSIGNED_BYTE, gFrame.data());
    gReadSerial = gFrameSerial;
  }
  return gFrame;
}

bool GraphicsDevice::WriteScreenshot(const std::string& path, std::string& error) {
  int w = 0, h = 0;
  const auto& px = LastFrame(w, h);
  if (px.empty()) {
    error = "no frame has been rendered";
    return false;
  }
  std::vector<Color32> opaque = px;
  // Opacity is forced on a copy, leaving the cached frame's alpha intact for other readers.
  for (auto& c : opaque) c.a = 255;
  return ImageCodec::WritePNG(path, opaque, w, h, error);
}

const std::string& GraphicsDevice::rendererName() { return gRendererName; }

void GraphicsDevice::Finish() {
  if (gBackend != Backend::None) glFinish();
}

}  // namespace Engine
