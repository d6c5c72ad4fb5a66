#pragma once
// The built-in resource store: resources are named by relative, '/'-separated paths without an
// extension ("UIPrefabs/UIFrmTips", "Sound/camera") and found in a list of root folders, the first
// root that has the file winning. The program adds the baked asset folder and the source asset
// folder at start.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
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

    // Letting go. A cache of loaded things (pictures, atlas pages, sounds, meshes) adds a releaser
    // that drops the entries only the cache itself still holds and says how many went; what went
    // is loaded again when next asked for. Nothing shown or playing is held by a cache alone, so a
    // release never changes the screen. Main thread only.
    using Releaser = std::function<std::size_t()>;
    // what names the entries in the log line of a release: "sprite groups", "table pictures".
    static int AddReleaser(std::string what, Releaser releaser);
    static void RemoveReleaser(int id);
    // Runs every releaser; the entries dropped in all, logged by kind when there were any. While
    // a round lets something go the releasers are run again: a cache may hold what another does.
    static std::size_t ReleaseUnused();
    // The releases begun so far. A releaser that judges by what happened since the release before
    // (a frame drawn) tells by it the next release from another round of the same one.
    [[nodiscard]] static std::uint64_t Releases();
};

// Whether a cache entry is held by nothing but the cache: a shared pointer, or a list of them (the
// variants of one sound). A null or empty entry (a thing known to be missing) holds nothing and
// is kept, so that the miss is not looked up again.
template <class T>
[[nodiscard]] bool HeldOnlyHere(const std::shared_ptr<T>& p) {
    return p.use_count() == 1;
}
template <class T>
[[nodiscard]] bool HeldOnlyHere(const std::vector<std::shared_ptr<T>>& list) {
    return !list.empty() &&
           std::all_of(list.begin(), list.end(), [](const auto& p) { return p.use_count() == 1; });
}
// Erases the entries of a cache map that nothing but the map holds; how many went.
template <class Map>
std::size_t EraseHeldOnlyHere(Map& map) {
    return static_cast<std::size_t>(
        std::erase_if(map, [](const auto& entry) { return HeldOnlyHere(entry.second); }));
}

}  // namespace eng
