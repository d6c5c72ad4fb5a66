#include "hall_features/pay/pay_list.h"

#include <pugixml.hpp>

#include <charconv>

#include "data/text_tables.h"
#include "engine/core/log.h"
#include "engine/io/documents.h"

namespace mj {

std::vector<money> money::myPaylist;
ChongZhiTemp ChongZhiTemp::chongzhitemp;

namespace {

constexpr const char* kListPath = "//root//list";
constexpr int kDiamondKind = 1;

struct Fault {
    std::string what;
};

std::string Attr(const pugi::xml_node& n, const char* name) {
    const pugi::xml_attribute a = n.attribute(name);
    if (!a) throw Fault{std::string(n.name()) + " lacks " + name};
    return a.value();
}

template <class N>
N Number(const pugi::xml_node& n, const char* name) {
    const std::string text = Attr(n, name);
    N v{};
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end || text.empty())
        throw Fault{std::string(n.name()) + " " + name + " is not a number"};
    return v;
}

ChongZhiTemp ReadLabel(const pugi::xml_node& n) {
    ChongZhiTemp t;
    t.Tip = Attr(n, "val");
    t.Tip2 = Attr(n, "val2");
    t.Toval = Number<std::int64_t>(n, "bl");
    return t;
}

std::optional<pugi::xml_node> FindList(pugi::xml_document& doc, std::string_view xml) {
    if (!eng::LoadXmlDocument(doc, xml)) return std::nullopt;
    const pugi::xpath_node list = doc.select_node(kListPath);
    if (!list) return std::nullopt;
    return list.node();
}

}  // namespace

std::optional<PayListDocument> ReadPayList(std::string_view xml, std::string* fault) {
    pugi::xml_document doc;
    const auto list = FindList(doc, xml);
    if (!list) {
        if (fault) *fault = "not a pay list";
        return std::nullopt;
    }
    PayListDocument out;
    try {
        for (pugi::xml_node e = list->first_child(); e; e = e.next_sibling()) {
            if (e.type() != pugi::node_element) continue;
            const std::string_view name = e.name();
            if (name == "money") {
                money m;
                m.rmb = Number<std::int32_t>(e, "rmb");
                m.lddes = Attr(e, "ld") + ConstString::CoinNameOf(kDiamondKind);
                m.pic = Number<std::int32_t>(e, "pic") - 1;
                m.vip = Attr(e, "vip");
                m.giftbag = Attr(e, "giftbag");
                m.desc = Attr(e, "st");
                out.amounts.push_back(std::move(m));
            } else if (name == "label") {
                out.label = ReadLabel(e);
            } else if (name == "imp_p") {
                for (pugi::xml_node v = e.child("val"); v; v = v.next_sibling("val"))
                    out.history[Attr(v, "money")] = Number<std::int32_t>(v, "num");
            }
        }
    } catch (const Fault& f) {
        if (fault) *fault = f.what;
        return std::nullopt;
    }
    for (auto& m : out.amounts) {
        auto it = out.history.find(std::to_string(m.rmb));
        m.souccs = it == out.history.end() ? 0 : it->second;
    }
    return out;
}

std::optional<ChongZhiTemp> ReadPayLabel(std::string_view xml) {
    pugi::xml_document doc;
    const auto list = FindList(doc, xml);
    if (!list) return std::nullopt;
    std::optional<ChongZhiTemp> label;
    try {
        for (pugi::xml_node e = list->child("label"); e; e = e.next_sibling("label")) label = ReadLabel(e);
    } catch (const Fault& f) {
        eng::Log::Warning("pay list label: {}", f.what);
    }
    return label;
}

bool ApplyPayList(std::string_view xml) {
    money::myPaylist.clear();
    std::string fault;
    auto doc = ReadPayList(xml, &fault);
    if (!doc) {
        eng::Log::Warning("pay list not read: {}", fault);
        return false;
    }
    money::myPaylist = std::move(doc->amounts);
    if (doc->label) ChongZhiTemp::chongzhitemp = std::move(*doc->label);
    return true;
}

}  // namespace mj
