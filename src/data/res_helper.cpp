/*
 * Finds, builds and caches the pictures, sounds, meshes, materials and scene objects that the
 * game's screens ask for by id or name. Built-in objects come from maker functions registered by
 * path, the others from resource files and UI templates. The caches usually remember a failed
 * lookup too, so makers have to be registered before the first request for their path. Shared
 * assets are handed out as shared pointers, while node functions build a new node on each call. On
 * top of this sit the helpers that dress widgets with item icons, grade frames and cars, and the
 * download of the logo atlas.
 */
#include "data/res_helper.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "data/game_config.h"
#include "data/text_tables.h"
#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/io/base64.h"
#include "engine/io/documents.h"
#include "engine/io/image.h"
#include "engine/io/resources.h"
#include "engine/render/animation.h"
#include "engine/render/mesh.h"
#include "engine/render/physics.h"
#include "engine/render/texture.h"
#include "engine/ui/root.h"
#include "engine/ui/sprites.h"
#include "engine/ui/templates.h"
#include "engine/ui/widget.h"

namespace mj {

namespace {

// Sounds may come in up to three numbered variants.
constexpr int kSoundVariants = 3;
// The grade frames are the shop skin's "grade_N" sprites.
constexpr std::string_view kGradeSprite = "shop/grade_";
// The built-in pictures of the coin kinds.
constexpr std::string_view kCoinPicture = "Libao/coin_";

// The transparent comparison std::less<> lets a string_view be looked up without building a
// string.
struct Registry {
    std::map<std::string, ResHelper::PrefabMaker, std::less<>> prefabs;
    std::map<std::string, ResHelper::ClipMaker, std::less<>> clips;
    std::map<std::string, ResHelper::MaterialMaker, std::less<>> materials;
};

// A function-local static is constructed on the first call, so registration works even from
// another file's static initialiser.
Registry& Reg() {
    static Registry r;
    return r;
}

// What cache holds for key; else the maker registered at path() makes it (none when no maker is
// registered there), and the answer is kept either way.
template <class Cache, class Key, class Makers, class Path>
typename Cache::mapped_type MakeOnce(Cache& cache, const Key& key, const Makers& makers, Path path) {
    // The path is only built on a miss. A null result is stored as well, so a maker registered
    // after that first request is not consulted for this key.
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    typename Cache::mapped_type made;
    if (const auto it = makers.find(path()); it != makers.end()) made = it->second();
    cache[key] = made;
    return made;
}

// Held through a pointer so that ResetForTest can destroy the helper and the next Self() can make
// a fresh one.
std::unique_ptr<ResHelper>& Instance() {
    static std::unique_ptr<ResHelper> self;
    return self;
}

}  // namespace

// The registered callback captures this, so the destructor has to take it out again before the
// object is gone.
ResHelper::ResHelper()
    : releaser_(eng::Resources::AddReleaser("head pictures and table sounds",
                                            [this] { return ReleaseUnused(); })) {}

ResHelper::~ResHelper() {
    eng::Resources::RemoveReleaser(releaser_);
}

// Gives up head pictures and sounds that nobody but the caches holds. A dropped entry is loaded
// again at its next request, and with it a sound's variants.
std::size_t ResHelper::ReleaseUnused() {
    // The tile materials and faces stay: the faces' holder keeps their meshes for the run anyway.
    return eng::EraseHeldOnlyHere(dicHeadImg_) + eng::EraseHeldOnlyHere(AllSound_);
}

ResHelper& ResHelper::Self() {
    auto& self = Instance();
    if (!self) self.reset(new ResHelper());
    return *self;
}

// Registering a path again replaces the earlier maker. For clips and materials this does not reach
// keys already cached by GetMjAni or GetMjMaterial.
void ResHelper::RegisterPrefab(std::string path, PrefabMaker make) {
    Reg().prefabs[std::move(path)] = std::move(make);
}
void ResHelper::RegisterClip(std::string path, ClipMaker make) {
    Reg().clips[std::move(path)] = std::move(make);
}
void ResHelper::RegisterMaterial(std::string path, MaterialMaker make) {
    Reg().materials[std::move(path)] = std::move(make);
}

bool ResHelper::HasPrefab(std::string_view path) {
    return Reg().prefabs.find(path) != Reg().prefabs.end();
}

// Not cached: every call runs the maker and gives a new node. An unknown path or an empty maker
// gives null, so callers have to check.
eng::Node* ResHelper::Instantiate(std::string_view path, eng::Node* parent) {
    const auto it = Reg().prefabs.find(path);
    if (it == Reg().prefabs.end() || !it->second) return nullptr;
    return it->second(parent);
}

// A face is the child named after its decimal value, under the first child of the holder: value 17
// is looked up as "17". The answer is kept even when it is null, and cached faces are served
// without touching the holder.
std::shared_ptr<eng::Mesh> ResHelper::GetMjMesh(std::uint8_t val) {
    if (const auto it = dicMeshes_.find(val); it != dicMeshes_.end()) return it->second;
    auto holder = mjMesh_.lock();
    if (!holder) {
        // Kept inactive across scene loads: its renderers only hold the meshes and never draw. It is
        // made again should everything be torn down (between tests).
        eng::Node* n = eng::Node::Create("mjMeshesHolder");
        n->SetActive(false);
        eng::SceneManager::DontDestroyOnLoad(n);
        // On failure the holder is kept without children, so the error is logged once per holder
        // and the faces asked for meanwhile are cached as null.
        if (!Instantiate("mjPrefabs/mjMeshes", n))
            eng::Log::Error("ResHelper.GetMjMesh: no built-in object mjPrefabs/mjMeshes");
        holder = n->shared_from_this();
        // mjMesh_ is only a weak reference: the node belongs to the scene, and an expired one
        // leads to a new holder.
        mjMesh_ = holder;
    }
    std::shared_ptr<eng::Mesh> mesh;
    if (holder->childCount() > 0) {
        if (eng::Node* face = holder->child(0)->Find(std::to_string(val))) {
            if (auto* r = face->GetComponent<eng::MeshRenderer>()) mesh = r->mesh;
        }
    }
    dicMeshes_[val] = mesh;
    return mesh;
}

// All callers share the one clip of a value; a change made to it shows everywhere it is used.
std::shared_ptr<eng::AnimationClip> ResHelper::GetMjAni(MjAni val) {
    return MakeOnce(dicAniClip_, val, Reg().clips, [val] { return "Animations/" + Name(val); });
}

std::shared_ptr<eng::Material> ResHelper::GetMjMaterial(MjColor col) {
    return MakeOnce(dicMjMat_, col, Reg().materials, [col] { return "mjMaterial/" + Name(col); });
}

// The cache keeps only whether a prefab exists for the number, since each caller needs a node of
// its own.
eng::Node* ResHelper::GetMjFlg(int flg, eng::Node* parent) {
    const std::string path = "mjPrefabs/flg" + std::to_string(flg);
    auto it = dicFlgObj_.find(flg);
    if (it == dicFlgObj_.end()) it = dicFlgObj_.emplace(flg, HasPrefab(path)).first;
    return it->second ? Instantiate(path, parent) : nullptr;
}

eng::Node* ResHelper::GetEffect(EffectNameIndex idx, eng::Node* parent) {
    return Instantiate("mjPrefabs/eff_" + Name(idx), parent);
}

eng::Node* ResHelper::LoadUIFrm(std::string_view name, eng::Node* parent) {
    return eng::UITemplate::Instantiate("UIPrefabs/" + std::string(name), parent);
}

// A plain file wins over numbered variants. With variants each call picks one at random, so
// repeated calls for one name may return different clips.
std::shared_ptr<eng::AudioClip> ResHelper::LoadSound(const std::string& name) {
    auto it = AllSound_.find(name);
    if (it == AllSound_.end()) {
        std::vector<std::shared_ptr<eng::AudioClip>> clips;
        if (auto plain = eng::AudioClip::Load("Sound/" + name)) {
            clips.push_back(std::move(plain));
        } else {
            for (int i = 1; i <= kSoundVariants; ++i) {
                auto variant = eng::AudioClip::Load("Sound/" + name + "_" + std::to_string(i));
                // The numbering must have no gap: with _1 and _3 present but no _2, only _1 is
                // used.
                if (!variant) break;
                clips.push_back(std::move(variant));
            }
        }
        // An empty list is stored too, so a missing sound is searched for once and then answered
        // with null from the cache.
        it = AllSound_.emplace(name, std::move(clips)).first;
    }
    const auto& list = it->second;
    if (list.empty()) return nullptr;
    if (list.size() == 1) return list.front();
    return list[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(list.size())))];
}

std::shared_ptr<eng::Texture> ResHelper::GetHeadImg(const std::string& head) {
    if (const auto it = dicHeadImg_.find(head); it != dicHeadImg_.end()) return it->second;
    std::shared_ptr<eng::Texture> tex;
    if (const auto file = eng::Resources::Find("headImg/" + head, {".png", ".jpg"}))
        tex = eng::Texture::Load(file->string());
    // A head without a file is kept as null, so it is not searched for again while the entry
    // stays.
    dicHeadImg_[head] = tex;
    return tex;
}

eng::Node* ResHelper::GetCarObj(int car, eng::Node* parent) {
    // Car 12 is looked up as "Car/12_1".
    const std::string path = "Car/" + std::to_string(car) + "_1";
    auto it = dicCarObj_.find(car);
    if (it == dicCarObj_.end()) {
        const bool found = eng::Resources::Find(path, {".json"}).has_value();
        // A catalogue may list a car that this build has no picture for; say so once.
        if (!found) eng::Log::Warning("ResHelper.GetCarObj: no car template {}", path);
        it = dicCarObj_.emplace(car, found).first;
    }
    if (!it->second) return nullptr;
    eng::Node* obj = eng::UITemplate::Instantiate(path, parent);
    // The car comes back inactive, so it stays hidden while the caller places and sizes it; the
    // caller has to activate it, as ShowCarIn does.
    if (obj) obj->SetActive(false);
    return obj;
}

std::optional<std::string> ResHelper::GetItemName(int itemid) {
    if (itemid < ITEM_COIN_ID) {
        const auto* items = GameConfig::SrcItemList();
        const ItemSrc* item = items ? items->GetSrcItemById(itemid) : nullptr;
        if (!item) return std::nullopt;
        return item->SrcName;
    }
    // The id is at least ITEM_COIN_ID here, so the difference cannot be negative and the single
    // upper test is enough.
    const auto kind = static_cast<std::size_t>(itemid - ITEM_COIN_ID);
    if (kind >= ConstString::CoinName.size()) return std::nullopt;
    return ConstString::CoinName[kind];
}

// Coin kinds all carry the fixed grade ITEM_COIN_GRADE, items the grade of their catalogue entry.
// No value means that no frame is to be drawn, which covers unknown items and grades of 0 or less.
std::optional<int> ResHelper::GetItemGrade(int id) {
    int grade = ITEM_COIN_GRADE;
    if (id < ITEM_COIN_ID) {
        const auto* items = GameConfig::SrcItemList();
        const ItemSrc* item = items ? items->GetSrcItemById(id) : nullptr;
        if (!item) return std::nullopt;
        grade = item->Grade;
    }
    if (grade <= 0) return std::nullopt;
    return grade;
}

eng::Node* ResHelper::AddItemGradeToUI(int id, eng::Node* parent, int width, int height, int rotation) {
    const auto grade = GetItemGrade(id);
    if (!grade) return nullptr;
    eng::Node* frame = eng::Node::Create("ShopItemGrade", parent);
    // A new node does not rely on the default layer; it takes the parent's so that both are drawn
    // by the same camera.
    if (parent) frame->SetLayer(parent->layer());
    frame->SetLocalPosition(glm::vec3(0.0f));
    frame->SetLocalScale(glm::vec3(1.0f));
    frame->SetLocalEuler(glm::vec3(0.0f, 0.0f, static_cast<float>(rotation)));
    auto* sprite = frame->AddComponent<eng::UISprite>();
    // Grade 3 selects the sprite "shop/grade_3".
    sprite->SetSprite(std::string(kGradeSprite) + std::to_string(*grade));
    sprite->SetSize(static_cast<float>(width), static_cast<float>(height));
    return frame;
}

// An item's picture is held by its catalogue entry and may be null; a coin kind's picture is
// decoded here once and cached by kind. A coin picture that cannot be read or decoded is cached as
// null.
IconPicture ResHelper::ItemIcon(int itemid) {
    if (itemid < ITEM_COIN_ID) {
        const auto* items = GameConfig::SrcItemList();
        const ItemSrc* item = items ? items->GetSrcItemById(itemid) : nullptr;
        return item ? item->GetItemIco() : nullptr;
    }
    const int kind = itemid - ITEM_COIN_ID;
    if (kind >= static_cast<int>(ConstString::CoinName.size())) return nullptr;
    auto& cache = Self().dicCoinImg_;
    if (const auto it = cache.find(kind); it != cache.end()) return it->second;
    IconPicture picture;
    if (auto bytes = eng::Resources::Read(std::string(kCoinPicture) + std::to_string(kind), {".png"})) {
        if (auto img = eng::Image::Decode(*bytes))
            picture = std::make_shared<const eng::Image>(std::move(*img));
    }
    cache[kind] = picture;
    return picture;
}

std::shared_ptr<eng::Texture> ResHelper::TextureOf(const IconPicture& picture) {
    if (!picture || picture->pixels.empty()) return nullptr;
    // A picture is drawn by many widgets (the shop, the bag, the popups): it goes to the display
    // once. The entry goes with the picture.
    static std::map<const eng::Image*,
                    std::pair<std::weak_ptr<const eng::Image>, std::shared_ptr<eng::Texture>>>
        made;
    auto& [held, tex] = made[picture.get()];
    // The map is keyed by address, and a new picture may get the address of one already freed. The
    // weak reference tells the two apart, so a stale texture is not shown for the new picture. A
    // texture that could not be created is tried again on the next call.
    if (held.expired() || held.lock() != picture || !tex) {
        held = picture;
        tex = eng::Texture::Create(picture->width, picture->height, eng::Texture::Format::RGBA8,
                                   picture->pixels.data());
        if (tex) tex->mipmaps = true;
    }
    return tex;
}

// The node is activated even when there is no picture, so the return value is what tells whether
// something is visible.
bool ResHelper::ShowPicture(eng::UITexture& widget, const IconPicture& picture) {
    widget.SetTexture(TextureOf(picture));
    widget.node()->SetActive(true);
    return widget.texture() != nullptr;
}

// Refills a widget for an item: picture, size, then grade frame. The return value concerns the
// picture only; a frame may be added even when it is false.
bool ResHelper::AddItemToUI(int itemid, eng::UITexture& widget, int width, bool hideGrade, int rotation) {
    const IconPicture picture = ItemIcon(itemid);
    const bool shown = ShowPicture(widget, picture);
    const float w = static_cast<float>(width);
    float h = w;
    // The height keeps the picture's proportions and drops the fraction: width 100 with a 300 x
    // 200 picture gives 66. Without a picture the widget stays square.
    if (shown && picture->width > 0)
        h = static_cast<float>(
            static_cast<int>(w * static_cast<float>(picture->height) / static_cast<float>(picture->width)));
    widget.SetSize(w, h);
    eng::Node& node = *widget.node();
    // The children are copied into a list first because destroying one may change the node's child
    // list during the walk. All of them go, not only an old grade frame, so the widget's node must
    // not carry other content.
    std::vector<eng::Node*> old;
    for (std::size_t i = 0; i < node.childCount(); ++i) old.push_back(node.child(i));
    for (eng::Node* c : old) c->Destroy();
    if (!hideGrade) {
        if (eng::Node* frame = AddItemGradeToUI(itemid, &node, width, width, rotation)) {
            // One depth below the widget puts the frame behind the picture. The frame is square,
            // width by width, whatever the height computed above.
            frame->GetComponent<eng::UISprite>()->SetDepth(widget.depth() - 1);
        }
    }
    return shown;
}

// Places an already built car under parent, sizes its picture and adds the grade frame as a child
// of the car, so that hiding the car hides its frame. Returns the frame, which is null when the
// item has no grade even though the car was placed.
eng::Node* ResHelper::AddCarToUI(int id, eng::Node* car, eng::Node* parent, int width, int height,
                                 int gradeWidth, int gradeHeight) {
    if (!car) return nullptr;
    car->SetParent(parent);
    car->SetLocalPosition(glm::vec3(0.0f));
    car->SetLocalScale(glm::vec3(1.0f));
    auto* picture = car->GetComponentInChildren<eng::UIWidget>(true);
    if (picture) {
        picture->node()->SetLocalPosition(glm::vec3(0.0f));
        picture->SetSize(static_cast<float>(width), static_cast<float>(height));
    }
    // Only when both sizes are 0 does the frame take the picture's size; a single 0 is used as
    // given.
    if (gradeWidth == 0 && gradeHeight == 0) {
        gradeWidth = width;
        gradeHeight = height;
    }
    eng::Node* frame = AddItemGradeToUI(id, car, gradeWidth, gradeHeight, 0);
    // The frame goes round the car, behind it, in whatever panel the car is drawn in.
    if (frame && picture) frame->GetComponent<eng::UISprite>()->SetDepth(picture->depth() - 1);
    return frame;
}

// Shows one car out of those the caller has collected in made. All are hidden first, then the
// wanted one is built on first use or reactivated, so switching back and forth does not build it
// twice. A car id of 0 or less just hides everything.
bool ResHelper::ShowCarIn(CarObjects& made, int car, eng::Node* parent, int width, int height, int gradeWidth,
                          int gradeHeight) {
    for (auto& [id, obj] : made) {
        if (auto n = obj.lock()) n->SetActive(false);
    }
    if (car <= 0) return false;
    auto it = made.find(car);
    if (it == made.end()) {
        eng::Node* obj = GetCarObj(car, nullptr);
        if (obj) AddCarToUI(car, obj, parent, width, height, gradeWidth, gradeHeight);
        // A car that could not be built is recorded with an empty reference, so later calls return
        // false without trying the template again.
        it = made.emplace(car, obj ? obj->ref() : eng::NodeRef{}).first;
    }
    auto n = it->second.lock();
    if (n) n->SetActive(true);
    return static_cast<bool>(n);
}

std::optional<std::string> HallResHelper::LoadTexgAsset(std::string_view path) {
    auto text = eng::Resources::Read(path, {".xml", ".json", ".txt"});
    if (!text) eng::Log::Error(" load {}  false", path);
    return text;
}

// Expects a JSON object whose kLogoAtlas member maps sprite names to Base64 pictures. It is all or
// nothing: the group is added only after every picture has decoded, so one bad entry leaves the
// sprites untouched.
std::optional<std::string> HallResHelper::TakeLogoAtlas(std::string_view package) {
    const auto read = eng::ReadJsonDocument<nlohmann::json>(package);
    if (!read || !read->is_object()) return std::nullopt;
    const nlohmann::json& doc = *read;
    const auto group = doc.find(kLogoAtlas);
    if (group == doc.end() || !group->is_object() || group->empty()) return std::nullopt;
    std::vector<eng::SpriteImage> images;
    for (const auto& [name, picture] : group->items()) {
        if (!picture.is_string()) return std::nullopt;
        const auto bytes = eng::Base64Decode(picture.get<std::string>());
        const auto image = bytes ? eng::Image::Decode(*bytes) : std::nullopt;
        if (!image) {
            eng::Log::Error("HallResHelper.TakeLogoAtlas: logo {} is not a picture", name);
            return std::nullopt;
        }
        eng::SpriteImage sprite;
        // The name has to be the decimal logo type, because GetUinfo_Logo searches for atlas name,
        // slash and number.
        sprite.name = name;
        sprite.width = image->width;
        sprite.height = image->height;
        sprite.rgba = image->pixels;
        images.push_back(std::move(sprite));
    }
    eng::Sprites::AddGroup(kLogoAtlas, std::move(images));
    return std::string(kLogoAtlas);
}

// The url and the callback are taken by value because they must live in the coroutine across the
// wait.
eng::Task HallResHelper::IE_DownLoadRes(std::string url, eng::Node* /*unused*/, DownLoadCallBack callback) {
    eng::HttpHandle request = eng::Http::Get(std::move(url));
    eng::HttpRequest* watched = request.get();  // a plain pointer: the handle above keeps it alive
    co_await eng::WaitUntil([watched] { return watched->done(); });
    // Set before the callback, which can therefore call GetUinfo_Logo at once. A failed download
    // or an unusable package clears the name left by an earlier success.
    LogoAssetAtlas = request->error() ? std::nullopt : TakeLogoAtlas(request->body());
    // Runs after a failed request as well, so the callback has to look at the request's error
    // itself.
    if (callback) callback(request);
}

// Without a loaded atlas the output argument stays as it was. With one it is filled even if the
// type has no sprite, so test the returned pointer.
const eng::SpriteInfo* HallResHelper::GetUinfo_Logo(int type, std::string& atlas) {
    if (!LogoAssetAtlas) return nullptr;
    atlas = *LogoAssetAtlas;
    return eng::Sprites::Find(*LogoAssetAtlas + "/" + std::to_string(type));
}

// Adds a blocker behind a form that covers the whole screen. It is sized in the parent's local
// units, so the parent's scale must be set before this call.
eng::Node* ResHelper::AddBackCollider(eng::Node* parent) {
    eng::Node* n = eng::UITemplate::Instantiate(kBackColliderTemplate, parent);
    if (!n) return nullptr;
    if (auto* own = n->GetComponent<eng::UIPanel>()) n->DestroyComponent(own);  // draw in the parent's panel
    n->SetLocalScale(glm::vec3(1.0f));
    n->SetLocalPosition(glm::vec3(0.0f));
    // The reference screen the forms lay out on, from the window the widget root draws in.
    eng::VirtualScreen screen;
    if (auto* ui = eng::UIRoot::Get())
        screen = eng::UIRoot::ComputeVirtualScreen(ui->screenSize().x, ui->screenSize().y);
    const glm::vec3 scale = parent ? parent->localScale() : glm::vec3(1.0f);
    // Dividing by the parent's scale cancels it: a 1280 wide screen under scale 0.5 gives 1285 /
    // 0.5 = 2570 local units. The extra 5 units let the blocker reach slightly past the edge.
    const float w = std::trunc((static_cast<float>(screen.width) + 5.0f) / scale.x);
    const float h = std::trunc((static_cast<float>(screen.height) + 5.0f) / scale.y);
    if (eng::Node* blocker = n->Find("backCollider")) {
        if (auto* sprite = blocker->GetComponent<eng::UIWidget>()) {
            sprite->SetSize(w, h);
            sprite->SetDepth(0);
        }
        // The collider gets the same size as the widget, so input is caught over the whole area
        // and not only at the template's original size.
        if (auto* box = blocker->GetComponent<eng::BoxCollider>()) box->size = glm::vec3(w, h, 0.0f);
    }
    return n;
}

// Only looks into the cache and loads nothing; 0 means either not requested yet or requested and
// not found.
std::size_t ResHelper::CachedSoundVariants(const std::string& name) const {
    const auto it = AllSound_.find(name);
    return it == AllSound_.end() ? 0 : it->second.size();
}

// Handle 0 stands for no subscription. A second call while subscribed keeps the first handler and
// ignores the new one; call Stop first to replace it.
void IconWatch::Items(std::function<void(const ItemSrc&)> arrived) {
    if (item_ != 0) return;
    item_ =
        ItemSrc::eventDownSrcItemIco.Subscribe([arrived = std::move(arrived)](ItemSrc& r) { arrived(r); });
}

void IconWatch::Shop(std::function<void(const ShopItem&)> arrived) {
    if (shop_ != 0) return;
    shop_ = ShopConfig::DownIco.Subscribe([arrived = std::move(arrived)](ShopItem& e) { arrived(e); });
}

// Has to run before whatever the handlers captured goes away. Resetting the handles makes a second
// Stop harmless and lets Items and Shop subscribe again.
void IconWatch::Stop() {
    if (item_ != 0) ItemSrc::eventDownSrcItemIco.Unsubscribe(item_);
    if (shop_ != 0) ShopConfig::DownIco.Unsubscribe(shop_);
    item_ = shop_ = 0;
}

// Destroying the helper also removes its releaser and drops its caches. The registry is emptied
// too, so makers must be registered again; the texture map inside TextureOf and the logo atlas
// name are not touched.
void ResHelper::ResetForTest() {
    Instance().reset();
    Reg() = Registry{};
}

}  // namespace mj
