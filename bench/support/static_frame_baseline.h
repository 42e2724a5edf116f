// The least the rasteriser needs for a scene's frame through one camera: what the scene renderer
// would draw (active meshes in view or casting into it, lines, texts, sprites) taken once into
// world space and drawn from one static buffer: one draw per material state for the opaque part,
// the blended part far to near (the renderer's order: queue, sorting order, distance) in runs of
// one state, with every sprite and glyph from one texture (a SpriteAtlas of the pictures), so the
// device icons with their badges and labels are a few runs (a run without text reads a copy of
// the texture without mips, as the renderer does). Lights as the renderer picks them at
// the scene's quality level (per pixel, per vertex, vertex-lit cameras); the sun's shadow map
// drawn once. The UI canvases are left out. The rendering benchmarks state their frame targets
// against it.
#pragma once

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/context.h"
#include "engine/render/geometry.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/material_state.h"
#include "engine/render/shaders.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/vertex_layout.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"

namespace engine::bench {

// Flattens a scene once into one vertex and index buffer and then replays a fixed list of draws
// from it. Build runs Gather, which turns renderers into world-space pieces, Assemble, which
// orders them and fills the draw list, and Upload, which makes the GL objects, the shadow map and
// the uniforms. Frame may run only after Build has returned true, with the GL context current.
// Build is for one call per object, since the merged geometry is appended to and not cleared.
// Movement in the scene after Build is not seen.
class StaticFrameBaseline {
 public:
  // GL ignores the name 0 in its delete calls, so an object whose Build stopped early can be
  // destroyed too. The context must still be current. The unique_ptr member rules out copying and
  // this destructor suppresses moving, so the GL names have one owner.
  ~StaticFrameBaseline() {
    for (unsigned p : {lit_[0], lit_[1], unlit_, dash_, text_, atlasP_, depth_, unlitTex_})
      if (p) glDeleteProgram(p);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ebo_);
    glDeleteVertexArrays(1, &vao_);
    for (unsigned t : {atlasTexture_, plainAtlasTexture_, glyphTexture_, white_, shadowTexture_})
      if (t) glDeleteTextures(1, &t);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  }

  // False when a program does not build or a picture does not fit the one texture.
  bool Build(Scene& scene, RenderContext& context) {
    context_ = &context;
    glyphs_ = GlyphAtlas::CreateDefault();
    Camera* cam = scene.mainCamera();
    if (!cam) return false;
    camera_ = cam;
    bool placed = false;
    // Gather starts its pieces afresh at each attempt, while sprites_ lives on between attempts
    // and gets another BeginFrame. A false result means that some picture or text got no place in
    // the atlas, and such an attempt is never assembled.
    for (int attempt = 0; attempt < 4 && !placed; ++attempt) placed = Gather(scene, *cam);
    if (!placed) return false;
    Assemble();
    return Upload(scene);
  }

  int drawCalls() const { return static_cast<int>(draws_.size()); }
  // Counted after Assemble has split the text runs, so it matches the blended glDrawElements calls
  // of one Frame. The shadow pass belongs to Upload and is in neither count.
  int blendedDrawCalls() const {
    return static_cast<int>(std::count_if(draws_.begin(), draws_.end(), [](const Draw& d) { return d.state.transparent; }));
  }
  // Includes casters that lie outside the view and were kept for their shadow, as they are in the
  // same buffer and are drawn with the rest.
  size_t triangles() const { return indexCount_ / 3; }

  void Frame() {
    glBindFramebuffer(GL_FRAMEBUFFER, context_->framebuffer());
    glBindVertexArray(vao_);
    glViewport(0, 0, context_->width(), context_->height());
    glDisable(GL_SCISSOR_TEST);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDepthFunc(GL_LEQUAL);
    // glClear obeys the depth mask and the scissor test, so both are reset before the clear; a
    // mask left off would keep the old depth values.
    glDepthMask(GL_TRUE);
    const Color bg = camera_->backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Unit 1 holds the shadow map for the whole frame, matching u_shadowMap. Unit 0 is made active
    // again afterwards because the texture binds in the loop go to the active unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);
    unsigned current = 0;
    for (const Draw& d : draws_) {
      // An atlas draw without text uses the textured unlit program and the copy without mips; one
      // with text uses the atlas program and the mipmapped texture. Program and texture must be
      // switched together.
      const bool plainAtlas = d.state.kind == ShaderKind::Atlas && !d.glyphs;
      const unsigned p = plainAtlas ? unlitTex_ : ProgramOf(d.state);
      if (p != current) glUseProgram(current = p);
      if (d.state.cullBack) glEnable(GL_CULL_FACE);
      else glDisable(GL_CULL_FACE);
      glDepthMask(d.state.depthWrite ? GL_TRUE : GL_FALSE);
      if (d.state.transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(d.state.srcBlend, d.state.dstBlend);
      } else {
        glDisable(GL_BLEND);
      }
      glBindTexture(GL_TEXTURE_2D, plainAtlas                            ? plainAtlasTexture_
                                   : d.state.kind == ShaderKind::Atlas ? atlasTexture_
                                   : d.state.kind == ShaderKind::Text  ? glyphTexture_
                                                                       : white_);
      // The one uniform set per draw: all glossy materials share a lit program, so each draw has
      // to bring its own value. Every other uniform was stored in its program by Upload.
      if (d.state.kind == ShaderKind::Lit) glUniform1f(glGetUniformLocation(p, "u_glossiness"), d.state.glossiness);
      // The offset is in bytes while first counts indices: a draw that starts at index 300 begins
      // at byte 1200.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(d.first) * sizeof(uint32_t)));
    }
    glDepthMask(GL_TRUE);
    // Waits until the GPU has finished, so a time taken around Frame covers the drawing and not
    // just the issuing of commands.
    glFinish();
  }

 private:
  // One submesh, sprite, line or text with its vertices already in world space. Only opaque
  // submeshes can have casts set, and glyphs is set only for blended text, which draws from the
  // sprite atlas.
  struct Piece {
    MaterialState state;
    GeometryBuffer geometry;  // world space
    // Squared distance from the eye for a perspective camera, depth along the view direction for
    // an orthographic one. The two are not comparable, but one Build uses a single camera and so a
    // single measure.
    float distance = 0;
    int sortingOrder = 0;
    bool casts = false;
    bool glyphs = false;
    uint32_t index = 0;
  };
  // A range of the index buffer drawn with one state. glyphFirst and glyphEnd are absolute index
  // positions around the first and last text of a blended run; they serve Assemble's split, and
  // Frame reads only the glyphs flag.
  struct Draw {
    MaterialState state;
    uint32_t first, count;
    bool glyphs = false;
    uint32_t glyphFirst = 0, glyphEnd = 0;
  };

  bool Gather(Scene& scene, Camera& cam) {
    pieces_.clear();
    sprites_.BeginFrame(glyphs_.get());
    const Vector3 eye = cam.transform().position();
    viewProj_ = cam.projectionMatrix() * cam.worldToCameraMatrix();
    const ViewFrustum frustum(viewProj_);
    sun_ = nullptr;
    // The brightest active directional light becomes the sun. The comparison is strict, so among
    // equals the first in the scene's list stays.
    for (const Light* l : scene.lights())
      if (l->isActiveAndEnabled() && l->type == LightType::Directional && (!sun_ || l->intensity > sun_->intensity))
        sun_ = l;
    vertexLitPath_ = cam.renderingPath == RenderingPath::VertexLit;
    shadows_ = !vertexLitPath_ && sun_ && sun_->shadows != LightShadows::None && ShadowsAllowed(scene.quality.level);
    const Vector3 sunDir = sun_ ? sun_->direction() : Vector3{0, -1, 0};
    // The way a shadow travels for each unit it falls: a sun direction of (0.6, -0.8, 0) gives
    // (0.75, -1, 0). The floor of 0.2 keeps a sun near or above the horizon from giving an endless
    // or reversed sweep; for a unit direction the length is at most 5.
    const Vector3 reach = sunDir / std::max(-sunDir.y, 0.2f);
    bool allPlaced = true;
    auto distanceOf = [&](const GeometryBuffer& g) {
      Vector3 lo{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}, hi = -lo;
      for (const Vertex& v : g.vertices) {
        lo = Vector3::Min(lo, v.position);
        hi = Vector3::Max(hi, v.position);
      }
      const Vector3 c = (lo + hi) * 0.5f;
      return cam.orthographic ? Vector3::Dot(c - eye, cam.transform().forward()) : (c - eye).sqrMagnitude();
    };
    for (Renderer* r : scene.renderers()) {
      if (!r->isActiveAndEnabled()) continue;
      SceneObject& o = r->gameObject();
      // The shift binds tighter than the &, so this tests the layer's own bit: for layer 3, a mask
      // of 8 shifted by 3 leaves 1 and the object is drawn.
      if ((cam.cullingMask >> o.layer() & 1u) == 0) continue;
      // The group's alpha and the material's colour go into the vertices with the geometry. Frame
      // sets no colour uniform, so pieces that differ only in colour can share a draw.
      const float alpha = GroupAlpha(o);
      const Matrix4x4& toWorld = o.transform().localToWorldMatrix();
      const auto& materials = r->sharedMaterials();
      const Material* m0 = materials.empty() ? nullptr : materials[0].get();
      Piece piece;
      piece.sortingOrder = r->sortingOrder;
      piece.index = static_cast<uint32_t>(pieces_.size());
      switch (r->kind()) {
        case RendererKind::Mesh: {
          const MeshFilter* filter = o.GetComponent<MeshFilter>();
          if (!filter || !filter->sharedMesh) continue;
          const Mesh& mesh = *filter->sharedMesh;
          const Bounds box = TransformBounds(toWorld, mesh.bounds());
          const bool casts = r->shadowCastingMode == ShadowCastingMode::On;
          // A mesh out of view is kept when its shadow may fall into the view. The box is
          // stretched along the sun until its top is one unit below height 0: with a top at 3 and
          // the reach (0.75, -1, 0), the shift is (3, -4, 0). Dropping these meshes would leave
          // holes in the shadows.
          if (!frustum.MayContain(box)) {
            if (!shadows_ || !casts) continue;
            Bounds swept = box;
            swept.Encapsulate(Bounds{box.center + reach * (box.max().y + 1), box.extents});
            if (!frustum.MayContain(swept)) continue;
          }
          static const Material standard("Quill/Standard");
          for (int s = 0; s < mesh.subMeshCount(); ++s) {
            // The standard material stands in only when the renderer has no materials at all. With
            // a list that is too short the remaining submeshes are skipped: three submeshes and
            // one material draw just the first.
            const Material* m = static_cast<size_t>(s) < materials.size() ? materials[static_cast<size_t>(s)].get()
                                : materials.empty() ? &standard : nullptr;
            if (!m) continue;
            Piece sub = piece;
            sub.state = ReadMaterial(*m, true);
            sub.casts = casts && !sub.state.transparent;
            if (AppendMesh(sub.geometry, mesh, s, toWorld, m->color() * Color{1, 1, 1, alpha}) == 0) continue;
            // The centre of the whole mesh is used, so its submeshes tie on distance and blended
            // ones keep their submesh order in the sort.
            sub.distance = cam.orthographic ? Vector3::Dot(box.center - eye, cam.transform().forward())
                                            : (box.center - eye).sqrMagnitude();
            sub.index = static_cast<uint32_t>(pieces_.size());
            pieces_.push_back(std::move(sub));
          }
          // The submeshes were pushed one by one above, so the shared tail after the switch, which
          // pushes a single piece, is passed over.
          continue;
        }
        case RendererKind::Sprite: {
          const auto& sr = static_cast<const SpriteRenderer&>(*r);
          if (!sr.sprite || !sr.sprite->texture || !sr.sprite->texture->valid()) continue;
          const Material m = m0 ? *m0 : DefaultBlended("Quill/Unlit");
          piece.state = ReadMaterial(m, false);
          AppendSprite(piece.geometry, sr, toWorld, m.color() * Color{1, 1, 1, alpha});
          const auto map = sprites_.Place(sr.sprite->texture);
          // A miss does not end the loop: the remaining pictures are still asked for in this
          // attempt, and the false result makes Build start another.
          if (!map) allPlaced = false;
          else SpriteAtlas::MapVertices(piece.geometry.vertices, *map, SpriteAtlas::kSpriteMipBias);
          // With the picture's own texture removed from the state, sprites of different pictures
          // compare equal and neighbours in the blended order join into one draw.
          piece.state.kind = ShaderKind::Atlas;
          piece.state.texture = nullptr;
          break;
        }
        case RendererKind::Line: {
          const auto& lr = static_cast<const LineRenderer&>(*r);
          const Material m = m0 ? *m0 : DefaultBlended("Quill/Unlit");
          piece.state = ReadMaterial(m, false);
          const RibbonView view{eye, cam.transform().forward(), cam.orthographic, o.transform().forward()};
          const Color tint = m.color() * Color{1, 1, 1, alpha};
          AppendRibbon(piece.geometry, lr.WorldPositions(), lr, view, tint);
          // The dash pattern moves from the state into the vertices: length, gap and direction x
          // in the normal, direction y in uv.y. The state then gets the same fixed values for
          // every dashed line, so lines of 0.2/0.1 and 0.5/0.3 can share one draw.
          if (piece.state.kind == ShaderKind::Dash) {
            for (Vertex& v : piece.geometry.vertices) {
              v.color = Color32::FromColor(tint);
              v.normal = {piece.state.dashLength, piece.state.dashGap, piece.state.dashDir.x};
              v.uv.y = piece.state.dashDir.y;
            }
            piece.state.dashLength = 1;
            piece.state.dashGap = 0;
            piece.state.dashDir = {};
          }
          break;
        }
        case RendererKind::Text: {
          const auto& tm = static_cast<const TextMesh&>(*r);
          if (!glyphs_ || tm.text.empty()) continue;
          const Material m = m0 ? *m0 : DefaultBlended("Quill/Text");
          piece.state = ReadMaterial(m, false);
          const TextLayout layout = TextMeshLayout(tm);
          const auto runs = tm.Runs();
          const auto quads = LayoutText(*glyphs_, runs, layout);
          AppendGlyphs(piece.geometry, quads, toWorld, m.color() * Color{1, 1, 1, alpha});
          float maxV = 0;
          for (const GlyphQuad& q : quads) maxV = std::max({maxV, q.uvMin.y, q.uvMax.y});
          // Blended text is remapped into the sprite atlas so that it can join runs with sprites.
          // Opaque text keeps the Text kind and draws from the separate glyph texture.
          if (piece.state.transparent) {
            const auto map = sprites_.GlyphMap(*glyphs_, maxV);
            if (!map) allPlaced = false;
            else SpriteAtlas::MapVertices(piece.geometry.vertices, *map, 0);
            piece.state.kind = ShaderKind::Atlas;
            piece.glyphs = true;
          }
          piece.state.texture = nullptr;
          break;
        }
      }
      // Must come before distanceOf: without vertices its bounds stay at plus and minus infinity,
      // whose sum is NaN, and the far-to-near sort could not order such a piece.
      if (piece.geometry.indices.empty()) continue;
      piece.distance = distanceOf(piece.geometry);
      pieces_.push_back(std::move(piece));
    }
    if (glyphs_) sprites_.SyncGlyphs(*glyphs_);
    return allPlaced;
  }

  // What renderers without a material draw with: blended, in the transparent queue.
  static Material DefaultBlended(const char* shader) {
    Material m(shader);
    m.renderQueue = render_queue::kTransparent;
    return m;
  }

  void Assemble() {
    std::vector<uint32_t> opaque, blended;
    for (uint32_t i = 0; i < pieces_.size(); ++i) (pieces_[i].state.transparent ? blended : opaque).push_back(i);
    // Queue decides first, then sorting order, then the larger distance. The piece number settles
    // ties, so equal pieces keep the order of the scene's renderer list.
    std::stable_sort(blended.begin(), blended.end(), [&](uint32_t a, uint32_t b) {
      const Piece &x = pieces_[a], &y = pieces_[b];
      if (x.state.queue != y.state.queue) return x.state.queue < y.state.queue;
      if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
      if (x.distance != y.distance) return x.distance > y.distance;
      return a < b;
    });
    // Casters first (the shadow pass draws the buffer's start), then one draw per state.
    std::vector<MaterialState> states;
    for (uint32_t i : opaque)
      if (std::find(states.begin(), states.end(), pieces_[i].state) == states.end()) states.push_back(pieces_[i].state);
    GeometryBuffer& all = all_;
    auto append = [&](const Piece& p) {
      const auto base = static_cast<uint32_t>(all.vertices.size());
      all.vertices.insert(all.vertices.end(), p.geometry.vertices.begin(), p.geometry.vertices.end());
      // Indices count from the piece's own first vertex, so they are shifted by the vertices
      // already stored: with 24 present, local index 2 becomes 26.
      for (uint32_t i : p.geometry.indices) all.indices.push_back(base + i);
    };
    // Pass 0 appends the casters and pass 1 the rest, which lets the shadow pass draw one range
    // from index 0 to casterIndices_. A state with both kinds costs two draws.
    for (int pass = 0; pass < 2; ++pass) {
      for (const MaterialState& s : states) {
        const auto first = static_cast<uint32_t>(all.indices.size());
        for (uint32_t i : opaque)
          if (pieces_[i].state == s && pieces_[i].casts == (pass == 0)) append(pieces_[i]);
        const auto count = static_cast<uint32_t>(all.indices.size()) - first;
        if (count) draws_.push_back({s, first, count});
      }
      if (pass == 0) casterIndices_ = static_cast<uint32_t>(all.indices.size());
    }
    for (uint32_t i : blended) {
      const auto first = static_cast<uint32_t>(all.indices.size());
      append(pieces_[i]);
      const auto count = static_cast<uint32_t>(all.indices.size()) - first;
      // Only the last draw may be extended, since reaching further back would break the blending
      // order. Sprite, sprite, line, sprite therefore gives three draws, not two.
      if (!draws_.empty() && draws_.back().state == pieces_[i].state && draws_.back().first + draws_.back().count == first) {
        Draw& d = draws_.back();
        d.count += count;
        if (pieces_[i].glyphs) {
          if (!d.glyphs) d.glyphFirst = first;
          d.glyphEnd = first + count;
          d.glyphs = true;
        }
      } else {
        draws_.push_back({pieces_[i].state, first, count, pieces_[i].glyphs, first, first + count});
      }
    }
    indexCount_ = all.indices.size();
    // As the renderer does: the sprites before a run's first text and after its last read the
    // texture without mips.
    std::vector<Draw> split;
    for (const Draw& d : draws_) {
      if (!d.glyphs) {
        split.push_back(d);
        continue;
      }
      const uint32_t end = d.first + d.count;
      // A run of 30 indices with text from 6 to 18 becomes three draws: 0 to 6, 6 to 18 and 18 to
      // 30. Sprites between two texts stay in the middle draw and read the mipmapped texture with
      // them, so a run never becomes more than three.
      if (d.glyphFirst > d.first) split.push_back({d.state, d.first, d.glyphFirst - d.first, false});
      split.push_back({d.state, d.glyphFirst, d.glyphEnd - d.glyphFirst, true});
      if (end > d.glyphEnd) split.push_back({d.state, d.glyphEnd, end - d.glyphEnd, false});
    }
    draws_ = std::move(split);
  }

  unsigned ProgramOf(const MaterialState& s) {
    switch (s.kind) {
      // The index must match the gloss loop in Upload, where variant 1 is built with the gloss
      // flag on.
      case ShaderKind::Lit: return lit_[s.glossiness > 0 ? 1 : 0];
      case ShaderKind::Dash: return dash_;
      case ShaderKind::Text: return text_;
      case ShaderKind::Atlas: return atlasP_;
      case ShaderKind::Unlit: return unlit_;
      case ShaderKind::Grid: return unlit_;  // no grid in the baseline's scenes: drawn flat
    }
    return unlit_;
  }

  bool Upload(Scene& scene) {
    // Lamps as the renderer picks them: brightest first, nearest the camera among equals.
    const Vector3 eye = camera_->transform().position();
    std::vector<const Light*> lamps;
    for (const Light* l : scene.lights())
      if (l->isActiveAndEnabled() && l->type != LightType::Directional) lamps.push_back(l);
    std::stable_sort(lamps.begin(), lamps.end(), [&](const Light* a, const Light* b) {
      if (a->intensity != b->intensity) return a->intensity > b->intensity;
      return (a->transform().position() - eye).sqrMagnitude() < (b->transform().position() - eye).sqrMagnitude();
    });
    const int pixel = vertexLitPath_ ? 0 : std::min(PixelLightCount(scene.quality.level), kMaxLights);
    // The first lamps in the sorted list are lit per pixel, up to kMaxLights more per vertex, and
    // the rest are left out. If the level allowed 2 and kMaxLights were 4, seven lamps would give
    // 2, 4 and 1 dropped.
    pixelLights_ = std::min(pixel, static_cast<int>(lamps.size()));
    vertexLights_ = std::min(kMaxLights, static_cast<int>(lamps.size()) - pixelLights_);
    for (int i = 0; i < pixelLights_ + vertexLights_; ++i) {
      const Light& l = *lamps[static_cast<size_t>(i)];
      const Vector3 p = l.transform().position(), d = l.direction();
      float* pos = &pos_[i * 4];
      float* col = &color_[i * 4];
      float* dir = &dir_[i * 4];
      pos[0] = p.x, pos[1] = p.y, pos[2] = p.z, pos[3] = std::max(l.range, 1e-4f);
      col[0] = l.color.r * l.intensity, col[1] = l.color.g * l.intensity, col[2] = l.color.b * l.intensity;
      col[3] = l.type == LightType::Spot ? 2.0f : 1.0f;
      // The cosine of half the cone angle: a 60 degree spot stores cos 30, about 0.866. It is
      // written for point lights too; the 2 or 1 in the colour's fourth value tells the types
      // apart.
      dir[0] = d.x, dir[1] = d.y, dir[2] = d.z, dir[3] = std::cos(l.spotAngle * 0.5f * Mathf::Deg2Rad);
    }
    for (int gloss = 0; gloss < 2; ++gloss) {
      // Light counts and shadows are chosen when the source is made, so the lamps must be picked
      // before this point and cannot change afterwards.
      const auto p = BuildProgram(
          SourceFor(ProgramKind::Lit, ShaderDialect::Desktop330, {pixelLights_, gloss == 1, shadows_, vertexLights_}),
          "baseline lit");
      if (!p) return false;
      lit_[gloss] = *p;
    }
    const auto unlit = BuildProgram(SourceFor(ProgramKind::Unlit, ShaderDialect::Desktop330), "baseline unlit");
    const auto dash = BuildProgram(SourceFor(ProgramKind::Dash, ShaderDialect::Desktop330), "baseline dash");
    const auto text = BuildProgram(SourceFor(ProgramKind::Text, ShaderDialect::Desktop330), "baseline text");
    const auto atlas = BuildProgram(SourceFor(ProgramKind::Atlas, ShaderDialect::Desktop330), "baseline atlas");
    const auto depth = BuildProgram(SourceFor(ProgramKind::Depth, ShaderDialect::Desktop330), "baseline depth");
    // The same source as the plain unlit program, built a second time so that u_hasTex can stay 1
    // here and 0 there without being set in each frame.
    const auto unlitTex = BuildProgram(SourceFor(ProgramKind::Unlit, ShaderDialect::Desktop330), "baseline sprites");
    if (!unlit || !dash || !text || !atlas || !depth || !unlitTex) return false;
    unlit_ = *unlit, dash_ = *dash, text_ = *text, atlasP_ = *atlas, depth_ = *depth, unlitTex_ = *unlitTex;

    glGenVertexArrays(1, &vao_);
    // The vertex array records the attribute layout and the index buffer bound while it is
    // current, so it is bound first and Frame needs to bind nothing else for geometry.
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all_.vertices.size() * sizeof(Vertex)), all_.vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all_.indices.size() * sizeof(uint32_t)),
                 all_.indices.data(), GL_STATIC_DRAW);
    BindVertexLayout();
    SetConstantPlacement();  // world-space vertices

    const Texture& at = sprites_.texture();
    atlasTexture_ = UploadTexture(GL_RGBA8, GL_RGBA, at.width, at.height, at.pixels.data());
    plainAtlasTexture_ = UploadTexture(GL_RGBA8, GL_RGBA, at.width, at.height, at.pixels.data(), false);
    if (glyphs_) glyphTexture_ = UploadTexture(GL_R8, GL_RED, glyphs_->side(), glyphs_->side(), glyphs_->pixels().data());
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = UploadTexture(GL_RGBA8, GL_RGBA, 1, 1, white);

    // The shadow map, once: the casters' triangles from the light.
    Matrix4x4 lookup;
    // Level 6 counts as level 4 here, so it gets the 2048 map and may have soft shadows; levels
    // below 4 get 1024 and hard edges.
    const int level = scene.quality.level == 6 ? 4 : scene.quality.level;
    const int size = level >= 4 ? 2048 : 1024;
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // Made even without shadows or casters, so unit 1 has a texture in every frame. It has no mip
    // levels, which is why the minifying filter must be set to one that does not use them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    const bool soft = level >= 4 && sun_ && sun_->shadows == LightShadows::Soft;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, soft ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, soft ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (shadows_ && casterIndices_ > 0) {
      // Undoes the sun's rotation and flips z, so that the light looks along negative z as the
      // projection below expects. The sun's position plays no part.
      const Matrix4x4 lightView =
          Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::TRS({}, sun_->transform().rotation(), Vector3::one).inverse();
      Vector3 lo{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}, hi = -lo;
      for (uint32_t k = 0; k < casterIndices_; ++k) {
        const Vector3 q = lightView.MultiplyPoint3x4(all_.vertices[all_.indices[k]].position);
        lo = Vector3::Min(lo, q);
        hi = Vector3::Max(hi, q);
      }
      const float margin = 0.05f * std::max({hi.x - lo.x, hi.y - lo.y, 1.0f});
      // The bounds are negative z values while near and far are distances ahead: casters from z
      // -30 to -5 give a near plane of 4 and a far plane of 31. The side margin is 5 percent of
      // the longer side, 2 units for 40 by 20, and at least 0.05.
      const Matrix4x4 proj =
          Matrix4x4::Ortho(lo.x - margin, hi.x + margin, lo.y - margin, hi.y + margin, -hi.z - 1.0f, -lo.z + 1.0f);
      const Matrix4x4 shadowViewProj = proj * lightView;
      // Moves clip coordinates from -1..1 to the 0..1 of texture coordinates and stored depth: -1
      // becomes 0 and 1 stays 1.
      Matrix4x4 bias = Matrix4x4::Scale({0.5f, 0.5f, 0.5f});
      bias(0, 3) = bias(1, 3) = bias(2, 3) = 0.5f;
      lookup = bias * shadowViewProj;
      glGenFramebuffers(1, &shadowFbo_);
      glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
      // This framebuffer has depth alone, so colour output is switched off.
      glDrawBuffer(GL_NONE);
      glViewport(0, 0, size, size);
      glClear(GL_DEPTH_BUFFER_BIT);
      glEnable(GL_DEPTH_TEST);
      glDisable(GL_CULL_FACE);
      glEnable(GL_POLYGON_OFFSET_FILL);
      // Pushes the stored depths slightly away from the light, so that lit surfaces do not shadow
      // themselves through rounding. It is turned off after the pass, or it would shift the depths
      // of the frame as well.
      glPolygonOffset(2.0f, 4.0f);
      glUseProgram(depth_);
      glUniformMatrix4fv(glGetUniformLocation(depth_, "u_viewProj"), 1, GL_FALSE, shadowViewProj.m);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(casterIndices_), GL_UNSIGNED_INT, nullptr);
      glDisable(GL_POLYGON_OFFSET_FILL);
      glBindFramebuffer(GL_FRAMEBUFFER, context_->framebuffer());
    }

    const RenderSettings& rs = scene.renderSettings;
    const Color ambient = rs.ambientLight * rs.ambientIntensity;
    // Uniform values stay with their program, so one setting lasts for all frames. A program
    // without one of these names returns location -1, which GL ignores, so one list serves all of
    // them.
    for (unsigned p : {lit_[0], lit_[1], unlit_, dash_, text_, atlasP_, unlitTex_}) {
      glUseProgram(p);
      glUniformMatrix4fv(glGetUniformLocation(p, "u_viewProj"), 1, GL_FALSE, viewProj_.m);
      glUniformMatrix4fv(glGetUniformLocation(p, "u_shadowMatrix"), 1, GL_FALSE, lookup.m);
      glUniform1i(glGetUniformLocation(p, "u_mainTex"), 0);
      glUniform1i(glGetUniformLocation(p, "u_shadowMap"), 1);
      glUniform1i(glGetUniformLocation(p, "u_hasTex"), 0);
    }
    for (unsigned p : {lit_[0], lit_[1]}) {
      glUseProgram(p);
      glUniform3f(glGetUniformLocation(p, "u_ambient"), ambient.r, ambient.g, ambient.b);
      glUniform1i(glGetUniformLocation(p, "u_hasSun"), sun_ ? 1 : 0);
      const Vector3 sd = sun_ ? sun_->direction() : Vector3{0, -1, 0};
      glUniform3f(glGetUniformLocation(p, "u_sunDir"), sd.x, sd.y, sd.z);
      const float si = sun_ ? sun_->intensity : 0;
      glUniform3f(glGetUniformLocation(p, "u_sunColor"), sun_ ? sun_->color.r * si : 0, sun_ ? sun_->color.g * si : 0,
                  sun_ ? sun_->color.b * si : 0);
      if (pixelLights_ > 0) {
        glUniform4fv(glGetUniformLocation(p, "u_lightPos"), pixelLights_, pos_);
        glUniform4fv(glGetUniformLocation(p, "u_lightColor"), pixelLights_, color_);
        glUniform4fv(glGetUniformLocation(p, "u_lightDir"), pixelLights_, dir_);
      }
      if (vertexLights_ > 0) {
        // Vertex lamps follow the pixel lamps in the same arrays, four floats each: after 2 pixel
        // lamps they start at float 8.
        const int o = pixelLights_ * 4;
        glUniform4fv(glGetUniformLocation(p, "u_vlightPos"), vertexLights_, pos_ + o);
        glUniform4fv(glGetUniformLocation(p, "u_vlightColor"), vertexLights_, color_ + o);
        glUniform4fv(glGetUniformLocation(p, "u_vlightDir"), vertexLights_, dir_ + o);
      }
      glUniform3f(glGetUniformLocation(p, "u_eye"), eye.x, eye.y, eye.z);
      glUniform1f(glGetUniformLocation(p, "u_shadowStrength"), sun_ ? Mathf::Clamp01(sun_->shadowStrength) : 1.0f);
    }
    // Has to follow the shared loop, which set u_hasTex to 0 for this program too.
    glUseProgram(unlitTex_);
    glUniform1i(glGetUniformLocation(unlitTex_, "u_hasTex"), 1);
    return true;
  }

  static unsigned UploadTexture(GLenum internal, GLenum format, int w, int h, const void* pixels, bool mips = true) {
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are tightly packed. The default alignment of 4 would misread one-byte red rows whose
    // width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    // Without mips the filter must not ask for them, or the texture would be incomplete and could
    // not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
  }

  // Borrowed, as is the camera: both must outlive this object, because Frame reads the target, its
  // size and the background colour each time.
  RenderContext* context_ = nullptr;
  Camera* camera_ = nullptr;
  // May be null, in which case texts are skipped and no glyph texture is made.
  std::unique_ptr<GlyphAtlas> glyphs_;
  SpriteAtlas sprites_;
  std::vector<Piece> pieces_;
  GeometryBuffer all_;
  std::vector<Draw> draws_;
  uint32_t casterIndices_ = 0;
  size_t indexCount_ = 0;
  // Taken from the camera in Gather and stored in the programs by Upload, so it must belong to the
  // same view that the culling and sorting used.
  Matrix4x4 viewProj_;
  const Light* sun_ = nullptr;
  bool vertexLitPath_ = false, shadows_ = false;
  int pixelLights_ = 0, vertexLights_ = 0;
  // Four floats per lamp for up to kMaxLights pixel lamps and as many vertex lamps, hence the
  // factor 8.
  float pos_[kMaxLights * 8] = {}, color_[kMaxLights * 8] = {}, dir_[kMaxLights * 8] = {};
  unsigned lit_[2] = {}, unlit_ = 0, dash_ = 0, text_ = 0, atlasP_ = 0, depth_ = 0, unlitTex_ = 0;
  unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
  unsigned atlasTexture_ = 0, plainAtlasTexture_ = 0, glyphTexture_ = 0, white_ = 0, shadowTexture_ = 0, shadowFbo_ = 0;
};

}  // namespace engine::bench
