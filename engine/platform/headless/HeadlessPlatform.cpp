#include "engine/platform/headless/HeadlessPlatform.h"

#include <dlfcn.h>
#include <epoxy/egl.h>
#include <link.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>

#include "engine/core/Application.h"

namespace Engine {
namespace {
// One EGL display per process: EGL keeps it per process whatever we hold.
EGLDisplay gDisplay = EGL_NO_DISPLAY;
EGLContext gContext = EGL_NO_CONTEXT;
pid_t gDisplayPid = 0;
bool gMade = false;

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Closing the display unloads the GL driver, and with it the globals through
// which its long-lived allocations are reachable; a leak checker at exit would
// report those as ours. The driver stays mapped until the process ends.
int KeepDriverLoaded(dl_phdr_info* info, std::size_t, void*) {
  const char* name = info->dlpi_name;
  if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium"))) {
    dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
  return 0;
}

bool MakeContext(std::string& error) {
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
}  // namespace

HeadlessPlatform::HeadlessPlatform() : start_(SteadySeconds()) {}

HeadlessPlatform::~HeadlessPlatform() = default;

bool HeadlessPlatform::OpenSurface(const std::string&, int, int, std::string& error) {
  if (!gMade) {
    if (!MakeContext(error)) return false;
    gMade = true;
  } else if (!eglMakeCurrent(gDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, gContext)) {
    error = "the context cannot be made current again";
    return false;
  }
  surface_ = true;
  return true;
}

// Mesa's software renderer keeps a few dozen worker threads per display.
// Closing the display joins them, so that none of the driver still runs
// while the process's statics are torn down at exit.
void HeadlessPlatform::CloseSurface() {
  surface_ = false;
  // A forked child has the display's state but not its threads; closing it
  // there would wait for threads that are not in that process.
  if (gDisplay == EGL_NO_DISPLAY || getpid() != gDisplayPid) return;
  if (eglGetCurrentContext() == gContext)
    eglMakeCurrent(gDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (gContext != EGL_NO_CONTEXT) eglDestroyContext(gDisplay, gContext);
  dl_iterate_phdr(KeepDriverLoaded, nullptr);
  eglTerminate(gDisplay);
  eglReleaseThread();
  gContext = EGL_NO_CONTEXT;
  gDisplay = EGL_NO_DISPLAY;
  gMade = false;
}

bool HeadlessPlatform::PumpEvents(bool playerInput) {
  bool open = true;
  std::vector<PlatformEvent> events;
  events.swap(posted_);
  for (const PlatformEvent& e : events) {
    if (!open) break;
    if (e.type == PlatformEvent::Type::Quit)
      open = false;
    else if (!playerInput)
      continue;
    Deliver(e);
  }
  return open;
}

double HeadlessPlatform::Seconds() const { return SteadySeconds() - start_; }

float HeadlessPlatform::Pace() {
  const int fps = Application::targetFrameRate > 0 ? Application::targetFrameRate : 60;
  return 1.0f / static_cast<float>(fps);
}

int HeadlessPlatform::OpenAudio(AudioPull, std::string& error) {
  error.clear();
  return 0;
}

}  // namespace Engine
