#include "engine/render/shaders.h"

#include <epoxy/gl.h>

#include <vector>

#include "engine/base/log.h"

namespace engine {

namespace {

constexpr const char* kDesktopHeader = "#version 330 core\n";
constexpr const char* kEsHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";

// Vertices in the mesh's own space; each instance brings its object's placement: the rows of
// its local-to-world matrix (affine), the rows of its normal matrix and a tint. Geometry built in
// world space (lines, sprites, text, UI) draws with the identity and white as constant values.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_model0;
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 7) in vec3 a_normal0;
layout(location = 8) in vec3 a_normal1;
layout(location = 9) in vec3 a_normal2;
layout(location = 10) in vec4 a_tint;
// Batched meshes (several meshes of one material in one buffer) read their placement by slot from
// a float texture: texels 0-2 the model rows, 3-5 the normal rows, 6 the tint.
layout(location = 11) in float a_slot;
uniform int u_batched;
uniform highp sampler2D u_placements;
uniform mat4 u_viewProj;
uniform mat4 u_shadowMatrix;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shadow;
out vec3 v_vertexLight;
#if VERTEX_LIGHTS > 0
uniform vec4 u_vlightPos[VERTEX_LIGHTS];
uniform vec4 u_vlightColor[VERTEX_LIGHTS];
uniform vec4 u_vlightDir[VERTEX_LIGHTS];
#endif
void main() {
  vec4 m0 = a_model0, m1 = a_model1, m2 = a_model2;
  vec3 n0 = a_normal0, n1 = a_normal1, n2 = a_normal2;
  vec4 tint = a_tint;
  if (u_batched != 0) {
    int slot = int(a_slot + 0.5);
    m0 = texelFetch(u_placements, ivec2(0, slot), 0);
    m1 = texelFetch(u_placements, ivec2(1, slot), 0);
    m2 = texelFetch(u_placements, ivec2(2, slot), 0);
    n0 = texelFetch(u_placements, ivec2(3, slot), 0).xyz;
    n1 = texelFetch(u_placements, ivec2(4, slot), 0).xyz;
    n2 = texelFetch(u_placements, ivec2(5, slot), 0).xyz;
    tint = texelFetch(u_placements, ivec2(6, slot), 0);
  }
  vec4 local = vec4(a_position, 1.0);
  vec3 world = vec3(dot(m0, local), dot(m1, local), dot(m2, local));
  vec3 normal = vec3(dot(n0, a_normal), dot(n1, a_normal), dot(n2, a_normal));
  v_vertexLight = vec3(0.0);
#if VERTEX_LIGHTS > 0
  for (int i = 0; i < VERTEX_LIGHTS; ++i) {
    vec3 d = u_vlightPos[i].xyz - world;
    float dist = max(length(d), 1e-4);
    vec3 l = d / dist;
    float r = min(dist / u_vlightPos[i].w, 1.0);
    float atten = 1.0 - r * r;
    atten *= atten / (1.0 + 25.0 * r * r);
    if (u_vlightColor[i].w > 1.5) {
      float outer = u_vlightDir[i].w;
      atten *= smoothstep(outer, mix(outer, 1.0, 0.2), dot(-l, u_vlightDir[i].xyz));
    }
    v_vertexLight += u_vlightColor[i].rgb * (max(dot(normalize(normal), l), 0.0) * atten);
  }
#endif
  v_world = world;
  v_normal = normal;
  v_uv = a_uv;
  v_color = a_color * tint;
  v_shadow = u_shadowMatrix * vec4(world, 1.0);
  gl_Position = u_viewProj * vec4(world, 1.0);
}
)";

constexpr const char* kFragmentCommon = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shadow;
in vec3 v_vertexLight;
layout(location = 0) out vec4 o_color;
uniform sampler2D u_mainTex;
uniform int u_hasTex;
vec4 BaseColor() {
  vec4 c = v_color;
  if (u_hasTex != 0) c *= texture(u_mainTex, v_uv);
  return c;
}
)";

// Built per variant (see LitVariant): LIGHT_COUNT point and spot lights per pixel (VERTEX_LIGHTS
// more per vertex, in the vertex shader), SPECULAR, SUN_SHADOW.
// Fixed counts let the compiler unroll the loop; software GL pays for every light per pixel.
constexpr const char* kFragmentLit = R"(
uniform vec3 u_ambient;
uniform int u_hasSun;
uniform vec3 u_sunDir;      // the way the light travels
uniform vec3 u_sunColor;    // colour times intensity
#if LIGHT_COUNT > 0
uniform vec4 u_lightPos[LIGHT_COUNT];    // xyz, range
uniform vec4 u_lightColor[LIGHT_COUNT];  // rgb times intensity, type (1 point, 2 spot)
uniform vec4 u_lightDir[LIGHT_COUNT];    // spot direction, cos of the half angle
#endif
uniform vec3 u_eye;
uniform float u_glossiness;
uniform float u_shadowStrength;
uniform sampler2DShadow u_shadowMap;

float SunShadow() {
#if SUN_SHADOW
  vec3 p = v_shadow.xyz / v_shadow.w;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float lit = texture(u_shadowMap, p);
  return mix(1.0, lit, u_shadowStrength);
#else
  return 1.0;
#endif
}

void main() {
  vec4 base = BaseColor();
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
#if SPECULAR
  vec3 toEye = normalize(u_eye - v_world);
  float shininess = mix(8.0, 128.0, clamp(u_glossiness, 0.0, 1.0));
  float specWeight = 0.25 * clamp(u_glossiness, 0.0, 1.0);
  vec3 spec = vec3(0.0);
#endif
  vec3 light = u_ambient + v_vertexLight;
  if (u_hasSun != 0) {
    vec3 l = -u_sunDir;
    float ndl = max(dot(n, l), 0.0);
    float s = SunShadow();
    light += u_sunColor * ndl * s;
#if SPECULAR
    spec += u_sunColor * s * step(0.0001, ndl) * pow(max(dot(n, normalize(l + toEye)), 0.0), shininess);
#endif
  }
#if LIGHT_COUNT > 0
  for (int i = 0; i < LIGHT_COUNT; ++i) {
    vec3 d = u_lightPos[i].xyz - v_world;
    float dist = max(length(d), 1e-4);
    vec3 l = d / dist;
    float r = min(dist / u_lightPos[i].w, 1.0);
    // Smooth falloff that reaches zero at the range.
    float atten = 1.0 - r * r;
    atten *= atten / (1.0 + 25.0 * r * r);
    if (u_lightColor[i].w > 1.5) {
      float outer = u_lightDir[i].w;
      atten *= smoothstep(outer, mix(outer, 1.0, 0.2), dot(-l, u_lightDir[i].xyz));
    }
    float ndl = max(dot(n, l), 0.0);
    light += u_lightColor[i].rgb * (ndl * atten);
#if SPECULAR
    spec += u_lightColor[i].rgb * atten * step(0.0001, ndl) * pow(max(dot(n, normalize(l + toEye)), 0.0), shininess);
#endif
  }
#endif
#if SPECULAR
  o_color = vec4(base.rgb * light + spec * specWeight, base.a);
#else
  o_color = vec4(base.rgb * light, base.a);
#endif
}
)";

constexpr const char* kFragmentUnlit = R"(
void main() { o_color = BaseColor(); }
)";

// Each line brings its dash in its vertices (normal: length, gap, weight of world x; uv.y: weight
// of world z), so lines with different dashes share a draw.
constexpr const char* kFragmentDash = R"(
void main() {
  float dashLength = v_normal.x;
  float gap = v_normal.y;
  vec2 dir = vec2(v_normal.z, v_uv.y);
  float period = dashLength + gap;
  if (gap > 0.0 && period > 0.0) {
    // Along a world axis when the material names one, else along the ribbon's own length.
    float along = (dir.x != 0.0 || dir.y != 0.0) ? v_world.x * dir.x + v_world.z * dir.y : v_uv.x;
    if (mod(along, period) >= dashLength) discard;
  }
  o_color = v_color;
}
)";

// The edit grid over the mesh's UV square: u_gridScale cells a side, lines u_gridThickness of the
// square wide but between one and two pixels (a plan zoomed in keeps hairlines), smoothed over one
// pixel so that they do not shimmer while the plan pans and zooms.
constexpr const char* kFragmentGrid = R"(
uniform float u_gridScale;
uniform float u_gridThickness;
uniform vec4 u_gridBackground;
uniform vec4 u_gridLine;
void main() {
  vec2 cell = v_uv * u_gridScale;
  vec2 pixel = max(fwidth(cell), vec2(1e-6));
  vec2 half_width = clamp(vec2(0.5 * u_gridThickness * u_gridScale), 0.5 * pixel, pixel);
  vec2 distance = abs(fract(cell + 0.5) - 0.5);
  vec2 cover = 1.0 - smoothstep(half_width - 0.5 * pixel, half_width + 0.5 * pixel, distance);
  float line = max(cover.x, cover.y);
  o_color = mix(u_gridBackground, u_gridLine, line * u_gridLine.a);
  o_color.a = max(u_gridBackground.a, line * u_gridLine.a);
}
)";

constexpr const char* kFragmentText = R"(
void main() {
  // Outline glyphs are white with coverage in alpha (tinted by the vertex colour); colour glyphs
  // carry their own colours and come with a white vertex colour.
  o_color = v_color * texture(u_mainTex, v_uv);
}
)";

// Sprites and glyphs drawn from one atlas (see SpriteAtlas): the colour times the texel. The
// vertex normal's x is the mip bias: sprites keep to the top level (their own textures have no
// mips, so a large negative bias gives the plain bilinear lookup they had), glyphs (texels white
// with the coverage as alpha) use the mips as the glyph atlas's own texture does.
constexpr const char* kFragmentAtlas = R"(
void main() { o_color = v_color * texture(u_mainTex, v_uv, v_normal.x); }
)";

constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 4) in vec4 a_model0;
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 11) in float a_slot;
uniform int u_batched;
uniform highp sampler2D u_placements;
uniform mat4 u_viewProj;
void main() {
  vec4 m0 = a_model0, m1 = a_model1, m2 = a_model2;
  if (u_batched != 0) {
    int slot = int(a_slot + 0.5);
    m0 = texelFetch(u_placements, ivec2(0, slot), 0);
    m1 = texelFetch(u_placements, ivec2(1, slot), 0);
    m2 = texelFetch(u_placements, ivec2(2, slot), 0);
  }
  vec4 local = vec4(a_position, 1.0);
  gl_Position = u_viewProj * vec4(dot(m0, local), dot(m1, local), dot(m2, local), 1.0);
}
)";

constexpr const char* kDepthFragment = R"(
layout(location = 0) out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

bool Compile(GLuint shader, const std::string& text, const std::string& label) {
  const char* src = text.c_str();
  glShaderSource(shader, 1, &src, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return true;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  LogError("Shader " + label + " does not compile: " + std::string(log.data()));
  return false;
}

}  // namespace

ProgramSource SourceFor(ProgramKind kind, ShaderDialect dialect, LitVariant lit) {
  std::string header = dialect == ShaderDialect::Desktop330 ? kDesktopHeader : kEsHeader;
  int vertexLights = 0;
  if (kind == ProgramKind::Lit) {
    const int lights = lit.lights < 0 ? 0 : (lit.lights > kMaxLights ? kMaxLights : lit.lights);
    vertexLights = lit.vertexLights < 0 ? 0 : (lit.vertexLights > kMaxLights ? kMaxLights : lit.vertexLights);
    header += "#define LIGHT_COUNT " + std::to_string(lights) + "\n#define SPECULAR " + (lit.specular ? "1" : "0") +
              "\n#define SUN_SHADOW " + (lit.shadow ? "1" : "0") + "\n";
  }
  header += "#define VERTEX_LIGHTS " + std::to_string(vertexLights) + "\n";
  if (kind == ProgramKind::Depth) return {header + kDepthVertex, header + kDepthFragment};
  const char* body = kFragmentUnlit;
  if (kind == ProgramKind::Lit) body = kFragmentLit;
  if (kind == ProgramKind::Dash) body = kFragmentDash;
  if (kind == ProgramKind::Text) body = kFragmentText;
  if (kind == ProgramKind::Atlas) body = kFragmentAtlas;
  if (kind == ProgramKind::Grid) body = kFragmentGrid;
  return {header + kVertex, header + kFragmentCommon + body};
}

std::optional<unsigned> BuildProgram(const ProgramSource& source, const std::string& label) {
  const GLuint vs = glCreateShader(GL_VERTEX_SHADER);
  const GLuint fs = glCreateShader(GL_FRAGMENT_SHADER);
  const bool compiled = Compile(vs, source.vertex, label + " (vertex)") && Compile(fs, source.fragment, label + " (fragment)");
  if (!compiled) {
    glDeleteShader(vs);
    glDeleteShader(fs);
    return std::nullopt;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    LogError("Program " + label + " does not link: " + std::string(log.data()));
    glDeleteProgram(program);
    return std::nullopt;
  }
  return program;
}

}  // namespace engine
