/*
 * Draws a scene through OpenGL, camera by camera, while reusing as much as it can from earlier
 * frames. For each camera it gathers the visible renderers into items, assembles world-space
 * geometry into a shared buffer, plans the shadow map, and turns the items into sorted, merged
 * draws. Those draws are played back after their instances and indices are uploaded. Caches keyed
 * by address, and checked by versions, raw bytes or sequence numbers, decide what is uploaded
 * again. Scratch lists are members shared by the steps, so the order of calls within a frame
 * matters: gather, assemble, plan shadows, build draws, upload, draw.
 */
#include "engine/render/scene_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "engine/base/log.h"
#include "engine/render/vertex_layout.h"
#include "engine/scene/light.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Per-frame light and shadow values

struct SceneRenderer::Lights {
  Color ambient;
  bool hasSun = false;
  // Straight down until a directional light is found. Gather divides by this direction's height to
  // sweep shadows, so it needs a usable value even in a scene without a sun.
  Vector3 sunDir{0, -1, 0};
  Vector3 sunColor;
  // Borrowed from the scene for the current frame; PlanShadow reads the light's rotation and
  // shadow settings through it.
  const Light* sun = nullptr;
  int count = 0;         // per pixel, from index 0
  int vertexCount = 0;   // per vertex, from index vertexOffset
  int vertexOffset = 0;
  // Four floats a lamp, with room for kMaxLights per-pixel lamps and as many per-vertex ones. The
  // fourth float of pos is the range, that of color is 2 for a spot and 1 otherwise, and that of
  // dir is the cosine of half the spot angle.
  float pos[kMaxLights * 8] = {};
  float color[kMaxLights * 8] = {};
  float dir[kMaxLights * 8] = {};
};

// The shadow values one camera's passes read. With enabled left false, DrawList picks a lit
// program variant without shadows, so a default-constructed value is a complete "no shadows"
// answer.
struct SceneRenderer::Shadow {
  bool enabled = false;
  int size = 1024;
  bool soft = false;
  Matrix4x4 viewProj;  // world to the light's clip space
  Matrix4x4 lookup;    // world to shadow-map texture space
  float strength = 1;
};

namespace {

const char* ProgramLabel(ProgramKind kind) {
  switch (kind) {
    case ProgramKind::Lit: return "lit";
    case ProgramKind::Unlit: return "unlit";
    case ProgramKind::Dash: return "dash";
    case ProgramKind::Text: return "text";
    case ProgramKind::Depth: return "depth";
    case ProgramKind::Atlas: return "atlas";
    case ProgramKind::Grid: return "grid";
  }
  return "?";
}

// Depth has no counterpart among the shader kinds: the shadow pass picks that program itself. The
// last return serves values outside the enum.
ProgramKind ProgramFor(ShaderKind kind) {
  switch (kind) {
    case ShaderKind::Lit: return ProgramKind::Lit;
    case ShaderKind::Unlit: return ProgramKind::Unlit;
    case ShaderKind::Dash: return ProgramKind::Dash;
    case ShaderKind::Text: return ProgramKind::Text;
    case ShaderKind::Atlas: return ProgramKind::Atlas;
    case ShaderKind::Grid: return ProgramKind::Grid;
  }
  return ProgramKind::Unlit;
}


const Material& DefaultMeshMaterial() {
  static const Material m("Quill/Standard");
  return m;
}

// Both materials live as long as the program, so their addresses are steady keys for the state
// cache. A name other than "Quill/Text" gets the unlit one.
const Material& DefaultBlendedMaterial(const char* shader) {
  static const Material unlit = [] {
    Material m("Quill/Unlit");
    m.renderQueue = render_queue::kTransparent;
    return m;
  }();
  static const Material text = [] {
    Material m("Quill/Text");
    m.renderQueue = render_queue::kTransparent;
    return m;
  }();
  return std::string_view(shader) == "Quill/Text" ? text : unlit;
}

// Gives -1 for a name the program does not use, and GL ignores writes to location -1. The drawing
// code can therefore set the same uniforms on different programs.
int Uniform(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

// Writes to the program currently in use, so the given program must already be bound. The matrix
// is passed untransposed, which means its 16 floats are stored column by column.
void SetMatrix(unsigned program, const char* name, const Matrix4x4& m) {
  glUniformMatrix4fv(Uniform(program, name), 1, GL_FALSE, m.m);
}

GLint WrapOf(WrapMode mode) {
  switch (mode) {
    case WrapMode::Repeat: return GL_REPEAT;
    case WrapMode::Mirror: return GL_MIRRORED_REPEAT;
    case WrapMode::Clamp: return GL_CLAMP_TO_EDGE;
  }
  return GL_CLAMP_TO_EDGE;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// What the renderer keeps between frames

// One mesh's buffers: vertices in the mesh's own space, all submeshes' triangles in one index list.
struct SceneRenderer::GpuMesh {
  // Tells a mesh from a later one that was allocated at the same address, and lets AppendBatch
  // reach the vertex data without keeping the mesh alive.
  std::weak_ptr<Mesh> owner;
  uint64_t version = 0;
  // Compared as addresses, not read through. Together with the sizes they catch an array that was
  // replaced without a new mesh version.
  const void* arrays[4] = {};  // the data of vertices, normals, uv and colours when uploaded
  size_t sizes[4] = {};
  unsigned vao = 0, vbo = 0, ebo = 0;
  std::vector<std::pair<uint32_t, uint32_t>> submeshes;  // first index, count
  // The last frame in which the mesh was compared with its upload. More cameras or renderers in
  // the same frame skip the comparison.
  int64_t checkedFrame = -1;
  int64_t lastUsedFrame = 0;
};

// A sprite's, line's or text's world-space geometry, kept while its key (everything it is built
// from, as bytes) stays.
struct SceneRenderer::DynamicEntry {
  // Compared byte for byte, so whatever influences the built vertices must be written into it. A
  // value left out would leave old geometry on screen after that value changes.
  std::vector<uint8_t> key;
  GeometryBuffer geometry;  // indices from 0
  Vector3 lo, hi;
  // Zero means never built. Since numbers are not shared between entries, an address and
  // generation pair identifies one exact set of vertices.
  uint64_t generation = 0;  // changes with every rebuild; unique across entries
  int64_t lastUsedFrame = 0;
  bool atlased = false;     // text: its glyphs are mapped into the sprite atlas
};

// Per camera (in draw order): the instance buffer and the shared buffer of world-space geometry
// with the passes' index list, each written only when its contents differ from the last frame's.
struct SceneRenderer::CameraCache {
  unsigned instanceVbo = 0;
  // The allocated size in bytes, not the used size. vertexBytes and passBytes below play the same
  // part for the other two buffers.
  size_t instanceBytes = 0;
  std::vector<Instance> uploadedInstances;
  unsigned vao = 0, vbo = 0, ebo = 0;
  std::vector<std::pair<const DynamicEntry*, uint64_t>> sequence;  // entries in the buffer, in order
  std::vector<uint32_t> offsets;  // each entry's first index in `indices`
  // Kept on the CPU alone. The passes copy ranges of it into their own index list in drawing
  // order, and that list is what reaches the element buffer.
  std::vector<uint32_t> indices;  // the buffer's triangles (the entries' own, offset)
  size_t vertexBytes = 0;
  size_t passBytes = 0;
  std::vector<uint32_t> uploadedPass;
  // Reused by position within a frame: the n-th batch of a pass takes the n-th entry. Steady
  // scenes therefore meet their own earlier contents and upload nothing.
  std::vector<std::unique_ptr<Batch>> batches;        // the opaque pass's
  std::vector<std::unique_ptr<Batch>> shadowBatches;  // the shadow pass's
};

// Meshes that appear once in a material's opaque pass, merged into one buffer in their own space;
// each vertex carries its object's slot in the placement texture. Written again only when the
// members (meshes, versions, submeshes) change; the texture only when a placement does.
struct SceneRenderer::Batch {
  std::vector<std::tuple<const GpuMesh*, uint64_t, uint32_t>> members;
  unsigned vao = 0, vbo = 0, ebo = 0, texture = 0;
  uint32_t indexCount = 0;
  int rows = 0;
  // The texels last sent to the placement texture, kept to find out whether this frame's differ.
  std::vector<float> uploaded;
};

// What was last read from one material. It is read both ways, as a mesh's material and as any
// other renderer's, because the default for culling differs between the two.
struct SceneRenderer::CachedState {
  uint64_t version = 0;
  int queue = 0;
  std::string shader;
  MaterialState mesh, other;
  Color color;
  // State indices are handed out afresh by each gather, so an index from an earlier one may point
  // at a different state.
  uint64_t gatherStamp = 0;  // meshIndex is valid for this gather
  uint32_t meshIndex = 0;
  int64_t lastUsedFrame = 0;
};

namespace {

// Locations 4 to 6 take the rows of the placement, 7 to 9 those of the normal matrix and 10 the
// tint, as BindInstances lays them out.
constexpr unsigned kInstanceAttributes[] = {4, 5, 6, 7, 8, 9, 10};

// Three texels for the placement's rows, three for the normal matrix's rows (each padded to four
// floats) and one for the tint: 28 floats a row.
constexpr int kPlacementTexels = 7;
constexpr size_t kMaxBatchMembers = 2048;  // rows of the placement texture

// Writes a buffer's contents, growing it when needed (never shrinking, so a steady frame only
// copies).
void WriteBuffer(unsigned target, const void* data, size_t bytes, size_t& capacity) {
  // Grows by at least half, so slowly rising sizes do not reallocate each frame: a buffer of 1000
  // bytes asked for 1100 becomes 1500. Reallocation discards the old contents, which is harmless
  // because callers pass the complete contents from offset 0. The buffer must be bound to the
  // target beforehand.
  if (bytes > capacity) {
    capacity = std::max(bytes, capacity + capacity / 2);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// A cheap running hash of 32-bit words.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  // Each word is mixed into the result of those before it, so the order of the words counts as
  // well as their values.
  void Word(uint32_t w) { h = (h ^ w) * 1099511628211ull; }
  void Value(uint64_t v) {
    Word(static_cast<uint32_t>(v));
    Word(static_cast<uint32_t>(v >> 32));
  }
  void Floats(const float* f, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      uint32_t w;
      // Takes the bits, not the numeric value, so 0 and -0 count as different.
      std::memcpy(&w, &f[i], sizeof w);
      Word(w);
    }
  }
};

// Appends the raw bytes of plain values (the key of a dynamic entry).
struct KeyWriter {
  std::vector<uint8_t>& out;
  template <class T>
  KeyWriter& operator<<(const T& value) {
    // Copying raw bytes is meaningful for plain values alone. A string or vector would contribute
    // its internal pointers, so their contents go through Bytes instead.
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
    return *this;
  }
  KeyWriter& Bytes(const void* data, size_t n) {
    // The length goes in first, so a longer list followed by other values cannot produce the same
    // bytes as a shorter one.
    const auto size = static_cast<uint64_t>(n);
    *this << size;
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + n);
    return *this;
  }
};

// Placement of one instance: the affine rows and the normal matrix (cofactors over the
// determinant; the shader normalises). Returns whether the placement mirrors.
bool FillPlacement(const Matrix4x4& m, float model[12], float normal[9]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) model[r * 4 + c] = m(r, c);
  const float a = m(0, 0), b = m(0, 1), c = m(0, 2);
  const float d = m(1, 0), e = m(1, 1), f = m(1, 2);
  const float g = m(2, 0), h = m(2, 1), i = m(2, 2);
  // Cofactor matrix = det * inverse transpose.
  const float co[9] = {e * i - f * h, f * g - d * i, d * h - e * g,  //
                       c * h - b * i, a * i - c * g, b * g - a * h,  //
                       b * f - c * e, c * d - a * f, a * e - b * d};
  const float det = a * co[0] + b * co[1] + c * co[2];
  // A flattened object, with a determinant near zero, has no inverse. The bare cofactors still
  // give usable directions, so they are kept undivided. For a scale of (2, 1, 1) the cofactors are
  // (1, 2, 2) on the diagonal and the determinant is 2, which gives (0.5, 1, 1).
  const float inv = std::fabs(det) > 1e-20f ? 1.0f / det : 1.0f;
  for (int k = 0; k < 9; ++k) normal[k] = co[k] * inv;
  // Negative for an odd number of mirrored axes: a scale of (-1, 1, 1) gives -1. Callers then swap
  // the front face.
  return det < 0;
}

template <class T, class Less>
void InsertionSort(std::vector<T>& v, Less less) {  // stable, no allocation; for short lists
  for (size_t i = 1; i < v.size(); ++i)
    for (size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Set-up

std::unique_ptr<SceneRenderer> SceneRenderer::Create(RenderContext& context) {
  std::unique_ptr<SceneRenderer> r(new SceneRenderer());
  // A borrowed pointer that is used in each Render, so the context must outlive the renderer.
  r->context_ = &context;
  for (int k = 0; k < kProgramKindCount; ++k) {
    const auto kind = static_cast<ProgramKind>(k);
    const auto program = BuildProgram(SourceFor(kind, ShaderDialect::Desktop330), ProgramLabel(kind));
    // A single failed program makes creation fail. The unfinished renderer's destructor then
    // deletes the programs already built.
    if (!program) return nullptr;
    r->programs_[k] = *program;
    glUseProgram(*program);
    // Sampler units are stored in the program object, so setting them once is enough. The whole
    // renderer keeps to this split: unit 0 for pictures, 1 for the shadow map, 2 for batch
    // placements.
    glUniform1i(Uniform(*program, "u_mainTex"), 0);
    glUniform1i(Uniform(*program, "u_shadowMap"), 1);
    glUniform1i(Uniform(*program, "u_placements"), 2);
  }
  glGenVertexArrays(1, &r->uiVao_);
  glBindVertexArray(r->uiVao_);
  glGenBuffers(1, &r->uiVbo_);
  glGenBuffers(1, &r->uiEbo_);
  glBindBuffer(GL_ARRAY_BUFFER, r->uiVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r->uiEbo_);
  // Needs the vertex array and the vertex buffer bound just above, since attribute pointers record
  // the buffer that is bound when they are set.
  BindVertexLayout();

  // Stands in where a draw has no usable picture, so a sampler still has a complete texture to
  // read.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &r->whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, r->whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minification filter expects mipmaps, and a texture with a single level would count
  // as incomplete under it.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenTextures(1, &r->shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, r->shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, r->shadowSize_, r->shadowSize_, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Makes a lookup return the outcome of comparing a reference depth with the stored one, passing
  // when the reference is nearer or equal, instead of the stored depth itself.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &r->shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, r->shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, r->shadowTexture_, 0);
  // The framebuffer has depth alone. Without turning the colour buffers off, it could be reported
  // as incomplete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    LogError("SceneRenderer: the shadow map framebuffer is incomplete; shadows are off");
    glDeleteFramebuffers(1, &r->shadowFbo_);
    // Zero is the switch the rest of the renderer tests: Render and PlanShadow both skip shadows
    // on it.
    r->shadowFbo_ = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, context.framebuffer());

  // A missing font does not fail creation. Gather, DrawUi and AtlasTexture each test for a null
  // atlas and leave the text out.
  r->atlas_ = GlyphAtlas::CreateDefault();
  if (!r->atlas_) LogError("SceneRenderer: no font; text is not drawn");
  return r;
}

// Deletes GL objects, so the GL context has to be current. Clearing the shared self pointer first
// turns a frame hook that is still registered into one that does nothing, which is why the scene
// need not be touched here.
SceneRenderer::~SceneRenderer() {
  *self_ = nullptr;
  for (void* fence : frameFences_)
    if (fence) glDeleteSync(static_cast<GLsync>(fence));
  for (unsigned p : programs_)
    if (p) glDeleteProgram(p);
  // A variant that failed to build is recorded under the general lit program's id. That program
  // was deleted by the loop above, so it is skipped here.
  for (const auto& [_, p] : litPrograms_)
    if (p != programs_[static_cast<int>(ProgramKind::Lit)]) glDeleteProgram(p);
  for (auto& [_, t] : textures_) glDeleteTextures(1, &t.id);
  for (auto& [_, m] : meshes_) {
    glDeleteBuffers(1, &m->vbo);
    glDeleteBuffers(1, &m->ebo);
    glDeleteVertexArrays(1, &m->vao);
  }
  for (auto& c : cameraCaches_) {
    for (auto* pool : {&c->batches, &c->shadowBatches})
      for (auto& b : *pool) {
        glDeleteBuffers(1, &b->vbo);
        glDeleteBuffers(1, &b->ebo);
        glDeleteVertexArrays(1, &b->vao);
        glDeleteTextures(1, &b->texture);
      }
    glDeleteBuffers(1, &c->instanceVbo);
    glDeleteBuffers(1, &c->vbo);
    glDeleteBuffers(1, &c->ebo);
    glDeleteVertexArrays(1, &c->vao);
  }
  if (atlasTexture_) glDeleteTextures(1, &atlasTexture_);
  for (unsigned id : spriteAtlasTextures_)
    if (id) glDeleteTextures(1, &id);
  if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
  if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
  if (uiEbo_) glDeleteBuffers(1, &uiEbo_);
  if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
}

// Attaching again first removes the earlier hook, so one renderer draws for one scene through
// hooks. The hook holds a weak link to the renderer, and Detach later calls into the scene by
// pointer, so the scene must still exist at that point.
void SceneRenderer::Attach(Scene& scene) {
  if (attached_) Detach();
  attached_ = &scene;
  std::weak_ptr<SceneRenderer*> self = self_;
  hookId_ = scene.AddFrameHook(FramePhase::Render, [self, &scene] {
    const auto alive = self.lock();
    if (alive && *alive) (*alive)->Render(scene);
  });
}

void SceneRenderer::Detach() {
  if (attached_) attached_->RemoveFrameHook(hookId_);
  attached_ = nullptr;
  hookId_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Cached reads of materials, meshes and world-space geometry

const SceneRenderer::CachedState& SceneRenderer::StateOf(const Material& m) {
  // Keyed by the material's address. The queue and the shader name are compared beside the
  // version, so a change to either is noticed even when the version has not moved.
  auto& c = stateCache_[&m];
  c.lastUsedFrame = frame_;
  if (c.version != m.version() || c.queue != m.renderQueue || c.shader != m.shaderName) {
    c.version = m.version();
    c.queue = m.renderQueue;
    c.shader = m.shaderName;
    c.mesh = ReadMaterial(m, true);
    c.other = ReadMaterial(m, false);
    c.color = m.color();
    // Forces a new index lookup, since the index found earlier in this gather may belong to the
    // state just replaced.
    c.gatherStamp = 0;
  }
  return c;
}

// Equal states share one index, so later steps compare integers instead of whole states. The
// search runs from the newest entry back, as neighbours in the scene tend to repeat a state.
// Indices hold until the next Gather clears the list.
uint32_t SceneRenderer::StateIndex(const MaterialState& state) {
  // Few distinct states per frame: a linear search beats hashing a dozen fields.
  for (size_t i = states_.size(); i-- > 0;)
    if (states_[i] == state) return static_cast<uint32_t>(i);
  states_.push_back(state);
  return static_cast<uint32_t>(states_.size() - 1);
}

// Returns buffers that match the mesh as it is now, uploading when the owner, the version, an
// array's address or an array's size differs from the last upload. The check runs once per frame
// and mesh, so a mesh edited after its first use in a frame shows the change in the next frame.
SceneRenderer::GpuMesh* SceneRenderer::MeshBuffers(const std::shared_ptr<Mesh>& mesh) {
  auto& slot = meshes_[mesh.get()];
  if (!slot) slot = std::make_unique<GpuMesh>();
  GpuMesh& g = *slot;
  g.lastUsedFrame = frame_;
  if (g.checkedFrame == frame_) return &g;
  g.checkedFrame = frame_;
  const Mesh& m = *mesh;
  const void* arrays[4] = {m.vertices().data(), m.normals.data(), m.uv.data(), m.colors.data()};
  const size_t sizes[4] = {m.vertices().size(), m.normals.size(), m.uv.size(), m.colors.size()};
  // Another mesh at a freed one's address has another owner block.
  const bool sameOwner = !g.owner.owner_before(mesh) && !mesh.owner_before(g.owner) && !g.owner.expired();
  if (g.vao && sameOwner && g.version == m.version() && std::equal(arrays, arrays + 4, g.arrays) &&
      std::equal(sizes, sizes + 4, g.sizes))
    return &g;
  // The vertex array is set up once and later uploads refill the same buffers. The instance
  // attributes are enabled here with a divisor of 1, so they advance per object and not per
  // vertex; their pointers are set later by BindInstances, because each camera has its own
  // instance buffer.
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    BindVertexLayout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    for (unsigned a : kInstanceAttributes) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
  }
  g.owner = mesh;
  g.version = m.version();
  std::copy(arrays, arrays + 4, g.arrays);
  std::copy(sizes, sizes + 4, g.sizes);
  ++stats_.meshUploads;

  const auto& verts = m.vertices();
  // An optional array counts when it has exactly one element per vertex. Otherwise the loop below
  // fills in an upward normal, a zero UV or white.
  const bool hasNormals = m.normals.size() == verts.size();
  const bool hasUv = m.uv.size() == verts.size();
  const bool hasColors = m.colors.size() == verts.size();
  scratchVertices_.clear();
  for (size_t i = 0; i < verts.size(); ++i)
    scratchVertices_.push_back({verts[i], hasNormals ? m.normals[i] : Vector3::up, hasUv ? m.uv[i] : Vector2{},
                                hasColors ? Color32::FromColor(m.colors[i]) : Color32{255, 255, 255, 255}});
  scratchIndices_.clear();
  g.submeshes.clear();
  for (int s = 0; s < m.subMeshCount(); ++s) {
    const auto& tris = m.GetTriangles(s);
    // Drops a trailing incomplete triangle: 8 indices become 6.
    const size_t usable = tris.size() - tris.size() % 3;
    g.submeshes.emplace_back(static_cast<uint32_t>(scratchIndices_.size()), static_cast<uint32_t>(usable));
    scratchIndices_.insert(scratchIndices_.end(), tris.begin(), tris.begin() + static_cast<std::ptrdiff_t>(usable));
  }
  // The vertex array comes first because it carries the element buffer binding. Without it the
  // index upload below would land in the element buffer of another vertex array.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratchVertices_.size() * sizeof(Vertex)),
               scratchVertices_.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratchIndices_.size() * sizeof(uint32_t)),
               scratchIndices_.data(), GL_STATIC_DRAW);
  return &g;
}

// Finds or creates the renderer's entry and compares it with key_, which the caller must have
// filled just before. When rebuilt comes back true, the entry's geometry is empty and the caller
// has to fill it and measure it again; otherwise last frame's vertices stand.
SceneRenderer::DynamicEntry* SceneRenderer::Dynamic(const Renderer& renderer, bool& rebuilt) {
  auto& slot = dynamic_[&renderer];
  if (!slot) slot = std::make_unique<DynamicEntry>();
  DynamicEntry& e = *slot;
  e.lastUsedFrame = frame_;
  rebuilt = e.generation == 0 || e.key != key_;
  if (rebuilt) {
    e.key = key_;
    e.geometry.Clear();
    e.generation = ++generations_;
  }
  return &e;
}

// ---------------------------------------------------------------------------------------------
// Gathering

void SceneRenderer::AddMeshItems(const MeshRenderer& renderer, const Mesh& mesh, GpuMesh& gpu,
                                 const Matrix4x4& toWorld, float alpha, const Camera& camera, const Bounds& box) {
  const auto& materials = renderer.sharedMaterials();
  Instance placement;
  // Computed once for the object and shared by its submeshes; the tint is the one part that
  // changes inside the loop.
  const bool mirrored = FillPlacement(toWorld, placement.model, placement.normal);
  const Transform& cam = camera.transform();
  // Depth along the view direction for an orthographic camera, squared distance for a perspective
  // one. The values are compared with each other within one camera, so the square root can be
  // spared.
  const float distance = camera.orthographic ? Vector3::Dot(box.center - cam.position(), cam.forward())
                                             : (box.center - cam.position()).sqrMagnitude();
  const int submeshes = std::min(mesh.subMeshCount(), static_cast<int>(gpu.submeshes.size()));
  for (int s = 0; s < submeshes; ++s) {
    // Submeshes pair with materials by index. With no materials at all each gets the default, but
    // with two materials and three submeshes the third is not drawn, and neither is one whose slot
    // is null.
    const Material* m = static_cast<size_t>(s) < materials.size() ? materials[static_cast<size_t>(s)].get()
                        : materials.empty() ? &DefaultMeshMaterial() : nullptr;
    if (!m) continue;
    const auto [first, count] = gpu.submeshes[static_cast<size_t>(s)];
    if (count == 0) continue;
    if (m != lastMaterial_) {
      lastMaterial_ = m;
      lastState_ = const_cast<CachedState*>(&StateOf(*m));
    }
    CachedState& c = *lastState_;
    // The first use of this material in the current gather looks its state index up, and the rest
    // reuse it.
    if (c.gatherStamp != gatherStamp_) {
      c.gatherStamp = gatherStamp_;
      c.meshIndex = StateIndex(c.mesh);
    }
    placement.tint = Color32::FromColor(c.color * Color{1, 1, 1, alpha});
    const auto instance = static_cast<uint32_t>(instances_.size());
    instances_.push_back(placement);
    // Transparent submeshes are left out of the shadow casters even when the renderer casts
    // shadows.
    items_.push_back({c.meshIndex, &gpu, first, count, instance, distance, renderer.sortingOrder,
                      renderer.shadowCastingMode == ShadowCastingMode::On && !c.mesh.transparent, mirrored,
                      box.min(), box.max(), gpu.version});
  }
}

void SceneRenderer::AddDynamicItem(const MaterialState& state, const DynamicEntry& entry, const Renderer& renderer,
                                   const Camera& camera) {
  if (entry.geometry.indices.empty()) return;
  const Vector3 centre = (entry.lo + entry.hi) * 0.5f;
  const Transform& cam = camera.transform();
  const float distance = camera.orthographic ? Vector3::Dot(centre - cam.position(), cam.forward())
                                             : (centre - cam.position()).sqrMagnitude();
  // The item's first field temporarily holds the entry's position in the shared sequence.
  // AssembleShared replaces it with an index offset once the buffer's layout is known.
  const auto slot = static_cast<uint32_t>(sharedSequence_.size());
  sharedSequence_.emplace_back(&entry, entry.generation);
  items_.push_back({StateIndex(state), nullptr, slot, static_cast<uint32_t>(entry.geometry.indices.size()), 0,
                    distance, renderer.sortingOrder,
                    renderer.shadowCastingMode == ShadowCastingMode::On && !state.transparent, false, entry.lo,
                    entry.hi, entry.generation, renderer.kind() == RendererKind::Text && entry.atlased});
}

namespace {

void MeasureEntry(const GeometryBuffer& g, Vector3& lo, Vector3& hi) {
  // Starts inside out, so the first vertex sets both corners. Geometry without vertices keeps this
  // inverted box, but AddDynamicItem drops entries without indices before reading it.
  lo = {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
  hi = -lo;
  for (const Vertex& v : g.vertices) {
    lo = Vector3::Min(lo, v.position);
    hi = Vector3::Max(hi, v.position);
  }
}

}  // namespace

// Blended sprites (unlit) and text take their pictures from the sprite atlas.
bool SceneRenderer::Atlased(const MaterialState& state) const {
  // Opaque sprites and text stay on their own textures, as does everything when batchSprites is
  // off.
  return batchSprites && state.transparent && (state.kind == ShaderKind::Unlit || state.kind == ShaderKind::Text);
}

// Gives sprites and text the same kind and texture, so their states can compare equal and share a
// draw. DrawList picks the actual GL texture from the kind.
void SceneRenderer::ToAtlas(MaterialState& state) const {
  state.kind = ShaderKind::Atlas;
  state.texture = &spriteAtlas_.texture();
}

// Fills the item, instance, state and sequence lists for one camera and replaces what the previous
// gather left. With keepCasters set, objects outside the view stay in when their shadow may reach
// it, so the items are a superset of what the camera sees.
void SceneRenderer::Gather(Scene& scene, const Camera& camera, CameraCache& cache, bool keepCasters) {
  items_.clear();
  instances_.clear();
  states_.clear();
  sharedSequence_.clear();
  ++gatherStamp_;
  // The shortcuts for repeated neighbours start empty, so the first mesh and material of each
  // gather go through the full lookups and their checks.
  lastMesh_ = nullptr;
  lastMaterial_ = nullptr;
  const Transform& camT = camera.transform();
  RibbonView view{camT.position(), camT.forward(), camera.orthographic, {}};
  const ViewFrustum frustum(camera.projectionMatrix() * camera.worldToCameraMatrix());
  // How far a shadow travels sideways (and down) per metre of height.
  const Vector3 sunReach = sunDir_ / std::max(-sunDir_.y, 0.2f);

  for (Renderer* renderer : scene.renderers()) {
    if (!renderer->isActiveAndEnabled()) continue;
    SceneObject& object = renderer->gameObject();
    // The shift binds tighter than the mask: layer 3 under a mask of 8 gives 8 >> 3 = 1, so the
    // object is drawn.
    if ((camera.cullingMask >> object.layer() & 1u) == 0) continue;
    const float alpha = groupAlpha ? groupAlpha(object) : 1.0f;
    const Matrix4x4& toWorld = object.transform().localToWorldMatrix();
    const auto& materials = renderer->sharedMaterials();
    const Material* m = materials.empty() ? nullptr : materials[0].get();

    switch (renderer->kind()) {
      case RendererKind::Mesh: {
        const MeshFilter* filter = object.GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh) continue;
        const Mesh& mesh = *filter->sharedMesh;
        // Off-screen meshes are skipped, unless their shadow may fall into the view: a caster's
        // box swept along the sun down to a metre below the floor must miss the view too.
        const Bounds box = TransformBounds(toWorld, mesh.bounds());
        if (!frustum.MayContain(box)) {
          if (!keepCasters || renderer->shadowCastingMode != ShadowCastingMode::On) continue;
          // A box whose top is at height 2 drops by 3, so with a reach of (1.33, -1, 0) its centre
          // moves by about (4, -3, 0). A box with its top at or below -1 has no drop to sweep and
          // is kept without a second test.
          const float drop = box.max().y + 1.0f;
          if (drop > 0) {
            Bounds swept = box;
            swept.Encapsulate(Bounds{box.center + sunReach * drop, box.extents});
            if (!frustum.MayContain(swept)) continue;
          }
        }
        // Neighbours often share a mesh: skip the lookup then.
        if (filter->sharedMesh.get() != lastMesh_) {
          lastMesh_ = filter->sharedMesh.get();
          lastGpuMesh_ = MeshBuffers(filter->sharedMesh);
        }
        GpuMesh* gpu = lastGpuMesh_;
        AddMeshItems(static_cast<const MeshRenderer&>(*renderer), mesh, *gpu, toWorld, alpha, camera, box);
        break;
      }
      case RendererKind::Sprite: {
        const auto& sr = static_cast<const SpriteRenderer&>(*renderer);
        if (!sr.sprite || !sr.sprite->texture || !sr.sprite->texture->valid()) continue;
        if (!m) m = &DefaultBlendedMaterial("Quill/Unlit");
        const CachedState& cached = StateOf(*m);
        MaterialState state = cached.other;
        state.texture = sr.sprite->texture.get();
        const Color tint = cached.color * Color{1, 1, 1, alpha};
        const Sprite& sp = *sr.sprite;
        // A sprite that finds no place in the atlas keeps its own texture and is drawn by its own
        // state.
        const std::optional<SpriteAtlas::UvMap> place = Atlased(state) ? spriteAtlas_.Place(sp.texture) : std::nullopt;
        key_.clear();
        // The leading byte differs between sprites, lines and text, so keys of two kinds do not
        // match. The atlas placement is part of the key because it is baked into the UVs; the
        // texture's size is there because the sprite's rect is turned into UVs with it.
        KeyWriter{key_} << uint8_t{1} << toWorld << tint << sp.rect << sp.pivot << sp.texture->width
                        << sp.texture->height << sr.drawnSize() << sr.flipX << sr.flipY << sr.color
                        << place.has_value() << place.value_or(SpriteAtlas::UvMap{});
        bool rebuilt = false;
        DynamicEntry* e = Dynamic(sr, rebuilt);
        if (rebuilt) {
          AppendSprite(e->geometry, sr, toWorld, tint);
          if (place) SpriteAtlas::MapVertices(e->geometry.vertices, *place, SpriteAtlas::kSpriteMipBias);
          MeasureEntry(e->geometry, e->lo, e->hi);
        }
        // Needed each frame, not just after a rebuild: the state is a fresh copy of the cached
        // one.
        if (place) ToAtlas(state);
        AddDynamicItem(state, *e, sr, camera);
        break;
      }
      case RendererKind::Line: {
        const auto& lr = static_cast<const LineRenderer&>(*renderer);
        if (!m) m = &DefaultBlendedMaterial("Quill/Unlit");
        const CachedState& cached = StateOf(*m);
        const MaterialState& state = cached.other;
        const Color tint = cached.color * Color{1, 1, 1, alpha};
        // The view is shared by the whole loop, so the object's own direction is put in before
        // each line.
        view.objectForward = object.transform().forward();
        key_.clear();
        KeyWriter key{key_};
        key << uint8_t{2} << tint << lr.useWorldSpace << lr.loop << lr.startWidth << lr.endWidth << lr.widthMultiplier
            << lr.startColor << lr.endColor << lr.numCapVertices << lr.textureMode << lr.alignment;
        key.Bytes(lr.positions.data(), lr.positions.size() * sizeof(Vector3));
        // The placement matters just for points given in local space. Leaving it out otherwise
        // lets a moving object keep a world-space line's vertices.
        if (!lr.useWorldSpace) key << toWorld;
        // What the ribbon faces.
        if (lr.alignment == LineAlignment::TransformZ) key << view.objectForward;
        else if (camera.orthographic) key << view.forward;
        else key << view.eye << view.forward;
        // Dash values are written into the vertices below, so a change in them must cause a
        // rebuild.
        if (state.kind == ShaderKind::Dash) key << state.dashLength << state.dashGap << state.dashDir;
        bool rebuilt = false;
        DynamicEntry* e = Dynamic(lr, rebuilt);
        if (rebuilt) {
          const std::vector<Vector3> points = lr.WorldPositions();
          AppendRibbon(e->geometry, points, lr, view, tint);
          if (state.kind == ShaderKind::Dash) {
            // The dash travels in the vertices (see the dash shader), so every dashed line batches.
            const Color32 c = Color32::FromColor(tint);
            for (Vertex& vertex : e->geometry.vertices) {
              // The vertex colour becomes the tint alone, replacing the ribbon's gradient. The
              // normal carries the dash length, the gap and the x weight, and uv.y carries the
              // second weight; uv.x keeps the ribbon's value.
              vertex.color = c;
              vertex.normal = {state.dashLength, state.dashGap, state.dashDir.x};
              vertex.uv.y = state.dashDir.y;
            }
          }
          MeasureEntry(e->geometry, e->lo, e->hi);
        }
        if (state.kind == ShaderKind::Dash) {
          // With the dash values moved into the vertices, the state gets neutral ones, so lines
          // with different dashes compare equal and can join one draw.
          MaterialState shared = state;
          shared.dashLength = 1;
          shared.dashGap = 0;
          shared.dashDir = {};
          AddDynamicItem(shared, *e, lr, camera);
        } else {
          AddDynamicItem(state, *e, lr, camera);
        }
        break;
      }
      case RendererKind::Text: {
        const auto& tm = static_cast<const TextMesh&>(*renderer);
        if (!atlas_ || tm.text.empty()) continue;
        if (!m) m = &DefaultBlendedMaterial("Quill/Text");
        const CachedState& cached = StateOf(*m);
        MaterialState state = cached.other;
        // Text is drawn by the glyph shader whatever shader the material names. The other
        // settings, such as blending and the queue, still come from the material.
        state.kind = ShaderKind::Text;
        state.texture = nullptr;
        const Color tint = cached.color * Color{1, 1, 1, alpha};
        key_.clear();
        KeyWriter key{key_};
        const bool atlasable = Atlased(state);
        // Both atlas counters belong to the key, since the UVs depend on them. The glyph atlas
        // version is read before the layout runs, so a text that rasterises new glyphs while being
        // built is built once more the next frame and then settles.
        key << uint8_t{3} << toWorld << tint << tm.fontSize << tm.characterSize << tm.lineSpacing << tm.anchor
            << tm.alignment << tm.color << tm.richText << atlas_->version() << atlasable
            << (atlasable ? spriteAtlas_.generation() : 0);
        key.Bytes(tm.text.data(), tm.text.size());
        bool rebuilt = false;
        DynamicEntry* e = Dynamic(tm, rebuilt);
        if (rebuilt) {
          const TextLayout layout = TextMeshLayout(tm);
          const auto runs = tm.Runs();
          const auto quads = LayoutText(*atlas_, runs, layout);
          AppendGlyphs(e->geometry, quads, toWorld, tint);
          MeasureEntry(e->geometry, e->lo, e->hi);
          e->atlased = false;
          if (atlasable) {
            // The highest v that the quads reach, so the mapping can be asked to cover the rows
            // this text samples. When no map comes back, the text stays on the glyph atlas with
            // the text shader.
            float maxV = 0;
            for (const GlyphQuad& q : quads) maxV = std::max({maxV, q.uvMin.y, q.uvMax.y});
            if (const auto map = spriteAtlas_.GlyphMap(*atlas_, maxV)) {
              SpriteAtlas::MapVertices(e->geometry.vertices, *map, 0);
              e->atlased = true;
            }
          }
        }
        if (e->atlased) ToAtlas(state);
        AddDynamicItem(state, *e, tm, camera);
        break;
      }
    }
  }
}

// Writes the camera's shared buffer again when its entries or their contents differ from the last
// frame's, then points the items at their entries' triangles.
void SceneRenderer::AssembleShared(CameraCache& cache) {
  // The vertex array remembers both buffers bound here, so later uploads and draws need to bind
  // just the array for the indices. The instance buffer is created alongside but attached per mesh
  // in BindInstances.
  if (!cache.vao) {
    glGenVertexArrays(1, &cache.vao);
    glGenBuffers(1, &cache.vbo);
    glGenBuffers(1, &cache.ebo);
    glGenBuffers(1, &cache.instanceVbo);
    glBindVertexArray(cache.vao);
    glBindBuffer(GL_ARRAY_BUFFER, cache.vbo);
    BindVertexLayout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cache.ebo);
  }
  // Compares addresses and generations in order, so an unchanged set of sprites, lines and texts
  // costs a comparison and no upload. One rebuilt, added, removed or reordered entry rewrites the
  // whole buffer.
  if (sharedSequence_ != cache.sequence) {
    cache.sequence = sharedSequence_;
    cache.offsets.clear();
    cache.indices.clear();
    scratchVertices_.clear();
    for (const auto& [entry, _] : sharedSequence_) {
      // Each entry's indices start at 0 and are shifted by the vertices before it. After a first
      // quad of 4 vertices and 6 indices, the second quad has offset 6 and base 4, so its index 2
      // becomes 6.
      const auto base = static_cast<uint32_t>(scratchVertices_.size());
      cache.offsets.push_back(static_cast<uint32_t>(cache.indices.size()));
      scratchVertices_.insert(scratchVertices_.end(), entry->geometry.vertices.begin(), entry->geometry.vertices.end());
      for (uint32_t i : entry->geometry.indices) cache.indices.push_back(base + i);
    }
    glBindVertexArray(cache.vao);
    glBindBuffer(GL_ARRAY_BUFFER, cache.vbo);
    WriteBuffer(GL_ARRAY_BUFFER, scratchVertices_.data(), scratchVertices_.size() * sizeof(Vertex), cache.vertexBytes);
  }
  // Turns sequence positions into index offsets in place. It must run exactly once after each
  // Gather, because a second pass would take an offset for a position.
  for (Item& item : items_)
    if (!item.mesh) item.first = cache.offsets[item.first];
}

// ---------------------------------------------------------------------------------------------
// Draw lists

void SceneRenderer::AppendToDraws(std::vector<Draw>& draws, const Item& item, CameraCache& cache) {
  // An item is compared with the last draw alone, so merging does not change the drawing order.
  // Matching meshes add an instance, and matching world-space geometry extends the index range;
  // both work because the new data is appended directly behind the draw's existing data.
  if (!draws.empty()) {
    Draw& d = draws.back();
    if (d.state == item.state && d.mesh == item.mesh && d.mirrored == item.mirrored) {
      if (item.mesh && d.first == item.first && d.count == item.count) {
        drawInstances_.push_back(instances_[item.instance]);
        ++d.instanceCount;
        return;
      }
      if (!item.mesh) {
        const auto at = static_cast<uint32_t>(passIndices_.size());
        passIndices_.insert(passIndices_.end(), cache.indices.begin() + item.first,
                            cache.indices.begin() + item.first + item.count);
        d.count += item.count;
        // The glyph range runs from the first text to the end of the last one, including sprites
        // in between. SplitGlyphRuns later cuts at these two points.
        if (item.glyphs) {
          if (!d.glyphs) d.glyphFirst = at;
          d.glyphEnd = at + item.count;
          d.glyphs = true;
        }
        return;
      }
    }
  }
  if (item.mesh) {
    draws.push_back({item.state, item.mesh, item.first, item.count, static_cast<uint32_t>(drawInstances_.size()), 1,
                     item.mirrored, nullptr});
    drawInstances_.push_back(instances_[item.instance]);
  } else {
    const auto at = static_cast<uint32_t>(passIndices_.size());
    draws.push_back({item.state, nullptr, at, item.count, 0, 0, false, nullptr, item.glyphs, at, at + item.count});
    passIndices_.insert(passIndices_.end(), cache.indices.begin() + item.first,
                        cache.indices.begin() + item.first + item.count);
  }
}

// A run of atlased sprites with text among them reads the atlas with mips all through; the sprites
// before its first text and after its last draw apart from the plain copy (same order), which a
// software rasteriser samples faster.
void SceneRenderer::SplitGlyphRuns(std::vector<Draw>& draws) {
  // 96 indices are 16 quads.
  constexpr uint32_t kWorthACall = 6 * 16;  // indices: a few quads are not worth a call of their own
  splitDraws_.clear();
  for (const Draw& d : draws) {
    if (!d.glyphs || d.mesh || d.batch) {
      splitDraws_.push_back(d);
      continue;
    }
    const uint32_t end = d.first + d.count;
    // For a draw of indices 0 to 600 with glyphs from 120 to 540, the head of 120 is large enough
    // to split off while the tail of 60 is not. The result is two draws: 0 to 120 plain and 120 to
    // 600 through the atlas shader.
    const bool head = d.glyphFirst - d.first >= kWorthACall, tail = end - d.glyphEnd >= kWorthACall;
    Draw part = d;
    if (head) {
      part.count = d.glyphFirst - d.first;
      part.glyphs = false;
      splitDraws_.push_back(part);
    }
    part = d;
    part.first = head ? d.glyphFirst : d.first;
    part.count = (tail ? d.glyphEnd : end) - part.first;
    splitDraws_.push_back(part);
    if (tail) {
      part.first = d.glyphEnd;
      part.count = end - d.glyphEnd;
      part.glyphs = false;
      splitDraws_.push_back(part);
    }
  }
  // Swapping keeps both lists' storage for the next frame.
  draws.swap(splitDraws_);
}

// Builds one pass's draw list from the items whose state matches the requested transparency. It
// appends to drawInstances_ and passIndices_ without clearing them, so both passes and the shadow
// pass share a single upload.
void SceneRenderer::BuildDraws(CameraCache& cache, bool transparent, std::vector<Draw>& draws) {
  draws.clear();
  order_.clear();
  for (uint32_t i = 0; i < items_.size(); ++i)
    if (states_[items_[i].state].transparent == transparent) order_.push_back(i);
  if (transparent) {
    // Far to near; ties keep the scene's order. Neighbours of one state and mesh share a draw.
    std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
      const Item &x = items_[a], &y = items_[b];
      const int qx = states_[x.state].queue, qy = states_[y.state].queue;
      if (qx != qy) return qx < qy;
      if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
      if (x.distance != y.distance) return x.distance > y.distance;
      // The index as last key makes the order total, so std::sort gives the same result each frame
      // although it is not stable.
      return a < b;
    });
    for (uint32_t i : order_) AppendToDraws(draws, items_[i], cache);
    SplitGlyphRuns(draws);
    return;
  }
  // Opaque: by queue; then states by their nearest item; within a state, one instanced draw per
  // mesh (nearest first), its instances near to far.
  std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
    // This first sort brings together items that can share a draw; the order on screen is settled
    // afterwards, group by group. Pointers go through std::less because the built-in comparison is
    // unspecified for unrelated objects.
    const Item &x = items_[a], &y = items_[b];
    if (x.state != y.state) return x.state < y.state;
    if (x.mesh != y.mesh) return std::less<>()(x.mesh, y.mesh);
    if (x.mesh && x.first != y.first) return x.first < y.first;
    if (x.mirrored != y.mirrored) return x.mirrored < y.mirrored;
    if (x.distance != y.distance) return x.distance < y.distance;
    return a < b;
  });
  groups_.clear();
  nearest_.assign(states_.size(), Mathf::Infinity);
  for (uint32_t k = 0; k < order_.size(); ++k) {
    const Item& item = items_[order_[k]];
    // World-space geometry of one state joins into one group whatever its offsets, while meshes
    // must also agree in submesh and mirroring.
    const bool joins = !groups_.empty() && [&] {
      const Item& head = items_[order_[groups_.back().begin]];
      return head.state == item.state && head.mesh == item.mesh && (!item.mesh || head.first == item.first) &&
             head.mirrored == item.mirrored;
    }();
    if (joins) {
      groups_.back().end = k + 1;
    } else {
      // The group's first item is its nearest, since distance was the next sort key, so its
      // distance stands for the group.
      groups_.push_back({k, k + 1, item.distance});
      nearest_[item.state] = std::min(nearest_[item.state], item.distance);
    }
  }
  std::sort(groups_.begin(), groups_.end(), [&](const Group& a, const Group& b) {
    const Item &x = items_[order_[a.begin]], &y = items_[order_[b.begin]];
    const int qx = states_[x.state].queue, qy = states_[y.state].queue;
    if (qx != qy) return qx < qy;
    // States are ordered by their nearest group, which tends to put near surfaces into the depth
    // buffer first. Comparing the indices on a tie keeps each state's groups together, and the
    // batching below depends on that.
    if (x.state != y.state)
      return nearest_[x.state] != nearest_[y.state] ? nearest_[x.state] < nearest_[y.state] : x.state < y.state;
    if (a.nearest != b.nearest) return a.nearest < b.nearest;
    return a.begin < b.begin;
  });
  // Meshes drawn once in a state (each room's own floor, say) merge into a batch at the end of the
  // state's draws.
  batchCursor_ = 0;
  for (size_t gi = 0; gi < groups_.size(); ++gi) {
    const Group& g = groups_[gi];
    const Item& head = items_[order_[g.begin]];
    // A mesh drawn once waits in one of two lists, for plain and for mirrored placements, because
    // a draw has a single front-face setting.
    if (g.end - g.begin == 1 && head.mesh) batchMembers_[head.mirrored ? 1 : 0].push_back(order_[g.begin]);
    else
      for (uint32_t k = g.begin; k < g.end; ++k) AppendToDraws(draws, items_[order_[k]], cache);
    const bool stateEnds = gi + 1 == groups_.size() || items_[order_[groups_[gi + 1].begin]].state != head.state;
    if (!stateEnds) continue;
    for (auto& members : batchMembers_) {
      // A lone member gains nothing from a batch and becomes an ordinary instanced draw.
      if (members.size() == 1) AppendToDraws(draws, items_[members[0]], cache);
      else if (members.size() > 1) AppendBatch(draws, cache.batches, batchCursor_, members);
      members.clear();
    }
  }
}

void SceneRenderer::AppendBatch(std::vector<Draw>& draws, std::vector<std::unique_ptr<Batch>>& pool, size_t& cursor,
                                std::vector<uint32_t>& members) {
  // The scene's order keeps the members (and so the buffer) steady while the camera moves.
  std::sort(members.begin(), members.end());
  // Splits long lists at the placement texture's row limit: 5000 members make batches of 2048,
  // 2048 and 904.
  for (size_t from = 0; from < members.size(); from += kMaxBatchMembers) {
    const size_t to = std::min(members.size(), from + kMaxBatchMembers);
    if (pool.size() <= cursor) pool.push_back(std::make_unique<Batch>());
    // The pool holds pointers, so the draws that refer to a batch stay valid while the pool grows.
    Batch& b = *pool[cursor++];
    batchKey_.clear();
    for (size_t k = from; k < to; ++k) {
      const Item& item = items_[members[k]];
      batchKey_.emplace_back(item.mesh, item.version, item.first);
    }
    if (!b.vao) {
      glGenVertexArrays(1, &b.vao);
      glGenBuffers(1, &b.vbo);
      glGenBuffers(1, &b.ebo);
      glGenTextures(1, &b.texture);
      glBindVertexArray(b.vao);
      glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
      BindVertexLayout(sizeof(BatchVertex));
      glEnableVertexAttribArray(11);
      // The slot is fed as a float attribute and names the row of the placement texture where this
      // vertex's object is found.
      glVertexAttribPointer(11, 1, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                            reinterpret_cast<void*>(offsetof(BatchVertex, slot)));
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ebo);
      glBindTexture(GL_TEXTURE_2D, b.texture);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    // Moving objects do not reach this branch: the key holds meshes, versions and submeshes but no
    // placements, so motion costs just the texture update further down.
    if (batchKey_ != b.members) {
      b.members = batchKey_;
      batchVertices_.clear();
      scratchIndices_.clear();
      for (size_t k = from; k < to; ++k) {
        const Item& item = items_[members[k]];
        // A mesh that has gone adds no vertices. Slots come from the position in the member list,
        // so the others still match their rows.
        const std::shared_ptr<Mesh> mesh = item.mesh->owner.lock();
        if (!mesh) continue;
        int submesh = 0;
        while (static_cast<size_t>(submesh) < item.mesh->submeshes.size() &&
               item.mesh->submeshes[static_cast<size_t>(submesh)].first != item.first)
          ++submesh;
        const auto base = static_cast<uint32_t>(batchVertices_.size());
        // All of the mesh's vertices are copied even when one submesh is drawn, so its triangles
        // need nothing but the base added.
        const auto& verts = mesh->vertices();
        const bool hasNormals = mesh->normals.size() == verts.size();
        const bool hasUv = mesh->uv.size() == verts.size();
        const bool hasColors = mesh->colors.size() == verts.size();
        const auto slot = static_cast<float>(k - from);
        for (size_t i = 0; i < verts.size(); ++i)
          batchVertices_.push_back({{verts[i], hasNormals ? mesh->normals[i] : Vector3::up, hasUv ? mesh->uv[i] : Vector2{},
                                     hasColors ? Color32::FromColor(mesh->colors[i]) : Color32{255, 255, 255, 255}},
                                    slot});
        const auto& tris = mesh->GetTriangles(submesh);
        for (size_t t = 0; t < item.count && t < tris.size(); ++t) scratchIndices_.push_back(base + tris[t]);
      }
      b.indexCount = static_cast<uint32_t>(scratchIndices_.size());
      glBindVertexArray(b.vao);
      glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchVertices_.size() * sizeof(BatchVertex)),
                   batchVertices_.data(), GL_STATIC_DRAW);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratchIndices_.size() * sizeof(uint32_t)),
                   scratchIndices_.data(), GL_STATIC_DRAW);
      ++stats_.meshUploads;
    }
    // One row per member, in the same order as the slots: 12 floats of placement, three normal
    // rows padded with a zero, and the tint, 28 in total.
    batchPlacements_.clear();
    for (size_t k = from; k < to; ++k) {
      const Instance& in = instances_[items_[members[k]].instance];
      batchPlacements_.insert(batchPlacements_.end(), in.model, in.model + 12);
      for (int r = 0; r < 3; ++r) {
        batchPlacements_.insert(batchPlacements_.end(), in.normal + r * 3, in.normal + r * 3 + 3);
        batchPlacements_.push_back(0);
      }
      const Color tint = in.tint.ToColor();
      batchPlacements_.insert(batchPlacements_.end(), {tint.r, tint.g, tint.b, tint.a});
    }
    if (batchPlacements_ != b.uploaded) {
      const int rows = static_cast<int>(to - from);
      glBindTexture(GL_TEXTURE_2D, b.texture);
      // A new member count needs new storage, while an equal one overwrites the existing texels.
      if (rows != b.rows)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kPlacementTexels, rows, 0, GL_RGBA, GL_FLOAT, batchPlacements_.data());
      else
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kPlacementTexels, rows, GL_RGBA, GL_FLOAT, batchPlacements_.data());
      b.rows = rows;
      b.uploaded = batchPlacements_;
    }
    const Item& head = items_[members[from]];
    // Members of an opaque batch agree in state and mirroring, so the first one speaks for all. In
    // the shadow pass these two fields are not read.
    draws.push_back({head.state, nullptr, 0, b.indexCount, 0, 0, head.mirrored, &b});
  }
}

// Points the mesh's instance attributes at this draw's first instance. The start is folded into
// the byte offsets because GL 3.3 instanced draws take no base instance. The pointers are stored
// in the mesh's vertex array, so they must be set before each draw: another camera or draw may
// have left its own.
void SceneRenderer::BindInstances(CameraCache& cache, const GpuMesh& mesh, uint32_t instanceFirst) {
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, cache.instanceVbo);
  const auto stride = static_cast<GLsizei>(sizeof(Instance));
  const uintptr_t base = static_cast<uintptr_t>(instanceFirst) * sizeof(Instance);
  auto at = [&](size_t offset) { return reinterpret_cast<void*>(base + offset); };
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, model)));
  glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, model) + 16));
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, model) + 32));
  glVertexAttribPointer(7, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, normal)));
  glVertexAttribPointer(8, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, normal) + 12));
  glVertexAttribPointer(9, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, normal) + 24));
  // Normalised, so the shader receives bytes 0 to 255 as 0 to 1.
  glVertexAttribPointer(10, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Instance, tint)));
}

// ---------------------------------------------------------------------------------------------
// GL state

unsigned SceneRenderer::TextureId(const Texture* texture) {
  if (!texture || !texture->valid()) return whiteTexture_;
  GpuTexture& gpu = textures_[texture];
  gpu.lastUsedFrame = frame_;
  // The pixel address and size are compared beside the version, so replaced pixel storage is
  // noticed without a version change. Filter and wrap modes are read during an upload alone;
  // changing just those has no effect until something else here differs.
  const bool stale = gpu.id == 0 || gpu.version != texture->version || gpu.data != texture->pixels.data() ||
                     gpu.width != texture->width || gpu.height != texture->height;
  if (!stale) return gpu.id;
  if (!gpu.id) glGenTextures(1, &gpu.id);
  glBindTexture(GL_TEXTURE_2D, gpu.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture->pixels.data());
  const bool point = texture->filterMode == FilterMode::Point;
  if (texture->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  // The mipmapped filter is chosen only where mipmaps were generated, because without them the
  // texture would be incomplete and sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  point ? GL_NEAREST : (texture->mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapOf(texture->wrapMode));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapOf(texture->wrapMode));
  gpu.version = texture->version;
  gpu.data = texture->pixels.data();
  gpu.width = texture->width;
  gpu.height = texture->height;
  return gpu.id;
}

unsigned SceneRenderer::AtlasTexture() {
  if (!atlas_) return whiteTexture_;
  if (atlasTexture_ && atlasVersion_ == atlas_->version()) return atlasTexture_;
  // The whole atlas once, then only the rows new glyphs were written to.
  const auto [first, last] = atlas_->TakeDirtyRows();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (!atlasTexture_) {
    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas_->side(), atlas_->side(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 atlas_->pixels().data());
  } else if (last > first) {
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    const size_t rowBytes = static_cast<size_t>(atlas_->side()) * GlyphAtlas::kChannels;
    // The width is the atlas's full side, so the rows are contiguous in memory. With a side of
    // 2048 a row is 8192 bytes, and first = 10 starts at byte 81920.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, atlas_->side(), last - first, GL_RGBA, GL_UNSIGNED_BYTE,
                    atlas_->pixels().data() + static_cast<size_t>(first) * rowBytes);
  } else {
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  }
  // Mipmaps are derived from the base level, so a partial update also needs them regenerated.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  atlasVersion_ = atlas_->version();
  return atlasTexture_;
}

// Keeps two GL copies of the sprite atlas, one with mipmaps and one without. Each has its own
// version, so a copy is refreshed when it is next asked for and one that is not used costs no
// upload.
unsigned SceneRenderer::SpriteAtlasTexture(bool mipmapped) {
  const Texture& atlas = spriteAtlas_.texture();
  unsigned& id = spriteAtlasTextures_[mipmapped ? 1 : 0];
  uint64_t& version = spriteAtlasVersions_[mipmapped ? 1 : 0];
  if (id && version == atlas.version) return id;
  if (!atlas.valid()) return whiteTexture_;
  if (!id) glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.width, atlas.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, atlas.pixels.data());
  if (mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  version = atlas.version;
  return id;
}

void SceneRenderer::UseProgram(ProgramKind kind) { UseProgramId(programs_[static_cast<int>(kind)]); }

// Skips the bind when the program is already current. This holds as long as program changes go
// through here or restore the program, as LitProgram does; Render forgets the value at the start
// of each frame.
void SceneRenderer::UseProgramId(unsigned program) {
  if (currentProgram_ == program) return;
  glUseProgram(program);
  currentProgram_ = program;
}

// Builds a lit program for the exact light counts, highlights and shadow setting on first use. A
// failed build stores the general lit program under that key, so it is neither retried nor logged
// each frame.
unsigned SceneRenderer::LitProgram(LitVariant variant) {
  const auto it = litPrograms_.find(variant.key());
  if (it != litPrograms_.end()) return it->second;
  unsigned id = programs_[static_cast<int>(ProgramKind::Lit)];
  if (const auto built = BuildProgram(SourceFor(ProgramKind::Lit, ShaderDialect::Desktop330, variant), "lit variant")) {
    id = *built;
    glUseProgram(id);
    glUniform1i(Uniform(id, "u_mainTex"), 0);
    glUniform1i(Uniform(id, "u_shadowMap"), 1);
    glUniform1i(Uniform(id, "u_placements"), 2);
    // Rebinds what currentProgram_ claims is bound; otherwise UseProgramId could skip a bind that
    // is needed.
    glUseProgram(currentProgram_);
  }
  litPrograms_.emplace(variant.key(), id);
  return id;
}

// Sets every flag on each call and does not rely on the previous draw, so draws may come in any
// order.
void SceneRenderer::ApplyState(const MaterialState& state) {
  if (state.cullBack) glEnable(GL_CULL_FACE);
  else glDisable(GL_CULL_FACE);
  glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
  if (state.transparent) {
    glEnable(GL_BLEND);
    glBlendFunc(state.srcBlend, state.dstBlend);
  } else {
    glDisable(GL_BLEND);
  }
}

// ---------------------------------------------------------------------------------------------
// Passes

void SceneRenderer::DrawList(const std::vector<Draw>& draws, CameraCache& cache, const Matrix4x4& viewProj,
                             const Vector3& eye, const Lights& lights, const Shadow& shadow) {
  if (draws.empty()) return;
  // Uniforms belong to a program, so matrices and lights are set once for each program this pass
  // meets. The list starts empty because the next call may bring another camera, other lights or
  // another shadow.
  preparedPrograms_.clear();  // programs whose per-pass uniforms are set
  for (const Draw& d : draws) {
    const MaterialState& state = states_[d.state];
    // Atlased sprites alone draw unlit from the plain atlas; with text, through the atlas shader.
    const bool plainAtlas = state.kind == ShaderKind::Atlas && !d.glyphs;
    const ProgramKind kind = plainAtlas ? ProgramKind::Unlit : ProgramFor(state.kind);
    // The variant depends on the material through its glossiness alone; the other parts are the
    // same for the whole pass. A pass therefore uses at most two lit programs.
    const unsigned p = kind == ProgramKind::Lit
                           ? LitProgram({lights.count, state.glossiness > 0, shadow.enabled, lights.vertexCount})
                           : programs_[static_cast<int>(kind)];
    UseProgramId(p);
    if (std::find(preparedPrograms_.begin(), preparedPrograms_.end(), p) == preparedPrograms_.end()) {
      preparedPrograms_.push_back(p);
      SetMatrix(p, "u_viewProj", viewProj);
      SetMatrix(p, "u_shadowMatrix", shadow.lookup);
      if (kind == ProgramKind::Lit) {
        glUniform3f(Uniform(p, "u_ambient"), lights.ambient.r, lights.ambient.g, lights.ambient.b);
        glUniform1i(Uniform(p, "u_hasSun"), lights.hasSun ? 1 : 0);
        glUniform3f(Uniform(p, "u_sunDir"), lights.sunDir.x, lights.sunDir.y, lights.sunDir.z);
        glUniform3f(Uniform(p, "u_sunColor"), lights.sunColor.x, lights.sunColor.y, lights.sunColor.z);
        if (lights.count > 0) {
          glUniform4fv(Uniform(p, "u_lightPos"), lights.count, lights.pos);
          glUniform4fv(Uniform(p, "u_lightColor"), lights.count, lights.color);
          glUniform4fv(Uniform(p, "u_lightDir"), lights.count, lights.dir);
        }
        if (lights.vertexCount > 0) {
          // Per-vertex lamps sit behind the space reserved for per-pixel ones, four floats each: a
          // vertexOffset of 4 starts at float 16.
          const int o = lights.vertexOffset * 4;
          glUniform4fv(Uniform(p, "u_vlightPos"), lights.vertexCount, lights.pos + o);
          glUniform4fv(Uniform(p, "u_vlightColor"), lights.vertexCount, lights.color + o);
          glUniform4fv(Uniform(p, "u_vlightDir"), lights.vertexCount, lights.dir + o);
        }
        glUniform3f(Uniform(p, "u_eye"), eye.x, eye.y, eye.z);
        glUniform1f(Uniform(p, "u_shadowStrength"), shadow.strength);
        // The shadow map goes to unit 1, and unit 0 is made active again because later texture
        // binds, including uploads, act on the active unit.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        glActiveTexture(GL_TEXTURE0);
      }
    }
    ApplyState(state);
    glActiveTexture(GL_TEXTURE0);
    // The text program reads the glyph atlas. The atlas shader gets the mipmapped sprite atlas,
    // while runs of sprites alone use the plain copy through the unlit program.
    if (kind == ProgramKind::Text) {
      glBindTexture(GL_TEXTURE_2D, AtlasTexture());
    } else if (state.kind == ShaderKind::Atlas) {
      glBindTexture(GL_TEXTURE_2D, SpriteAtlasTexture(!plainAtlas));
      glUniform1i(Uniform(p, "u_hasTex"), 1);
    } else {
      glBindTexture(GL_TEXTURE_2D, TextureId(state.texture));
      glUniform1i(Uniform(p, "u_hasTex"), state.texture ? 1 : 0);
    }
    if (kind == ProgramKind::Lit) glUniform1f(Uniform(p, "u_glossiness"), state.glossiness);
    if (kind == ProgramKind::Grid) {
      glUniform1f(Uniform(p, "u_gridScale"), state.gridScale);
      glUniform1f(Uniform(p, "u_gridThickness"), state.gridThickness);
      const Color& bg = state.gridBackground;
      const Color& line = state.gridLine;
      glUniform4f(Uniform(p, "u_gridBackground"), bg.r, bg.g, bg.b, bg.a);
      glUniform4f(Uniform(p, "u_gridLine"), line.r, line.g, line.b, line.a);
    }
    // A mirroring placement turns the triangles' screen winding around.
    glFrontFace(d.mirrored ? GL_CCW : GL_CW);
    // GL takes the start as a byte offset into the bound element buffer, so the index position is
    // multiplied by four.
    const void* offset = reinterpret_cast<void*>(static_cast<uintptr_t>(d.first) * sizeof(uint32_t));
    if (d.batch) {
      glBindVertexArray(d.batch->vao);
      glActiveTexture(GL_TEXTURE2);
      glBindTexture(GL_TEXTURE_2D, d.batch->texture);
      glActiveTexture(GL_TEXTURE0);
      glUniform1i(Uniform(p, "u_batched"), 1);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT, offset);
      // Back to 0 because the uniform stays in the program, and the next draw with it may be an
      // instanced mesh that reads attributes instead of the texture.
      glUniform1i(Uniform(p, "u_batched"), 0);
      stats_.triangles += d.count / 3;
    } else if (d.mesh) {
      BindInstances(cache, *d.mesh, d.instanceFirst);
      glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT, offset,
                              static_cast<GLsizei>(d.instanceCount));
      stats_.triangles += static_cast<size_t>(d.count / 3) * d.instanceCount;
    } else {
      glBindVertexArray(cache.vao);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT, offset);
      stats_.triangles += d.count / 3;
    }
    ++stats_.drawCalls;
  }
  // Later drawing, such as the UI, expects the scene's clockwise front faces.
  glFrontFace(GL_CW);
}

// Works out the shadow projection from the casters and whether the map must be drawn again: only
// when a caster (its mesh, version or placement), the light or the projection changed. Builds the
// shadow pass's draws when it must.
bool SceneRenderer::PlanShadow(Scene& scene, const Lights& lights, Shadow& shadow, CameraCache& cache) {
  // The return value says whether the map must be drawn, not whether shadows are on. An unchanged
  // map returns false with shadow.enabled set, and the passes then sample the earlier contents.
  shadow = {};
  if (!shadowFbo_ || !lights.sun || lights.sun->shadows == LightShadows::None) return false;
  if (!ShadowsAllowed(scene.quality.level)) return false;
  // The light looks along its +z and view space along -z, so the z axis is flipped after undoing
  // the rotation. The position is left at the origin, since a directional light has a direction
  // alone and the bounds below place the box.
  const Matrix4x4 lightView =
      Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::TRS({}, lights.sun->transform().rotation(), Vector3::one).inverse();
  Vector3 lo{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}, hi = -lo;
  Hasher casters;
  // Placements only change with the scene's change count: hash them only then.
  const bool placementsMayDiffer = scene.changeCount() != shadowChanges_;
  Hasher placements;
  bool any = false;
  for (const Item& item : items_) {
    if (!item.castsShadow) continue;
    any = true;
    // World-space geometry has a null mesh here, and its version is a generation number not shared
    // with other entries. Any rebuild, including one caused by movement, thus changes this hash,
    // and only meshes need their placements hashed.
    casters.Value(reinterpret_cast<uintptr_t>(item.mesh));
    casters.Value(item.version);
    casters.Word(item.first);
    casters.Word(item.count);
    if (placementsMayDiffer && item.mesh) placements.Floats(instances_[item.instance].model, 12);
    // The three bits of c choose between minimum and maximum on each axis: c = 5 takes the largest
    // x, the smallest y and the largest z. The box is fitted to the corners as seen by the light,
    // in its rotated axes.
    for (int c = 0; c < 8; ++c) {
      const Vector3 corner{c & 1 ? item.boundsMax.x : item.boundsMin.x, c & 2 ? item.boundsMax.y : item.boundsMin.y,
                           c & 4 ? item.boundsMax.z : item.boundsMin.z};
      const Vector3 p = lightView.MultiplyPoint3x4(corner);
      lo = Vector3::Min(lo, p);
      hi = Vector3::Max(hi, p);
    }
  }
  if (!any) return false;
  // Receivers that cast nothing (floors) lie inside this box too when casters stand on them; a
  // margin keeps the box's edges off the casters.
  const float margin = 0.05f * std::max({hi.x - lo.x, hi.y - lo.y, 1.0f});
  // View space looks along -z: depth d = -z.
  const Matrix4x4 proj = Matrix4x4::Ortho(lo.x - margin, hi.x + margin, lo.y - margin, hi.y + margin, -hi.z - 1.0f,
                                          -lo.z + 1.0f);
  // The projection's near and far planes lie one unit outside the casters: for corner depths z
  // from -20 to -5 they are 4 and 21.
  shadow.viewProj = proj * lightView;
  // Maps clip coordinates from -1..1 to the texture's 0..1, depth included: -0.5 becomes 0.25. The
  // order matters, as the bias must act after the projection.
  Matrix4x4 bias = Matrix4x4::Scale({0.5f, 0.5f, 0.5f});
  bias(0, 3) = bias(1, 3) = bias(2, 3) = 0.5f;
  shadow.lookup = bias * shadow.viewProj;
  shadow.strength = Mathf::Clamp01(lights.sun->shadowStrength);
  shadow.enabled = true;
  // Hard shadows at 1024 texels are crisp enough on a phone screen; the top levels get 2048 and,
  // for soft shadows, filtered lookups (2 x 2 texels blended).
  int level = scene.quality.level;
  if (level == 6) level = 4;
  shadow.size = level >= 4 ? 2048 : 1024;
  shadow.soft = level >= 4 && lights.sun->shadows == LightShadows::Soft;

  // When the scene's change count has not moved, the placement hash of the previous key is reused
  // instead of a fresh, empty one.
  ShadowKey key{casters.h, placementsMayDiffer ? placements.h : shadowKey_.placements, shadow.viewProj, shadow.size,
                shadow.soft, true};
  shadowChanges_ = scene.changeCount();
  // The key describes the one shadow map that all cameras share. It is stored before the draws are
  // built, so a true result obliges the caller to draw the map.
  if (key == shadowKey_) return false;
  shadowKey_ = key;

  // One instanced draw per caster mesh and submesh (no states: depth only, both sides).
  shadowDraws_.clear();
  order_.clear();
  for (uint32_t i = 0; i < items_.size(); ++i)
    if (items_[i].castsShadow) order_.push_back(i);
  std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
    const Item &x = items_[a], &y = items_[b];
    if (x.mesh != y.mesh) return std::less<>()(x.mesh, y.mesh);
    if (x.first != y.first && x.mesh) return x.first < y.first;
    return a < b;
  });
  // Meshes that cast once merge into batches, as in the opaque pass.
  auto& singles = batchMembers_[0];
  // Borrows one of the lists BuildDraws uses for its batches. BuildDraws expects to find it empty,
  // so it is cleared again before this function returns.
  singles.clear();
  for (size_t k = 0; k < order_.size(); ++k) {
    const Item& item = items_[order_[k]];
    if (!item.mesh) continue;
    const auto same = [&](size_t j) {
      const Item& other = items_[order_[j]];
      return other.mesh == item.mesh && other.first == item.first;
    };
    // The order was sorted by mesh and submesh, so looking at the two neighbours is enough to tell
    // whether a caster is the sole one of its kind.
    const bool alone = (k == 0 || !same(k - 1)) && (k + 1 == order_.size() || !same(k + 1));
    if (alone) singles.push_back(order_[k]);
  }
  // One caster is no batch; with the list emptied, it is drawn by the loop below like the others.
  if (singles.size() < 2) singles.clear();
  // Ordered by item index for the binary search below, which skips the casters that a batch will
  // draw.
  std::sort(singles.begin(), singles.end());
  for (uint32_t i : order_) {
    const Item& item = items_[i];
    Draw* last = shadowDraws_.empty() ? nullptr : &shadowDraws_.back();
    if (item.mesh) {
      if (std::binary_search(singles.begin(), singles.end(), i)) continue;
      // Instances are appended in the same order as the draws, so raising the count takes in the
      // instance pushed just below.
      if (last && last->mesh == item.mesh && last->first == item.first && last->count == item.count) {
        ++last->instanceCount;
      } else {
        shadowDraws_.push_back({0, item.mesh, item.first, item.count, static_cast<uint32_t>(drawInstances_.size()), 1,
                                false, nullptr});
      }
      drawInstances_.push_back(instances_[item.instance]);
    } else {
      // World-space casters are neighbours in the sorted order and run into one draw, whose count
      // grows with each item.
      if (!last || last->mesh)
        shadowDraws_.push_back({0, nullptr, static_cast<uint32_t>(passIndices_.size()), 0, 0, 0, false, nullptr});
      passIndices_.insert(passIndices_.end(), cache.indices.begin() + item.first,
                          cache.indices.begin() + item.first + item.count);
      shadowDraws_.back().count += item.count;
    }
  }
  if (!singles.empty()) {
    size_t cursor = 0;
    // The shadow pass has its own pool, so its batches and those of the opaque pass do not
    // overwrite each other's buffers.
    AppendBatch(shadowDraws_, cache.shadowBatches, cursor, singles);
    singles.clear();
  }
  return true;
}

void SceneRenderer::DrawShadow(CameraCache& cache, const Shadow& shadow) {
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  // Storage is reallocated only when the quality level asks for another size; shadowSize_ tracks
  // what the texture really has.
  if (shadow.size != shadowSize_) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadow.size, shadow.size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    shadowSize_ = shadow.size;
  }
  // On a texture with depth comparison, linear filtering blends the outcomes of neighbouring
  // comparisons, which gives the soft edge. The filters are set on each redraw since the setting
  // may have changed.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, shadow.soft ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, shadow.soft ? GL_LINEAR : GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  // The previous camera may have left its scissor and a closed depth mask. Both would limit
  // glClear and leave old depths in the map.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // Pushes the stored depths slightly away from the light, so that lit surfaces do not shadow
  // themselves through rounding.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  UseProgram(ProgramKind::Depth);
  SetMatrix(programs_[static_cast<int>(ProgramKind::Depth)], "u_viewProj", shadow.viewProj);
  const unsigned depth = programs_[static_cast<int>(ProgramKind::Depth)];
  // Plays the list PlanShadow built, with the same three ways to draw as DrawList but without
  // materials. The instances and indices must have been uploaded before this.
  for (const Draw& d : shadowDraws_) {
    const void* offset = reinterpret_cast<void*>(static_cast<uintptr_t>(d.first) * sizeof(uint32_t));
    if (d.batch) {
      glBindVertexArray(d.batch->vao);
      glActiveTexture(GL_TEXTURE2);
      glBindTexture(GL_TEXTURE_2D, d.batch->texture);
      glActiveTexture(GL_TEXTURE0);
      glUniform1i(Uniform(depth, "u_batched"), 1);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT, offset);
      glUniform1i(Uniform(depth, "u_batched"), 0);
    } else if (d.mesh) {
      BindInstances(cache, *d.mesh, d.instanceFirst);
      glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT, offset,
                              static_cast<GLsizei>(d.instanceCount));
    } else {
      glBindVertexArray(cache.vao);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT, offset);
    }
    ++stats_.drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Puts the main framebuffer back. The viewport and scissor still belong to the shadow map, and
  // Render sets both before drawing the camera.
  glBindFramebuffer(GL_FRAMEBUFFER, context_->framebuffer());
  stats_.shadowMapDrawn = true;
}

void SceneRenderer::CollectLights(Scene& scene, Lights& lights, Lights& vertexLit) {
  const RenderSettings& rs = scene.renderSettings;
  lights.ambient = rs.ambientLight * rs.ambientIntensity;
  localLights_.clear();
  for (const Light* light : scene.lights()) {
    if (!light->isActiveAndEnabled()) continue;
    const Vector3 rgb = Vector3{light->color.r, light->color.g, light->color.b} * light->intensity;
    if (light->type == LightType::Directional) {
      // The brightest directional light becomes the sun, and the first one wins among equals.
      // Other directional lights do not contribute.
      if (!lights.sun || light->intensity > lights.sun->intensity) {
        lights.sun = light;
        lights.hasSun = true;
        lights.sunDir = light->direction();
        lights.sunColor = rgb;
      }
      continue;
    }
    localLights_.push_back(light);
  }
  // The brightest lamps (nearest the main camera among equals) are shaded per pixel, as many as
  // the quality level allows; the next ones per vertex; beyond that they are left out.
  const Camera* main = scene.mainCamera();
  // Without a main camera, distances are measured from the world's origin.
  const Vector3 eyeAt = main ? main->transform().position() : Vector3{};
  InsertionSort(localLights_, [&](const Light* a, const Light* b) {
    if (a->intensity != b->intensity) return a->intensity > b->intensity;
    return (a->transform().position() - eyeAt).sqrMagnitude() < (b->transform().position() - eyeAt).sqrMagnitude();
  });
  // A vertex-lit camera shades every lamp per vertex.
  auto placeLamps = [&](Lights& out, int pixelLights) {
    for (const Light* light : localLights_) {
      if (out.count + out.vertexCount >= kMaxLights + kMaxLights) break;
      if (out.count >= pixelLights && out.vertexCount >= kMaxLights) break;
      // Once one lamp has gone to the vertex range, the later ones follow it, so both ranges stay
      // filled without gaps.
      const bool perPixel = out.count < pixelLights && out.vertexCount == 0;
      // With 4 per-pixel slots and 6 lamps, the first four take slots 0 to 3 and the others slots
      // 4 and 5, with vertexOffset 4. The factor of four turns a slot into a float index.
      const int i = (perPixel ? out.count++ : pixelLights + out.vertexCount++) * 4;
      const Vector3 rgb = Vector3{light->color.r, light->color.g, light->color.b} * light->intensity;
      const Vector3 p = light->transform().position();
      const Vector3 d = light->direction();
      // A range of zero is lifted to a tiny positive value, so the stored range can be divided by.
      out.pos[i] = p.x, out.pos[i + 1] = p.y, out.pos[i + 2] = p.z, out.pos[i + 3] = std::max(light->range, 1e-4f);
      out.color[i] = rgb.x, out.color[i + 1] = rgb.y, out.color[i + 2] = rgb.z;
      out.color[i + 3] = light->type == LightType::Spot ? 2.0f : 1.0f;
      out.dir[i] = d.x, out.dir[i + 1] = d.y, out.dir[i + 2] = d.z;
      // Half the angle, because the cone is measured from its axis: a spot of 60 degrees stores
      // cos 30, about 0.866.
      out.dir[i + 3] = std::cos(light->spotAngle * 0.5f * Mathf::Deg2Rad);
    }
    out.vertexOffset = pixelLights;
  };
  // Copied before any lamp is placed, so both sets share the ambient light and the sun but fill
  // their lamp slots separately.
  vertexLit = lights;
  placeLamps(lights, std::min(PixelLightCount(scene.quality.level), kMaxLights));
  placeLamps(vertexLit, 0);
}

// Draws one frame for all active cameras, then the screen-space UI, and returns the frame's
// counters. It needs the renderer's GL context to be current and leaves no vertex array bound.
RenderStats SceneRenderer::Render(Scene& scene) {
  const auto started = std::chrono::steady_clock::now();
  stats_ = {};
  ++frame_;
  // At most two frames queued ahead of the GPU: nothing else waits for it when rendering headless,
  // and the driver would otherwise keep every frame's commands.
  void*& inFlight = frameFences_[frame_ % 2];
  // The slot for this frame holds the fence set two frames earlier: frame 7 waits for frame 5. The
  // wait gives up after 1,000,000,000 nanoseconds, one second, and the frame then goes on
  // regardless.
  if (inFlight) {
    glClientWaitSync(static_cast<GLsync>(inFlight), GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
    glDeleteSync(static_cast<GLsync>(inFlight));
    inFlight = nullptr;
  }
  // Other code may have bound a program since the last frame, so the first draw has to bind its
  // own again.
  currentProgram_ = 0;
  if (batchSprites) spriteAtlas_.BeginFrame(atlas_.get());
  const int fbW = context_->width(), fbH = context_->height();
  // At least 1, so that a screen without a size does not cause a division by zero below.
  const float screenW = static_cast<float>(std::max(1, scene.screen.width));
  const float screenH = static_cast<float>(std::max(1, scene.screen.height));
  // Cameras and UI clips use screen units, and GL uses framebuffer pixels. A framebuffer 1600 wide
  // behind a screen 800 wide gives a factor of 2.
  const float toFbX = static_cast<float>(fbW) / screenW, toFbY = static_cast<float>(fbH) / screenH;

  glBindFramebuffer(GL_FRAMEBUFFER, context_->framebuffer());
  glFrontFace(GL_CW);  // the scene's front faces run clockwise
  glCullFace(GL_BACK);
  glDepthFunc(GL_LEQUAL);
  SetConstantPlacement();

  canvases_.clear();
  if (uiSource_) uiSource_(scene, canvases_);
  if (canvases_.size() > 1)
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const UiCanvasDraw& a, const UiCanvasDraw& b) { return a.sortOrder < b.sortOrder; });

  Lights lights, vertexLit;
  CollectLights(scene, lights, vertexLit);

  frameCameras_.clear();
  for (Camera* c : scene.cameras())
    if (c && c->isActiveAndEnabled()) frameCameras_.push_back(c);
  // Lower depths are drawn first, so later cameras paint over them; equal depths keep the scene's
  // order.
  InsertionSort(frameCameras_, [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // With no camera to clear the target, it is cleared here, so the UI does not pile up on the
  // previous frame.
  if (frameCameras_.empty()) {
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, fbW, fbH);
    glClearColor(0.12f, 0.12f, 0.12f, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  for (size_t ci = 0; ci < frameCameras_.size(); ++ci) {
    Camera& camera = *frameCameras_[ci];
    ++stats_.cameras;
    // Caches go by position in the drawing order, not by camera. When the cameras change places,
    // the comparisons find differences and the buffers are written again.
    if (cameraCaches_.size() <= ci) cameraCaches_.push_back(std::make_unique<CameraCache>());
    CameraCache& cache = *cameraCaches_[ci];
    const bool vertexLitPath = camera.renderingPath == RenderingPath::VertexLit;
    const Lights& camLights = vertexLitPath ? vertexLit : lights;
    // Tested before gathering because casters outside the view are kept only when a shadow pass
    // can follow.
    const bool shadows = !vertexLitPath && shadowFbo_ && lights.sun && lights.sun->shadows != LightShadows::None &&
                         ShadowsAllowed(scene.quality.level);
    sunDir_ = lights.sunDir;
    Gather(scene, camera, cache, shadows);
    if (batchSprites && atlas_) spriteAtlas_.SyncGlyphs(*atlas_);  // glyphs the gather laid out
    stats_.drawItems += static_cast<int>(items_.size());
    AssembleShared(cache);

    // Cleared once per camera, then filled by the shadow, opaque and transparent lists in turn.
    // Each draw stores its position in these lists, so nothing may be removed or reordered before
    // drawing.
    drawInstances_.clear();
    passIndices_.clear();
    Shadow shadow;
    const bool redrawShadow = shadows && PlanShadow(scene, lights, shadow, cache);
    BuildDraws(cache, false, opaqueDraws_);
    BuildDraws(cache, true, transparentDraws_);
    // Both lists go up only when they differ from what the buffers hold.
    if (drawInstances_ != cache.uploadedInstances) {
      glBindBuffer(GL_ARRAY_BUFFER, cache.instanceVbo);
      WriteBuffer(GL_ARRAY_BUFFER, drawInstances_.data(), drawInstances_.size() * sizeof(Instance),
                  cache.instanceBytes);
      cache.uploadedInstances = drawInstances_;
    }
    if (passIndices_ != cache.uploadedPass) {
      // The element buffer is part of the vertex array, so binding the array selects the buffer
      // that WriteBuffer fills.
      glBindVertexArray(cache.vao);
      WriteBuffer(GL_ELEMENT_ARRAY_BUFFER, passIndices_.data(), passIndices_.size() * sizeof(uint32_t),
                  cache.passBytes);
      cache.uploadedPass = passIndices_;
    }
    // After the uploads, whose buffers it reads, and before the camera's viewport and scissor are
    // set, because it changes both.
    if (redrawShadow) DrawShadow(cache, shadow);

    const Rect pr = camera.pixelRect();
    const int vx = static_cast<int>(std::lround(pr.x * toFbX)), vy = static_cast<int>(std::lround(pr.y * toFbY));
    const int vw = static_cast<int>(std::lround(pr.width * toFbX)), vh = static_cast<int>(std::lround(pr.height * toFbY));
    glViewport(vx, vy, vw, vh);
    // The viewport does not limit glClear but the scissor does; without it, a camera covering part
    // of the screen would clear the rest too.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    // glClear respects the depth mask, so the mask must be open here whatever the previous draw
    // left.
    glDepthMask(GL_TRUE);
    const Color bg = camera.backgroundColor;
    switch (camera.clearFlags) {
      // A skybox camera is cleared to its background colour, just like a solid one.
      case CameraClearFlags::Skybox:
      case CameraClearFlags::SolidColor:
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
      case CameraClearFlags::Nothing: break;
    }
    glEnable(GL_DEPTH_TEST);
    const Matrix4x4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const Vector3 eye = camera.transform().position();
    // Opaque surfaces go first, so the depth they write hides transparent ones behind them.
    // World-space UI comes last within the camera.
    DrawList(opaqueDraws_, cache, viewProj, eye, camLights, shadow);
    DrawList(transparentDraws_, cache, viewProj, eye, camLights, shadow);
    DrawUi(canvases_, true, &camera, viewProj, fbW, fbH, toFbX, toFbY);
  }

  // Screen-space UI in screen pixels over the whole framebuffer.
  glViewport(0, 0, fbW, fbH);
  // The projection maps screen units directly, with (0, 0) at the bottom left. Drawn once after
  // the cameras, it lies over all of them.
  DrawUi(canvases_, false, nullptr, Matrix4x4::Ortho(0, screenW, 0, screenH, -1, 1), fbW, fbH, toFbX, toFbY);

  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  if (frame_ % 30 == 0) EvictUnused();
  // glFinish already waits for the GPU, so no fence is needed and the slot stays empty. Otherwise
  // the fence marks the end of this frame's commands for the wait two frames on.
  if (finish) glFinish();
  else inFlight = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // The time spent in this function on the CPU. It includes waiting for the fence, and covers the
  // GPU's work just when finish is set.
  stats_.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  return stats_;
}

// Textures, meshes, world-space geometry and material reads no renderer has used for a while go.
void SceneRenderer::EvictUnused() {
  // The check runs each 30 frames, so something unused disappears 121 to 150 frames after its last
  // use. Objects that are hidden briefly keep their buffers.
  constexpr int64_t kKeepFrames = 120;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastUsedFrame > kKeepFrames) {
      // GL objects are not freed by erasing the entry that names them, so they are deleted first.
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frame_ - it->second->lastUsedFrame > kKeepFrames) {
      glDeleteBuffers(1, &it->second->vbo);
      glDeleteBuffers(1, &it->second->ebo);
      glDeleteVertexArrays(1, &it->second->vao);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  // A camera's cached sequence may still hold the address of an erased entry. The address is
  // compared and not followed, and the unique generation keeps a new entry at the same address
  // from matching it.
  std::erase_if(dynamic_, [&](const auto& e) { return frame_ - e.second->lastUsedFrame > kKeepFrames; });
  std::erase_if(stateCache_, [&](const auto& e) { return frame_ - e.second.lastUsedFrame > kKeepFrames; });
}

// ---------------------------------------------------------------------------------------------
// UI

void SceneRenderer::DrawUi(std::vector<UiCanvasDraw>& canvases, bool worldSpace, const Camera* camera,
                           const Matrix4x4& viewProj, int fbWidth, int fbHeight, float toFbX, float toFbY) {
  // Collects all matching canvas items into one buffer first and draws afterwards, so a call makes
  // one upload however many items there are.
  uiGeometry_.Clear();
  std::vector<UiRange>& ranges = uiRanges_;
  ranges.clear();
  for (const UiCanvasDraw& canvas : canvases) {
    if (canvas.worldSpace != worldSpace) continue;
    // A world-space canvas that names a camera is drawn by that camera alone; one without a camera
    // is drawn by each.
    if (worldSpace && canvas.camera && canvas.camera.get() != camera) continue;
    for (const UiDrawItem& item : canvas.items) {
      const size_t first = uiGeometry_.indices.size();
      const Color alpha{1, 1, 1, Mathf::Clamp01(item.alpha)};
      bool text = false;
      const Texture* texture = nullptr;
      if (const auto* quad = std::get_if<UiQuad>(&item.shape)) {
        texture = quad->texture && quad->texture->valid() ? quad->texture.get() : nullptr;
        AppendQuad(uiGeometry_, item.localToCanvas, quad->min, quad->max, quad->uvMin, quad->uvMax, quad->color * alpha);
      } else if (const auto* t = std::get_if<UiText>(&item.shape)) {
        if (!atlas_) continue;
        text = true;
        TextLayout layout;
        layout.emSize = t->fontSize;
        layout.anchor = t->anchor;
        const int column = static_cast<int>(t->anchor) % 3;
        // UI text has no alignment of its own: the anchor's column decides it, so text anchored to
        // the right also has its lines aligned to the right.
        layout.alignment = column == 0 ? TextAlignment::Left : (column == 1 ? TextAlignment::Center : TextAlignment::Right);
        layout.lineSpacing = t->lineSpacing;
        layout.wrapWidth = t->wrap ? t->box.width : 0;
        const auto quads = LayoutText(*atlas_, t->runs, layout);
        // The block's anchor point within the box.
        const int row = static_cast<int>(t->anchor) / 3;
        // Picks the point of the box that matches the anchor. For a box from x = 10, 100 wide,
        // column 1 gives 60; with its top at y = 50 and a height of 20, row 2 gives 30.
        const float ax = t->box.xMin() + t->box.width * 0.5f * static_cast<float>(column);
        const float ay = t->box.yMax() - t->box.height * 0.5f * static_cast<float>(row);
        AppendGlyphs(uiGeometry_, quads, item.localToCanvas * Matrix4x4::Translate({ax, ay, 0}), alpha);
      }
      const uint32_t count = static_cast<uint32_t>(uiGeometry_.indices.size() - first);
      if (count == 0) continue;
      // Neighbours with the same kind, texture and clip share a range. Comparing with the last
      // range alone keeps the canvas order, on which overlapping elements depend.
      if (!ranges.empty() && ranges.back().text == text && ranges.back().texture == texture &&
          ranges.back().clip == item.clip) {
        ranges.back().count += count;
      } else {
        ranges.push_back({text, texture, item.clip, static_cast<uint32_t>(first), count});
      }
    }
  }
  if (ranges.empty()) return;
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiGeometry_.vertices.size() * sizeof(Vertex)),
               uiGeometry_.vertices.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiGeometry_.indices.size() * sizeof(uint32_t)),
               uiGeometry_.indices.data(), GL_STREAM_DRAW);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // UI elements do not write depth, so those in one plane are layered by their order and do not
  // hide each other. In world space they are still tested against the scene's depth.
  glDepthMask(GL_FALSE);
  if (worldSpace) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  // The camera's viewport scissor (world space) or the whole target.
  GLint baseScissor[4] = {0, 0, fbWidth, fbHeight};
  // Reads back the scissor Render set for the camera, so that clips are cut to its viewport and
  // the box can be restored at the end.
  if (worldSpace) glGetIntegerv(GL_SCISSOR_BOX, baseScissor);
  glEnable(GL_SCISSOR_TEST);
  for (const UiRange& r : ranges) {
    const ProgramKind kind = r.text ? ProgramKind::Text : ProgramKind::Unlit;
    UseProgram(kind);
    const unsigned p = programs_[static_cast<int>(kind)];
    SetMatrix(p, "u_viewProj", viewProj);
    glActiveTexture(GL_TEXTURE0);
    if (r.text) {
      glBindTexture(GL_TEXTURE_2D, AtlasTexture());
    } else {
      glBindTexture(GL_TEXTURE_2D, TextureId(r.texture));
      glUniform1i(Uniform(p, "u_hasTex"), r.texture ? 1 : 0);
    }
    // Corners instead of sizes, with x1 and y1 just outside, so that cutting to a clip is a plain
    // maximum and minimum.
    int x0 = baseScissor[0], y0 = baseScissor[1], x1 = baseScissor[0] + baseScissor[2], y1 = baseScissor[1] + baseScissor[3];
    if (r.clip) {
      // Lower edges round down and upper edges up, so partly covered pixels stay visible: a clip
      // from 10.3 to 20.2 at factor 1 covers pixels 10 to 20.
      x0 = std::max(x0, static_cast<int>(std::floor(r.clip->xMin() * toFbX)));
      y0 = std::max(y0, static_cast<int>(std::floor(r.clip->yMin() * toFbY)));
      x1 = std::min(x1, static_cast<int>(std::ceil(r.clip->xMax() * toFbX)));
      y1 = std::min(y1, static_cast<int>(std::ceil(r.clip->yMax() * toFbY)));
    }
    // An empty overlap has nothing to draw, and a negative width or height would be an error for
    // glScissor.
    if (x1 <= x0 || y1 <= y0) continue;
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(r.first) * sizeof(uint32_t)));
    ++stats_.drawCalls;
    stats_.triangles += r.count / 3;
  }
  // Restores what the clips changed, and reopens the depth mask so that a later glClear reaches
  // the depth buffer.
  glScissor(baseScissor[0], baseScissor[1], baseScissor[2], baseScissor[3]);
  glDepthMask(GL_TRUE);
}

}  // namespace engine
