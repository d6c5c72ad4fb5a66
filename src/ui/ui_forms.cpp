#include "ui/ui_forms.h"

namespace mj {

// One per type, defined beside the type.
#define MJ_FORM_TYPES(X)          \
    X(AllSuccesTips)              \
    X(UIFrmBG)                    \
    X(UIFrmExit)                  \
    X(UIFrmGirlTips)              \
    X(UIFrmTips)                  \
    X(UIFrmTipsModal)             \
    X(UIFrmTipsModal2)            \
    X(UIFrmTop)                   \
    X(OpenURLOnClick)             \
    X(UIFrmLoginSel)              \
    X(UIFrmLoginAccount)          \
    X(UIFrmLoginReg)              \
    X(UIFrmLoginRegPrivacyPolicy) \
    X(UIFrmLoginAgeLimitPolicy)

#define MJ_DECLARE_FORM(T) void RegisterForm_##T();
MJ_FORM_TYPES(MJ_DECLARE_FORM)
#undef MJ_DECLARE_FORM

void RegisterUIForms() {
#define MJ_CALL_FORM(T) RegisterForm_##T();
    MJ_FORM_TYPES(MJ_CALL_FORM)
#undef MJ_CALL_FORM
}

}  // namespace mj
