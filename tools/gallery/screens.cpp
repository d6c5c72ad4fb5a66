// Gallery entries for the screens that are scenes rather than forms.

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/ui/widget.h"
#include "hall_features/treasure_box/bao_xiang_icon.h"
#include "hall_features/treasure_box/bao_xiang_manager.h"
#include "hall_features/treasure_box/ui_frm_bao_xiang.h"
#include "tools/gallery/gallery.h"
#include "ui/lobby/ui_manage.h"

GALLERY_ENTRY(Splash) {
    // The splash replaces the scene, but forms kept across scenes would still show over it.
    if (auto* m = mj::UIManage::Create()) m->HideAll();
    if (auto* back = mj::UIFrmBase::backImg()) back->node()->SetActive(false);
    if (auto* frm = mj::BaoXiangManager::Frm()) frm->Hide();
    if (auto* icon = mj::BaoXiangManager::Icon()) icon->Hide();
    eng::SceneManager::Load("Splash");
}
