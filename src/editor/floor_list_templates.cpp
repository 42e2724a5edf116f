// The floor list and its row (the other floor and room views are in floor_room_templates.cpp).
#include "editor/editor_templates.h"

#include <string>

#include "editor/editor_template_kit.h"
#include "editor/switch_floor_list.h"
#include "engine/assets/template_registry.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/scroll_rect.h"
#include "ui/drag_to_reorder_controller.h"

namespace quill {

using namespace editor_kit;

namespace {

// The floor list: a card under the navigation bar with the title and the edit button, the rows
// and the add button.
SceneObject* BuildSwitchFloorList(Scene& scene, SceneObject* parent) {
  // The tree is put together while its root is inactive and switched on only after the controller
  // has its fields, so the controller is not active with widgets still unset. Keep new wiring
  // above the final SetActive.
  SceneObject& root = InactiveRoot(scene, "SwitchFloorList", parent);
  RectTransform& r = *engine::AsRect(root);
  UiRectExtensions::SetAnchorPresets(r, AnchorPresets::TopCenter);
  UiRectExtensions::SetPivotPresets(r, PivotPresets::TopCenter);
  // PopupHeight and, below, ScrollAreaHeight are both asked for one row, so the card and its
  // scroll area start out matching. Change the count in both places or in neither.
  r.SetSizeDelta({760, FloorRules::PopupHeight(1)});
  r.SetAnchoredPosition({0, -200});
  Surface(root);
  AddCardShadow(scene, root);

  // On the 760 wide card the title gets 760 - 296 = 464, centred 100 left of the middle, so it
  // runs from 48 to 512. The edit button is 200 wide and centred 148 in from the right, so it
  // starts at 512, exactly where the title ends.
  Text& title = Label(scene, "switchFloorTitle", root, AnchorPresets::HorStretchTop, {-(48 + 48 + 200), 120}, {-100, -60}, 48,
                      LightOf(Role::Text), engine::TextAnchor::MiddleLeft);
  auto [editButton, editText] = TextButton(scene, "editButton", root, AnchorPresets::TopRight, {200, 120}, {-48 - 100, -60}, 40);

  // Hung from its top edge at -120, just under the 120 high title strip. Its width of 760 - 48 =
  // 712 is the width the floor rows are built with.
  RectTransform& scrollRect = Ui(scene, "scrollView", &root, AnchorPresets::HorStretchTop, {-48, FloorRules::ScrollAreaHeight(1)},
                                 {0, -120}, PivotPresets::TopCenter);
  auto [scroll, list] = ListView(scene, scrollRect.gameObject());

  auto [addButton, addText] = TextButton(scene, "addFloorButton", root, AnchorPresets::BottomCenter, {-96, 96}, {0, 28 + 48}, 40);
  // The button is made with a point anchor and then stretched across the bottom. Size and position
  // are measured against the anchors, so both are given again afterwards: -96 now means 48 free at
  // each side, a width of 664.
  UiRectExtensions::SetAnchorPresets(engine::UseRect(addButton->gameObject()), AnchorPresets::HorStretchBottom);
  engine::UseRect(addButton->gameObject()).SetSizeDelta({-96, 96});
  engine::UseRect(addButton->gameObject()).SetAnchoredPosition({0, 28 + 48});
  // Relies on TextButton having put an Image on the button's own object; the pointer is used
  // without a check.
  Image& addBg = *addButton->gameObject().GetComponent<Image>();
  addBg.SetColor(LightOf(Role::Accent).WithAlpha(0.1f));
  addBg.SetCornerRadius(kPillRadius);

  auto& controller = root.AddComponent<SwitchFloorListController>();
  controller.scrollView = scroll;
  controller.listView = list;
  controller.editButton = editButton;
  controller.addFloorButton = addButton;
  controller.switchFloorTitle = &title;
  controller.editButtonText = editText;
  controller.addFloorButtonTitle = addText;
  controller.showAlphaBackground = true;
  controller.needShadow = false;
  root.SetActive(true);
  return &root;
}

// One floor row: the body slides left over the swipe delete button.
SceneObject* BuildSwitchFloorCell(Scene& scene, SceneObject* parent) {
  // The object name is the same string as the registration key at the end of the file, spelling
  // included.
  SceneObject& row = scene.CreateObject("SwithFloorCellTemplate_normal", parent);
  row.SetActive(false);
  engine::UseRect(row).SetSizeDelta({712, FloorRules::rowHeight});

  // Behind the body, at the right: the delete button a left swipe uncovers.
  RectTransform& dragDeleteRect = Ui(scene, "deleteButtonDrag", &row, AnchorPresets::VertStretchRight, {176, -16}, {-88, 0});
  // Made before the body, so the body, a later sibling, is drawn over it. It is 176 wide and
  // centred 88 in, which puts it flush with the row's right edge.
  auto& dragDeleteImage = dragDeleteRect.gameObject().AddComponent<Image>();
  dragDeleteImage.SetColor(LightOf(Role::Danger));
  dragDeleteImage.SetCornerRadii({0, 16, 16, 0});
  auto& dragDelete = dragDeleteRect.gameObject().AddComponent<engine::Button>();
  Text& dragDeleteText = Label(scene, "Text", dragDeleteRect.gameObject(), AnchorPresets::StretchAll, {}, {}, 36,
                               LightOf(Role::OnAccent), engine::TextAnchor::MiddleCenter);
  dragDeleteText.SetText(LiveStringTable::Instance().Get()->delete_);

  // Sixteen less than the row leaves 8 free above and below. The swipe button has the same -16, so
  // the two line up when the body slides.
  RectTransform& bodyRect = Ui(scene, "floorCell", &row, AnchorPresets::StretchAll, {0, -16});
  auto& body = bodyRect.gameObject().AddComponent<Image>();
  body.SetCornerRadius(SwitchFloorCell::kCornerRadius);
  body.SetColor(SwitchFloorCell::_colorBgNormal);

  RectTransform& deleteRect = Ui(scene, "deleteButton", &bodyRect.gameObject(), AnchorPresets::MiddleLeft, {40, 40}, {28 + 20, 0});
  auto& deleteImage = deleteRect.gameObject().AddComponent<Image>();
  deleteImage.SetSprite(ResourceGetter::LoadSprite("floor_delete"));
  deleteImage.preserveAspect = true;
  auto& deleteButton = deleteRect.gameObject().AddComponent<engine::Button>();

  // Takes the same 40 by 40 spot as the delete button, 28 to 68 from the left. Both are built
  // active, so which of them shows is not decided here.
  RectTransform& errorRect = Ui(scene, "floorErrorImage", &bodyRect.gameObject(), AnchorPresets::MiddleLeft, {40, 40}, {28 + 20, 0});
  auto& errorImage = errorRect.gameObject().AddComponent<Image>();
  errorImage.SetSprite(ResourceGetter::LoadSprite("floor_error"));
  errorImage.preserveAspect = true;
  errorImage.raycastTarget = false;

  RectTransform& fieldRect = Ui(scene, "inputField", &bodyRect.gameObject(), AnchorPresets::StretchAll, {});
  // The name runs from 28 at the left to 120 short of the right edge. That keeps it clear of the
  // edit icon, which reaches 104 in from the right, and the sort icon, which reaches 84.
  fieldRect.SetOffsetMin({28, 0});
  fieldRect.SetOffsetMax({-120, 0});
  Text& fieldText = Label(scene, "Text", fieldRect.gameObject(), AnchorPresets::StretchAll, {}, {}, 40,
                          SwitchFloorCell::_colorTextNormal, engine::TextAnchor::MiddleLeft);
  fieldText.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  auto& field = fieldRect.gameObject().AddComponent<engine::InputField>();
  field.textComponent = &fieldText;
  field.lineType = engine::InputField::LineType::SingleLine;
  // Presses on the name reach the row (long press, swipe, tap) until renaming starts.
  field.SetInteractable(false);

  RectTransform& editRect = Ui(scene, "editIconButton", &bodyRect.gameObject(), AnchorPresets::MiddleRight, {96, 96}, {-28 - 48, 0});
  auto& editHit = editRect.gameObject().AddComponent<Image>();
  // A clear image gives the button a 96 by 96 press area around a 56 wide icon. The icon itself
  // takes no raycasts, so presses land on this image.
  editHit.SetColor(engine::Color::clear);
  auto& editButton = editRect.gameObject().AddComponent<engine::Button>();
  editButton.transition = engine::SelectableTransition::None;
  RectTransform& editIconRect = Ui(scene, "IconImage", &editRect.gameObject(), AnchorPresets::MiddleCenter, {56, 56});
  auto& editIcon = editIconRect.gameObject().AddComponent<Image>();
  editIcon.SetSprite(ResourceGetter::LoadSprite("floor_rename_Dark"));
  editIcon.preserveAspect = true;
  editIcon.raycastTarget = false;

  RectTransform& sortRect = Ui(scene, "sortIconImage", &bodyRect.gameObject(), AnchorPresets::MiddleRight, {56, 56}, {-28 - 28, 0});
  auto& sortIcon = sortRect.gameObject().AddComponent<Image>();
  sortIcon.SetSprite(ResourceGetter::LoadSprite("floor_sort_Dark"));
  sortIcon.preserveAspect = true;
  sortIcon.raycastTarget = false;

  // The reorder drag comes before the row's own gestures: enabled (edit mode) it takes the drag.
  auto& reorder = row.AddComponent<DragToReorderController>();
  reorder.SetEnabled(false);
  auto& cell = row.AddComponent<SwitchFloorCell>();
  cell.floorCell = &body;
  cell.deleteButton = &deleteButton;
  cell.deleteButtonDrag = &dragDelete;
  cell.editIconButton = &editButton;
  cell.editIconImage = &editIcon;
  cell.sortIconImage = &sortRect.gameObject();
  cell.inputField = &field;
  cell.floorErrorImage = &errorRect.gameObject();
  cell.dragToReorder = &reorder;
  row.SetActive(true);
  return &row;
}

}  // namespace

// Defined in floor_room_templates.cpp and declared by hand here, so the signature and the
// namespace must stay the same in both places.
void RegisterFloorRoomExtraTemplates(engine::TemplateRegistry& registry);

// One call registers the templates of both files. The builders are passed as functions, so nothing
// is built at this point.
void AddFloorListTemplates(engine::TemplateRegistry& registry) {
  registry.Register("SwitchFloorListTemplate", BuildSwitchFloorList);
  registry.Register("SwithFloorCellTemplate_normal", BuildSwitchFloorCell);
  RegisterFloorRoomExtraTemplates(registry);
}

}  // namespace quill
