// Where the renderer draws: an OpenGL 3.3 core context plus the framebuffer it renders into.
//
// HeadlessContext runs on Mesa's surfaceless EGL platform (no display, no window: tests, CI and
// screenshots) and draws into an offscreen framebuffer. WindowContext is a GLFW window. Both make
// their context current when created; one context per thread at a time.
#pragma once

#include <memory>
#include <string>

struct GLFWwindow;

namespace engine {

class RenderContext {
 public:
  virtual ~RenderContext() = default;
  // Makes this context current on the calling thread. False (logged) when that fails.
  virtual bool MakeCurrent() = 0;
  // The framebuffer the renderer draws into (0 for a window's own).
  virtual unsigned framebuffer() const = 0;
  // Its size in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Shows the frame (a window swaps buffers; headless waits for the GPU to finish).
  virtual void Present() = 0;
};

// Which GL a context speaks: desktop 3.3 core (the renderer's) or ES 3.0 (the phone's; for checking
// that the shaders also build there).
enum class GlApi { Desktop33, Es30 };

class HeadlessContext final : public RenderContext {
 public:
  // A surfaceless EGL context with a width x height offscreen framebuffer (RGBA8 + depth).
  // Null, with a log line saying why, when EGL, the surfaceless platform or the GL asked for is
  // not available, or the size is not positive.
  static std::unique_ptr<HeadlessContext> Create(int width, int height, GlApi api = GlApi::Desktop33);
  ~HeadlessContext() override;
  HeadlessContext(const HeadlessContext&) = delete;
  HeadlessContext& operator=(const HeadlessContext&) = delete;

  bool MakeCurrent() override;
  unsigned framebuffer() const override { return fbo_; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  void Present() override;
  // Replaces the framebuffer with one of the new size; false (logged, old one kept) when the size
  // is not positive or the framebuffer cannot be made.
  bool Resize(int width, int height);

 private:
  HeadlessContext() = default;
  bool MakeFramebuffer(int width, int height);
  void FreeFramebuffer();

  void* display_ = nullptr;  // EGLDisplay
  void* context_ = nullptr;  // EGLContext
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

class WindowContext final : public RenderContext {
 public:
  // A GLFW window of width x height screen units with a GL 3.3 core context. Null (logged) when
  // there is no display or GLFW cannot make the window.
  static std::unique_ptr<WindowContext> Create(int width, int height, const std::string& title);
  // True when GLFW can reach a display (X11 or Wayland); leaves GLFW initialised when it can.
  static bool DisplayAvailable();
  ~WindowContext() override;
  WindowContext(const WindowContext&) = delete;
  WindowContext& operator=(const WindowContext&) = delete;

  bool MakeCurrent() override;
  unsigned framebuffer() const override { return 0; }
  // The framebuffer size in pixels (may differ from the window size on high-density screens).
  int width() const override;
  int height() const override;
  void Present() override;

  GLFWwindow* window() const { return window_; }
  bool shouldClose() const;

 private:
  WindowContext() = default;
  GLFWwindow* window_ = nullptr;
};

}  // namespace engine
