// The plan symbol of one door or window: one to three sprite images on a small canvas lying on the
// wall, the swing arcs of single and double doors, the dashed line of a selected window, the line
// masking the wall under a snapped door, a touch box, resize handles at both ends while selected
// and the selection frame.
//
// Positions are in the element's own space, whose x and z are the floor plan's; the element itself
// floats above the plan. Symbol rectangles are kept as centre and size in canvas units (x along the
// opening, y across it towards the swing side). Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/assets/template_registry.h"
#include "engine/scene/physics.h"
#include "engine/scene/renderers.h"
#include "floor_scene/base_action_element.h"
#include "model/interactable_model.h"
#include "ui/gui_manager.h"

namespace quill {

class BezierCurve;
class OpeningModel;
class OpeningSelectBox;
class PolygonSegmentsRenderer;

enum class OpeningZoomState : int { Non = 0, ZoomingStartPoint = 1, ZoomingEndPoint = 2 };

// A rectangle on the symbol canvas: centre and size.
struct SymbolRect {
  engine::Vector2 center;
  engine::Vector2 size;
};

// Type scale and aspect of a catalogue ID's symbol (aspect 0: taken from the sprites).
struct OpeningSymbolKind {
  float typeScale = 1;
  float aspect = 0;
  int arcs = 0;
  bool touchOnSwingSide = false;
};
OpeningSymbolKind OpeningSymbolKindOf(const std::string& prefabID);

class OpeningElement final : public BaseActionElement, public ModelElement {
 public:
  // Pixels (at zoom 1) within which a touch on a selected opening grabs an end.
  static constexpr float kZoomTouchPixels = 32;

  OpeningElement();

  // The 2D template of an opening: "<prefabID>_2d_template" for the doors, "bay_window", "blinds"
  // and "casement_window", the shared window template for other windows; null when the archive
  // has none.
  static const engine::TemplateBuilder* TemplateFor(const OpeningModel& opening);
  // The element of `opening` made from its template under `parent`, bound without a layout. A
  // kind the archive has no template for (a newer file's) gives a log line and null; the model
  // stays as it is.
  static OpeningElement* Instantiate(engine::Scene& scene, engine::SceneObject* parent,
                                     const std::shared_ptr<OpeningModel>& opening);

  std::weak_ptr<const engine::LifeToken> token() const override { return engine::Lifetime::token(); }
  void SetNeedsLayout() override { SetNeedUpdate(false); }

  const std::shared_ptr<OpeningModel>& opening() const { return _opening; }
  // A different model is stored, linked to this element and laid out at once.
  void setOpening(std::shared_ptr<OpeningModel> opening);
  void setOpeningWithoutUpdate(std::shared_ptr<OpeningModel> opening);
  engine::Vector3 start() const;
  engine::Vector3 end() const;

  bool isAdsorb() const { return _isAdsorb; }
  void setIsAdsorb(bool value);
  bool isPanning = false;
  OpeningZoomState zoomState = OpeningZoomState::Non;

  void Translate(engine::Vector3 translate);
  void CorrectPosition(engine::Vector3 correction) override { Translate(correction); }
  bool CanHandlePanGesture() override { return true; }
  engine::Rect GetRect() override;
  void UpdateZoomState(engine::Vector2 clickPosition);
  bool ShouldShowZoomIcon() const { return isSelected(); }
  void UpdateViewColor(bool isDark);
  void refreshDoorView() { LazyUpdate(); }
  // Parks the arcs: a single door's arc, a double door's two arcs, go to the origin and are
  // redrawn at once.
  void clearCurve();
  void LazyUpdate() override;
  void SelfSelectDidChange(bool isSelected) override;

  // ---- Template fields (the builder sets them; Awake finds the named children)
  engine::SceneObject* lineView = nullptr;
  engine::SceneObject* _sideCanvasObject = nullptr;
  engine::SceneObject* _otherSideObject = nullptr;
  OpeningSelectBox* _selectBox = nullptr;

  // ---- Read accessors
  engine::SceneObject* sideCanvasObject() const { return _sideCanvasObject; }
  engine::SceneObject* otherSideObject() const { return _otherSideObject; }
  engine::SceneObject* sideCanvas() const { return _sideCanvas.get(); }
  engine::SpriteRenderer* sideImage(int i) const { return _sideImages[static_cast<size_t>(i)].get(); }
  BezierCurve* curve(int i) const { return i == 0 ? curve_.get() : curve2_.get(); }
  engine::MeshCollider* meshCollider() const { return meshCollider_.get(); }
  engine::SceneObject* windowLine() const { return windowLine_.get(); }
  PolygonSegmentsRenderer* segmentsRenderer() const { return segmentsRenderer_.get(); }
  engine::SceneObject* startPanIconCanvas() const { return startPanIcon_.get(); }
  engine::SceneObject* endPanIconCanvas() const { return endPanIcon_.get(); }
  const SymbolRect& sideCanvasRect() const { return canvasRect_; }
  const SymbolRect& sideImageRect(int i) const { return imageRects_[static_cast<size_t>(i)]; }
  const SymbolRect& lineViewRect() const { return lineViewRect_; }
  // The symbol's height across the wall at the last layout (the leaf height for doors).
  float symbolHeight() const { return symbolHeight_; }
  // The touch box's centre on the floor plane at the last layout.
  engine::Vector2 touchCenter() const { return touchCenter_; }
  // False while the symbol is hidden for want of its sprites.
  bool symbolShown() const { return symbolShown_; }
  float sizeInWorldForScreenPerPixel = 0.01f;

  engine::Color _colorNormal{0, 0, 0, 1};
  engine::Color _colorDark{1, 1, 1, 1};
  engine::Color _colorSelected;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void LayoutSymbol();
  void LayoutTouchArea(engine::Vector3 m, float symbolHeight, engine::Vector3 d);
  void LayoutSelectBox(engine::Vector3 m, float symbolHeight);
  void LayoutChildren(engine::Vector3 d);
  engine::Color CurrentColor(bool isDark) const;

  std::shared_ptr<OpeningModel> _opening;
  bool _isAdsorb = false;
  engine::Vector3 _sideCanvasEulerAngles{90, 0, 0};
  engine::Vector3 _startPanIconCanvasEulerAngles, _endPanIconCanvasEulerAngles;
  engine::Ref<engine::SceneObject> _sideCanvas;
  std::array<engine::Ref<engine::SpriteRenderer>, 3> _sideImages;
  engine::Ref<BezierCurve> curve_, curve2_;
  engine::Ref<engine::MeshCollider> meshCollider_;
  engine::Ref<engine::SceneObject> windowLine_;
  engine::Ref<PolygonSegmentsRenderer> segmentsRenderer_;
  engine::Ref<engine::SceneObject> startPanIcon_, endPanIcon_;
  SymbolRect canvasRect_;
  std::array<SymbolRect, 3> imageRects_{};
  std::array<engine::Vector2, 3> imageTemplatePositions_{};
  SymbolRect lineViewRect_;
  float symbolHeight_ = 0;
  engine::Vector2 touchCenter_;
  bool symbolShown_ = true;
  bool missingSpriteLogged_ = false;
  ThemeListener themeListener_;
};

}  // namespace quill
