#pragma once
// The persistent data folder and the only ways that files in it are named, written and read.
//
// The folder is set once at start (`--data DIR`); until then it is the user's XDG data folder
// ($XDG_DATA_HOME, else ~/.local/share) followed by "/mahjong". Names that come from outside the
// program (a server, a web reply, the phone host) reach a folder only through JoinOutsideName, and
// files are only replaced through ReplaceFile, so that a crash or a kill mid-write leaves either the
// old or the new file, never a torn one.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class DataDir {
  public:
    // Makes dir the data folder for the rest of the run. The folder itself is made on first write.
    static void Set(std::filesystem::path dir);
    // The data folder: the one Set gave, else Default().
    [[nodiscard]] static const std::filesystem::path& Get();
    // $XDG_DATA_HOME/mahjong, else $HOME/.local/share/mahjong, else ./mahjong-data.
    [[nodiscard]] static std::filesystem::path Default();
};

// folder / name for a relative, '/'-separated name from outside. None (and a warning naming the
// reason, not the whole name) when the name is empty, absolute, has an empty, "." or ".." part, a
// backslash, a NUL or another control character: anything that could leave the folder or name a
// different file than it appears to.
[[nodiscard]] std::optional<std::filesystem::path> JoinOutsideName(const std::filesystem::path& folder,
                                                                   std::string_view name);

// Replaces the file at path with bytes: writes a temporary file in the same folder, flushes it to
// the disk, then renames it over the old one. Missing folders are made. With ownerOnly the new file
// has mode 0600, else 0666 less the umask. False on any failure, which is logged with the path and
// the system's reason; the old file is then untouched and no temporary file is left.
bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes, bool ownerOnly = false);

// Removes, below folder, the temporary files that ReplaceFile left when its process was killed
// mid-write: those named after a process that no longer runs. Returns how many went; logs each.
std::size_t RemoveLeftoverTemporaries(const std::filesystem::path& folder);

// The whole content of a file; none when it is missing, not a plain file or any read fails (never a
// partly read buffer). Nothing is logged: a missing file is an ordinary answer.
[[nodiscard]] std::optional<std::string> ReadFile(const std::filesystem::path& path);

}  // namespace eng
