/*
 * Chooses the data folder, checks names from outside before joining them to a folder, and reads
 * and replaces whole files. ReplaceFile writes under a temporary name that carries its process id,
 * then renames it over the target. RemoveLeftoverTemporaries reads that id back through
 * TemporaryWriter to tell abandoned files from those of a live writer, so the name format must
 * stay the same on both sides.
 */
#include "engine/io/data_dir.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>

#include "engine/core/log.h"

namespace eng {

namespace {
constexpr mode_t kOwnerOnlyMode = 0600;
constexpr mode_t kSharedMode = 0666;  // the umask takes away what the user does not share
constexpr int kNameAttempts = 8;

// Empty until Set or the first Get fills it.
std::optional<std::filesystem::path>& Chosen() {
    static std::optional<std::filesystem::path> dir;
    return dir;
}

std::string Reason(int err) {
    return std::strerror(err);
}

constexpr std::string_view kTemporaryMark = ".tmp-";

// A name for the temporary file beside the target. The process id keeps forked writers apart and
// the random part other writers of this process; a clash is retried by the caller.
std::filesystem::path TemporaryBeside(const std::filesystem::path& path) {
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string suffix = std::to_string(::getpid()) + "-";
    auto bits = random();
    // Each digit takes the lowest four bits, so twelve digits use 48 of the 64. For save.json in
    // process 4321 the name looks like ".save.json.tmp-4321-0123456789ab".
    for (int i = 0; i < 12; ++i, bits >>= 4) suffix.push_back(kHex[bits & 15]);
    return path.parent_path() / ("." + path.filename().string() + std::string(kTemporaryMark) + suffix);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than it was given, so the loop goes on with the remainder. On
        // failure errno is left for the caller to report.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// After a rename the folder entry itself must reach the disk, or a power cut can undo it.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failures here are not reported: the rename has already put the new file in place.
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}
}  // namespace

// The writer's process id of a temporary file's name ".NAME.tmp-PID-RANDOM"; none for other names.
std::optional<pid_t> TemporaryWriter(const std::string& name) {
    if (name.empty() || name[0] != '.') return std::nullopt;
    // The last mark counts, since the target's own name may contain the same text.
    // ".save.json.tmp-4321-0123456789ab" leaves "4321-0123456789ab", which gives 4321.
    const auto mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos) return std::nullopt;
    const std::string rest = name.substr(mark + kTemporaryMark.size());
    const auto dash = rest.find('-');
    if (dash == std::string::npos || dash == 0) return std::nullopt;
    pid_t pid = 0;
    for (std::size_t i = 0; i < dash; ++i) {
        if (rest[i] < '0' || rest[i] > '9') return std::nullopt;
        pid = pid * 10 + (rest[i] - '0');
        // Checked after each digit, so a long run of digits is refused before pid can overflow.
        if (pid > (1 << 22)) return std::nullopt;  // above any process id
    }
    return pid;
}

std::size_t RemoveLeftoverTemporaries(const std::filesystem::path& folder) {
    std::size_t removed = 0;
    std::error_code ec;
    auto it = std::filesystem::recursive_directory_iterator(
        folder, std::filesystem::directory_options::skip_permission_denied, ec);
    // The first error in moving through the tree ends the walk; what was removed until then still
    // counts.
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const auto writer = TemporaryWriter(it->path().filename().string());
        if (!writer) continue;
        // A writer still running may be in the middle of its save.
        if (*writer == ::getpid() || ::kill(*writer, 0) == 0 || errno != ESRCH) continue;
        std::error_code gone;
        if (std::filesystem::remove(it->path(), gone)) {
            ++removed;
            Log::Info("RemoveLeftoverTemporaries: removed {}", Log::Excerpt(it->path().string()));
        }
    }
    return removed;
}

void DataDir::Set(std::filesystem::path dir) {
    Chosen() = std::move(dir);
}

const std::filesystem::path& DataDir::Get() {
    // The default is worked out once and kept, so later changes to the environment have no effect.
    if (!Chosen()) Chosen() = Default();
    return *Chosen();
}

std::filesystem::path DataDir::Default() {
    // A relative or empty value is passed over, because it would make the data folder depend on
    // the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "mahjong";
    }
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        return std::filesystem::path(home) / ".local" / "share" / "mahjong";
    }
    return std::filesystem::current_path() / "mahjong-data";
}

std::optional<std::filesystem::path> JoinOutsideName(const std::filesystem::path& folder,
                                                     std::string_view name) {
    auto refuse = [&](std::string_view why) -> std::optional<std::filesystem::path> {
        Log::Warning("DataDir.JoinOutsideName refused a name of {} bytes: {}", name.size(), why);
        return std::nullopt;
    };
    if (name.empty()) return refuse("empty");
    // Joining an absolute path with the / operator would discard folder altogether.
    if (name.front() == '/') return refuse("absolute");
    for (const char c : name) {
        if (c == '\\') return refuse("backslash");
        // The cast keeps UTF-8 bytes from 0x80 up acceptable; as a signed char they would be
        // negative and fail the test.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return refuse("control character");
    }
    std::size_t start = 0;
    while (true) {
        const auto end = name.find('/', start);
        const auto part =
            name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // This catches "a//b" and also "a/", where the last part starts at the end of the name and
        // is empty.
        if (part.empty()) return refuse("empty part");
        if (part == "." || part == "..") return refuse("dot part");
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return folder / std::string(name);
}

bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes, bool ownerOnly) {
    auto fail = [&](std::string_view step, int err) {
        Log::Error("ReplaceFile {}: {} failed: {}", path.string(), step, Reason(err));
        return false;
    };
    // A path that ends in a slash names no file to replace.
    if (path.filename().empty()) return fail("naming", EINVAL);
    const auto folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail("making the folder", ec.value());

    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
        temporary = TemporaryBeside(folder / path.filename());
        // O_EXCL makes a name clash fail with EEXIST instead of opening another writer's file.
        // Only that error is worth a new name; others end the loop at once, with errno kept for
        // the message.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    ownerOnly ? kOwnerOnlyMode : kSharedMode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail("creating the temporary file", errno);
    if (!WriteAll(fd, bytes)) {
        // errno is saved before the clean-up, since close and unlink may overwrite it.
        const int err = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return fail("writing", err);
    }
    // The content must reach the disk before the rename; otherwise a power cut could leave the new
    // name on an incomplete file.
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return fail("flushing", err);
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temporary.c_str());
        return fail("closing", err);
    }
    // The temporary file is in the target's own folder because rename replaces a file in one step
    // only within a single file system.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temporary.c_str());
        return fail("renaming", err);
    }
    SyncFolder(folder);
    return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // The check is made on the open descriptor, so it describes the very file that is read below,
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    // The size is only a hint for the allocation; the loop reads until the end of the file, so one
    // that grows or shrinks meanwhile is handled too.
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 14];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

}  // namespace eng
