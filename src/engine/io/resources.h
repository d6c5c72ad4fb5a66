#pragma once
// The built-in resource store: resources are named by relative, '/'-separated paths without an
// extension ("UIPrefabs/UIFrmTips", "Sound/camera") and found in a list of root folders, the first
// root that has the file winning. The program adds the baked asset folder and the source asset
// folder at start.

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Resources {
  public:
    static void AddRoot(std::filesystem::path root);
    static void ClearRoots();
    [[nodiscard]] static const std::vector<std::filesystem::path>& Roots();
    // The file of a resource with one of the extensions (with the dot, tried in order); none when
    // no root has it or the name would leave the roots.
    [[nodiscard]] static std::optional<std::filesystem::path> Find(
        std::string_view path, std::initializer_list<std::string_view> extensions);
    // The bytes of a resource file; none when missing or unreadable.
    [[nodiscard]] static std::optional<std::string> Read(std::string_view path,
                                                         std::initializer_list<std::string_view> extensions);
};

}  // namespace eng
