/*
 * Runs the whole hub inside a test, with its data in a temporary folder. The constructor resets
 * process-wide state, picks where HTTP goes (a scripted transport, a game server started here, or
 * the hub's embedded one), prepares the files the hub will read, and only then builds the app and
 * starts a scene. From there the game moves on when frames are run: the pointer calls and the Run
 * methods all go through Frame.
 */
#include "tests/support/harness.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "ads/AirPush.h"
#include "ads/AirPush_Banner.h"
#include "ads/FacebookAdsManager.h"
#include "ads/FacebookSdkManager.h"
#include "gameserver/default_config.h"
#include "platform/device/app_services.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/net/http_client.h"
#include "platform/sdk/sim_ads.h"
#include "platform/sdk/simulators.h"
#include "platform/sdk/social_sdk.h"
#include "platform/store/preference_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"
#include "screens/UiManager.h"
#include "server/GetDataFromeJson.h"

namespace ah::test {

TempDir::TempDir() {
    // mkdtemp replaces the six X's in place to make the name unique, so the pattern has to be a
    // string that can be written to.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "arcadehub-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir() {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

AppOptions HeadlessApp(const TempDir& dir) {
    AppOptions o;
    o.headless = true;
    o.seed = 1;
    o.dataDir = dir.path() + "/data";
    o.configPath = dir.path() + "/arcadehub.toml";
    o.embedServer = false;
    return o;
}

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options) {
    Log::SetEcho(false);
    Log::ClearCapture();
    AppServices::Reset();
    sdk::ResetSimulators();
    sdk::SimAds::HoldLoads(!options.interstitials);
    const std::string configDir = m_dir.path() + "/config";
    std::filesystem::create_directories(configDir);
    m_http = std::make_shared<ScriptedTransport>();
    if (options.realServer) {
        // The hub and the server share the settings file, and so the protocol key.
        Settings settings;
        std::string error;
        if (!ResolveProtocolKey(settings, configDir + "/arcadehub.toml", error))
            throw std::runtime_error("harness key: " + error);
        gameserver::ServerOptions server;
        // Port 0 lets the system choose a free port; the real one is known only after Start, so
        // the address is built below it.
        server.port = 0;
        server.dataDir = m_dir.path() + "/server";
        server.protocolKey = settings.protocolKey;
        m_server = std::make_unique<gameserver::GameServer>();
        if (!m_server->Start(server, error)) throw std::runtime_error("harness server: " + error);
        std::string base = "http://127.0.0.1:" + std::to_string(m_server->Port()) + "/";
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the hub reads it.
        std::ofstream(configDir + "/arcadehub.toml")
            << "game_server_url = \"" << base << "\"\n"
            << "config_url = \"" << base << "v1/admin/public/Tandimo_Game\"\n";
        HttpClient::SetTransport(nullptr);
    } else if (options.embeddedServer) {
        HttpClient::SetTransport(nullptr);
    } else {
        m_http->RespondAlways("/v1/admin/public/Tandimo_Game",
                              HttpResponse{true, 200, gameserver::DefaultConfigDocument(), ""});
        HttpClient::SetTransport(m_http);
    }
    // Each harness is a fresh process: the statics that live for one start afresh.
    GetDataFromeJson::DataAlredyGet = false;
    GetDataFromeJson::skyedForupdate = false;
    FacebookAdsManager::flag = false;
    AirPush::apInterstitial.reset();
    AirPush_Banner::apBanner.reset();
    FacebookSdkManager::Username.clear();
    FacebookSdkManager::UserId.clear();
    FacebookSdkManager::UserImage = Sprite{"box", Color::Clear(), "", {0, 0}};
    // Saved before the app exists, in the data folder the app is given below, so that the hub can
    // find the session when it starts.
    if (options.signedIn) SocialSdk::StoreSession(m_dir.path() + "/data", SocialSettings{});
    AppOptions app;
    app.headless = true;
    app.seed = options.seed;
    app.dataDir = m_dir.path() + "/data";
    app.configPath = configDir + "/arcadehub.toml";
    app.screenWidth = options.width;
    app.screenHeight = options.height;
    app.embedServer = options.embeddedServer;
    m_app = std::make_unique<HubApp>(app);
    std::string error;
    if (!m_app->Setup(error)) throw std::runtime_error("harness set-up failed: " + error);
    // Runs when set-up is done but no scene has started, so what it changes is in place for the
    // first one.
    if (options.beforeHub) options.beforeHub();
    // Written after beforeHub, so it replaces a FirstTime value set there.
    if (options.signedIn || !options.welcome) PreferenceStore::SetString("FirstTime", "No");
    // A real server answers in real time: virtual time waits for its answers, as in a headless
    // run, so a run on the real server reproduces exactly.
    m_app->SetWaitForNetwork(options.realServer || options.embeddedServer);
    m_app->StartScenes(options.scene);
    if (!options.welcome) SkipWelcome();
    // The requested scene loads at the end of the next frame, and starts in the one after.
    if (!options.scene.empty() && options.scene != "Hub") Frame();
    Frame();
}

void Harness::SkipWelcome() {
    SceneObject* canvas = engine().Find("Canvas");
    UiManager* ui = canvas ? canvas->GetComponent<UiManager>() : nullptr;
    if (!ui || !ui->Welcome_Panel) return;
    ui->Welcome_Panel->SetActive(false);
    ui->Welcome_Panel = {};
}

Harness::~Harness() {
    // The app goes first, while its transport and server still exist; the server stops last, when
    // the app can no longer call it.
    m_app.reset();
    HttpClient::SetTransport(nullptr);
    if (m_server) m_server->Stop();
}

void Harness::Frame() {
    m_app->StepFrame(HubApp::kHeadlessFrame);
}

void Harness::Tap(float x, float y) {
    // Both events are queued together yet take effect a frame apart, so a tap costs two frames.
    Input::QueuePress({x, y});
    Input::QueueRelease();
    Frame();  // the press
    Frame();  // the release, where buttons click
}

void Harness::Hold(float x, float y) {
    Input::QueuePress({x, y});
    Frame();
}

void Harness::Move(float x, float y) {
    Input::QueueMove({x, y});
    Frame();
}

void Harness::Release() {
    Input::QueueRelease();
    Frame();
}

void Harness::TapWorld(Vec3 p) {
    Camera* cam = Camera::Main();
    // On failure ASSERT_NE marks the test failed and returns from here without a tap; the caller
    // goes on.
    ASSERT_NE(cam, nullptr) << "no main camera";
    Vec3 s = cam->WorldToScreenPoint(p);
    Tap(s.x, s.y);
}

bool Harness::TapUi(const std::string& objectName) {
    SceneObject* obj = engine().Find(objectName);
    if (!obj) return false;
    if (!obj->GetComponent<UiRect>()) return false;
    const Vec2 p = Canvas::ScreenCentreOf(*obj);
    Tap(p.x, p.y);
    // True says that the tap was sent, not that a button took it.
    return true;
}

void Harness::RunFor(double seconds) {
    double elapsed = 0;
    // Summed frame lengths can end a hair below the target; the small allowance keeps that from
    // adding a frame.
    while (elapsed + 1e-9 < seconds) {
        Frame();
        elapsed += HubApp::kHeadlessFrame;
    }
}

bool Harness::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    double elapsed = 0;
    while (elapsed < maxSeconds) {
        Frame();
        elapsed += HubApp::kHeadlessFrame;
        // Asked only after a frame, so with time to run at least one passes even if the condition
        // already held.
        if (done()) return true;
    }
    return false;
}

// Finds hidden objects too, such as panels not yet shown.
SceneObject* Harness::Object(const std::string& name) const {
    return m_app->engine().FindIncludingInactive(name);
}

}  // namespace ah::test
