// How the renderer reads a Material: which program draws it, blending, depth writes, culling and
// the shader properties it uses. Plain data, so the rules test without GL.
//
// Shader names: "Quill/Standard", "Standard" and "Quill/StandardTransparent" are lit;
// "Quill/Unlit", names starting "Unlit/" and "Sprites/Default" unlit; "Quill/DashLine" the dashed
// line; "Quill/Text" the glyph shader; "Quill/Grid" the edit grid: square cells across the mesh's
// UV square ("_Scale" cells a side), lines "_Thickness" of the UV square wide (kept between one
// and two pixels) in "_SecondaryColor" on "_BackgroundColor", the mesh colour ignored. Any other
// name draws lit.
//
// Queues from 2500 on are transparent: blended with "_SrcBlend"/"_DstBlend" (the usual blend-mode
// numbers, default source alpha / one minus source alpha; "_ALPHAPREMULTIPLY_ON" means one / one
// minus source alpha) and, unless "_ZWrite" is set to 1, without depth writes. Lower queues are
// opaque with depth writes. "_Cull" 0 draws both sides; lit meshes cull back faces by default,
// everything else draws both sides.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/scene/material.h"

namespace engine {

// Atlas is set by the renderer only (sprites and text sharing the sprite atlas), never read
// from a material.
enum class ShaderKind : uint8_t { Lit, Unlit, Dash, Text, Atlas, Grid };

struct MaterialState {
  ShaderKind kind = ShaderKind::Lit;
  int queue = render_queue::kGeometry;
  bool transparent = false;
  uint32_t srcBlend = 0x0302;  // GL_SRC_ALPHA
  uint32_t dstBlend = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
  bool depthWrite = true;
  bool cullBack = true;
  const Texture* texture = nullptr;  // "_MainTex" (or the sprite's / the atlas, set by the renderer)
  float dashLength = 1, dashGap = 0;
  Vector2 dashDir;                    // (x, z) weights of the world position along the dash
  float glossiness = 0;
  float gridScale = 1, gridThickness = 0;
  Color gridBackground = Color::clear, gridLine = Color::clear;

  // Equal states draw in one batch.
  friend bool operator==(const MaterialState&, const MaterialState&) = default;
};

// The state for `material`; `isMeshDrawable` tells lit meshes (which cull back faces) from
// sprites, lines and text (two-sided).
MaterialState ReadMaterial(const Material& material, bool isMeshDrawable);

// A blend-mode number (0 Zero, 1 One, 2 DstColor, 3 SrcColor, 4 OneMinusDstColor, 5 SrcAlpha,
// 6 OneMinusSrcColor, 7 DstAlpha, 8 OneMinusDstAlpha, 9 SrcAlphaSaturate, 10 OneMinusSrcAlpha)
// as a GL blend factor; `fallback` for other numbers.
uint32_t BlendFactor(int mode, uint32_t fallback);

}  // namespace engine
