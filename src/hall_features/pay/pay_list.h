#pragma once
// The pay list: the recharge amounts, the recharge label and this player's purchase history, as
// the web server's XML document gives them (docs/pay_list.md describes the document).
//
// Reading is all or nothing: a document that is not well-formed, lacks its list, misses a
// required attribute or holds a number that does not parse gives none, and the caller then keeps
// an empty list rather than the previous or a partial one. Main thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mj {

// One recharge amount.
struct money {
    std::int32_t m = 0;    // not filled by the document
    std::int32_t rmb = 0;  // price in yuan; the key of the purchase history and the order's money
    std::string lddes;     // the diamonds granted as text, followed by the diamond's name
    std::int32_t pic = 0;  // the tile template number (the document's pic less one)
    std::int64_t ldval = 0;
    std::int32_t ldtype = 0;
    std::string vip;
    std::string giftbag;
    std::string cid, pid, shopid;
    std::string desc;         // the tile's note once the amount was bought
    std::int32_t souccs = 0;  // how often this player bought it; 0 never

    // The amounts of the last document read, in document order.
    static std::vector<money> myPaylist;
};

// The recharge label.
struct ChongZhiTemp {
    std::string Gift;
    std::string Tip;
    std::string Tip2;
    std::int64_t Toval = 0;  // coins one credited diamond is worth

    // The current label: a blank one (Toval 0) until a document with a label was read.
    static ChongZhiTemp chongzhitemp;
};

struct dataStore {
    // The field separator of the loudspeaker and web message texts.
    static constexpr std::string_view splitfu = "υσξ";
};

// A whole document, read.
struct PayListDocument {
    std::vector<money> amounts;          // souccs already filled from the history
    std::optional<ChongZhiTemp> label;   // the last label element
    std::map<std::string, int> history;  // price text -> times bought
};

// Reads the document; none for any fault (fault, when given, names it).
[[nodiscard]] std::optional<PayListDocument> ReadPayList(std::string_view xml, std::string* fault = nullptr);
// Reads only the label elements of the document's list; none when the document cannot be read
// or has no label.
[[nodiscard]] std::optional<ChongZhiTemp> ReadPayLabel(std::string_view xml);
// Replaces money::myPaylist (and the current label, when the document has one) with the
// document's; a document that cannot be read leaves the list empty. True when it was read.
bool ApplyPayList(std::string_view xml);

}  // namespace mj
