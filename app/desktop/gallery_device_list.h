// The gallery's room device list: shown over the gallery, or taken away when shown.
#pragma once

namespace engine {
class Scene;
}

namespace quill::desktop {

void ToggleGalleryDeviceList(engine::Scene& scene);

}  // namespace quill::desktop
