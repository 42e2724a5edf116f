// The OpenGL back end: draws a Scene's cameras, renderers, lights and the UI draw list into a
// RenderContext. It only reads the scene.
//
// Per camera (in increasing depth; active and enabled ones only), into its viewport:
//   1. clear as the camera says (Skybox clears to the background colour);
//   2. sun shadows: a depth map from the brightest directional light with shadows, when the
//      quality level allows them (levels 2 to 4 and 6; 5 counts as 0) and the camera renders
//      forward (a vertex-lit camera draws no shadows and lights every lamp per vertex);
//   3. the opaque pass (queue < 2500): depth tested and written, by queue, batches front to back;
//   4. the transparent pass (queue >= 2500): far to near by the distance of each renderer's
//      bounds centre (orthographic cameras: depth along the view), blended per material;
//   5. world-space UI canvases of that camera.
// Then the screen-space UI canvases over the whole framebuffer.
//
// What is drawn: MeshRenderer (with a MeshFilter; one draw item per submesh with a material),
// SpriteRenderer, LineRenderer (world-width ribbons facing the camera), TextMesh (glyphs of the
// atlas; em height characterSize x fontSize / 10 world units, font size 0 meaning 10). Objects
// whose layer the camera's culling mask leaves out are skipped. Colours: vertex (or sprite, line,
// run) colour times the material's "_Color", except the dashed-line shader, which draws in the
// material's colour alone. A renderer without a material draws with a default one (meshes lit
// white; sprites, lines and text blended, queue 3000).
//
// Batching: geometry is transformed to world space on the CPU each frame; draw items whose
// materials read the same (see MaterialState) and that are adjacent in draw order share one draw
// call. Main thread only; the context must be current.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/context.h"
#include "engine/render/geometry.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/material_state.h"
#include "engine/render/shaders.h"
#include "engine/render/ui_draw_list.h"
#include "engine/scene/scene.h"

namespace engine {

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;      // every glDrawElements of the frame, shadow and UI passes included
  int drawItems = 0;      // renderer submeshes, sprites, lines and texts drawn (per camera)
  size_t triangles = 0;
  double milliseconds = 0;  // wall time of Render, waiting for the GPU when `finish` is set
};

class SceneRenderer {
 public:
  // Compiles the programs in the current context. Null (logged) when a program does not build.
  static std::unique_ptr<SceneRenderer> Create(RenderContext& context);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws one frame of `scene` into the context's framebuffer. A scene without an active camera
  // clears to dark grey and draws the screen-space UI only.
  RenderStats Render(Scene& scene);
  const RenderStats& lastStats() const { return stats_; }

  // Renders `scene` in its Render phase from now on (replacing an earlier attachment). Detach
  // removes the hook; call it only while that scene exists. A renderer destroyed while attached
  // leaves a hook that does nothing.
  void Attach(Scene& scene);
  void Detach();

  // Waits for the GPU at the end of Render so that `milliseconds` is the whole frame (benchmarks).
  bool finish = false;

  // Called each frame for the UI to draw; unset, no UI is drawn.
  using UiSource = std::function<void(Scene&, std::vector<UiCanvasDraw>&)>;
  void SetUiSource(UiSource source) { uiSource_ = std::move(source); }
  // Alpha from the object's ancestors (canvas groups dim the sprites and lines below them); unset,
  // every object draws at full alpha.
  std::function<float(const SceneObject&)> groupAlpha;

  // The glyph atlas text is drawn from; null when no font loaded (text is then skipped).
  GlyphAtlas* atlas() const { return atlas_.get(); }

 private:
  struct Item {
    uint32_t state;       // index into states_
    uint32_t firstIndex;  // into geometry_.indices
    uint32_t indexCount;
    float distance;       // sort key: larger is farther
    int sortingOrder;
    bool castsShadow;
    Vector3 boundsMin, boundsMax;
  };
  struct Range {
    uint32_t state;
    uint32_t first;  // into the pass's index list
    uint32_t count;
  };
  struct GpuTexture {
    unsigned id = 0;
    uint64_t version = 0;
    const void* data = nullptr;
    int width = 0, height = 0;
    int64_t lastUsedFrame = 0;
  };
  struct Lights;
  struct Shadow;

  SceneRenderer() = default;
  void Gather(Scene& scene, const Camera& camera, bool keepCasters);
  uint32_t StateIndex(const MaterialState& state);
  void AddItem(const MaterialState& state, size_t firstIndex, size_t firstVertex, const Renderer& renderer,
               const Camera& camera);
  void DrawRanges(const std::vector<Range>& ranges, const std::vector<uint32_t>& indices, const Matrix4x4& viewProj,
                  const Vector3& eye, const Lights& lights, const Shadow& shadow);
  void BuildShadow(Scene& scene, const Lights& lights, Shadow& shadow);
  void DrawUi(std::vector<UiCanvasDraw>& canvases, bool worldSpace, const Camera* camera, const Matrix4x4& viewProj,
              int fbWidth, int fbHeight, float toFbX, float toFbY);
  void UploadGeometry();
  unsigned TextureId(const Texture* texture);
  unsigned AtlasTexture();
  void UseProgram(ProgramKind kind);
  void UseProgramId(unsigned program);
  // The lit program for the variant, built on first use (the basic one when that fails).
  unsigned LitProgram(LitVariant variant);
  void ApplyState(const MaterialState& state);

  RenderContext* context_ = nullptr;
  unsigned programs_[kProgramKindCount] = {};
  unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
  unsigned whiteTexture_ = 0;
  unsigned atlasTexture_ = 0;
  uint64_t atlasVersion_ = 0;
  unsigned shadowFbo_ = 0, shadowTexture_ = 0;
  int shadowSize_ = 2048;
  std::unique_ptr<GlyphAtlas> atlas_;
  std::unordered_map<const Texture*, GpuTexture> textures_;
  std::unordered_map<const Material*, MaterialState> stateCache_;

  GeometryBuffer geometry_;
  std::vector<Item> items_;
  std::vector<MaterialState> states_;
  void GatherPass(const std::vector<uint32_t>& order);
  std::vector<uint32_t> passIndices_;
  std::vector<Range> ranges_;
  std::vector<UiCanvasDraw> canvases_;
  UiSource uiSource_;
  Scene* attached_ = nullptr;
  int64_t hookId_ = 0;
  std::shared_ptr<SceneRenderer*> self_ = std::make_shared<SceneRenderer*>(this);  // hooks check it
  int64_t frame_ = 0;
  RenderStats stats_;
  unsigned currentProgram_ = 0;
  Vector3 sunDir_{0, -1, 0};
  std::unordered_map<int, unsigned> litPrograms_;
};

}  // namespace engine
