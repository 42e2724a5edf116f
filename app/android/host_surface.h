// The host's render surface as the renderer sees it: the GL context the host keeps current on its
// render thread, drawing into whatever framebuffer the host has bound when a frame begins (a
// GLSurfaceView's window: 0; the JNI tests' surfaceless EGL context: its offscreen framebuffer).
// The host makes the context current and shows the frame; this only remembers where and how big.
#pragma once

#include "engine/render/context.h"

namespace quill::android {

class HostSurface final : public engine::RenderContext {
 public:
  // Takes the size of the current context's viewport (what a new surface starts with).
  HostSurface();

  // The host keeps its context current: nothing to do.
  bool MakeCurrent() override { return true; }
  unsigned framebuffer() const override { return framebuffer_; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  // The host shows the frame (eglSwapBuffers after onDrawFrame); this only flushes.
  void Present() override;

  // The framebuffer bound now becomes the one drawn into; called as each frame begins.
  void TakeBoundFramebuffer();
  // The surface's new size in pixels; sizes that are not positive are ignored.
  void Resize(int width, int height);

 private:
  unsigned framebuffer_ = 0;
  int width_ = 1, height_ = 1;
};

}  // namespace quill::android
