// Gallery entries for the screens that are scenes rather than forms.

#include "engine/core/scene.h"
#include "tools/gallery/gallery.h"

GALLERY_ENTRY(Splash) {
    eng::SceneManager::Load("Splash");
}
