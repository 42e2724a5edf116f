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
// Geometry stays on the GPU: each mesh has its own buffers, made on first draw and written again
// only when the mesh changes (Mesh::version(), or its arrays were replaced); an object's placement
// reaches the shader as instance attributes. Items that share mesh, submesh and material state
// (see MaterialState), and mirror alike (mirrored ones flip their winding), draw as one instanced
// call. Sprites, lines and texts are built in world space on the CPU, each kept until what it is
// built from changes, and drawn from one shared buffer, written only when one of them changed.
// Blended sprites and texts take their pictures from one atlas (SpriteAtlas) where they fit it, so
// neighbours in the far-to-near order draw as one call whatever their pictures (the order, and
// so what blends over what, stays the same).
// The sun's shadow map is kept while the scene's change count, its casters (meshes and their
// versions), the light and the shadow projection stay. A frame where nothing changed allocates
// nothing. Main thread only; the context must be current.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/render/context.h"
#include "engine/render/geometry.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/material_state.h"
#include "engine/render/shaders.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/ui_draw_list.h"
#include "engine/scene/scene.h"

namespace engine {

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;      // every glDrawElements of the frame, shadow and UI passes included
  int drawItems = 0;      // renderer submeshes, sprites, lines and texts drawn (per camera)
  size_t triangles = 0;
  int meshUploads = 0;         // meshes whose GPU buffers were (re)written this frame
  bool shadowMapDrawn = false; // the sun's shadow map was redrawn (not kept from an earlier frame)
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
  // Blended sprites and text share the sprite atlas. False: each draws with its own texture (one
  // call per change of picture), the reference the atlas's pictures are compared with.
  bool batchSprites = true;

  // Called each frame for the UI to draw; unset, no UI is drawn.
  using UiSource = std::function<void(Scene&, std::vector<UiCanvasDraw>&)>;
  void SetUiSource(UiSource source) { uiSource_ = std::move(source); }
  // Alpha from the object's ancestors (canvas groups dim the sprites and lines below them); unset,
  // every object draws at full alpha.
  std::function<float(const SceneObject&)> groupAlpha;

  // The glyph atlas text is drawn from; null when no font loaded (text is then skipped).
  GlyphAtlas* atlas() const { return atlas_.get(); }

 private:
  struct GpuMesh;
  struct Batch;
  struct DynamicEntry;
  struct CameraCache;
  struct CachedState;
  // What one instance of a mesh brings to the vertex shader.
  struct Instance {
    float model[12];   // rows 0-2 of local to world
    float normal[9];   // rows of the normal matrix (inverse transpose of the upper 3 x 3)
    Color32 tint;
    friend bool operator==(const Instance&, const Instance&) = default;
  };
  struct BatchVertex {
    Vertex vertex;
    float slot;
  };
  struct Item {
    uint32_t state;       // index into states_
    GpuMesh* mesh;        // null: world-space geometry in the camera's shared buffer
    uint32_t first;       // mesh: the submesh's first index; shared: the entry's slot, then index
    uint32_t count;
    uint32_t instance;    // into instances_ (meshes)
    float distance;       // sort key: larger is farther
    int sortingOrder;
    bool castsShadow;
    bool mirrored;
    Vector3 boundsMin, boundsMax;
    uint64_t version;     // the mesh's, or the entry's generation
    bool glyphs = false;  // text drawn from the sprite atlas
  };
  struct Draw {
    uint32_t state;
    GpuMesh* mesh;
    uint32_t first, count;  // index range: the mesh's, or the camera's pass index list
    uint32_t instanceFirst, instanceCount;
    bool mirrored;
    Batch* batch;  // set: meshes of one material merged in one buffer, placements by slot
    bool glyphs = false;  // sprite atlas: some of it is text (which needs the atlas's mips)
    uint32_t glyphFirst = 0, glyphEnd = 0;  // the pass indices from the first text to the last
  };
  struct Group {
    uint32_t begin, end;  // into order_
    float nearest;
  };
  struct UiRange {
    bool text;
    const Texture* texture;
    std::optional<Rect> clip;
    uint32_t first, count;
  };
  struct GpuTexture {
    unsigned id = 0;
    uint64_t version = 0;
    const void* data = nullptr;
    int width = 0, height = 0;
    int64_t lastUsedFrame = 0;
  };
  struct ShadowKey {
    uint64_t casters = 0;     // hash of the casters' meshes, versions and submeshes
    uint64_t placements = 0;  // hash of their placements
    Matrix4x4 viewProj;
    int size = 0;
    bool soft = false;
    bool valid = false;
    friend bool operator==(const ShadowKey&, const ShadowKey&) = default;
  };
  struct Lights;
  struct Shadow;

  SceneRenderer() = default;
  void Gather(Scene& scene, const Camera& camera, CameraCache& cache, bool keepCasters);
  bool Atlased(const MaterialState& state) const;
  void ToAtlas(MaterialState& state) const;
  void AssembleShared(CameraCache& cache);
  const CachedState& StateOf(const Material& material);
  uint32_t StateIndex(const MaterialState& state);
  GpuMesh* MeshBuffers(const std::shared_ptr<Mesh>& mesh);
  DynamicEntry* Dynamic(const Renderer& renderer, bool& rebuilt);
  void AddMeshItems(const MeshRenderer& renderer, const Mesh& mesh, GpuMesh& gpu, const Matrix4x4& toWorld,
                    float alpha, const Camera& camera, const Bounds& box);
  void AddDynamicItem(const MaterialState& state, const DynamicEntry& entry, const Renderer& renderer,
                      const Camera& camera);
  void BuildDraws(CameraCache& cache, bool transparent, std::vector<Draw>& draws);
  void AppendToDraws(std::vector<Draw>& draws, const Item& item, CameraCache& cache);
  void SplitGlyphRuns(std::vector<Draw>& draws);
  void DrawList(const std::vector<Draw>& draws, CameraCache& cache, const Matrix4x4& viewProj, const Vector3& eye,
                const Lights& lights, const Shadow& shadow);
  void BindInstances(CameraCache& cache, const GpuMesh& mesh, uint32_t instanceFirst);
  void AppendBatch(std::vector<Draw>& draws, std::vector<std::unique_ptr<Batch>>& pool, size_t& cursor,
                   std::vector<uint32_t>& members);
  bool PlanShadow(Scene& scene, const Lights& lights, Shadow& shadow, CameraCache& cache);
  void DrawShadow(CameraCache& cache, const Shadow& shadow);
  // `vertexLit` is the same set with every lamp per vertex, for vertex-lit cameras.
  void CollectLights(Scene& scene, Lights& lights, Lights& vertexLit);
  void DrawUi(std::vector<UiCanvasDraw>& canvases, bool worldSpace, const Camera* camera, const Matrix4x4& viewProj,
              int fbWidth, int fbHeight, float toFbX, float toFbY);
  void EvictUnused();
  unsigned TextureId(const Texture* texture);
  unsigned AtlasTexture();
  // The sprite atlas as drawn: with mips for draws holding text, else a plain copy (sprites read
  // only its top level, and a texture without mips samples faster on a software rasteriser).
  unsigned SpriteAtlasTexture(bool mipmapped);
  void UseProgram(ProgramKind kind);
  void UseProgramId(unsigned program);
  // The lit program for the variant, built on first use (the basic one when that fails).
  unsigned LitProgram(LitVariant variant);
  void ApplyState(const MaterialState& state);

  RenderContext* context_ = nullptr;
  unsigned programs_[kProgramKindCount] = {};
  unsigned uiVao_ = 0, uiVbo_ = 0, uiEbo_ = 0;
  unsigned whiteTexture_ = 0;
  unsigned atlasTexture_ = 0;
  uint64_t atlasVersion_ = 0;
  unsigned shadowFbo_ = 0, shadowTexture_ = 0;
  int shadowSize_ = 2048;
  ShadowKey shadowKey_;
  uint64_t shadowChanges_ = ~0ull;  // the scene's change count when the placements were hashed
  uint64_t gatherStamp_ = 0;
  const Mesh* lastMesh_ = nullptr;  // the last lookups of this gather
  GpuMesh* lastGpuMesh_ = nullptr;
  const Material* lastMaterial_ = nullptr;
  CachedState* lastState_ = nullptr;
  uint64_t generations_ = 0;
  std::unique_ptr<GlyphAtlas> atlas_;
  SpriteAtlas spriteAtlas_;
  unsigned spriteAtlasTextures_[2] = {};  // plain, mipmapped
  uint64_t spriteAtlasVersions_[2] = {};
  std::unordered_map<const Texture*, GpuTexture> textures_;
  std::unordered_map<const Material*, CachedState> stateCache_;
  std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
  std::unordered_map<const Renderer*, std::unique_ptr<DynamicEntry>> dynamic_;
  std::vector<std::unique_ptr<CameraCache>> cameraCaches_;

  // Per-frame lists, kept to reuse their memory.
  std::vector<Item> items_;
  std::vector<Instance> instances_;
  std::vector<MaterialState> states_;
  std::vector<std::pair<const DynamicEntry*, uint64_t>> sharedSequence_;  // entry, generation
  std::vector<uint32_t> order_;
  std::vector<Group> groups_;
  std::vector<float> nearest_;
  std::vector<Draw> opaqueDraws_, transparentDraws_, shadowDraws_, splitDraws_;
  std::vector<Instance> drawInstances_;
  std::vector<uint32_t> passIndices_;
  std::vector<const Light*> localLights_;
  std::vector<Camera*> frameCameras_;
  std::vector<unsigned> preparedPrograms_;
  std::vector<uint32_t> batchMembers_[2];  // singleton items of the current state (plain, mirrored)
  std::vector<std::tuple<const GpuMesh*, uint64_t, uint32_t>> batchKey_;
  std::vector<float> batchPlacements_;
  size_t batchCursor_ = 0;
  std::vector<uint8_t> key_;       // the key of the dynamic entry being checked
  std::vector<Vertex> scratchVertices_;
  std::vector<BatchVertex> batchVertices_;
  std::vector<uint32_t> scratchIndices_;
  GeometryBuffer uiGeometry_;
  std::vector<UiRange> uiRanges_;
  std::vector<UiCanvasDraw> canvases_;
  UiSource uiSource_;
  Scene* attached_ = nullptr;
  int64_t hookId_ = 0;
  std::shared_ptr<SceneRenderer*> self_ = std::make_shared<SceneRenderer*>(this);  // hooks check it
  int64_t frame_ = 0;
  void* frameFences_[2] = {};  // GL fences at the last frames' ends, to keep the queue short
  RenderStats stats_;
  unsigned currentProgram_ = 0;
  Vector3 sunDir_{0, -1, 0};
  std::unordered_map<int, unsigned> litPrograms_;
};

}  // namespace engine
