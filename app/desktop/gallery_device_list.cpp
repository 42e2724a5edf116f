// The gallery's room device list (nothing in the editor opens it): a room with displayed and
// hidden devices on a canvas of its own, over the gallery.
#include "desktop/gallery_device_list.h"

#include "editor/device_list_controller.h"
#include "module/quill_module_scene.h"
#include "engine/assets/template_registry.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "resources/resource_getter.h"
#include "ui/scene_object_extensions.h"

namespace quill::desktop {

// The static reference is shared by all calls, whichever scene they pass: while it holds a live
// canvas, a call destroys that canvas and builds nothing.
void ToggleGalleryDeviceList(engine::Scene& scene) {
  static engine::Ref<engine::SceneObject> shown;
  if (engine::SceneObject* old = shown.get()) {
    SceneObjectExtensions::DestroyUniversal(old);
    shown = nullptr;
    return;
  }
  // Has to run before the Find below, which looks in this same registry.
  RegisterModuleTemplates(engine::TemplateRegistry::Global());
  engine::SceneObject& canvas = scene.CreateObject("DeviceListCanvas");
  auto& c = canvas.AddComponent<engine::Canvas>();
  c.sortingOrder = 50;
  canvas.AddComponent<engine::CanvasScaler>();
  c.FitToScreen();
  // Recorded before the list is looked up, so that if the early return below is taken, the next
  // call still finds this canvas and removes it.
  shown = &canvas;
  engine::SceneObject* object = InstantiateTemplate(engine::TemplateRegistry::Global().Find("DeviceListController"), scene, &canvas);
  auto* list = object ? object->GetComponent<DeviceListController>() : nullptr;
  if (!list) return;
  std::vector<std::shared_ptr<DeviceListCellItem>> items;
  // The first entry spells out std::pair so the element type can be deduced; the bare braces after
  // it convert to that type.
  for (auto [title, displayed] : {std::pair{"Ceiling light", true}, {"Smart plug", false}, {"Desk lamp", true}, {"Door sensor", false}}) {
    auto item = std::make_shared<DeviceListCellItem>();
    item->title = title;
    item->isSelected = displayed;
    items.push_back(std::move(item));
  }
  list->ReloadWithItems("Living room", items);
}

}  // namespace quill::desktop
