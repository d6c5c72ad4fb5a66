#include "ui/settings/ui_frm_seting.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "data/config_store.h"
#include "data/game_config.h"
#include "data/text_tables.h"
#include "engine/core/log.h"
#include "engine/io/documents.h"
#include "engine/render/physics.h"
#include "platform/sound/sound_helper.h"
#include "ui/hall/lobby_link.h"
#include "ui/lobby/ui_manage.h"
#include "ui/profile/edit_forms.h"

namespace mj {

[[maybe_unused]] static const bool kSetRegistered = UIFrmBase::RegisterForm<UIFrmSeting>(
    "UIFrmSeting",
    [](UIFrmSeting& f, eng::FieldReader& r) {
        r.Child("Set", f.Set, "set");
        r.Child("Help", f.Help, "help");
        r.Child("MusicSlider", f.MusicSlider, "set/music/slider");
        r.Child("SoundSlider", f.SoundSlider, "set/sound/slider");
        r.Child("MusicMuteIco", f.MusicMuteIco, "set/music/mute");
        r.Child("SoundMuteIco", f.SoundMuteIco, "set/sound/mute");
        r.Child("PanelContent", f.PanelContent, "help/scroll");
        r.Child("lbContent", f.lbContent, "help/scroll/text");
    },
    {{"MusicSliderChange", &UIFrmSeting::MusicSliderChange},
     {"MusicMuteIcoOnClick", &UIFrmSeting::MusicMuteIcoOnClick},
     {"SoundSliderChange", &UIFrmSeting::SoundSliderChange},
     {"SoundMuteIcoOnClick", &UIFrmSeting::SoundMuteIcoOnClick},
     {"btnCloseOnClick", &UIFrmSeting::btnCloseOnClick},
     {"btnHelpOnClick", &UIFrmSeting::btnHelpOnClick},
     {"btnSetOnClick", &UIFrmSeting::btnSetOnClick},
     {"btnPrivacyPolicyOnClick", &UIFrmSeting::btnPrivacyPolicyOnClick},
     {"btnUserPolicyOnClick", &UIFrmSeting::btnUserPolicyOnClick},
     {"btnFeedbackOnClick", &UIFrmSeting::btnFeedbackOnClick},
     {"btnRiskTipsOnClick", &UIFrmSeting::btnRiskTipsOnClick},
     {"btnAccountRemoveOnClick", &UIFrmSeting::btnAccountRemoveOnClick}});

[[maybe_unused]] static const bool kFeedbackRegistered = UIFrmBase::RegisterForm<UIFrmFeedback>(
    "UIFrmFeedback",
    [](UIFrmFeedback& f, eng::FieldReader& r) { r.Child("txtFeedback", f.txtFeedback, "input"); },
    {{"sm_OK_click", &UIFrmFeedback::sm_OK_click}, {"sm_close_click", &UIFrmFeedback::sm_close_click}});

[[maybe_unused]] static const bool kRiskRegistered =
    UIFrmBase::RegisterForm<UIFrmRiskTips>("UIFrmRiskTips",
                                           [](UIFrmRiskTips& f, eng::FieldReader& r) {
                                               r.Child("backCollider", f.backCollider, "backCollider");
                                               r.Child("titleText", f.titleText, "frame/ribbon/title");
                                               r.Child("scor", f.scor, "scor");
                                               r.Child("contentText", f.contentText, "scor/text");
                                           },
                                           {{"btnOk", &UIFrmRiskTips::btnOk}});

[[maybe_unused]] static const bool kRemoveRegistered = UIFrmBase::RegisterForm<UIFrmAccountRemove>(
    "UIFrmAccountRemove",
    [](UIFrmAccountRemove& f, eng::FieldReader& r) {
        r.Child("agreeToggle", f.agreeToggle, "agree");
        r.Child("panelContent", f.panelContent, "scroll");
    },
    {{"btnCloseOnClick", &UIFrmAccountRemove::btnCloseOnClick},
     {"btnSubmitOnClick", &UIFrmAccountRemove::btnSubmitOnClick}});

[[maybe_unused]] static const bool kKefuRegistered = UIFrmBase::RegisterForm<UIFrmKefu>(
    "UIFrmKefu", {}, {{"sm_btnClose_click", &UIFrmKefu::sm_btnClose_click}});

namespace {

template <class F>
void ShowOther() {
    if (!UIManage::Exists()) return;
    if (auto* f = UIManage::Self().GetFrm<F>()) f->Show();
}

void ShowTip(const std::string& text, float seconds) {
    lobby::BusyTip(text, seconds);
}

// A web reply read as a record (an object); none with the reader's fault when it is not one.
std::optional<nlohmann::json> ReplyRecord(const std::string& text, std::string* fault) {
    auto doc = eng::ReadJsonDocument<nlohmann::json>(text, fault);
    if (doc && !doc->is_object()) {
        *fault = "the reply is not an object";
        doc.reset();
    }
    return doc;
}

}  // namespace

// ---- settings ----

void UIFrmSeting::Init() {
    UIFrmBase::Init();
    if (PanelContent) {
        ScorPos = PanelContent->node()->localPosition();
        ScorClipOffset = PanelContent->clipOffset;
    }
    if (lbContent) ScorTextPos = lbContent->node()->localPosition();
}

void UIFrmSeting::Show() {
    UIFrmBase::Show();
    const GameSet& set = GameConfig::GameSetConfig();
    showing_ = true;
    if (MusicSlider) MusicSlider->SetValue(static_cast<float>(set.MusicVoice) / 100.0f, false);
    if (MusicMuteIco) MusicMuteIco->Set(set.MusicMute == 1, false);
    if (SoundSlider) SoundSlider->SetValue(static_cast<float>(set.SoundVoice) / 100.0f, false);
    if (SoundMuteIco) SoundMuteIco->Set(set.SountMute == 1, false);
    showing_ = false;
    btnSetOnClick();
}

float UIFrmSeting::ClickVolume(const GameSet& set) {
    return set.SountMute != 0 ? 0.0f : static_cast<float>(set.SoundVoice) / 100.0f;
}

void UIFrmSeting::ApplyClickVolume() {
    uiClickVolume = ClickVolume(GameConfig::GameSetConfig());
}

void UIFrmSeting::MusicSliderChange() {
    if (showing_ || !MusicSlider) return;
    GameConfig::GameSetConfig().SetMusicVoice(MusicSlider->value());
    if (auto* s = SoundHelper::Self()) s->SoundValBack(MusicSlider->value());
}

void UIFrmSeting::MusicMuteIcoOnClick() {
    if (showing_ || !MusicMuteIco) return;
    GameConfig::GameSetConfig().MusicMute = MusicMuteIco->value() ? 1 : 0;
    if (auto* s = SoundHelper::Self()) s->BackSoundEnable(!MusicMuteIco->value());
}

void UIFrmSeting::SoundSliderChange() {
    if (showing_ || !SoundSlider) return;
    GameConfig::GameSetConfig().SetSoundVoice(SoundSlider->value());
    if (auto* s = SoundHelper::Self()) s->SoundValOther(SoundSlider->value());
    ApplyClickVolume();
}

void UIFrmSeting::SoundMuteIcoOnClick() {
    if (showing_ || !SoundMuteIco) return;
    GameConfig::GameSetConfig().SountMute = SoundMuteIco->value() ? 1 : 0;
    if (auto* s = SoundHelper::Self()) s->OtherSoundEnable(!SoundMuteIco->value());
    ApplyClickVolume();
}

void UIFrmSeting::btnCloseOnClick() {
    Hide();
    (void)ConfigManage::SaveGameSet(GameConfig::GameSetConfig());
}

void UIFrmSeting::btnSetOnClick() {
    if (auto n = Set.lock()) n->SetActive(true);
    if (auto n = Help.lock()) n->SetActive(false);
}

void UIFrmSeting::btnHelpOnClick() {
    if (auto n = Help.lock()) n->SetActive(true);
    if (auto n = Set.lock()) n->SetActive(false);
    std::string text;
    if (const FAQAndTitle* faq = GameConfig::GameFAQAndTitleConfig()) text = faq->FAQText;
    if (GameConfig::KefuQQDisable == 0 && GameConfig::IsTicketExchangeEnable()) {
        text = FormatText(ConstString::Texts().faq_kefu_qq, std::string("\n")) + text;
    }
    if (lbContent) {
        lbContent->SetText(text);
        lbContent->node()->SetLocalPosition(ScorTextPos);
    }
    if (PanelContent) {
        PanelContent->node()->SetLocalPosition(ScorPos);
        PanelContent->clipOffset = ScorClipOffset;
    }
}

void UIFrmSeting::btnPrivacyPolicyOnClick() {
    lobby::ShowPolicy(1);
}
void UIFrmSeting::btnUserPolicyOnClick() {
    lobby::ShowPolicy(2);
}

void UIFrmSeting::btnFeedbackOnClick() {
    ShowOther<UIFrmFeedback>();
    Hide();
}
void UIFrmSeting::btnRiskTipsOnClick() {
    ShowOther<UIFrmRiskTips>();
    Hide();
}
void UIFrmSeting::btnAccountRemoveOnClick() {
    ShowOther<UIFrmAccountRemove>();
    Hide();
}

// ---- feedback ----

void UIFrmFeedback::Show() {
    if (txtFeedback) txtFeedback->SetValue("");
    UIFrmBase::Show();
}

void UIFrmFeedback::sm_close_click() {
    Hide();
}

void UIFrmFeedback::sm_OK_click() {
    const std::string text = txtFeedback ? Trimmed(txtFeedback->value()) : std::string();
    if (text.empty()) {
        ShowTip("反馈内容不能为空", kTipSeconds);
        return;
    }
    Req(text);
}

void UIFrmFeedback::Req(const std::string& txt) {
    eng::Ref<UIFrmFeedback> self(this);
    lobby::ApiRequest("Misc", "feedback", {{"msg", txt}},
                      [self](int status, const std::string& msg, const std::string& text) {
                          if (auto* f = self.get()) f->ReqCallback(status, msg, text);
                      });
}

void UIFrmFeedback::ReqCallback(int status, const std::string& msg, const std::string& text) {
    if (status == 0 && !text.empty()) {
        std::string fault;
        if (ReplyRecord(text, &fault)) {
            ShowTip("反馈成功", kTipSeconds);
            Hide();
            return;
        }
        eng::Log::Error("UIFrmFeedback.ReqCallback: StackTrace=, Message={}", fault);
    }
    if (!msg.empty()) ShowTip(msg, kTipSeconds);
}

// ---- risk tips ----

void UIFrmRiskTips::Init() {
    UIFrmBase::Init();
    if (scor) {
        ScorPos = scor->node()->localPosition();
        ScorClipOffset = scor->clipOffset;
    }
    if (contentText) ScorTextPos = contentText->node()->localPosition();
}

void UIFrmRiskTips::Show() {
    UIFrmBase::Show();
    if (const FAQAndTitle* faq = GameConfig::GameFAQAndTitleConfig()) {
        if (titleText) titleText->SetText(faq->RiskTipsTitle);
        if (contentText) contentText->SetText(faq->RiskTips);
    }
    BackColliderResize();
    if (scor) {
        scor->node()->SetLocalPosition({ScorPos.x, ScorPos.y, 0.0f});
        scor->clipOffset = ScorClipOffset;
    }
    if (contentText) {
        // A short warning sits in the middle of its box instead of hanging from the top.
        glm::vec3 p = ScorTextPos;
        if (scor) p.y = std::min(p.y, scor->clipRegion.y + contentText->height() * 0.5f);
        contentText->node()->SetLocalPosition(p);
    }
}

void UIFrmRiskTips::BackColliderResize() {
    if (!backCollider) return;
    const float w = static_cast<float>(normalScreenWidth + 5), h = static_cast<float>(normalScreenHeight + 5);
    backCollider->SetSize(w, h);
    if (auto* box = backCollider->node()->GetComponent<eng::BoxCollider>()) box->size = glm::vec3(w, h, 0.0f);
}

void UIFrmRiskTips::btnOk() {
    Hide();
}

// ---- account removal ----

void UIFrmAccountRemove::Init() {
    UIFrmBase::Init();
    if (panelContent) {
        ContentPos = panelContent->node()->localPosition();
        ContentClipOffset = panelContent->clipOffset;
    }
}

void UIFrmAccountRemove::Show() {
    UIFrmBase::Show();
    if (agreeToggle) agreeToggle->Set(false, false);
    if (panelContent) {
        panelContent->node()->SetLocalPosition(ContentPos);
        panelContent->clipOffset = ContentClipOffset;
    }
}

void UIFrmAccountRemove::btnCloseOnClick() {
    Hide();
}

void UIFrmAccountRemove::btnSubmitOnClick() {
    if (!agreeToggle || !agreeToggle->value()) {
        ShowTip("请同意并勾选账号注销条件", kTipSeconds);
        return;
    }
    eng::Ref<UIFrmAccountRemove> self(this);
    lobby::Confirm(
        kConfirmText,
        [self] {
            if (auto* f = self.get()) f->Confirmed();
        },
        [self] {
            if (auto* f = self.get()) f->Cancelled();
        });
}

void UIFrmAccountRemove::Confirmed() {
    eng::Log::Warning("确认请求注销");
    Req();
}

void UIFrmAccountRemove::Cancelled() {
    eng::Log::Warning("取消注销");
    Hide();
}

void UIFrmAccountRemove::Req() {
    eng::Ref<UIFrmAccountRemove> self(this);
    lobby::ApiRequest("Misc", "accountRemove", {},
                      [self](int status, const std::string& msg, const std::string& text) {
                          if (auto* f = self.get()) f->ReqCallback(status, msg, text);
                      });
}

void UIFrmAccountRemove::ReqCallback(int status, const std::string& msg, const std::string& text) {
    if (status == 0 && !text.empty()) {
        std::string fault;
        if (auto doc = ReplyRecord(text, &fault)) {
            // A reply without its data is a refusal: the message below says why.
            if (doc->contains("data") && !(*doc)["data"].is_null()) {
                eng::Log::Warning("退出游戏");
                lobby::ExitApp();
            }
        } else {
            eng::Log::Error("UIFrmAccountRemove.ReqCallback: StackTrace=, Message={}", fault);
        }
    }
    if (!msg.empty()) ShowTip(msg, kTipSeconds);
}

void UIFrmKefu::sm_btnClose_click() {
    Hide();
}

}  // namespace mj
