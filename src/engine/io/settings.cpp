/*
 * Holds the settings in one process-wide map that Get fills from the file on first use and that
 * lookups and changes then share. Parse takes a file whole or not at all, and Get ends with a
 * usable store either way, empty if need be. Changes raise a dirty flag, which Save lowers once
 * the map has been written back as JSON.
 */
#include "engine/io/settings.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <variant>

#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "engine/io/documents.h"

namespace eng {

namespace {
constexpr std::string_view kFileName = "preferences.json";
constexpr std::string_view kDamagedSuffix = ".damaged";

using Value = std::variant<int, std::string>;

struct Store {
    std::map<std::string, Value, std::less<>> values;
    bool dirty = false;
};

// No value means not read yet, which differs from a store that was read and is empty.
std::optional<Store>& Loaded() {
    static std::optional<Store> store;
    return store;
}

std::filesystem::path FilePath() {
    return DataDir::Get() / kFileName;
}

// The store of a file's text, or the fault that makes it unreadable.
std::variant<Store, std::string> Parse(const std::string& text) {
    // The reader's fault names the kind and place of a damage but never quotes the file, which
    // holds sealed values.
    std::string fault;
    const auto read = ReadJsonDocument<nlohmann::json>(text, &fault);
    if (!read) return fault;
    const nlohmann::json& doc = *read;
    if (!doc.is_object()) return std::string("not a JSON object");
    Store store;
    // One unfit value refuses the whole file: 2.5, true and 3000000000 (above the int range) each
    // end the parse. The fault names the key but not its value.
    for (const auto& [key, value] : doc.items()) {
        if (value.is_string()) {
            store.values.emplace(key, value.get<std::string>());
        } else if (value.is_number_integer() && value >= std::numeric_limits<int>::min() &&
                   value <= std::numeric_limits<int>::max()) {
            store.values.emplace(key, value.get<int>());
        } else {
            return "key \"" + key + "\" holds neither a text nor an integer";
        }
    }
    return store;
}

Store& Get() {
    auto& store = Loaded();
    if (store) return *store;
    const auto path = FilePath();
    const auto text = ReadFile(path);
    if (!text) {
        store.emplace();
        return *store;
    }
    auto parsed = Parse(*text);
    if (auto* good = std::get_if<Store>(&parsed)) {
        store = std::move(*good);
        return *store;
    }
    // Appending keeps the moved file beside the original, where / would make a path below it. It
    // has to leave this path because the next Save writes there.
    auto aside = path;
    aside += kDamagedSuffix;
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    Log::Error("Settings.Load: {} is damaged ({}); starting empty, the file is kept as {}", path.string(),
               std::get<std::string>(parsed), ec ? std::string("(could not be moved)") : aside.string());
    // Filled after damage too, so later calls do not read the file and log again.
    store.emplace();
    return *store;
}

template <class T>
const T* Find(std::string_view key) {
    auto& values = Get().values;
    const auto it = values.find(key);
    // get_if gives null for the other type, so a missing key and a wrong type look alike to the
    // getters. The pointer leads into the map, so they copy from it at once.
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

void Put(std::string_view key, Value value) {
    auto& store = Get();
    const auto it = store.values.find(key);
    if (it != store.values.end()) {
        // An equal value leaves the flag alone and spares a write. The type counts too: the text
        // "1" replaces the integer 1.
        if (it->second == value) return;
        it->second = std::move(value);
    } else {
        store.values.emplace(std::string(key), std::move(value));
    }
    store.dirty = true;
}
}  // namespace

int Settings::GetInt(std::string_view key, int fallback) {
    const int* v = Find<int>(key);
    return v ? *v : fallback;
}

void Settings::SetInt(std::string_view key, int value) {
    Put(key, value);
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::string(fallback);
}

void Settings::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

bool Settings::HasKey(std::string_view key) {
    return Get().values.contains(key);
}

void Settings::DeleteKey(std::string_view key) {
    auto& store = Get();
    const auto it = store.values.find(key);
    if (it == store.values.end()) return;
    store.values.erase(it);
    store.dirty = true;
}

void Settings::DeleteAll() {
    auto& store = Get();
    if (store.values.empty()) return;
    store.values.clear();
    store.dirty = true;
}

bool Settings::Save() {
    auto& store = Get();
    if (!store.dirty) return true;
    // Invalid UTF-8 in a text is replaced on writing, where dump would by default throw.
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : store.values) {
        std::visit([&doc, &k = key](const auto& v) { doc[k] = v; }, value);
    }
    // The store may hold saved logins and consent choices: owner-only, like every private file.
    if (!ReplaceFile(FilePath(), doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                     true))
        return false;
    store.dirty = false;
    return true;
}

void Settings::Reload() {
    Loaded().reset();
}

}  // namespace eng
