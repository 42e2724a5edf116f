/*
 * Takes its size and target framebuffer from GL state, so the host's context must be current on
 * the calling thread when it is constructed and at each TakeBoundFramebuffer.
 */
#include "host_surface.h"

#include <epoxy/gl.h>

namespace quill::android {

HostSurface::HostSurface() {
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // An empty viewport (0 by 0) is ignored by Resize and leaves the 1 by 1 default.
  Resize(viewport[2], viewport[3]);
  TakeBoundFramebuffer();
}

void HostSurface::Present() { glFlush(); }

void HostSurface::TakeBoundFramebuffer() {
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  framebuffer_ = static_cast<unsigned>(bound);
}

void HostSurface::Resize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
}

}  // namespace quill::android
