/*
 * Fills and shows two scrolling text forms, one for the privacy policy or user licence and one for
 * the age-limit notice. Both hold a PolicyScroll, which BindScroll fills from the template and
 * Remember reads once in Awake, before any show moves a widget. Each show then takes its texts
 * from Texts(), sizes the touch boxes and puts the panel back at its remembered start. Widgets a
 * template lacks are skipped, so a partly bound form still opens.
 */
#include "ui/login/policy_forms.h"

#include <vector>

#include "data/game_config.h"
#include "engine/render/physics.h"
#include "ui/dialogs/ui_helper.h"

namespace mj {

namespace {

template <class T>
void BindScroll(T& f, eng::FieldReader& r) {
    r.Child("backCollider", f.view.backCollider, "backCollider");
    r.Child("scor", f.view.scor, "scor");
    r.Child("scorText", f.view.scorText, "scor/text");
    r.Child("titleText", f.view.titleText, "frame/ribbon/title");
}

// The config is asked for on each call, not cached, so texts that load later are picked up. Until
// then the static empty set stands in, and the returned reference stays valid either way.
const FAQAndTitle& Texts() {
    static const FAQAndTitle kNone{};
    const FAQAndTitle* t = GameConfig::GameFAQAndTitleConfig();
    return t ? *t : kNone;
}

void SetText(const eng::Ref<eng::UILabel>& label, const std::string& text) {
    if (label) label->SetText(text);
}

}  // namespace

void RegisterForm_UIFrmLoginRegPrivacyPolicy() {
    [[maybe_unused]] static const bool done = UIFrmBase::RegisterForm<UIFrmLoginRegPrivacyPolicy>(
        "UIFrmLoginRegPrivacyPolicy",
        [](UIFrmLoginRegPrivacyPolicy& f, eng::FieldReader& r) {
            BindScroll(f, r);
            r.Child("thirdListText", f.thirdListText, "scor/thirdList");
        },
        {{"btnOk", &UIFrmLoginRegPrivacyPolicy::btnOk}});
}

void RegisterForm_UIFrmLoginAgeLimitPolicy() {
    [[maybe_unused]] static const bool done = UIFrmBase::RegisterForm<UIFrmLoginAgeLimitPolicy>(
        "UIFrmLoginAgeLimitPolicy",
        [](UIFrmLoginAgeLimitPolicy& f, eng::FieldReader& r) {
            BindScroll(f, r);
            r.Child("contentText", f.contentText, "scor/text");
        },
        {{"btnOk", &UIFrmLoginAgeLimitPolicy::btnOk}});
}

// ---- the shared scroll ----

void PolicyScroll::Remember() {
    if (scor) {
        const glm::vec3 p = scor->node()->localPosition();
        ScorX = p.x, ScorY = p.y;
        ScorClipOffsetX = scor->clipOffset.x, ScorClipOffsetY = scor->clipOffset.y;
    }
    if (scorText) {
        const glm::vec3 p = scorText->node()->localPosition();
        ScorTextX = p.x, ScorTextY = p.y;
    }
}

// Moves the panel and its clip offset together: the offset is what scrolling shifts against the
// position, so restoring one alone would leave the text clipped in the wrong place. The label
// itself is placed by the two Show methods.
void PolicyScroll::Rewind() {
    if (scor) {
        eng::Node* n = scor->node();
        n->SetLocalPosition({ScorX, ScorY, n->localPosition().z});
        scor->clipOffset = {ScorClipOffsetX, ScorClipOffsetY};
    }
}

void PolicyScroll::SizeBackCollider() {
    if (!backCollider) return;
    const float w = static_cast<float>(UIFrmBase::normalScreenWidth + 5),
                h = static_cast<float>(UIFrmBase::normalScreenHeight + 5);
    backCollider->SetSize(w, h);
    if (auto* box = backCollider->node()->GetComponent<eng::BoxCollider>()) box->size = glm::vec3(w, h, 0.0f);
}

void PolicyScroll::FitTouchArea(eng::UILabel& label) {
    auto* box = label.node()->GetComponent<eng::BoxCollider>();
    if (!box) return;
    // The box takes the midpoint and extent of the label's rectangle: x from -200 to 200 and y
    // from -600 to 0 give centre (0, -300) and size (400, 600). Call this after SetText, or the
    // box fits the previous text.
    const eng::UIRectF r = label.localRect();
    box->center = glm::vec3((r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2, 0.0f);
    box->size = glm::vec3(r.xMax - r.xMin, r.yMax - r.yMin, 0.0f);
}

// ---- the privacy policy and the user licence ----

void UIFrmLoginRegPrivacyPolicy::Show(int type) {
    // One form serves both documents and the link, so whatever the last show left visible is
    // switched off first.
    if (thirdListText) thirdListText->node()->SetActive(false);
    if (view.scorText) view.scorText->node()->SetActive(false);
    const FAQAndTitle& t = Texts();
    std::string text;
    if (type == kPrivacyPolicy) {
        SetText(view.titleText, t.PrivacyPolicyTitle);
        if (GameConfig::PrivacyPolicyThirdList.empty()) {
            text = t.PrivacyPolicy;
        } else if (thirdListText) {
            std::vector<OpenURLOnClick*> links;
            // Inactive children must be included, because the link's node was switched off at the
            // top of this method.
            thirdListText->node()->GetComponentsInChildren<OpenURLOnClick>(links, /*includeInactive=*/true);
            for (auto* link : links) link->url = GameConfig::PrivacyPolicyThirdList;
            eng::Node* n = thirdListText->node();
            n->SetLocalPosition({view.ScorTextX, view.ScorTextY, n->localPosition().z});
            n->SetActive(true);
        }
    } else {
        SetText(view.titleText, t.UserPolicyTitle);
        text = t.UserPolicy;
    }
    // An empty text leaves the label hidden. That is also the path taken when the third-party link
    // is shown, since text is then never filled.
    if (!text.empty() && view.scorText) {
        eng::Node* n = view.scorText->node();
        n->SetActive(true);
        view.scorText->SetText(text);
        n->SetLocalPosition({view.ScorTextX, view.ScorTextY, n->localPosition().z});
        PolicyScroll::FitTouchArea(*view.scorText.get());
    }
    view.Rewind();
    Show();
}

void UIFrmLoginRegPrivacyPolicy::Show() {
    UIFrmBase::Show();
    view.SizeBackCollider();
}

// ---- the age-limit notice ----

void UIFrmLoginAgeLimitPolicy::Show() {
    UIFrmBase::Show();
    const FAQAndTitle& t = Texts();
    SetText(view.titleText, t.AgeLimitPolicyTitle);
    if (contentText) {
        contentText->SetText(t.AgeLimitPolicy);
        PolicyScroll::FitTouchArea(*contentText.get());
    }
    view.SizeBackCollider();
    view.Rewind();
    // scorText and contentText are bound to the same child, "scor/text", so this moves the label
    // that was just filled.
    if (view.scorText) {
        eng::Node* n = view.scorText->node();
        n->SetLocalPosition({view.ScorTextX, view.ScorTextY, n->localPosition().z});
    }
}

}  // namespace mj
