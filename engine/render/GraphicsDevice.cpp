/*
 * Holds the GL backend and the screen frame in shared file-level variables. OpenOffscreen or
 * UseWindowContext picks the backend, BindScreenTarget then selects the framebuffer, and
 * FrameDrawn marks the frame complete. Pixels are read back from the GPU when LastFrame asks for
 * them, at most once per completed frame. Release drops the backend and the cached pixels but
 * keeps the offscreen context, which OpenOffscreen can make current again and CloseOffscreen
 * destroys at exit.
 */
#include "engine/render/GraphicsDevice.h"

#include <dlfcn.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <link.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "engine/render/ImageCodec.h"

namespace Engine {
namespace {
GraphicsDevice::Backend gBackend = GraphicsDevice::Backend::None;
EGLDisplay gDisplay = EGL_NO_DISPLAY;
EGLContext gContext = EGL_NO_CONTEXT;
bool gOffscreenMade = false;
pid_t gDisplayPid = 0;
GLuint gFbo = 0, gColor = 0, gDepth = 0;
int gFboW = 0, gFboH = 0;
int gFrameW = 0, gFrameH = 0;
bool gFrameDrawn = false;
// gFrame is current when both serials match; gReadSerial starts at all ones so that the first
// frame, serial 1, is read.
std::uint64_t gFrameSerial = 0, gReadSerial = ~0ull;
std::vector<Color32> gFrame;
std::string gRendererName;

// Closing the display unloads the GL driver, and with it the globals through
// which its long-lived allocations are reachable; a leak checker at exit would
// report those as ours. The driver stays mapped until the process ends.
int KeepDriverLoaded(dl_phdr_info* info, std::size_t, void*) {
  const char* name = info->dlpi_name;
  if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium"))) {
    // RTLD_NOLOAD touches a library only if it is already mapped, and RTLD_NODELETE pins it from
    // then on. The handle is not needed for that.
    dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
  return 0;
}

// Mesa's software renderer keeps a few dozen worker threads per display.
// Closing the display at exit joins them, so none of the driver still runs
// while the process's statics are torn down.
void CloseOffscreen() {
  // A forked child has the display's state but not its threads; closing it
  // there would wait for threads that are not in that process.
  if (gDisplay == EGL_NO_DISPLAY || getpid() != gDisplayPid) return;
  // GL object names belong to the current context, so deleting them under another one would hit
  // foreign objects. If ours is not current, destroying it frees them.
  if (eglGetCurrentContext() == gContext) {
    if (gFbo) {
      glDeleteFramebuffers(1, &gFbo);
      glDeleteRenderbuffers(1, &gColor);
      glDeleteRenderbuffers(1, &gDepth);
      gFbo = gColor = gDepth = 0;
    }
    // EGL postpones destroying a context that is still current, so it is released first.
    eglMakeCurrent(gDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  if (gContext != EGL_NO_CONTEXT) eglDestroyContext(gDisplay, gContext);
  // Must precede eglTerminate, which may unload the driver.
  dl_iterate_phdr(KeepDriverLoaded, nullptr);
  eglTerminate(gDisplay);
  eglReleaseThread();
  gContext = EGL_NO_CONTEXT;
  gDisplay = EGL_NO_DISPLAY;
  gOffscreenMade = false;
  if (gBackend == GraphicsDevice::Backend::Offscreen) gBackend = GraphicsDevice::Backend::None;
}

bool MakeOffscreen(std::string& error) {
  // Without a display this lists the client extensions, and gives null where EGL cannot report
  // them.
  const char* ext = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!ext || !std::strstr(ext, "EGL_MESA_platform_surfaceless")) {
    error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
    return false;
  }
  gDisplay = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  gDisplayPid = getpid();
  if (gDisplay == EGL_NO_DISPLAY) {
    error = "EGL cannot open a surfaceless display";
    return false;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(gDisplay, &major, &minor)) {
    error = "EGL cannot initialise the surfaceless display (error 0x" +
            std::to_string(eglGetError()) + ")";
    return false;
  }
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    error = "EGL has no OpenGL ES";
    return false;
  }
  const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE,
                                  EGL_PBUFFER_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(gDisplay, configAttribs, &config, 1, &count) || count == 0) {
    // No surface is created here, so pbuffer support is dispensable. If this fails too, the null
    // config equals EGL_NO_CONFIG_KHR and eglCreateContext decides.
    const EGLint any[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
    if (!eglChooseConfig(gDisplay, any, &config, 1, &count) || count == 0) config = nullptr;
  }
  const EGLint ctxAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                               EGL_NONE};
  gContext = eglCreateContext(gDisplay, config, EGL_NO_CONTEXT, ctxAttribs);
  if (gContext == EGL_NO_CONTEXT) {
    error = "EGL cannot create an OpenGL ES 3.0 context";
    return false;
  }
  if (!eglMakeCurrent(gDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, gContext)) {
    error = "EGL cannot make the surfaceless context current";
    return false;
  }
  return true;
}

// Storage is reallocated when the size changes, which discards the old contents; the object names
// stay the same. Leaves gFbo bound, except on the early return, so BindScreenTarget binds it
// again.
void ResizeFbo(int w, int h) {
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
  if (!gOffscreenMade) {
    if (!MakeOffscreen(error)) {
      error = "offscreen rendering unavailable: " + error;
      return false;
    }
    gOffscreenMade = true;
    // The static initialiser runs once, so the handler is registered a single time, and only after
    // a context exists.
    [[maybe_unused]] static const bool closesAtExit = std::atexit(CloseOffscreen) == 0;
  } else if (!eglMakeCurrent(gDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, gContext)) {
    error = "offscreen rendering unavailable: the context cannot be made current again";
    return false;
  }
  // epoxy reports 10 * major + minor, so 3.0 is 30. It asks the current context, hence the order.
  if (epoxy_gl_version() < 30) {
    error = "offscreen rendering unavailable: OpenGL ES 3.0 is not supported";
    return false;
  }
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  gRendererName = r ? r : "";
  gBackend = Backend::Offscreen;
  return true;
}

void GraphicsDevice::UseWindowContext() {
  gBackend = Backend::Window;
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  gRendererName = r ? r : "";
}

// gFrameSerial is kept, so the next FrameDrawn still moves past gReadSerial and the emptied gFrame
// is not mistaken for a fresh one.
void GraphicsDevice::Release() {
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

// The reference points at shared storage that the next readback or Release changes, so copy it to
// keep it. A readback leaves the screen framebuffer bound.
const std::vector<Color32>& GraphicsDevice::LastFrame(int& width, int& height) {
  width = gFrameW;
  height = gFrameH;
  if (!gFrameDrawn || gBackend == Backend::None) {
    static const std::vector<Color32> none;
    return gBackend == Backend::None ? none : gFrame;
  }
  if (gReadSerial != gFrameSerial) {
    gFrame.assign(static_cast<std::size_t>(gFrameW) * gFrameH, Color32{});
    BindScreenTarget(gFrameW, gFrameH);
    // Rows must be packed tightly: 3 pixels take 12 bytes, which an alignment of 8 would pad to
    // 16, pushing later rows out of place.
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
  // Works on a copy so that the cached frame keeps its own alpha.
  std::vector<Color32> opaque = px;
  for (auto& c : opaque) c.a = 255;
  return ImageCodec::WritePNG(path, opaque, w, h, error);
}

const std::string& GraphicsDevice::rendererName() { return gRendererName; }

void GraphicsDevice::Finish() {
  if (gBackend != Backend::None) glFinish();
}

}  // namespace Engine
