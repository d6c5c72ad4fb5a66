// The logo package: a downloaded resource package whose "UILogoAtlas" group becomes the logo
// sprites; anything else leaves no atlas.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "data/res_helper.h"
#include "engine/core/loop.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/io/base64.h"
#include "engine/io/http.h"
#include "engine/io/image.h"
#include "engine/serve_thread.h"
#include "engine/step_loop.h"
#include "engine/ui/sprites.h"

namespace {

// Builds a JSON object holding one group with one sprite named "1", whose value is a PNG in
// Base64. The picture is 4 by 4 pixels with four bytes each, hence the 64 bytes.
std::string PackageWith(const std::string& group) {
    eng::Image logo;
    logo.width = logo.height = 4;
    logo.pixels.assign(4 * 4 * 4, 255);
    const std::string png = *logo.EncodePng();
    return R"({")" + group + R"(": {"1": ")" + eng::Base64Encode(png) + R"("}})";
}

// Serves the packages from a local HTTP server and downloads them with the real client. Sprites,
// scene and the atlas name are static, so they are cleared before each test.
class LogoPackageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::SceneManager::Reset();
        eng::Sprites::Clear();
        mj::HallResHelper::LogoAssetAtlas.reset();
        server_.Get("/logos", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(PackageWith(mj::HallResHelper::kLogoAtlas), "application/json");
        });
        server_.Get("/other", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(PackageWith("SomethingElse"), "application/json");
        });
        // The body is neither JSON nor a PNG, whatever its content type says.
        server_.Get("/picture", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("not a package", "image/png");
        });
        server_.set_keep_alive_timeout(1);  // so that stopping does not wait on the client's idle connection
        port_ = server_.Start();
        ASSERT_GT(port_, 0);
        // The client has to be running before Fetch starts a download.
        eng::Http::Init();
        host_ = eng::Node::Create("host")->AddComponent<eng::Component>();
    }
    void TearDown() override {
        server_.Stop();
        eng::Http::Shutdown();
        eng::SceneManager::Reset();
        eng::Sprites::Clear();
    }
    // Runs the download and steps frames until its callback came; whether it came.
    bool Fetch(const std::string& path) {
        bool called = false;
        host_->StartTask(mj::HallResHelper::IE_DownLoadRes(
            "http://127.0.0.1:" + std::to_string(port_) + path, nullptr,
            [&](const eng::HttpHandle& request) { called = request && request->done(); }));
        // The download is a task of the host component and advances as frames are stepped; the
        // step limit keeps a lost callback from hanging the test.
        return eng::test::StepUntil([&] { return called; }, 500, std::chrono::milliseconds(5));
    }
    mj_test::LoopbackServer server_;
    int port_ = 0;
    eng::Component* host_ = nullptr;
};

TEST_F(LogoPackageTest, APackageWithTheLogoGroupInstallsIt) {
    ASSERT_TRUE(Fetch("/logos"));
    ASSERT_TRUE(mj::HallResHelper::LogoAssetAtlas);
    std::string atlas;
    EXPECT_NE(mj::HallResHelper::GetUinfo_Logo(1, atlas), nullptr);
    EXPECT_EQ(atlas, mj::HallResHelper::kLogoAtlas);
    // The package holds just sprite "1", so an id without a sprite gives null even with the atlas
    // installed.
    EXPECT_EQ(mj::HallResHelper::GetUinfo_Logo(2, atlas), nullptr);
}

TEST_F(LogoPackageTest, AnythingElseLeavesNoAtlasButStillCallsBack) {
    // No handler is registered for "/missing", so the server answers it with 404.
    for (const char* path : {"/other", "/picture", "/missing"}) {
        // Starting from a set name shows that a failed download clears the atlas and does not
        // merely leave it unset.
        mj::HallResHelper::LogoAssetAtlas = "stale";
        ASSERT_TRUE(Fetch(path)) << path;
        EXPECT_FALSE(mj::HallResHelper::LogoAssetAtlas) << path;
    }
    std::string atlas = "untouched";
    EXPECT_EQ(mj::HallResHelper::GetUinfo_Logo(1, atlas), nullptr);
    // A failed lookup must not write to the caller's atlas name.
    EXPECT_EQ(atlas, "untouched");
}

}  // namespace
