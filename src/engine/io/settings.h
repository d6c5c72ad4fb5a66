#pragma once
// Stored settings: a small key-value store of texts and integers that outlives the run, kept as
// JSON in the data folder ("preferences.json").
//
// The store is read on first use. Changes stay in memory until Save, which replaces the file in one
// step (see ReplaceFile), so a kill while saving leaves the old or the new file. A file that cannot
// be read as the store is moved aside to "preferences.json.damaged", named in one logged line with
// its fault, and the store starts empty. Main thread only.

#include <string>
#include <string_view>

namespace eng {

class Settings {
  public:
    // The integer under key; fallback when the key is missing or holds a text.
    [[nodiscard]] static int GetInt(std::string_view key, int fallback = 0);
    static void SetInt(std::string_view key, int value);
    // The text under key; fallback when the key is missing or holds an integer.
    [[nodiscard]] static std::string GetString(std::string_view key, std::string_view fallback = {});
    static void SetString(std::string_view key, std::string_view value);
    [[nodiscard]] static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the store out when it changed since the last save. False when writing failed (logged);
    // the changes then stay in memory and the next Save tries again.
    static bool Save();
    // Forgets the store in memory, unsaved changes included; the next call reads the file again.
    // For a change of data folder and for tests.
    static void Reload();
};

}  // namespace eng
