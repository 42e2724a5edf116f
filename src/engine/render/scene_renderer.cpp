#include "engine/render/scene_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

#include "engine/base/log.h"
#include "engine/scene/light.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Per-frame light and shadow values

struct SceneRenderer::Lights {
  Color ambient;
  bool hasSun = false;
  Vector3 sunDir{0, -1, 0};
  Vector3 sunColor;
  const Light* sun = nullptr;
  int count = 0;         // per pixel, from index 0
  int vertexCount = 0;   // per vertex, from index vertexOffset
  int vertexOffset = 0;
  float pos[kMaxLights * 8] = {};
  float color[kMaxLights * 8] = {};
  float dir[kMaxLights * 8] = {};
};

struct SceneRenderer::Shadow {
  bool enabled = false;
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
  }
  return "?";
}

ProgramKind ProgramFor(ShaderKind kind) {
  switch (kind) {
    case ShaderKind::Lit: return ProgramKind::Lit;
    case ShaderKind::Unlit: return ProgramKind::Unlit;
    case ShaderKind::Dash: return ProgramKind::Dash;
    case ShaderKind::Text: return ProgramKind::Text;
  }
  return ProgramKind::Unlit;
}

// Point and spot lights shaded per pixel at each quality level (the rest per vertex); the lowest
// levels light by vertex only.
int PixelLightCount(int level) {
  switch (level) {
    case 2: return 1;
    case 3: return 2;
    case 4:
    case 6: return 4;
    default: return 0;
  }
}

// Quality levels 5 and 6 are the phone-specific twins of 0 and 4.
bool ShadowsAllowed(int level) {
  if (level == 5) level = 0;
  if (level == 6) level = 4;
  return level >= 2 && level <= 4;
}

const Material& DefaultMeshMaterial() {
  static const Material m("Quill/Standard");
  return m;
}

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

int Uniform(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

void SetMatrix(unsigned program, const char* name, const Matrix4x4& m) {
  glUniformMatrix4fv(Uniform(program, name), 1, GL_FALSE, m.m);
}

// The six clip planes of a view-projection matrix (a*x + b*y + c*z + d >= 0 inside).
struct Frustum {
  Vector4 planes[6];
  explicit Frustum(const Matrix4x4& m) {
    const Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
  }
  // False only when the box lies wholly outside one plane.
  bool MayContain(const Bounds& b) const {
    for (const Vector4& p : planes) {
      const Vector3 n{p.x, p.y, p.z};
      const float reach = std::fabs(n.x) * b.extents.x + std::fabs(n.y) * b.extents.y + std::fabs(n.z) * b.extents.z;
      if (Vector3::Dot(n, b.center) + p.w + reach < 0) return false;
    }
    return true;
  }
};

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
// Set-up

std::unique_ptr<SceneRenderer> SceneRenderer::Create(RenderContext& context) {
  std::unique_ptr<SceneRenderer> r(new SceneRenderer());
  r->context_ = &context;
  for (int k = 0; k < kProgramKindCount; ++k) {
    const auto kind = static_cast<ProgramKind>(k);
    const auto program = BuildProgram(SourceFor(kind, ShaderDialect::Desktop330), ProgramLabel(kind));
    if (!program) return nullptr;
    r->programs_[k] = *program;
    glUseProgram(*program);
    glUniform1i(Uniform(*program, "u_mainTex"), 0);
    glUniform1i(Uniform(*program, "u_shadowMap"), 1);
  }
  glGenVertexArrays(1, &r->vao_);
  glBindVertexArray(r->vao_);
  glGenBuffers(1, &r->vbo_);
  glGenBuffers(1, &r->ebo_);
  glBindBuffer(GL_ARRAY_BUFFER, r->vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r->ebo_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &r->whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, r->whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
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
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &r->shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, r->shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, r->shadowTexture_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    LogError("SceneRenderer: the shadow map framebuffer is incomplete; shadows are off");
    glDeleteFramebuffers(1, &r->shadowFbo_);
    r->shadowFbo_ = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, context.framebuffer());

  r->atlas_ = GlyphAtlas::CreateDefault();
  if (!r->atlas_) LogError("SceneRenderer: no font; text is not drawn");
  return r;
}

SceneRenderer::~SceneRenderer() {
  *self_ = nullptr;
  for (unsigned p : programs_)
    if (p) glDeleteProgram(p);
  for (const auto& [_, p] : litPrograms_)
    if (p != programs_[static_cast<int>(ProgramKind::Lit)]) glDeleteProgram(p);
  for (auto& [_, t] : textures_) glDeleteTextures(1, &t.id);
  if (atlasTexture_) glDeleteTextures(1, &atlasTexture_);
  if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
  if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ebo_) glDeleteBuffers(1, &ebo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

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
// Gathering

uint32_t SceneRenderer::StateIndex(const MaterialState& state) {
  // Few distinct states per frame: a linear search beats hashing a dozen fields.
  for (size_t i = states_.size(); i-- > 0;)
    if (states_[i] == state) return static_cast<uint32_t>(i);
  states_.push_back(state);
  return static_cast<uint32_t>(states_.size() - 1);
}

void SceneRenderer::AddItem(const MaterialState& state, size_t firstIndex, size_t firstVertex, const Renderer& renderer,
                            const Camera& camera) {
  const size_t count = geometry_.indices.size() - firstIndex;
  if (count == 0) return;
  Vector3 lo{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}, hi = -lo;
  for (size_t v = firstVertex; v < geometry_.vertices.size(); ++v) {
    lo = Vector3::Min(lo, geometry_.vertices[v].position);
    hi = Vector3::Max(hi, geometry_.vertices[v].position);
  }
  const Vector3 centre = (lo + hi) * 0.5f;
  const Transform& cam = camera.transform();
  const float distance = camera.orthographic ? Vector3::Dot(centre - cam.position(), cam.forward())
                                             : (centre - cam.position()).sqrMagnitude();
  items_.push_back({StateIndex(state), static_cast<uint32_t>(firstIndex), static_cast<uint32_t>(count), distance,
                    renderer.sortingOrder, renderer.shadowCastingMode == ShadowCastingMode::On && !state.transparent,
                    lo, hi});
}

void SceneRenderer::Gather(Scene& scene, const Camera& camera, bool keepCasters) {
  geometry_.Clear();
  items_.clear();
  states_.clear();
  stateCache_.clear();
  auto stateOf = [&](const Material& m, bool mesh) -> MaterialState {
    const auto it = stateCache_.find(&m);
    if (it != stateCache_.end()) return it->second;
    return stateCache_.emplace(&m, ReadMaterial(m, mesh)).first->second;
  };
  const Transform& camT = camera.transform();
  RibbonView view{camT.position(), camT.forward(), camera.orthographic, {}};
  const Frustum frustum(camera.projectionMatrix() * camera.worldToCameraMatrix());
  // How far a shadow travels sideways (and down) per metre of height.
  const Vector3 sunReach = sunDir_ / std::max(-sunDir_.y, 0.2f);

  std::vector<SceneObject*> stack(scene.roots().rbegin(), scene.roots().rend());
  while (!stack.empty()) {
    SceneObject* object = stack.back();
    stack.pop_back();
    if (!object->activeInHierarchy()) continue;
    for (auto it = object->children().rbegin(); it != object->children().rend(); ++it) stack.push_back(*it);
    if ((camera.cullingMask >> object->layer() & 1u) == 0) continue;
    for (const auto& component : object->components()) {
      auto* renderer = dynamic_cast<Renderer*>(component.get());
      if (!renderer || !renderer->enabled()) continue;
      const float alpha = groupAlpha ? groupAlpha(*object) : 1.0f;
      const Matrix4x4& toWorld = object->transform().localToWorldMatrix();
      const auto& materials = renderer->sharedMaterials();

      if (auto* mr = dynamic_cast<MeshRenderer*>(renderer)) {
        const MeshFilter* filter = object->GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh) continue;
        const Mesh& mesh = *filter->sharedMesh;
        // Off-screen meshes are skipped, unless their shadow may fall into the view: a caster's
        // box swept along the sun down to a metre below the floor must miss the view too.
        Bounds box = TransformBounds(toWorld, mesh.bounds());
        if (!frustum.MayContain(box)) {
          if (!keepCasters || mr->shadowCastingMode != ShadowCastingMode::On) continue;
          const float drop = box.max().y + 1.0f;
          if (drop > 0) {
            Bounds swept = box;
            swept.Encapsulate(Bounds{box.center + sunReach * drop, box.extents});
            if (!frustum.MayContain(swept)) continue;
          }
        }
        const int submeshes = mesh.subMeshCount();
        for (int s = 0; s < submeshes; ++s) {
          const Material* m = static_cast<size_t>(s) < materials.size() ? materials[static_cast<size_t>(s)].get()
                              : materials.empty() ? &DefaultMeshMaterial() : nullptr;
          if (!m) continue;
          const size_t fi = geometry_.indices.size(), fv = geometry_.vertices.size();
          AppendMesh(geometry_, mesh, s, toWorld, m->color() * Color{1, 1, 1, alpha});
          AddItem(stateOf(*m, true), fi, fv, *mr, camera);
        }
        continue;
      }
      const Material* m = materials.empty() ? nullptr : materials[0].get();
      if (auto* sr = dynamic_cast<SpriteRenderer*>(renderer)) {
        if (!m) m = &DefaultBlendedMaterial("Quill/Unlit");
        MaterialState state = stateOf(*m, false);
        if (!sr->sprite || !sr->sprite->texture || !sr->sprite->texture->valid()) continue;
        state.texture = sr->sprite->texture.get();
        const size_t fi = geometry_.indices.size(), fv = geometry_.vertices.size();
        AppendSprite(geometry_, *sr, toWorld, m->color() * Color{1, 1, 1, alpha});
        AddItem(state, fi, fv, *sr, camera);
      } else if (auto* lr = dynamic_cast<LineRenderer*>(renderer)) {
        if (!m) m = &DefaultBlendedMaterial("Quill/Unlit");
        const MaterialState state = stateOf(*m, false);
        const std::vector<Vector3> points = lr->WorldPositions();
        view.objectForward = object->transform().forward();
        const size_t fi = geometry_.indices.size(), fv = geometry_.vertices.size();
        const Color tint = m->color() * Color{1, 1, 1, alpha};
        AppendRibbon(geometry_, points, *lr, view, tint);
        if (state.kind == ShaderKind::Dash) {
          // The dash travels in the vertices (see the dash shader), so every dashed line batches.
          const Color32 c = Color32::FromColor(tint);
          for (size_t v = fv; v < geometry_.vertices.size(); ++v) {
            Vertex& vertex = geometry_.vertices[v];
            vertex.color = c;
            vertex.normal = {state.dashLength, state.dashGap, state.dashDir.x};
            vertex.uv.y = state.dashDir.y;
          }
          MaterialState shared = state;
          shared.dashLength = 1;
          shared.dashGap = 0;
          shared.dashDir = {};
          AddItem(shared, fi, fv, *lr, camera);
          continue;
        }
        AddItem(state, fi, fv, *lr, camera);
      } else if (auto* tm = dynamic_cast<TextMesh*>(renderer)) {
        if (!atlas_ || tm->text.empty()) continue;
        if (!m) m = &DefaultBlendedMaterial("Quill/Text");
        MaterialState state = stateOf(*m, false);
        state.kind = ShaderKind::Text;
        state.texture = nullptr;
        TextLayout layout;
        layout.emSize = tm->characterSize * static_cast<float>(tm->fontSize > 0 ? tm->fontSize : 10) / 10.0f;
        layout.anchor = tm->anchor;
        layout.alignment = tm->alignment;
        layout.lineSpacing = tm->lineSpacing;
        const auto runs = tm->Runs();
        const auto quads = LayoutText(*atlas_, runs, layout);
        const size_t fi = geometry_.indices.size(), fv = geometry_.vertices.size();
        AppendGlyphs(geometry_, quads, toWorld, m->color() * Color{1, 1, 1, alpha});
        AddItem(state, fi, fv, *tm, camera);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// GL state

void SceneRenderer::UploadGeometry() {
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry_.vertices.size() * sizeof(Vertex)),
               geometry_.vertices.data(), GL_STREAM_DRAW);
}

unsigned SceneRenderer::TextureId(const Texture* texture) {
  if (!texture || !texture->valid()) return whiteTexture_;
  GpuTexture& gpu = textures_[texture];
  gpu.lastUsedFrame = frame_;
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
  if (!atlasTexture_) glGenTextures(1, &atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_->side(), atlas_->side(), 0, GL_RED, GL_UNSIGNED_BYTE,
               atlas_->pixels().data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  atlasVersion_ = atlas_->version();
  return atlasTexture_;
}

void SceneRenderer::UseProgram(ProgramKind kind) { UseProgramId(programs_[static_cast<int>(kind)]); }

void SceneRenderer::UseProgramId(unsigned program) {
  if (currentProgram_ == program) return;
  glUseProgram(program);
  currentProgram_ = program;
}

unsigned SceneRenderer::LitProgram(LitVariant variant) {
  const auto it = litPrograms_.find(variant.key());
  if (it != litPrograms_.end()) return it->second;
  unsigned id = programs_[static_cast<int>(ProgramKind::Lit)];
  if (const auto built = BuildProgram(SourceFor(ProgramKind::Lit, ShaderDialect::Desktop330, variant), "lit variant")) {
    id = *built;
    glUseProgram(id);
    glUniform1i(Uniform(id, "u_mainTex"), 0);
    glUniform1i(Uniform(id, "u_shadowMap"), 1);
    glUseProgram(currentProgram_);
  }
  litPrograms_.emplace(variant.key(), id);
  return id;
}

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

void SceneRenderer::DrawRanges(const std::vector<Range>& ranges, const std::vector<uint32_t>& indices,
                               const Matrix4x4& viewProj, const Vector3& eye, const Lights& lights,
                               const Shadow& shadow) {
  if (ranges.empty()) return;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STREAM_DRAW);
  std::vector<unsigned> prepared;  // programs whose per-pass uniforms are set
  for (const Range& r : ranges) {
    const MaterialState& state = states_[r.state];
    const ProgramKind kind = ProgramFor(state.kind);
    const unsigned p = kind == ProgramKind::Lit
                           ? LitProgram({lights.count, state.glossiness > 0, shadow.enabled, lights.vertexCount})
                           : programs_[static_cast<int>(kind)];
    UseProgramId(p);
    if (std::find(prepared.begin(), prepared.end(), p) == prepared.end()) {
      prepared.push_back(p);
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
          const int o = lights.vertexOffset * 4;
          glUniform4fv(Uniform(p, "u_vlightPos"), lights.vertexCount, lights.pos + o);
          glUniform4fv(Uniform(p, "u_vlightColor"), lights.vertexCount, lights.color + o);
          glUniform4fv(Uniform(p, "u_vlightDir"), lights.vertexCount, lights.dir + o);
        }
        glUniform3f(Uniform(p, "u_eye"), eye.x, eye.y, eye.z);
        glUniform1f(Uniform(p, "u_shadowStrength"), shadow.strength);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        glActiveTexture(GL_TEXTURE0);
      }
    }
    ApplyState(state);
    glActiveTexture(GL_TEXTURE0);
    if (kind == ProgramKind::Text) {
      glBindTexture(GL_TEXTURE_2D, AtlasTexture());
    } else {
      glBindTexture(GL_TEXTURE_2D, TextureId(state.texture));
      glUniform1i(Uniform(p, "u_hasTex"), state.texture ? 1 : 0);
    }
    if (kind == ProgramKind::Lit) glUniform1f(Uniform(p, "u_glossiness"), state.glossiness);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(r.first) * sizeof(uint32_t)));
    ++stats_.drawCalls;
    stats_.triangles += r.count / 3;
  }
}

void SceneRenderer::BuildShadow(Scene& scene, const Lights& lights, Shadow& shadow) {
  shadow = {};
  if (!shadowFbo_ || !lights.sun || lights.sun->shadows == LightShadows::None) return;
  if (!ShadowsAllowed(scene.quality.level)) return;
  const Matrix4x4 lightView =
      Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::TRS({}, lights.sun->transform().rotation(), Vector3::one).inverse();
  Vector3 lo{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}, hi = -lo;
  bool any = false;
  for (const Item& item : items_) {
    if (!item.castsShadow) continue;
    any = true;
    for (int c = 0; c < 8; ++c) {
      const Vector3 corner{c & 1 ? item.boundsMax.x : item.boundsMin.x, c & 2 ? item.boundsMax.y : item.boundsMin.y,
                           c & 4 ? item.boundsMax.z : item.boundsMin.z};
      const Vector3 p = lightView.MultiplyPoint3x4(corner);
      lo = Vector3::Min(lo, p);
      hi = Vector3::Max(hi, p);
    }
  }
  if (!any) return;
  // Receivers that cast nothing (floors) lie inside this box too when casters stand on them; a
  // margin keeps the box's edges off the casters.
  const float margin = 0.05f * std::max({hi.x - lo.x, hi.y - lo.y, 1.0f});
  // View space looks along -z: depth d = -z.
  const Matrix4x4 proj = Matrix4x4::Ortho(lo.x - margin, hi.x + margin, lo.y - margin, hi.y + margin, -hi.z - 1.0f,
                                          -lo.z + 1.0f);
  shadow.viewProj = proj * lightView;
  Matrix4x4 bias = Matrix4x4::Scale({0.5f, 0.5f, 0.5f});
  bias(0, 3) = bias(1, 3) = bias(2, 3) = 0.5f;
  shadow.lookup = bias * shadow.viewProj;
  shadow.strength = Mathf::Clamp01(lights.sun->shadowStrength);

  passIndices_.clear();
  for (const Item& item : items_)
    if (item.castsShadow)
      passIndices_.insert(passIndices_.end(), geometry_.indices.begin() + item.firstIndex,
                          geometry_.indices.begin() + item.firstIndex + item.indexCount);
  // Hard shadows at 1024 texels are crisp enough on a phone screen; the top levels get 2048 and,
  // for soft shadows, filtered lookups (2 x 2 texels blended).
  int level = scene.quality.level;
  if (level == 6) level = 4;
  const int size = level >= 4 ? 2048 : 1024;
  const bool soft = level >= 4 && lights.sun->shadows == LightShadows::Soft;
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  if (size != shadowSize_) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    shadowSize_ = size;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, soft ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, soft ? GL_LINEAR : GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  UseProgram(ProgramKind::Depth);
  SetMatrix(programs_[static_cast<int>(ProgramKind::Depth)], "u_viewProj", shadow.viewProj);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(passIndices_.size() * sizeof(uint32_t)),
               passIndices_.data(), GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(passIndices_.size()), GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, context_->framebuffer());
  shadow.enabled = true;
}

RenderStats SceneRenderer::Render(Scene& scene) {
  const auto started = std::chrono::steady_clock::now();
  stats_ = {};
  ++frame_;
  currentProgram_ = 0;
  const int fbW = context_->width(), fbH = context_->height();
  const float screenW = static_cast<float>(std::max(1, scene.screen.width));
  const float screenH = static_cast<float>(std::max(1, scene.screen.height));
  const float toFbX = static_cast<float>(fbW) / screenW, toFbY = static_cast<float>(fbH) / screenH;

  glBindFramebuffer(GL_FRAMEBUFFER, context_->framebuffer());
  glBindVertexArray(vao_);
  glFrontFace(GL_CW);  // the scene's front faces run clockwise
  glCullFace(GL_BACK);
  glDepthFunc(GL_LEQUAL);

  canvases_.clear();
  if (uiSource_) uiSource_(scene, canvases_);
  std::stable_sort(canvases_.begin(), canvases_.end(),
                   [](const UiCanvasDraw& a, const UiCanvasDraw& b) { return a.sortOrder < b.sortOrder; });

  // Lights.
  Lights lights;
  const RenderSettings& rs = scene.renderSettings;
  lights.ambient = rs.ambientLight * rs.ambientIntensity;
  std::vector<const Light*> local;
  for (Light* light : scene.FindComponents<Light>()) {
    if (!light->isActiveAndEnabled()) continue;
    const Vector3 rgb = Vector3{light->color.r, light->color.g, light->color.b} * light->intensity;
    if (light->type == LightType::Directional) {
      if (!lights.sun || light->intensity > lights.sun->intensity) {
        lights.sun = light;
        lights.hasSun = true;
        lights.sunDir = light->direction();
        lights.sunColor = rgb;
      }
      continue;
    }
    local.push_back(light);
  }
  // The brightest lamps (nearest the main camera among equals) are shaded per pixel, as many as
  // the quality level allows; the next ones per vertex; beyond that they are left out.
  const Camera* main = scene.mainCamera();
  const Vector3 eyeAt = main ? main->transform().position() : Vector3{};
  std::stable_sort(local.begin(), local.end(), [&](const Light* a, const Light* b) {
    if (a->intensity != b->intensity) return a->intensity > b->intensity;
    return (a->transform().position() - eyeAt).sqrMagnitude() < (b->transform().position() - eyeAt).sqrMagnitude();
  });
  // A vertex-lit camera shades every lamp per vertex.
  auto placeLamps = [&](Lights& out, int pixelLights) {
    for (const Light* light : local) {
      if (out.count + out.vertexCount >= kMaxLights + kMaxLights) break;
      if (out.count >= pixelLights && out.vertexCount >= kMaxLights) break;
      const bool perPixel = out.count < pixelLights && out.vertexCount == 0;
      const int i = (perPixel ? out.count++ : pixelLights + out.vertexCount++) * 4;
      const Vector3 rgb = Vector3{light->color.r, light->color.g, light->color.b} * light->intensity;
      const Vector3 p = light->transform().position();
      const Vector3 d = light->direction();
      out.pos[i] = p.x, out.pos[i + 1] = p.y, out.pos[i + 2] = p.z, out.pos[i + 3] = std::max(light->range, 1e-4f);
      out.color[i] = rgb.x, out.color[i + 1] = rgb.y, out.color[i + 2] = rgb.z;
      out.color[i + 3] = light->type == LightType::Spot ? 2.0f : 1.0f;
      out.dir[i] = d.x, out.dir[i + 1] = d.y, out.dir[i + 2] = d.z;
      out.dir[i + 3] = std::cos(light->spotAngle * 0.5f * Mathf::Deg2Rad);
    }
    out.vertexOffset = pixelLights;
  };
  Lights vertexLit = lights;
  placeLamps(lights, std::min(PixelLightCount(scene.quality.level), kMaxLights));
  placeLamps(vertexLit, 0);

  std::vector<Camera*> cameras;
  for (Camera* c : scene.cameras())
    if (c && c->isActiveAndEnabled()) cameras.push_back(c);
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  if (cameras.empty()) {
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, fbW, fbH);
    glClearColor(0.12f, 0.12f, 0.12f, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  for (Camera* camera : cameras) {
    ++stats_.cameras;
    const bool vertexLitPath = camera->renderingPath == RenderingPath::VertexLit;
    const Lights& camLights = vertexLitPath ? vertexLit : lights;
    const bool shadows = !vertexLitPath && shadowFbo_ && lights.sun && lights.sun->shadows != LightShadows::None &&
                         ShadowsAllowed(scene.quality.level);
    sunDir_ = lights.sunDir;
    Gather(scene, *camera, shadows);
    stats_.drawItems += static_cast<int>(items_.size());
    UploadGeometry();
    Shadow shadow;
    if (shadows) BuildShadow(scene, lights, shadow);

    const Rect pr = camera->pixelRect();
    const int vx = static_cast<int>(std::lround(pr.x * toFbX)), vy = static_cast<int>(std::lround(pr.y * toFbY));
    const int vw = static_cast<int>(std::lround(pr.width * toFbX)), vh = static_cast<int>(std::lround(pr.height * toFbY));
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glDepthMask(GL_TRUE);
    const Color bg = camera->backgroundColor;
    switch (camera->clearFlags) {
      case CameraClearFlags::Skybox:
      case CameraClearFlags::SolidColor:
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
      case CameraClearFlags::Nothing: break;
    }
    glEnable(GL_DEPTH_TEST);
    const Matrix4x4 viewProj = camera->projectionMatrix() * camera->worldToCameraMatrix();
    const Vector3 eye = camera->transform().position();

    // Opaque: one batch per material state, batches by queue then nearest first.
    {
      std::vector<uint32_t> order;
      for (uint32_t i = 0; i < items_.size(); ++i)
        if (!states_[items_[i].state].transparent) order.push_back(i);
      std::vector<float> nearest(states_.size(), Mathf::Infinity);
      for (uint32_t i : order) nearest[items_[i].state] = std::min(nearest[items_[i].state], items_[i].distance);
      std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const Item &x = items_[a], &y = items_[b];
        const int qx = states_[x.state].queue, qy = states_[y.state].queue;
        if (qx != qy) return qx < qy;
        if (x.state != y.state)
          return nearest[x.state] != nearest[y.state] ? nearest[x.state] < nearest[y.state] : x.state < y.state;
        return x.distance < y.distance;
      });
      GatherPass(order);
      DrawRanges(ranges_, passIndices_, viewProj, eye, camLights, shadow);
    }
    // Transparent: far to near; neighbours with one state share a draw.
    {
      std::vector<uint32_t> order;
      for (uint32_t i = 0; i < items_.size(); ++i)
        if (states_[items_[i].state].transparent) order.push_back(i);
      std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const Item &x = items_[a], &y = items_[b];
        const int qx = states_[x.state].queue, qy = states_[y.state].queue;
        if (qx != qy) return qx < qy;
        if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
        return x.distance > y.distance;
      });
      GatherPass(order);
      DrawRanges(ranges_, passIndices_, viewProj, eye, camLights, shadow);
    }
    DrawUi(canvases_, true, camera, viewProj, fbW, fbH, toFbX, toFbY);
  }

  // Screen-space UI in screen pixels over the whole framebuffer.
  glViewport(0, 0, fbW, fbH);
  DrawUi(canvases_, false, nullptr, Matrix4x4::Ortho(0, screenW, 0, screenH, -1, 1), fbW, fbH, toFbX, toFbY);

  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // Textures no renderer has used for a while go.
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastUsedFrame > 120) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  if (finish) glFinish();
  stats_.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  return stats_;
}

// ---------------------------------------------------------------------------------------------
// UI

void SceneRenderer::DrawUi(std::vector<UiCanvasDraw>& canvases, bool worldSpace, const Camera* camera,
                           const Matrix4x4& viewProj, int fbWidth, int fbHeight, float toFbX, float toFbY) {
  struct UiRange {
    bool text;
    const Texture* texture;
    std::optional<Rect> clip;
    uint32_t first, count;
  };
  geometry_.Clear();
  std::vector<UiRange> ranges;
  for (const UiCanvasDraw& canvas : canvases) {
    if (canvas.worldSpace != worldSpace) continue;
    if (worldSpace && canvas.camera && canvas.camera.get() != camera) continue;
    for (const UiDrawItem& item : canvas.items) {
      const size_t first = geometry_.indices.size();
      const Color alpha{1, 1, 1, Mathf::Clamp01(item.alpha)};
      bool text = false;
      const Texture* texture = nullptr;
      if (const auto* quad = std::get_if<UiQuad>(&item.shape)) {
        texture = quad->texture && quad->texture->valid() ? quad->texture.get() : nullptr;
        AppendQuad(geometry_, item.localToCanvas, quad->min, quad->max, quad->uvMin, quad->uvMax, quad->color * alpha);
      } else if (const auto* t = std::get_if<UiText>(&item.shape)) {
        if (!atlas_) continue;
        text = true;
        TextLayout layout;
        layout.emSize = t->fontSize;
        layout.anchor = t->anchor;
        const int column = static_cast<int>(t->anchor) % 3;
        layout.alignment = column == 0 ? TextAlignment::Left : (column == 1 ? TextAlignment::Center : TextAlignment::Right);
        layout.lineSpacing = t->lineSpacing;
        layout.wrapWidth = t->wrap ? t->box.width : 0;
        const auto quads = LayoutText(*atlas_, t->runs, layout);
        // The block's anchor point within the box.
        const int row = static_cast<int>(t->anchor) / 3;
        const float ax = t->box.xMin() + t->box.width * 0.5f * static_cast<float>(column);
        const float ay = t->box.yMax() - t->box.height * 0.5f * static_cast<float>(row);
        AppendGlyphs(geometry_, quads, item.localToCanvas * Matrix4x4::Translate({ax, ay, 0}), alpha);
      }
      const uint32_t count = static_cast<uint32_t>(geometry_.indices.size() - first);
      if (count == 0) continue;
      if (!ranges.empty() && ranges.back().text == text && ranges.back().texture == texture &&
          ranges.back().clip == item.clip) {
        ranges.back().count += count;
      } else {
        ranges.push_back({text, texture, item.clip, static_cast<uint32_t>(first), count});
      }
    }
  }
  if (ranges.empty()) return;
  UploadGeometry();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry_.indices.size() * sizeof(uint32_t)),
               geometry_.indices.data(), GL_STREAM_DRAW);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  if (worldSpace) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  // The camera's viewport scissor (world space) or the whole target.
  GLint baseScissor[4] = {0, 0, fbWidth, fbHeight};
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
    int x0 = baseScissor[0], y0 = baseScissor[1], x1 = baseScissor[0] + baseScissor[2], y1 = baseScissor[1] + baseScissor[3];
    if (r.clip) {
      x0 = std::max(x0, static_cast<int>(std::floor(r.clip->xMin() * toFbX)));
      y0 = std::max(y0, static_cast<int>(std::floor(r.clip->yMin() * toFbY)));
      x1 = std::min(x1, static_cast<int>(std::ceil(r.clip->xMax() * toFbX)));
      y1 = std::min(y1, static_cast<int>(std::ceil(r.clip->yMax() * toFbY)));
    }
    if (x1 <= x0 || y1 <= y0) continue;
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(r.first) * sizeof(uint32_t)));
    ++stats_.drawCalls;
    stats_.triangles += r.count / 3;
  }
  glScissor(baseScissor[0], baseScissor[1], baseScissor[2], baseScissor[3]);
  glDepthMask(GL_TRUE);
}

// Copies the items' indices in `order` into one index list; neighbours that share a material
// state become one range, so they draw together.
void SceneRenderer::GatherPass(const std::vector<uint32_t>& order) {
  passIndices_.clear();
  ranges_.clear();
  for (uint32_t i : order) {
    const Item& item = items_[i];
    if (ranges_.empty() || ranges_.back().state != item.state)
      ranges_.push_back({item.state, static_cast<uint32_t>(passIndices_.size()), 0});
    passIndices_.insert(passIndices_.end(), geometry_.indices.begin() + item.firstIndex,
                        geometry_.indices.begin() + item.firstIndex + item.indexCount);
    ranges_.back().count += item.indexCount;
  }
}

}  // namespace engine
