// The renderer's GLSL programs. Each source is written once and compiled as GLSL 3.30 core or as
// GLSL ES 3.00 (the phone's GL), with a header per dialect.
#pragma once

#include <optional>
#include <string>

namespace engine {

enum class ShaderDialect { Desktop330, Es300 };

// Atlas: sprites and glyphs of the blended pass from one texture (see SpriteAtlas).
enum class ProgramKind { Lit, Unlit, Dash, Text, Depth, Atlas, Grid };
inline constexpr int kProgramKindCount = 7;
// Point and spot lights a lit draw takes (the brightest, nearest first).
inline constexpr int kMaxLights = 8;

struct ProgramSource {
  std::string vertex;
  std::string fragment;
};

// The lit program's compile-time choices: how many point and spot lights it shades per pixel and
// how many per vertex (0 to kMaxLights each), whether it adds highlights (materials with
// "_Glossiness" above 0) and sun shadows.
struct LitVariant {
  int lights = 0;
  bool specular = false;
  bool shadow = false;
  int vertexLights = 0;
  int key() const { return lights | (specular ? 16 : 0) | (shadow ? 32 : 0) | vertexLights << 6; }
};

// `lit` only matters for ProgramKind::Lit.
ProgramSource SourceFor(ProgramKind kind, ShaderDialect dialect, LitVariant lit = {});

// Compiles and links a program in the current context. None, with the compiler's log in a log
// line, when a stage does not compile or the program does not link.
std::optional<unsigned> BuildProgram(const ProgramSource& source, const std::string& label);

}  // namespace engine
