#pragma once
// Sealing secrets (saved passwords) before they go into the stored settings.
//
// A sealed value is AES-256-GCM under a key bound to this device: a random key file made once,
// owner-only, in the data folder ("protected.key"), mixed with the device id. So a copied settings
// file does not open elsewhere, and a changed sealed value does not open at all. Sealed values are
// printable text starting with kPrefix, so a reader tells them from plain values saved by older
// versions (which it still accepts and then seals at the next save).

#include <optional>
#include <string>
#include <string_view>

namespace eng {

class ProtectedStore {
  public:
    static constexpr std::string_view kPrefix = "sealed1:";

    // The sealed text of plain; none when no key can be had (logged).
    [[nodiscard]] static std::optional<std::string> Seal(std::string_view plain);
    // The plain text of a sealed value; none when it is not sealed, was changed, or was sealed on
    // another device or with a lost key file (logged, without the value).
    [[nodiscard]] static std::optional<std::string> Open(std::string_view sealed);
    [[nodiscard]] static bool IsSealed(std::string_view text) { return text.starts_with(kPrefix); }
    // Forgets the key read so far; for a change of data folder and for tests.
    static void Reset();
};

}  // namespace eng
