/*
 * Turns JSON templates into live node trees. Resolve first expands includes and overrides into one
 * plain JSON tree, Build then creates the nodes and lets the registered readers fill their
 * components through FieldReader, and ResolveDeferred last connects child references and handlers,
 * which need the finished tree. A TemplateError refuses the template and the caller gets null,
 * whereas a child or handler that cannot be connected is only noted and the tree is still
 * returned. Parsed files, pictures, the type registry and the error list are shared statics
 * without locking, so callers must not use this code from several threads at once.
 */
#include "engine/ui/templates.h"

#include <nlohmann/json.hpp>

#include <map>
#include <stdexcept>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/io/resources.h"
#include "engine/render/mesh.h"
#include "engine/render/physics.h"
#include "engine/render/texture.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "engine/ui/root.h"
#include "engine/ui/sprites.h"

namespace eng {

using nlohmann::json;

namespace {

// A broken template: the message is the one line that names the file and the fault.
struct TemplateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Holds the faults of the latest instantiation. Make clears it at the start, and the public entry
// points clear it when loading or parsing fails before Make is reached.
std::vector<std::string>& Errors() {
    static std::vector<std::string> e;
    return e;
}

// Parsed files by path without the extension, kept as written: includes are not expanded here, so
// each instantiation resolves them afresh. The transparent comparator lets find take a string_view
// without building a string.
std::map<std::string, json, std::less<>>& Cache() {
    static std::map<std::string, json, std::less<>> c;
    return c;
}

// The pictures that templates show as textures, by file: several forms show the same backdrop, and
// it is decoded and uploaded once.
std::map<std::string, std::shared_ptr<Texture>, std::less<>>& Textures() {
    static std::map<std::string, std::shared_ptr<Texture>, std::less<>> t;
    return t;
}

// The constant itself is not read; its initializer does the work by registering the releaser
// during static initialization. Textures() is a function-local static, so the map exists whenever
// the lambda first asks for it.
[[maybe_unused]] const int kTexturesReleaser =
    Resources::AddReleaser("template pictures", [] { return EraseHeldOnlyHere(Textures()); });

std::shared_ptr<Texture> TextureFile(const std::string& file) {
    // A texture whose display was closed lost its pixels with the upload; it is read again.
    if (auto it = Textures().find(file); it != Textures().end() && it->second->Drawable()) return it->second;
    auto t = Texture::Load(file);
    if (!t) return nullptr;  // logged; tried again next time, in case the file comes
    t->Prepare();
    // Assignment rather than emplace, because an entry that is no longer drawable may still sit
    // under this key and has to be replaced.
    Textures()[file] = t;
    return t;
}

// Constructed on first use, so types can be registered from another file's static initializers
// whatever the initialization order.
std::vector<UITypes::Entry>& Types() {
    static std::vector<UITypes::Entry> t;
    return t;
}

std::string ParseFault(const std::string& text, const json::parse_error& e) {
    std::size_t line = 1, col = 1;
    // The offset counts from 1 and names the last byte read, hence i + 1. At an unexpected end of
    // input it can lie past the text, which the size check covers.
    for (std::size_t i = 0; i < text.size() && i + 1 < e.byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    std::string what = e.what();
    // Cuts the library's prefix, which carries its own position, so the message does not give the
    // place twice.
    if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
    return "line " + std::to_string(line) + ", column " + std::to_string(col) + ": " + what;
}

// Converts the library's exceptions to TemplateError with the file name in front. The parse_error
// handler must come first, since that class derives from json::exception.
json Parse(std::string_view text, std::string_view file) {
    const std::string s(text);
    try {
        return json::parse(s);
    } catch (const json::parse_error& e) {
        throw TemplateError(std::string(file) + ": " + ParseFault(s, e));
    } catch (const json::exception& e) {
        // Well-formed text the reader still refuses, such as a number too large for a double.
        throw TemplateError(std::string(file) + ": " + e.what());
    }
}

// Fetches a template through the cache. A file that is missing, malformed or not an object throws
// before it is stored, so the next call reads it again; a stored one stays until ClearCache.
const json& LoadFile(std::string_view path) {
    if (auto it = Cache().find(path); it != Cache().end()) return it->second;
    auto text = Resources::Read(path, {".json"});
    if (!text) throw TemplateError(std::string(path) + ": no such template");
    json j = Parse(*text, std::string(path) + ".json");
    if (!j.is_object()) throw TemplateError(std::string(path) + ".json: the template is not a JSON object");
    // The reference stays valid while further templates are loaded, because inserting into a
    // std::map does not move its elements. Resolve depends on this: it holds one file's JSON while
    // includes load others.
    return Cache().emplace(std::string(path), std::move(j)).first->second;
}

// Keys that belong to the node itself. In an override, a key that is neither one of these nor
// handled by name in Merge is taken for a component type, so a new node property must be added
// here as well as in Build.
const std::vector<std::string_view> kNodeKeys{"name", "active", "layer", "position", "rotation", "scale"};
bool IsNodeKey(std::string_view k) {
    for (auto n : kNodeKeys) {
        if (n == k) return true;
    }
    return false;
}

// Walks a slash-separated path of child names through resolved JSON; with "panel/title" it looks
// for "panel" among the node's children, then "title" among that one's. The first child with a
// matching name wins, an empty path gives the node itself, and a missing step gives null.
json* FindJsonChild(json& node, std::string_view path) {
    json* cur = &node;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        json* next = nullptr;
        if (auto ch = cur->find("children"); ch != cur->end() && ch->is_array()) {
            for (auto& c : *ch) {
                if (c.is_object() && c.value("name", std::string()) == name) {
                    next = &c;
                    break;
                }
            }
        }
        if (!next) return nullptr;
        cur = next;
    }
    return cur;
}

// Lays fields over the node's first component of that type, or appends a new component if there is
// none. Fields not mentioned keep their values: {"text": "Hi"} over a label with a fontSize
// changes the text alone.
void MergeComponent(json& node, const std::string& type, const json& fields, const std::string& file) {
    if (!fields.is_object()) throw TemplateError(file + ": the fields of " + type + " are not an object");
    json& comps = node["components"];
    // Indexing creates a null entry when the key is missing, and a null becomes an empty list
    // here.
    if (!comps.is_array()) comps = json::array();
    for (auto& c : comps) {
        if (c.is_object() && c.value("type", std::string()) == type) {
            for (auto& [k, v] : fields.items()) c[k] = v;
            return;
        }
    }
    json c = fields;
    // When the fields come from a key that names the type, they need not contain "type"
    // themselves, and Build looks the component up by it.
    c["type"] = type;
    comps.push_back(std::move(c));
}

// Declared ahead because Merge and Resolve call each other: added children may have includes of
// their own.
json Resolve(const json& in, const std::string& file, std::vector<std::string>& stack);

// Lays an override over a resolved node: node keys replace, components merge by type, children
// are added, and any other key names a component type whose fields merge.
void Merge(json& target, const json& over, const std::string& file, std::vector<std::string>& stack) {
    for (auto& [k, v] : over.items()) {
        // Resolve acts on these two itself. Without the skip they would fall through to the last
        // branch and be taken for component types.
        if (k == "include" || k == "set") continue;
        // Node keys replace the whole value, so an override of "position" must give every
        // coordinate it wants to keep.
        if (IsNodeKey(k)) {
            target[k] = v;
        } else if (k == "components") {
            if (!v.is_array()) throw TemplateError(file + ": \"components\" is not a list");
            for (auto& c : v) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                    throw TemplateError(file + ": a component without a \"type\"");
                }
                MergeComponent(target, c["type"].get<std::string>(), c, file);
            }
        } else if (k == "children") {
            if (!v.is_array()) throw TemplateError(file + ": \"children\" is not a list");
            json& ch = target["children"];
            if (!ch.is_array()) ch = json::array();
            // Each added child is resolved before it is appended, which keeps the target fully
            // resolved. Added children come after those of the base.
            for (auto& c : v) ch.push_back(Resolve(c, file, stack));
        } else {
            MergeComponent(target, k, v, file);
        }
    }
}

// Returns a copy of the node with every include below it expanded. For an including node the order
// is base, then the node's own keys, then "set", so later layers win and "set" can also reach
// children the node itself has just added. The result has a "children" list even if the input had
// none.
json Resolve(const json& in, const std::string& file, std::vector<std::string>& stack) {
    if (!in.is_object()) throw TemplateError(file + ": a node is not a JSON object");
    if (auto inc = in.find("include"); inc != in.end()) {
        if (!inc->is_string()) throw TemplateError(file + ": \"include\" is not a path");
        const std::string path = inc->get<std::string>();
        // The stack holds the includes now being expanded, not the file the call began with. If
        // "a" includes "a", the first round pushes "a" and the second finds it there and throws,
        // so the recursion ends.
        for (const auto& s : stack) {
            if (s == path) throw TemplateError(file + ": " + path + " includes itself");
        }
        const json& base = LoadFile(path);
        stack.push_back(path);
        json out = Resolve(base, path + ".json", stack);
        // Popped once the base is expanded, so siblings may include the same template; only an
        // include inside its own expansion counts as a cycle.
        stack.pop_back();
        Merge(out, in, file, stack);
        if (auto set = in.find("set"); set != in.end()) {
            if (!set->is_object()) throw TemplateError(file + ": \"set\" is not an object");
            for (auto& [p, ov] : set->items()) {
                // The base is already expanded, so the path can lead into children that came from
                // deeper includes.
                json* t = FindJsonChild(out, p);
                if (!t)
                    throw TemplateError(file + ": \"set\" names " + p + ", which " + path + " does not have");
                if (!ov.is_object())
                    throw TemplateError(file + ": the override of " + p + " is not an object");
                Merge(*t, ov, file, stack);
            }
        }
        return out;
    }
    json out = json::object();
    json children = json::array();
    for (auto& [k, v] : in.items()) {
        if (k == "children") continue;
        out[k] = v;
    }
    if (auto ch = in.find("children"); ch != in.end()) {
        if (!ch->is_array()) throw TemplateError(file + ": \"children\" is not a list");
        for (auto& c : *ch) children.push_back(Resolve(c, file, stack));
    }
    // Set even when empty: Build indexes "children" on a const object, where the library requires
    // the key to exist.
    out["children"] = std::move(children);
    return out;
}

// A connection put off until the tree is complete. Readers run before their node's children are
// built, so a child path or a handler name can be recorded at that point but not looked up.
struct Deferred {
    bool handler = false;
    // The node whose component asked. Child paths start here, and so does the upward search for a
    // handler. The pointer is not owning; Make resolves the list right after Build.
    Node* from = nullptr;
    std::string where, field, value;
    // Stores the found node in the component's field and returns an empty string, or a text saying
    // why the node does not fit. Used when handler is false; bindHandler is used when it is true.
    std::function<std::string(Node*)> bindChild;
    std::function<void(std::function<void()>)> bindHandler;
};

}  // namespace

// What one component's reader works on. Build makes it on the stack for a single read call, so
// neither the reader nor pointers into it may be kept by a callback that runs later.
struct FieldReader::Impl {
    const json* fields = nullptr;
    std::string file, nodePath, type;
    Node* node = nullptr;
    std::vector<Deferred>* deferred = nullptr;
};

std::string FieldReader::Where() const {
    return impl_->file + ": " + impl_->nodePath + ": " + impl_->type;
}

// Throws in every case; the readers below rely on not coming back from it.
void FieldReader::Fail(std::string_view field, const std::string& what) {
    throw TemplateError(Where() + "." + std::string(field) + ": " + what);
}

// Tells a missing field from one given with its default value, which the reading calls cannot do,
// as they leave the output untouched in the first case.
bool FieldReader::Has(std::string_view name) const {
    return impl_->fields->contains(name);
}

namespace {
const json* Field(const json& f, std::string_view name) {
    auto it = f.find(name);
    return it == f.end() ? nullptr : &*it;
}

// Whether a JSON value can be read as T: a whole number for a count, any number for the others.
template <class T>
bool Fits(const json& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v.is_boolean();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return v.is_string();
    } else if constexpr (std::is_same_v<T, std::size_t>) {
        // A count must be a whole number of zero or more: 3 passes, while -3 and 3.0 are refused.
        return v.is_number_unsigned();
    } else {
        // Any number passes, also for an int field, where the conversion drops the fraction: 2.7
        // is read as 2.
        return v.is_number();
    }
}
}  // namespace

// The rule shared by the scalar fields: a missing field leaves out as it was, a value of the wrong
// kind throws, a fitting one is stored. That is why type readers first load the component's
// current value, then read over it and set it back.
template <class T>
void FieldReader::Scalar(std::string_view name, T& out, const char* wanted) {
    if (const json* v = Field(*impl_->fields, name)) {
        if (!Fits<T>(*v)) Fail(name, wanted);
        out = v->get<T>();
    }
}

void FieldReader::operator()(std::string_view name, int& out) {
    Scalar(name, out, "expected a number");
}
void FieldReader::operator()(std::string_view name, std::size_t& out) {
    Scalar(name, out, "expected a count");
}
void FieldReader::operator()(std::string_view name, float& out) {
    Scalar(name, out, "expected a number");
}
void FieldReader::operator()(std::string_view name, bool& out) {
    Scalar(name, out, "expected true or false");
}
void FieldReader::operator()(std::string_view name, std::string& out) {
    Scalar(name, out, "expected a text");
}

namespace {
// Reads exactly N numbers into the consecutive floats that start at out. The callback must throw,
// since the code after it indexes the list without further checks. A wrong length fails before
// anything is written, but a bad element leaves the earlier ones already stored.
template <int N>
void ReadVec(FieldReader& r, const json* v, std::string_view name, float* out,
             const std::function<void(std::string_view, const std::string&)>& fail) {
    (void)r;
    if (!v) return;
    if (!v->is_array() || v->size() != N) fail(name, "expected a list of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
        if (!(*v)[i].is_number()) fail(name, "expected a list of " + std::to_string(N) + " numbers");
        out[i] = (*v)[i].get<float>();
    }
}
}  // namespace

void FieldReader::operator()(std::string_view name, glm::vec2& out) {
    ReadVec<2>(*this, Field(*impl_->fields, name), name, &out.x, [this](auto n, auto w) { Fail(n, w); });
}
void FieldReader::operator()(std::string_view name, glm::vec3& out) {
    ReadVec<3>(*this, Field(*impl_->fields, name), name, &out.x, [this](auto n, auto w) { Fail(n, w); });
}
void FieldReader::operator()(std::string_view name, glm::vec4& out) {
    ReadVec<4>(*this, Field(*impl_->fields, name), name, &out.x, [this](auto n, auto w) { Fail(n, w); });
}

// Accepts a hex text, with or without a leading #, or a list of three or four numbers. A missing
// field keeps the current colour.
void FieldReader::Color(std::string_view name, glm::vec4& out) {
    const json* v = Field(*impl_->fields, name);
    if (!v) return;
    if (v->is_string()) {
        std::string s = v->get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        if (!ParseHexColor(s, out)) Fail(name, "expected a colour like \"ffcc00\"");
        return;
    }
    if (v->is_array() && (v->size() == 3 || v->size() == 4)) {
        // Starting from ones makes a colour of three numbers opaque: [1, 0.5, 0] becomes (1, 0.5,
        // 0, 1). The result goes to out only after the whole list has been checked.
        glm::vec4 c{1.0f};
        for (std::size_t i = 0; i < v->size(); ++i) {
            if (!(*v)[i].is_number()) Fail(name, "expected a colour");
            c[static_cast<int>(i)] = (*v)[i].get<float>();
        }
        out = c;
        return;
    }
    Fail(name, "expected a colour");
}

// Records a reference to a child for ResolveDeferred. The template's path comes first, then the
// default path; with neither, nothing is recorded and the field stays as it was, without an error.
void FieldReader::ChildNode(std::string_view name, std::function<std::string(Node*)> bind,
                            std::string_view defaultPath) {
    std::string path;
    if (const json* v = Field(*impl_->fields, name)) {
        if (!v->is_string()) Fail(name, "expected a child path");
        path = v->get<std::string>();
    } else if (!defaultPath.empty()) {
        path = std::string(defaultPath);
    } else {
        return;
    }
    Deferred d;
    d.from = impl_->node;
    // Taken as text now, because the reader is gone by the time a fault can be reported.
    d.where = Where();
    d.field = std::string(name);
    d.value = path;
    d.bindChild = std::move(bind);
    impl_->deferred->push_back(std::move(d));
}

// Records a handler name for ResolveDeferred. A missing field or an empty name means no handler
// and is not a fault.
void FieldReader::HandlerImpl(std::string_view name, std::function<void(std::function<void()>)> bind) {
    const json* v = Field(*impl_->fields, name);
    if (!v) return;
    if (!v->is_string()) Fail(name, "expected a handler name");
    if (v->get<std::string>().empty()) return;
    Deferred d;
    d.handler = true;
    d.from = impl_->node;
    d.where = Where();
    d.field = std::string(name);
    d.value = v->get<std::string>();
    d.bindHandler = std::move(bind);
    impl_->deferred->push_back(std::move(d));
}

// ---- UITypes

void UITypes::Add(Entry e) {
    // Registering a known name again replaces the whole entry in place, including the methods
    // attached to it so far.
    for (auto& t : Types()) {
        if (t.name == e.name) {
            t = std::move(e);
            return;
        }
    }
    Types().push_back(std::move(e));
}

// Attaches a named handler to a registered type. If the type is not registered yet the call does
// nothing and reports nothing, so the type has to be added first.
void UITypes::AddMethodImpl(std::string_view type, std::string name, Method m) {
    for (auto& t : Types()) {
        if (t.name != type) continue;
        t.methods.emplace_back(std::move(name), std::move(m));
        return;  // names are unique; the moved-from values must not reach another entry
    }
}

// The pointer leads into the registry's vector, which may reallocate when a type is added, so it
// must not be held across Add. Null means the name is unknown.
const UITypes::Entry* UITypes::Find(std::string_view name) {
    for (auto& t : Types()) {
        if (t.name == name) return &t;
    }
    return nullptr;
}

// Compares the exact type: an object of a derived class does not match the entry of its base.
const UITypes::Entry* UITypes::Find(std::type_index type) {
    for (auto& t : Types()) {
        if (t.type == type) return &t;
    }
    return nullptr;
}

bool UITypes::Has(std::string_view name) {
    return Find(name) != nullptr;
}

// ---- built-in types

namespace {

// Reads the fields common to all widgets; the readers of the concrete widget types call it first.
// Each value starts from the widget's own, so fields absent from the template change nothing.
void ReadWidget(UIWidget& w, FieldReader& f) {
    glm::vec2 size{w.width(), w.height()};
    f("size", size);
    // The single fields are read after "size" and win over it: size [100, 40] with width 120 gives
    // 120 by 40.
    float width = size.x, height = size.y;
    f("width", width);
    f("height", height);
    w.SetSize(width, height);
    using P = UIWidget::Pivot;
    P pivot = w.pivot();
    f.Enum("pivot", pivot,
           {{"TopLeft", P::TopLeft},
            {"Top", P::Top},
            {"TopRight", P::TopRight},
            {"Left", P::Left},
            {"Center", P::Center},
            {"Right", P::Right},
            {"BottomLeft", P::BottomLeft},
            {"Bottom", P::Bottom},
            {"BottomRight", P::BottomRight}});
    w.SetPivot(pivot);
    int depth = w.depth();
    f("depth", depth);
    w.SetDepth(depth);
    glm::vec4 c = w.color();
    f.Color("color", c);
    // "alpha" defaults to the alpha of the colour just read and overrides it when given, so one
    // can fade a widget without spelling out its colour.
    float alpha = c.a;
    f("alpha", alpha);
    c.a = alpha;
    w.SetColor(c);
    f("raycastTarget", w.raycastTarget);
}

// Registers the engine's own types on the first call and returns at once on later ones. Make calls
// it before each build, so the types are known by the time Build looks them up.
void RegisterBuiltins() {
    static bool done = false;
    if (done) return;
    done = true;
    UITypes::Register<UIPanel>("UIPanel", [](UIPanel& p, FieldReader& f) {
        int depth = p.depth();
        f("depth", depth);
        p.SetDepth(depth);
        float alpha = p.alpha();
        f("alpha", alpha);
        p.SetAlpha(alpha);
        f.Enum("clipping", p.clipping,
               {{"None", UIPanel::Clipping::None}, {"SoftClip", UIPanel::Clipping::SoftClip}});
        f("clipRegion", p.clipRegion);
        f("clipSoftness", p.clipSoftness);
        f("clipOffset", p.clipOffset);
    });
    UITypes::Register<UISprite>("UISprite", [](UISprite& s, FieldReader& f) {
        ReadWidget(s, f);
        std::string name;
        f("sprite", name);
        // With no sprite named, the widget keeps the one it has.
        if (!name.empty()) s.SetSprite(name);
        using T = UISprite::Type;
        T type = s.type();
        f.Enum("spriteType", type, {{"Simple", T::Simple}, {"Sliced", T::Sliced}, {"Filled", T::Filled}});
        s.SetType(type);
        using D = UISprite::FillDirection;
        D dir = s.fillDirection();
        f.Enum("fillDirection", dir,
               {{"Horizontal", D::Horizontal}, {"Vertical", D::Vertical}, {"Radial360", D::Radial360}});
        s.SetFillDirection(dir);
        float fill = s.fillAmount();
        f("fillAmount", fill);
        s.SetFillAmount(fill);
        bool invert = s.invert();
        f("invert", invert);
        s.SetInvert(invert);
        using F = UISprite::Flip;
        F flip = s.flip();
        f.Enum("flip", flip,
               {{"Nothing", F::Nothing},
                {"Horizontally", F::Horizontally},
                {"Vertically", F::Vertically},
                {"Both", F::Both}});
        s.SetFlip(flip);
        // An action rather than a stored property: it runs when the template says true, after the
        // sprite, type and size have been set.
        bool perfect = false;
        f("pixelPerfect", perfect);
        if (perfect) s.MakePixelPerfect();
    });
    UITypes::Register<UITexture>("UITexture", [](UITexture& t, FieldReader& f) {
        ReadWidget(t, f);
        std::string path;
        f("texture", path);
        if (!path.empty()) {
            auto file = Resources::Find(path, {".png", ".jpg"});
            // A picture that cannot be found refuses the whole template. One that is found but
            // fails to load yields a null texture and the build goes on. Where() is put in by
            // hand, because Build passes the text of a plain exception on unchanged.
            if (!file) throw std::runtime_error(f.Where() + ".texture: no picture " + path);
            t.SetTexture(TextureFile(file->string()));
        }
        glm::vec4 uv = t.uvRect();
        f("uvRect", uv);
        t.SetUVRect(uv);
    });
    UITypes::Register<UIColorRect>("UIColorRect", [](UIColorRect& r, FieldReader& f) { ReadWidget(r, f); });
    UITypes::Register<UILabel>("UILabel", [](UILabel& l, FieldReader& f) {
        ReadWidget(l, f);
        std::string s = l.text();
        f("text", s);
        l.SetText(s);
        s = l.font();
        f("font", s);
        l.SetFont(s);
        int size = l.fontSize();
        f("fontSize", size);
        l.SetFontSize(size);
        glm::vec2 sp = l.spacing();
        f("spacing", sp);
        l.SetSpacing(sp.x, sp.y);
        using A = UILabel::Alignment;
        A a = l.alignment();
        f.Enum("alignment", a,
               {{"Automatic", A::Automatic}, {"Left", A::Left}, {"Center", A::Center}, {"Right", A::Right}});
        l.SetAlignment(a);
        using O = UILabel::Overflow;
        O o = l.overflow();
        f.Enum("overflow", o,
               {{"ShrinkContent", O::ShrinkContent},
                {"ClampContent", O::ClampContent},
                {"ResizeFreely", O::ResizeFreely},
                {"ResizeHeight", O::ResizeHeight}});
        l.SetOverflow(o);
        int maxLines = l.maxLines();
        f("maxLines", maxLines);
        l.SetMaxLines(maxLines);
        using E = UILabel::Effect;
        E e = l.effect();
        f.Enum("effect", e, {{"None", E::None}, {"Shadow", E::Shadow}, {"Outline", E::Outline}});
        // Colour and distance start from fixed values, opaque black and one unit each way, not
        // from the label's present ones, and are set together with the effect.
        glm::vec4 ec{0, 0, 0, 1};
        f.Color("effectColor", ec);
        glm::vec2 ed{1, 1};
        f("effectDistance", ed);
        l.SetEffect(e, ec, ed);
        bool markup = l.markup();
        f("markup", markup);
        l.SetMarkup(markup);
    });
    UITypes::Register<UIButton>("UIButton", [](UIButton& b, FieldReader& f) {
        f.Child("target", b.target);
        f.Color("hoverColor", b.hoverColor);
        f.Color("pressedColor", b.pressedColor);
        f.Color("disabledColor", b.disabledColor);
        f("hoverSprite", b.hoverSprite);
        f("pressedSprite", b.pressedSprite);
        f("disabledSprite", b.disabledSprite);
        f("pressedScale", b.pressedScale);
        bool enabled = b.isEnabled();
        f("isEnabled", enabled);
        b.SetEnabledState(enabled);
        f.Handler("onClick", b.onClick);
    });
    UITypes::Register<UIToggle>("UIToggle", [](UIToggle& t, FieldReader& f) {
        f("group", t.group);
        f("optionCanBeNone", t.optionCanBeNone);
        f.Child("checkmark", t.checkmark);
        bool v = t.value();
        f("value", v);
        t.Set(v, false);
        f.Handler("onChange", t.onChange);
    });
    // Kept apart so that the scroll bar reader can run it on its slider part before reading
    // barSize.
    auto readSlider = [](UISlider& s, FieldReader& f) {
        f.Enum(
            "direction", s.direction,
            {{"Horizontal", UISlider::Direction::Horizontal}, {"Vertical", UISlider::Direction::Vertical}});
        f.Child("foreground", s.foreground);
        f.Child("thumb", s.thumb);
        f("numberOfSteps", s.numberOfSteps);
        float v = s.value();
        f("value", v);
        s.SetValue(v, false);
        f.Handler("onChange", s.onChange);
    };
    UITypes::Register<UISlider>("UISlider", readSlider);
    // Captured by value, since the registered reader is called long after this function and its
    // local variable are gone.
    UITypes::Register<UIScrollBar>("UIScrollBar", [readSlider](UIScrollBar& s, FieldReader& f) {
        readSlider(s, f);
        float size = s.barSize();
        f("barSize", size);
        s.SetBarSize(size);
    });
    UITypes::Register<UIInput>("UIInput", [](UIInput& in, FieldReader& f) {
        f.Child("label", in.label);
        f("placeholder", in.placeholder);
        f.Color("placeholderColor", in.placeholderColor);
        f.Enum("inputType", in.inputType,
               {{"Standard", UIInput::InputType::Standard}, {"Password", UIInput::InputType::Password}});
        f.Enum("validation", in.validation,
               {{"None", UIInput::Validation::None},
                {"Integer", UIInput::Validation::Integer},
                {"Float", UIInput::Validation::Float},
                {"Alphanumeric", UIInput::Validation::Alphanumeric}});
        f("characterLimit", in.characterLimit);
        std::string v;
        f("value", v);
        // The value is set after the input type, validation and limit have been read; an empty or
        // missing one leaves the input as it is.
        if (!v.empty()) in.SetValue(v);
        f.Handler("onChange", in.onChange);
        f.Handler("onSubmit", in.onSubmit);
    });
    UITypes::Register<UIScrollView>("UIScrollView", [](UIScrollView& s, FieldReader& f) {
        f.Enum("movement", s.movement,
               {{"Horizontal", UIScrollView::Movement::Horizontal},
                {"Vertical", UIScrollView::Movement::Vertical},
                {"Unrestricted", UIScrollView::Movement::Unrestricted}});
        f("restrictWithinPanel", s.restrictWithinPanel);
        f("momentumAmount", s.momentumAmount);
        f("scrollWheelFactor", s.scrollWheelFactor);
        f.Child("horizontalScrollBar", s.horizontalScrollBar);
        f.Child("verticalScrollBar", s.verticalScrollBar);
        f.Handler("onDragFinished", s.onDragFinished);
        f.Handler("onDragging", s.onDragging);
    });
    UITypes::Register<UIGrid>("UIGrid", [](UIGrid& g, FieldReader& f) {
        f.Enum(
            "arrangement", g.arrangement,
            {{"Horizontal", UIGrid::Arrangement::Horizontal}, {"Vertical", UIGrid::Arrangement::Vertical}});
        f("cellWidth", g.cellWidth);
        f("cellHeight", g.cellHeight);
        f("maxPerLine", g.maxPerLine);
        f("hideInactive", g.hideInactive);
    });
    UITypes::Register<UIEventListener>("UIEventListener", [](UIEventListener& l, FieldReader& f) {
        f.Handler("onClick", l.onClick);
        f.Handler("onPress", l.onPress);
        f.Handler("onHover", l.onHover);
        f.Handler("onDragStart", l.onDragStart);
        f.Handler("onDrag", l.onDrag);
        f.Handler("onDragEnd", l.onDragEnd);
        f.Handler("onDrop", l.onDrop);
    });
    UITypes::Register<BoxCollider>("BoxCollider", [](BoxCollider& b, FieldReader& f) {
        f("center", b.center);
        glm::vec2 size2{b.size.x, b.size.y};
        // Guarded by Has because the branch below writes all three coordinates: without the check,
        // a collider with no "size" would have its depth set to zero.
        if (f.Has("size")) {
            glm::vec3 s3 = b.size;
            // A flat collider may be given as [w, h].
            try {
                // Two numbers are tried first: [4, 2] gives (4, 2, 0). A list of three fails on
                // its length and is read again as a vec3, so [4, 2, 1] gives (4, 2, 1). Anything
                // else fails the second read too, and that error goes out to the caller.
                f("size", size2);
                s3 = {size2.x, size2.y, 0.0f};
            } catch (const std::exception&) {
                f("size", s3);
            }
            b.size = s3;
        }
    });
    UITypes::Register<MeshRenderer>("MeshRenderer", [](MeshRenderer& m, FieldReader& f) {
        std::string shape = "box";
        f("shape", shape);
        glm::vec3 size{1, 1, 1};
        f("size", size);
        float bevel = 0;
        f("bevel", bevel);
        if (shape == "box") {
            // The bevel matters for a box alone; a quad uses just the first two numbers of the
            // size.
            m.mesh = bevel > 0 ? Mesh::RoundedBox(size, bevel, 3) : Mesh::Box(size);
        } else if (shape == "quad") {
            m.mesh = Mesh::Quad({size.x, size.y});
        } else {
            throw std::runtime_error(f.Where() + ".shape: unknown shape \"" + shape + "\"");
        }
        // A new material for each renderer, so the colour read next does not show on other meshes.
        m.material = std::make_shared<Material>();
        f.Color("color", m.material->color);
        f("specular", m.material->specular);
    });
}

// ---- instantiation

glm::vec3 ReadVec3(const json& j, std::string_view key, glm::vec3 def, const std::string& where,
                   bool uniform) {
    // Reads a node's position, rotation or scale. Two numbers leave z at its default: position
    // [10, 20] gives (10, 20, 0) and scale [2, 2] gives (2, 2, 1). With uniform set, a single
    // number fills all three, so scale 2 gives (2, 2, 2).
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (uniform && it->is_number()) return glm::vec3(it->get<float>());
    if (!it->is_array() || it->size() < 2 || it->size() > 3) {
        throw TemplateError(where + ": \"" + std::string(key) + "\" expected a list of 2 or 3 numbers");
    }
    glm::vec3 v = def;
    for (std::size_t i = 0; i < it->size(); ++i) {
        if (!(*it)[i].is_number())
            throw TemplateError(where + ": \"" + std::string(key) + "\" expected numbers");
        v[static_cast<int>(i)] = (*it)[i].get<float>();
    }
    return v;
}

// Creates the node, then its components, then its children, depth first. It expects JSON that went
// through Resolve. It throws at the first fault and leaves the partly built nodes under parent for
// Make to remove.
Node* Build(const json& j, Node* parent, const std::string& file, const std::string& path,
            std::vector<Deferred>& deferred) {
    const std::string name = j.value("name", std::string("node"));
    const std::string here = path.empty() ? name : path + "/" + name;
    const std::string where = file + ": " + here;
    Node* n = Node::Create(name, parent);
    if (auto l = j.find("layer"); l != j.end()) {
        if (!l->is_string()) throw TemplateError(where + ": \"layer\" is not a layer name");
        n->SetLayer(Layers::Get(l->get<std::string>()));
    } else if (parent) {
        // A node without a layer of its own takes its parent's, so a layer set on one node carries
        // down until another node names a different one.
        n->SetLayer(parent->layer());
    }
    n->SetLocalPosition(ReadVec3(j, "position", glm::vec3(0.0f), where, false));
    n->SetLocalEuler(ReadVec3(j, "rotation", glm::vec3(0.0f), where, false));
    n->SetLocalScale(ReadVec3(j, "scale", glm::vec3(1.0f), where, true));
    if (auto a = j.find("active"); a != j.end()) {
        if (!a->is_boolean()) throw TemplateError(where + ": \"active\" expected true or false");
        n->SetActive(a->get<bool>());
    }
    if (auto comps = j.find("components"); comps != j.end()) {
        for (const auto& c : *comps) {
            const std::string type = c.value("type", std::string());
            const UITypes::Entry* e = UITypes::Find(type);
            if (!e) throw TemplateError(where + ": unknown component type \"" + type + "\"");
            Component* comp = e->create(*n);
            if (e->read) {
                // A type may be registered without a reader, in which case its fields are not
                // looked at. The path in here holds the node names from the root down, for
                // messages.
                FieldReader::Impl impl{&c, file, here, type, n, &deferred};
                FieldReader reader(&impl);
                try {
                    e->read(*comp, reader);
                } catch (const TemplateError&) {
                    throw;
                } catch (const std::exception& ex) {
                    // Readers may throw ordinary exceptions; turned into a TemplateError, they
                    // refuse the template the same way.
                    throw TemplateError(ex.what());
                }
            }
        }
    }
    // Indexing without a check is valid because Resolve gives each node a "children" list.
    for (const auto& c : j["children"]) Build(c, n, file, here, deferred);
    return n;
}

// Connects what the readers recorded. A failure here adds a line to Errors and the loop goes on,
// so a returned tree can still have unbound fields; callers who care must look at LastErrors.
void ResolveDeferred(std::vector<Deferred>& deferred) {
    for (Deferred& d : deferred) {
        if (!d.handler) {
            // An empty path means the component's own node; otherwise the path is searched from
            // that node.
            Node* target = d.value.empty() ? d.from : d.from->Find(d.value);
            std::string fault = target ? d.bindChild(target) : "no child " + d.value;
            if (!fault.empty()) {
                // With a node found, the line reads path and then what is wrong with it; with
                // none, it says that there is no such child.
                Errors().push_back(d.where + "." + d.field + ": " + (target ? d.value + " " : "") + fault);
            }
            continue;
        }
        bool bound = false;
        // Searches the node itself and then each ancestor, so the nearest match wins. The tree
        // still hangs below the caller's parent through the holder, so components above the
        // template can supply handlers as well.
        for (Node* n = d.from; n && !bound; n = n->parent()) {
            for (const auto& c : n->components()) {
                const Component& component = *c;
                // typeid on the reference gives the component's actual class, which is what the
                // registry is keyed by.
                const UITypes::Entry* e = UITypes::Find(std::type_index(typeid(component)));
                if (!e) continue;
                for (const auto& [mname, m] : e->methods) {
                    if (mname != d.value) continue;
                    // The handler keeps a Ref, not a plain pointer, and checks it on each call, so
                    // a button that outlives the component with its method does nothing when
                    // clicked.
                    Ref<Component> ref(c.get());
                    // The method is copied into the closure, which therefore does not depend on
                    // the registry's entry staying where it is.
                    d.bindHandler([ref, m = m] {
                        if (Component* comp = ref.get()) m(*comp);
                    });
                    bound = true;
                    break;
                }
                if (bound) break;
            }
        }
        if (!bound) Errors().push_back(d.where + "." + d.field + ": no handler " + d.value);
    }
}

// Runs the whole sequence for JSON that is already parsed, whether it came from a file or from a
// text. Returns the root under parent, or null after a fault that refuses the template.
Node* Make(const json& raw, const std::string& file, Node* parent) {
    RegisterBuiltins();
    Errors().clear();
    Node* root = nullptr;
    try {
        std::vector<std::string> stack;
        // Resolved in full before any node exists, so a bad include or override fails with nothing
        // to undo.
        const json resolved = Resolve(raw, file, stack);
        // Build under an inactive holder so that no component wakes before its fields are read.
        Node* holder = Node::Create("template", parent);
        holder->SetActive(false);
        std::vector<Deferred> deferred;
        try {
            root = Build(resolved, holder, file, "", deferred);
        } catch (...) {
            // The half-built tree hangs below the holder. Detaching the holder first takes it all
            // out of the caller's parent, then the fault travels on to the handlers below.
            holder->SetParent(nullptr);
            holder->Destroy();
            throw;
        }
        // Done while the holder still keeps the tree inactive, so references and handlers are in
        // place before components wake.
        ResolveDeferred(deferred);
        // The root has to leave the holder before the holder is destroyed.
        root->SetParent(parent);
        holder->Destroy();
    } catch (const TemplateError& e) {
        Errors().push_back(e.what());
        root = nullptr;
    } catch (const json::exception& e) {
        // A field of the wrong kind where the reader takes the value as it is (a component's
        // type, say): the template is refused as any other malformed one is.
        Errors().push_back(file + ": " + e.what());
        root = nullptr;
    }
    // Also runs for a template that succeeded, since unbound children and handlers are listed too.
    for (const auto& line : Errors()) Log::Error("UITemplate.Instantiate: {}", line);
    return root;
}

}  // namespace

Node* UITemplate::Instantiate(std::string_view path, Node* parent) {
    try {
        const json& j = LoadFile(path);
        return Make(j, std::string(path) + ".json", parent);
    } catch (const TemplateError& e) {
        // Loading failed before Make could clear the list, so lines from an earlier call are
        // dropped here.
        Errors().clear();
        Errors().push_back(e.what());
        Log::Error("UITemplate.Instantiate: {}", e.what());
        return nullptr;
    }
}

// Builds from a text in memory. The name serves only in messages, and the text is not cached,
// though templates it includes are loaded and cached like any other.
Node* UITemplate::FromText(std::string_view text, std::string_view name, Node* parent) {
    try {
        const json j = Parse(text, name);
        return Make(j, std::string(name), parent);
    } catch (const TemplateError& e) {
        Errors().clear();
        Errors().push_back(e.what());
        Log::Error("UITemplate.Instantiate: {}", e.what());
        return nullptr;
    }
}

// Returns the live list, not a copy: the next instantiation empties it, so copy the lines to keep
// them.
const std::vector<std::string>& UITemplate::LastErrors() {
    return Errors();
}

// Makes later instantiations read template files and pictures again. It must not be called while a
// template is being resolved, as Resolve holds references into the cache.
void UITemplate::ClearCache() {
    Cache().clear();
    Textures().clear();
}

}  // namespace eng
