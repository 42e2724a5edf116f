/*
 * Translates a material's shader name, queue, keyword and loosely typed properties into a plain
 * state that can be compared and drawn from. Defaults are set first, from the shader kind and the
 * queue, and then explicit properties override them, so the order of the steps decides which
 * setting wins. Nothing here calls GL; the header supplies constants alone.
 */
#include "engine/render/material_state.h"

#include <epoxy/gl.h>

#include <cmath>
#include <string_view>

namespace engine {

namespace {

// A property set as an int or as a float (both spellings occur), or none.
bool ReadNumber(const Material& m, std::string_view name, int& out) {
  if (const auto it = m.ints().find(name); it != m.ints().end()) {
    out = it->second;
    return true;
  }
  if (const auto it = m.floats().find(name); it != m.floats().end()) {
    // Rounds instead of truncating, so a float stored as 4.9999 still reads as mode 5.
    out = static_cast<int>(std::lround(it->second));
    return true;
  }
  return false;
}

// Names are matched exactly and with case, apart from the "Unlit/" prefix. An unknown name falls
// through to the lit kind.
ShaderKind KindOf(std::string_view shader) {
  if (shader == "Quill/DashLine") return ShaderKind::Dash;
  if (shader == "Quill/Text") return ShaderKind::Text;
  if (shader == "Quill/Grid") return ShaderKind::Grid;
  if (shader == "Quill/Unlit" || shader == "Sprites/Default" || shader.starts_with("Unlit/")) return ShaderKind::Unlit;
  return ShaderKind::Lit;
}

}  // namespace

uint32_t BlendFactor(int mode, uint32_t fallback) {
  switch (mode) {
    case 0: return GL_ZERO;
    case 1: return GL_ONE;
    case 2: return GL_DST_COLOR;
    case 3: return GL_SRC_COLOR;
    case 4: return GL_ONE_MINUS_DST_COLOR;
    case 5: return GL_SRC_ALPHA;
    case 6: return GL_ONE_MINUS_SRC_COLOR;
    case 7: return GL_DST_ALPHA;
    case 8: return GL_ONE_MINUS_DST_ALPHA;
    case 9: return GL_SRC_ALPHA_SATURATE;
    case 10: return GL_ONE_MINUS_SRC_ALPHA;
    default: return fallback;
  }
}

MaterialState ReadMaterial(const Material& material, bool isMeshDrawable) {
  MaterialState s;
  s.kind = KindOf(material.shaderName);
  s.queue = material.renderQueue;
  s.transparent = material.renderQueue >= 2500;
  if (s.transparent) {
    const bool premultiplied = material.IsKeywordEnabled("_ALPHAPREMULTIPLY_ON");
    s.srcBlend = premultiplied ? GL_ONE : GL_SRC_ALPHA;
    s.dstBlend = GL_ONE_MINUS_SRC_ALPHA;
    int mode = 0;
    // An explicit factor replaces the default for its side alone, and a number outside 0 to 10
    // leaves that default in place.
    if (ReadNumber(material, "_SrcBlend", mode)) s.srcBlend = BlendFactor(mode, s.srcBlend);
    if (ReadNumber(material, "_DstBlend", mode)) s.dstBlend = BlendFactor(mode, s.dstBlend);
    s.depthWrite = false;
  }
  int zwrite = 0;
  // Read after the transparent branch, so an explicit value wins for both kinds: 1 brings depth
  // writes back to a transparent material and 0 removes them from an opaque one.
  if (ReadNumber(material, "_ZWrite", zwrite)) s.depthWrite = zwrite != 0;
  s.cullBack = isMeshDrawable && s.kind == ShaderKind::Lit;
  int cull = 0;
  if (ReadNumber(material, "_Cull", cull)) s.cullBack = cull != 0;
  // A borrowed pointer: the state does not keep the texture alive.
  if (const auto tex = material.mainTexture(); tex && tex->valid()) s.texture = tex.get();
  if (s.kind == ShaderKind::Dash) {
    s.dashLength = material.GetFloat("_DashLength", 1);
    s.dashGap = material.GetFloat("_DashGap", 0);
    const Vector4 dir = material.GetVector("_DashDir");
    s.dashDir = {dir.x, dir.y};
  }
  if (s.kind == ShaderKind::Grid) {
    s.gridScale = material.GetFloat("_Scale", 1);
    s.gridThickness = material.GetFloat("_Thickness", 0);
    s.gridBackground = material.GetColor("_BackgroundColor", Color::clear);
    s.gridLine = material.GetColor("_SecondaryColor", Color::clear);
  }
  s.glossiness = material.GetFloat("_Glossiness", 0);
  return s;
}

}  // namespace engine
