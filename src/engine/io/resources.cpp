#include "engine/io/resources.h"

#include <algorithm>
#include <fstream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sstream>

#include "engine/core/log.h"

namespace eng {

namespace {
std::vector<std::filesystem::path>& RootList() {
    static std::vector<std::filesystem::path> roots;
    return roots;
}

struct ReleaserEntry {
    int id;
    std::string what;
    Resources::Releaser release;
};
std::vector<ReleaserEntry>& Releasers() {
    static std::vector<ReleaserEntry> r;
    return r;
}
std::uint64_t& ReleasesBegun() {
    static std::uint64_t n = 0;
    return n;
}

// A resource name may not climb out of its root or name an absolute file.
bool SafeName(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto end = path.find('/', start);
        const auto part =
            path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}
}  // namespace

void Resources::AddRoot(std::filesystem::path root) {
    RootList().push_back(std::move(root));
}
void Resources::ClearRoots() {
    RootList().clear();
}
const std::vector<std::filesystem::path>& Resources::Roots() {
    return RootList();
}

std::optional<std::filesystem::path> Resources::Find(std::string_view path,
                                                     std::initializer_list<std::string_view> extensions) {
    if (!SafeName(path)) return std::nullopt;
    std::error_code ec;
    for (const auto& root : RootList()) {
        for (auto ext : extensions) {
            std::filesystem::path p = root / std::string(path);
            p += std::string(ext);
            if (std::filesystem::is_regular_file(p, ec)) return p;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::Read(std::string_view path,
                                           std::initializer_list<std::string_view> extensions) {
    auto file = Find(path, extensions);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

int Resources::AddReleaser(std::string what, Releaser releaser) {
    static int next = 0;
    Releasers().push_back({++next, std::move(what), std::move(releaser)});
    return next;
}

void Resources::RemoveReleaser(int id) {
    std::erase_if(Releasers(), [id](const ReleaserEntry& r) { return r.id == id; });
}

std::uint64_t Resources::Releases() {
    return ReleasesBegun();
}

std::size_t Resources::ReleaseUnused() {
    ++ReleasesBegun();
    const auto releasers = Releasers();  // a releaser may add or remove releasers
    std::vector<std::size_t> counts(releasers.size(), 0);
    // One cache may hold what another caches (a material its picture): go round again until a
    // round lets nothing more go.
    for (;;) {
        std::size_t round = 0;
        for (std::size_t i = 0; i < releasers.size(); ++i) {
            const std::size_t n = releasers[i].release();
            counts[i] += n;
            round += n;
        }
        if (round == 0) break;
    }
    std::size_t released = 0;
    std::string said;
    for (std::size_t i = 0; i < releasers.size(); ++i) {
        if (counts[i] == 0) continue;
        released += counts[i];
        said += (said.empty() ? "" : ", ") + std::to_string(counts[i]) + " " + releasers[i].what;
    }
    if (released > 0) {
        Log::Info("Resources.ReleaseUnused: let go of {}", said);
#if defined(__GLIBC__)
        // The allocator keeps freed pages for the next allocation; what a release let go should
        // go back to the system, or the process stays as large as before.
        (void)malloc_trim(0);
#endif
    }
    return released;
}

}  // namespace eng
