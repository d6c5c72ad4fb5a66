// Every reader of outside JSON or XML that does not go through the records: a good document of its
// kind is read, the same document with one branch nested far too deep is refused (a reader without
// the depth stop would take it, since the rest is good), and a text that only opens levels is
// refused without a word of it in the log.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/config_store.h"
#include "data/desk.h"
#include "data/res_helper.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/io/base64.h"
#include "engine/io/image.h"
#include "engine/log_capture.h"
#include "engine/temp_folder.h"
#include "hall_features/hall_features.h"
#include "hall_features/hall_forms_fixture.h"
#include "hall_features/pay/ios_pay.h"
#include "hall_features/pay/pay_list.h"
#include "platform/game_ver_interface.h"
#include "ui/form_stage.h"
#include "ui/lobby/ui_manage.h"
#include "ui/profile/edit_forms.h"
#include "ui/settings/ui_frm_seting.h"
#include "web/award.h"

namespace mj {
namespace {

constexpr int kDeep = 100000;
const std::string kSecret = "c2VjcmV0LXBhc3N3b3Jk";

std::string Repeat(std::string_view part, std::size_t times) {
    std::string s;
    s.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i) s += part;
    return s;
}

// A document with its one branch put in place of "@".
std::string With(std::string_view doc, std::string_view branch) {
    std::string s(doc);
    return s.replace(s.find('@'), 1, branch);
}

struct Reader {
    const char* name;
    bool xml;
    std::string document;                          // good, with "@" where a branch may go
    std::function<bool(const std::string&)> read;  // true when it took the document
};

class DeepDocumentsTest : public HallFormsTest {
  protected:
    void TearDown() override {
        HallFormsTest::TearDown();
        web::Award::ResetForTest();
    }

    std::vector<Reader> Readers() {
        const eng::Image pixel{1, 1, std::vector<std::uint8_t>(4, 255)};
        const std::string logo = eng::Base64Encode(pixel.EncodePng().value_or(""));
        return {
            {"feedback reply", false, R"({"data":{"ok":1},"x":@})",
             [this](const std::string& text) {
                 auto* f = m_->GetFrm<UIFrmFeedback>();
                 f->Show();
                 f->ReqCallback(0, "", text);
                 return !f->Visible();  // an accepted feedback closes the form
             }},
            {"account removal reply", false, R"({"data":{"isgm":0},"x":@})",
             [this](const std::string& text) {
                 // An accepted removal leaves the game, and for good: so it is read last.
                 m_->GetFrm<UIFrmAccountRemove>()->ReqCallback(0, "", text);
                 return eng::Loop::QuitRequested();
             }},
            {"nick suggestions", false, R"({"ret":["甲","乙"],"x":@})",
             [this](const std::string& text) {
                 auto* f = m_->GetFrm<UIFrmEditNick>();
                 f->nicks.clear();
                 f->getnicks(text);
                 return !f->nicks.empty();
             }},
            {"iPhone confirmation", false, R"({"ret":"1","x":@})",
             [](const std::string& text) { return IosPay::Judge(text) == IosPay::Verdict::Accepted; }},
            {"stored iPhone queue", false, R"({"arr":{"k":{"info":"http://a","count":1}},"x":@})",
             [](const std::string& text) { return IosPay::FromText(text).has_value(); }},
            {"logo package", false, std::string(R"({"UILogoAtlas":{"a":")") + logo + R"("},"x":@})",
             [](const std::string& text) { return HallResHelper::TakeLogoAtlas(text).has_value(); }},
            {"prize catalogue", true,
             R"(<r><urls num="1"><u id="1" ad="http://p/"/></urls><prize num="1">)"
             R"(<p id="1" pid="1" name="a" ad="a.png" coint="0" val="10" str="" addrtype="0" ptype="0" hot="" sort=""/>)"
             R"(</prize>@</r>)",
             [](const std::string& text) { return web::Award::ReadCatalogue(text); }},
            {"pay list", true,
             R"(<root><list><money rmb="6" ld="60" pic="1" vip="0" giftbag="" st=""/>@</list></root>)",
             [](const std::string& text) { return ReadPayList(text).has_value(); }},
            {"version information", true,
             R"(<root><data upstate="2" url="http://a/1" title="t"/><share msg="m" surl="s"/>@</root>)",
             [](const std::string& text) {
                 std::string tip;
                 return GameVerInterface::Decode_Update_msg(text, tip) == 2;
             }},
            {"configuration marker", true, R"(<a/><root ver="5">@</root>)",
             [](const std::string& text) {
                 return ConfigManage::SaveFile("game/deep.xml", text) &&
                        ConfigManage::GetConfigVer("game/deep.xml") == 5;
             }},
        };
    }
};

TEST_F(DeepDocumentsTest, EveryReaderRefusesNestingPastTheLimitAndQuotesNoneOfIt) {
    const std::string shallowJson = "[[1]]", shallowXml = "<a><a>1</a></a>";
    const std::string deepJson = Repeat("[", kDeep) + Repeat("]", kDeep);
    const std::string deepXml = Repeat("<a>", kDeep) + Repeat("</a>", kDeep);
    const std::string secretJson = R"({"pwd":")" + kSecret + R"(","x":)";
    const std::vector<std::string> openJson = {secretJson + std::string(1 << 20, '['),
                                               secretJson + Repeat(R"({"a":)", (1 << 20) / 5)};
    const std::vector<std::string> openXml = {R"(<root pwd=")" + kSecret + R"(">)" + Repeat("<a>", kDeep)};

    for (const Reader& r : Readers()) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(r.read(With(r.document, r.xml ? deepXml : deepJson))) << "a branch too deep is refused";
        for (const std::string& open : r.xml ? openXml : openJson) {
            eng::test::LogCapture log;
            EXPECT_FALSE(r.read(open));
            for (const auto& line : log.lines()) {
                EXPECT_EQ(line.find(kSecret.substr(0, 8)), std::string::npos) << line;
                for (const char* part : {"[[[", "{\"a\"", "<a>"})
                    EXPECT_EQ(line.find(part), std::string::npos) << line;
            }
        }
        EXPECT_TRUE(r.read(With(r.document, r.xml ? shallowXml : shallowJson))) << "the good document reads";
    }
}

}  // namespace
}  // namespace mj
