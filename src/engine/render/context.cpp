/*
 * Creates OpenGL contexts for drawing either without a display, through EGL, or in a GLFW window.
 * The headless kind owns an offscreen framebuffer, built by MakeFramebuffer both at creation and
 * on Resize; the window kind draws into the window's own. Both Create functions fill the object in
 * step by step and make its context current before making calls that depend on it. The destructors
 * release things in the reverse order.
 */
#include "engine/render/context.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>

#include "engine/base/log.h"

namespace engine {

namespace {

EGLDisplay AsDisplay(void* d) { return static_cast<EGLDisplay>(d); }
EGLContext AsContext(void* c) { return static_cast<EGLContext>(c); }

std::string EglError(const char* what) {
  char code[16];
  // eglGetError also resets the stored code, so it is read once, straight after the call that
  // failed. The code is printed as four hex digits, for example 0x3008 for EGL_BAD_DISPLAY.
  std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
  return std::string(what) + " failed (EGL error " + code + ")";
}

}  // namespace

// ---- HeadlessContext

std::unique_ptr<HeadlessContext> HeadlessContext::Create(int width, int height, GlApi api) {
  if (width <= 0 || height <= 0) {
    LogError("HeadlessContext: size " + std::to_string(width) + "x" + std::to_string(height) + " is not positive");
    return nullptr;
  }
  // Asked with no display because this is a client extension, known before a display exists. The
  // platform call below depends on it.
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
    LogError("HeadlessContext: EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
    return nullptr;
  }
  const EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) {
    LogError("HeadlessContext: " + EglError("eglGetPlatformDisplayEXT"));
    return nullptr;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) {
    LogError("HeadlessContext: " + EglError("eglInitialize"));
    return nullptr;
  }
  // From here the object owns the initialised display, so each later return of null cleans up
  // through the destructor, which copes with a context or framebuffer that was not made yet.
  std::unique_ptr<HeadlessContext> ctx(new HeadlessContext());
  ctx->display_ = display;
  const bool es = api == GlApi::Es30;
  // Sets per-thread state that eglCreateContext reads, so it must come first. EGL starts out with
  // OpenGL ES, so a desktop context depends on this call.
  if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
    LogError("HeadlessContext: " + EglError("eglBindAPI"));
    return nullptr;
  }
  const EGLint renderable = es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT;
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, renderable,
                                  EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                  EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // eglChooseConfig can succeed and still match nothing, hence the check on count as well.
  if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
    // Surfaceless rendering needs no surface type; some drivers list no pbuffer configs.
    const EGLint anyAttribs[] = {EGL_RENDERABLE_TYPE, renderable, EGL_NONE};
    if (!eglChooseConfig(display, anyAttribs, &config, 1, &count) || count < 1) {
      LogError("HeadlessContext: " + EglError("eglChooseConfig"));
      return nullptr;
    }
  }
  const EGLint desktopAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  const EGLint esAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  const EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, es ? esAttribs : desktopAttribs);
  if (context == EGL_NO_CONTEXT) {
    LogError("HeadlessContext: " + EglError(es ? "eglCreateContext(GL ES 3.0)" : "eglCreateContext(GL 3.3 core)"));
    return nullptr;
  }
  // Stored before MakeCurrent, which reads it, and so that the destructor destroys the context if
  // a later step fails.
  ctx->context_ = context;
  if (!ctx->MakeCurrent()) return nullptr;
  if (!ctx->MakeFramebuffer(width, height)) return nullptr;
  return ctx;
}

HeadlessContext::~HeadlessContext() {
  if (!display_) return;
  if (context_) {
    // GL objects can be deleted only while their context is current. The context is then unbound
    // before it is destroyed, because EGL puts off destroying one that is still current.
    MakeCurrent();
    FreeFramebuffer();
    eglMakeCurrent(AsDisplay(display_), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(AsDisplay(display_), AsContext(context_));
  }
  eglTerminate(AsDisplay(display_));
}

bool HeadlessContext::MakeCurrent() {
  if (!eglMakeCurrent(AsDisplay(display_), EGL_NO_SURFACE, EGL_NO_SURFACE, AsContext(context_))) {
    LogError("HeadlessContext: " + EglError("eglMakeCurrent"));
    return false;
  }
  return true;
}

// Builds the new framebuffer completely before touching the old one, which is how Resize can fail
// and leave the previous one usable. The context must already be current. The members change only
// after the completeness check.
bool HeadlessContext::MakeFramebuffer(int width, int height) {
  GLuint fbo = 0, color = 0, depth = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  // Depth and stencil share one renderbuffer, 24 bits plus 8, attached to both points at once
  // below.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    LogError("HeadlessContext: the offscreen framebuffer is incomplete");
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    // Deleting the bound framebuffer resets the binding to 0, so the previous one is bound again.
    // During Create fbo_ is still 0.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return false;
  }
  // Frees the old objects while the members still hold their names; the new names are stored next.
  FreeFramebuffer();
  fbo_ = fbo;
  color_ = color;
  depth_ = depth;
  width_ = width;
  height_ = height;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  return true;
}

void HeadlessContext::FreeFramebuffer() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  // Zeroed names make a second call do nothing.
  fbo_ = color_ = depth_ = 0;
}

bool HeadlessContext::Resize(int width, int height) {
  if (width <= 0 || height <= 0) {
    LogError("HeadlessContext.Resize: size " + std::to_string(width) + "x" + std::to_string(height) +
             " is not positive");
    return false;
  }
  // An unchanged size keeps the framebuffer and its picture. After a real change the new storage
  // has undefined contents until something is drawn. This does not make the context current, so
  // the caller must have done so.
  if (width == width_ && height == height_) return true;
  return MakeFramebuffer(width, height);
}

// There is nothing to swap here, so this blocks until the GPU has completed the commands issued so
// far.
void HeadlessContext::Present() { glFinish(); }

// ---- WindowContext

namespace {
void OnGlfwError(int code, const char* text) {
  WriteLog(LogType::Warning, std::string("GLFW: ") + (text ? text : "") + " (" + std::to_string(code) + ")");
}
}  // namespace

bool WindowContext::DisplayAvailable() {
  // With neither variable set there is no X11 or Wayland session to reach, so GLFW is not started.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
  // GLFW allows the callback to be set before glfwInit, so errors from initialisation are reported
  // too.
  glfwSetErrorCallback(OnGlfwError);
  return glfwInit() == GLFW_TRUE;
}

std::unique_ptr<WindowContext> WindowContext::Create(int width, int height, const std::string& title) {
  if (!DisplayAvailable()) {
    LogError("WindowContext: no display to open a window on");
    return nullptr;
  }
  // Hints persist between windows, so they are reset before this window's own are set.
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfwWindowHint(GLFW_SAMPLES, 4);
  GLFWwindow* window = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
  if (!window) {
    LogError("WindowContext: GLFW could not make a " + std::to_string(width) + "x" + std::to_string(height) +
             " window with GL 3.3 core");
    return nullptr;
  }
  std::unique_ptr<WindowContext> ctx(new WindowContext());
  ctx->window_ = window;
  ctx->MakeCurrent();
  // Acts on the current context, so it has to follow MakeCurrent. An interval of 1 makes each
  // buffer swap wait for one screen refresh.
  glfwSwapInterval(1);
  return ctx;
}

WindowContext::~WindowContext() {
  // The window goes before glfwTerminate, after which GLFW calls are no longer valid.
  if (window_) glfwDestroyWindow(window_);
  glfwTerminate();
}

bool WindowContext::MakeCurrent() {
  glfwMakeContextCurrent(window_);
  return true;
}

int WindowContext::width() const {
  int w = 0, h = 0;
  // Asked from GLFW on each call, not stored, so a resized window is picked up without a
  // notification.
  glfwGetFramebufferSize(window_, &w, &h);
  return w;
}

int WindowContext::height() const {
  int w = 0, h = 0;
  glfwGetFramebufferSize(window_, &w, &h);
  return h;
}

void WindowContext::Present() { glfwSwapBuffers(window_); }

bool WindowContext::shouldClose() const { return glfwWindowShouldClose(window_) == GLFW_TRUE; }

}  // namespace engine
