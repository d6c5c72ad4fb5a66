#pragma once
// The hooks and services that a floor declares for a higher floor to install. Each is declared
// once, beside the field it names, with what the program needs of it:
//
//   static inline LobbyForms* lobby = nullptr;
//   MJ_WIRING(ControllerServices, lobby, eng::Need::Always);
//
// Always: the program installs it at start-up (or with the lobby, which loads first). Table: it
// is installed while the table scene exists. Optional: the program may run without it by design;
// the declaration says why in a comment.
//
// A test of the real program's wiring asks Unset() for every declared slot that is not set, so a
// hook that nothing installs fails by name instead of doing nothing. Declarations run at static
// initialisation; everything else is main thread only.

#include <string>
#include <vector>

namespace eng {

enum class Need { Always, Table, Optional };

struct WiringSlot {
    std::string name;  // "Owner::field"
    Need need = Need::Always;
    bool (*isSet)() = nullptr;
};

class Wiring {
  public:
    // Records a slot; the result only lets the declaration be a variable.
    static bool Declare(const char* name, Need need, bool (*isSet)());
    // Every declared slot, in declaration order within each file.
    [[nodiscard]] static const std::vector<WiringSlot>& Slots();
    // The names of the slots of that need that are not set, sorted.
    [[nodiscard]] static std::vector<std::string> Unset(Need need);
};

}  // namespace eng

// Inside the class, after the static slot Owner::field (a pointer or a function object); the
// slot is set when it converts to true.
#define MJ_WIRING(Owner, field, need)                            \
    [[maybe_unused]] static inline const bool mjWiring_##field = \
        ::eng::Wiring::Declare(#Owner "::" #field, need, [] { return static_cast<bool>(field); })

// After the class, in its namespace: a slot of the one instance that Owner::Get() returns.
#define MJ_WIRING_OF(Owner, field, need)                                                    \
    [[maybe_unused]] inline const bool mjWiring_##Owner##_##field = ::eng::Wiring::Declare( \
        #Owner "::" #field, need, [] { return static_cast<bool>(Owner::Get().field); })
