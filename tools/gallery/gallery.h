#pragma once
// The gallery: every form of the client drawn with realistic data, one picture each.
//
// An entry shows its form (or screen) the way a player would meet it; the gallery then runs a few
// frames so that tweens settle and writes DIR/<name>.png. Entries register themselves from the
// files beside this one:
//
//   GALLERY_ENTRY(UIFrmTips) { UIManage::Self().GetFrm<UIFrmTips>().Show("正在连接服务器…"); }

#include <functional>
#include <string>
#include <vector>

struct GalleryEntry {
    std::string name;
    std::function<void()> show;
    float settleSeconds = 1.0f;
};

std::vector<GalleryEntry>& GalleryEntries();

struct GalleryRegistration {
    GalleryRegistration(std::string name, std::function<void()> show, float settle = 1.0f) {
        GalleryEntries().push_back({std::move(name), std::move(show), settle});
    }
};

// Work done once, after the start-up and before the first entry is timed, for what the gallery's own
// stages draw behind the forms: a player meets those forms over a screen that is loaded already.
std::vector<std::function<void()>>& GalleryPreparations();

struct GalleryPreparation {
    explicit GalleryPreparation(std::function<void()> prepare) {
        GalleryPreparations().push_back(std::move(prepare));
    }
};

#define GALLERY_ENTRY(Name)                                                                        \
    static void GalleryShow_##Name();                                                              \
    [[maybe_unused]] static const GalleryRegistration kGallery_##Name(#Name, &GalleryShow_##Name); \
    static void GalleryShow_##Name()
