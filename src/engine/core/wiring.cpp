#include "engine/core/wiring.h"

#include <algorithm>

namespace eng {

namespace {
std::vector<WiringSlot>& All() {
    static std::vector<WiringSlot> slots;
    return slots;
}
}  // namespace

bool Wiring::Declare(const char* name, Need need, bool (*isSet)()) {
    // A header's declaration runs once per program, but keep one entry per name all the same.
    for (const WiringSlot& s : All())
        if (s.name == name) return true;
    All().push_back({name, need, isSet});
    return true;
}

const std::vector<WiringSlot>& Wiring::Slots() {
    return All();
}

std::vector<std::string> Wiring::Unset(Need need) {
    std::vector<std::string> names;
    for (const WiringSlot& s : All())
        if (s.need == need && !s.isSet()) names.push_back(s.name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace eng
