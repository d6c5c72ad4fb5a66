#pragma once
// ResHelper: the one loader of built-in resources by path, with a cache per key for the rest of the
// run. Paths are relative, '/'-separated and without extension.
//
// Two kinds of built-in resource exist. Files (sounds, pictures, form templates) come from the
// engine's resource store. Objects that are made rather than read (the tile template, the face
// meshes, the tile materials, the keyframe clips, the markers and the table effects) are registered
// by path with a function that makes them; table_art.cpp registers the table's. A path that names
// nothing gives none, and for the cached kinds the miss itself is cached, so a missing resource
// costs one look-up after the first. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/catalogue.h"
#include "data/tile.h"
#include "engine/core/event.h"
#include "engine/core/task.h"
#include "engine/io/http.h"

namespace eng {
class AnimationClip;
class AudioClip;
class Material;
class Mesh;
class Node;
class Texture;
class UISprite;
class UITexture;
struct SpriteInfo;
}  // namespace eng

namespace mj {

class ResHelper {
  public:
    using PrefabMaker = std::function<eng::Node*(eng::Node* parent)>;
    using ClipMaker = std::function<std::shared_ptr<eng::AnimationClip>()>;
    using MaterialMaker = std::function<std::shared_ptr<eng::Material>()>;

    // The process's loader, made on first use; its caches are never emptied.
    [[nodiscard]] static ResHelper& Self();

    // Built-in objects made by code. A later registration of a path replaces the earlier one but
    // not what a cache already holds.
    static void RegisterPrefab(std::string path, PrefabMaker make);
    static void RegisterClip(std::string path, ClipMaker make);
    static void RegisterMaterial(std::string path, MaterialMaker make);
    [[nodiscard]] static bool HasPrefab(std::string_view path);
    // A new instance of a registered object under parent (a root of the current scene when null);
    // null when the path names none.
    static eng::Node* Instantiate(std::string_view path, eng::Node* parent = nullptr);

    // The face mesh of a tile value: the mesh of the child named by the value in decimal of
    // "mjPrefabs/mjMeshes", whose one instance is made on the first request. Null for a value
    // without a face.
    [[nodiscard]] std::shared_ptr<eng::Mesh> GetMjMesh(std::uint8_t val);
    // "Animations/" + the clip's name; null when missing (and for good).
    [[nodiscard]] std::shared_ptr<eng::AnimationClip> GetMjAni(MjAni val);
    // "mjMaterial/" + the state's name; null when missing.
    [[nodiscard]] std::shared_ptr<eng::Material> GetMjMaterial(MjColor col);
    // A new marker from "mjPrefabs/flg" + flg (1 the wild marker, 0 the pizi marker); null when
    // there is no such template.
    eng::Node* GetMjFlg(int flg, eng::Node* parent);
    // A new effect object from "mjPrefabs/eff_" + the kind's name; null when missing. Not cached.
    eng::Node* GetEffect(EffectNameIndex idx, eng::Node* parent);
    // A new form instance from the template "UIPrefabs/" + name; null when missing.
    eng::Node* LoadUIFrm(std::string_view name, eng::Node* parent);

    // "Sound/" + name, else its numbered variants "_1" .. "_3" up to the first missing one; one of
    // several variants is picked at random on every call. Null when there is none or no sound device.
    [[nodiscard]] std::shared_ptr<eng::AudioClip> LoadSound(const std::string& name);
    // "headImg/" + head as a picture; null when missing.
    [[nodiscard]] std::shared_ptr<eng::Texture> GetHeadImg(const std::string& head);

    // A new, switched-off car from the template "Car/" + car + "_1"; null when there is none. The
    // template's presence is looked up once per car id.
    eng::Node* GetCarObj(int car, eng::Node* parent);

    // Ids from ITEM_COIN_ID up name the coin kind id - ITEM_COIN_ID; every coin kind has the frame
    // of grade ITEM_COIN_GRADE.
    static constexpr int ITEM_COIN_ID = 10000;
    static constexpr int ITEM_COIN_GRADE = 4;
    // The name of an item id: the item's own name, or the coin kind's; none for an id that no item
    // and no coin kind has.
    [[nodiscard]] static std::optional<std::string> GetItemName(int itemid);
    // The frame grade of an item id; none for an id that no item has or a grade of 0 or less.
    [[nodiscard]] static std::optional<int> GetItemGrade(int id);
    // Adds the grade frame of an item id under parent (centred, width x height, turned rotation
    // degrees about z) and gives it; null when the item has no frame.
    eng::Node* AddItemGradeToUI(int id, eng::Node* parent, int width, int height, int rotation = 0);

    // The picture of an item id: the catalogue's icon for an item (ItemSrc::GetItemIco: at once when
    // it is built in, else none while the stored copy decodes or it downloads), the built-in "Libao/coin_" +
    // kind for a coin kind. None for an id that no item and no coin kind has.
    [[nodiscard]] static IconPicture ItemIcon(int itemid);
    // The one texture made of a picture, kept while the picture lives; null for none.
    [[nodiscard]] static std::shared_ptr<eng::Texture> TextureOf(const IconPicture& picture);
    // Puts picture into widget (none empties it) and switches the widget on; false for none.
    static bool ShowPicture(eng::UITexture& widget, const IconPicture& picture);

    // Shows the picture of an item id (ItemIcon) in widget, width wide and as tall as the picture's
    // shape gives (truncated; square while there is none yet). Everything under the widget's node
    // goes; unless hideGrade, the grade frame (width x width, turned rotation) is added behind it.
    // False while there is no picture: the widget is then empty, and the caller shows the item
    // again when its icon arrives (IconWatch).
    bool AddItemToUI(int itemid, eng::UITexture& widget, int width, bool hideGrade = false, int rotation = 0);

    // Puts car under parent (centred, scale 1), its first picture centred at width x height, and
    // gives it the grade frame of id (gradeWidth x gradeHeight; width x height when those are 0).
    // The frame, or null when there is no car or the id has no frame.
    eng::Node* AddCarToUI(int id, eng::Node* car, eng::Node* parent, int width, int height,
                          int gradeWidth = 0, int gradeHeight = 0);

    // The car objects that one place has made, by car id, so that each is made there once.
    using CarObjects = std::map<int, std::weak_ptr<eng::Node>>;
    // Shows car under parent as AddCarToUI places it, making it into made the first time; every
    // other car made there is switched off (the place may have shown another player's car). A car
    // of 0 or less, or one with no template, shows nothing. True when a car shows.
    bool ShowCarIn(CarObjects& made, int car, eng::Node* parent, int width, int height, int gradeWidth = 0,
                   int gradeHeight = 0);

    // Adds the full-screen click blocker "UIPrefabs/backCollider" under parent, drawing in the
    // parent's panel: its sprite and collider cover the reference screen (plus 5 units) at the
    // parent's scale. Null when the template is missing.
    eng::Node* AddBackCollider(eng::Node* parent);
    static constexpr const char* kBackColliderTemplate = "UIPrefabs/backCollider";

    // What the caches hold, for tests.
    [[nodiscard]] std::size_t CachedSoundVariants(const std::string& name) const;

    // Forgets every cache and registration, for tests.
    static void ResetForTest();
    ~ResHelper();
    ResHelper(const ResHelper&) = delete;
    ResHelper& operator=(const ResHelper&) = delete;

  private:
    ResHelper();
    // What only the caches below hold goes at a release of unused resources.
    std::size_t ReleaseUnused();
    int releaser_ = 0;
    std::weak_ptr<eng::Node> mjMesh_;  // the face-mesh container, an inactive persistent root
    std::map<std::uint8_t, std::shared_ptr<eng::Mesh>> dicMeshes_;
    std::map<MjAni, std::shared_ptr<eng::AnimationClip>> dicAniClip_;
    std::map<MjColor, std::shared_ptr<eng::Material>> dicMjMat_;
    std::map<int, bool> dicFlgObj_;  // whether the marker template exists
    std::map<std::string, std::vector<std::shared_ptr<eng::AudioClip>>> AllSound_;
    std::map<std::string, std::shared_ptr<eng::Texture>> dicHeadImg_;
    std::map<int, bool> dicCarObj_;  // whether the car template exists
    std::map<int, IconPicture> dicCoinImg_;
};

// Tells a screen that an icon it may be showing has arrived: handlers run for every item icon
// (ItemSrc::eventDownSrcItemIco) or shop icon (ShopConfig::DownIco) that arrives while the watch
// lives, and the watch unsubscribes when it goes, so a member of a component ends with it. The
// handler checks that its widget still shows that record. Main thread only.
class IconWatch {
  public:
    IconWatch() = default;
    IconWatch(const IconWatch&) = delete;
    IconWatch& operator=(const IconWatch&) = delete;
    ~IconWatch() { Stop(); }

    // Starts watching item icons; a watch already running is kept as it is.
    void Items(std::function<void(const ItemSrc&)> arrived);
    void Shop(std::function<void(const ShopItem&)> arrived);
    void Stop();
    [[nodiscard]] bool Watching() const { return item_ != 0 || shop_ != 0; }

  private:
    eng::SubscriptionId item_ = 0, shop_ = 0;
};

// Built-in text resources for the text tables.
class HallResHelper {
  public:
    // The built-in text at path; none (and an error line naming the path) when it is missing.
    [[nodiscard]] static std::optional<std::string> LoadTexgAsset(std::string_view path);

    // The sprite group that holds the channel logos; none until one is installed.
    // The sprite group a logo package carries.
    static constexpr const char* kLogoAtlas = "UILogoAtlas";
    using DownLoadCallBack = std::function<void(const eng::HttpHandle& request)>;
    // Fetches url and, when the reply is a resource package (a JSON object naming sprite groups,
    // each mapping sprite names to base64 PNG pictures) that carries the group "UILogoAtlas",
    // installs that group and names it in LogoAssetAtlas; a failed fetch, a broken package or one
    // without that group leaves the field none. Then calls callback with the finished request.
    // The node is not used. Nothing in the client starts it.
    static eng::Task IE_DownLoadRes(std::string url, eng::Node* unused, DownLoadCallBack callback);
    // Installs the logo group of a package's text; the group's name, or none.
    [[nodiscard]] static std::optional<std::string> TakeLogoAtlas(std::string_view package);
    static inline std::optional<std::string> LogoAssetAtlas;
    // The logo of a type (the sprite named by the type in decimal) and, in atlas, the group it
    // comes from; null, atlas untouched, while no group is installed or it has no such logo.
    [[nodiscard]] static const eng::SpriteInfo* GetUinfo_Logo(int type, std::string& atlas);
};

}  // namespace mj
