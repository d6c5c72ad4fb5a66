// Gallery entries for the common dialogs.

#include "tools/gallery/gallery.h"
#include "ui/dialogs/ui_frm_tips.h"
#include "ui/lobby/ui_manage.h"

GALLERY_ENTRY(UIFrmTips) {
    mj::UIManage::Create();
    mj::UIManage::Self().GetFrm<mj::UIFrmTips>()->Show("正在进入房间，请稍候");
}
