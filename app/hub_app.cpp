/*
 * Carries a run from its parsed options to the process exit code. Setup checks the options, loads
 * the settings, opens the data folder, log and preferences, copies the settings into the static
 * fields of the services and builds the engine last; Run and the frame methods need that engine,
 * so Setup must have succeeded first. Run then opens the scenes and hands over to a headless loop
 * on virtual time or a window loop on real time. Both loops advance the game through StepFrame and
 * play script commands through RunScriptCommand, which mostly queues input for the next frame to
 * handle.
 */
#include "app/hub_app.h"

#include <SDL.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ads/AdmobManger.h"
#include "ads/FacebookAdsManager.h"
#include "ads/FacebookSdkManager.h"
#include "ads/VidoraAdsManager.h"
#include "gameserver/game_server.h"
#include "platform/audio/audio_backend.h"
#include "platform/device/app_services.h"
#include "platform/device/permissions.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/net/http_client.h"
#include "platform/physics/collider_overlay.h"
#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"
#include "platform/render/window_events.h"
#include "platform/sdk/sim_settings.h"
#include "platform/sdk/social_sdk.h"
#include "platform/store/preference_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_rect.h"
#include "scenes/scenes.h"
#include "server/BackEndSide.h"
#include "server/GetDataFromeJson.h"

namespace ah {
namespace fs = std::filesystem;

namespace {

// The game-server address a fresh install points at; only then is the built-in server used.
constexpr const char* kDefaultServerUrl = "http://127.0.0.1:5000/";
// The port inside kDefaultServerUrl. The two must change together: the probe and the built-in
// server use this number, the game uses the URL.
constexpr int kDefaultServerPort = 5000;

// True when something accepts a TCP connection on 127.0.0.1:port within a short wait.
bool LoopbackAnswers(int port) {
    // Non-blocking, so that connect returns at once and the wait is bounded by the poll below.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (!ok && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
        // A socket turns writable when its connection fails as well as when it succeeds, so
        // SO_ERROR has to tell the two apart: 0 means connected, while a refused port gives
        // ECONNREFUSED. A poll that runs out its 300 ms returns 0 and counts as no answer.
        ok = poll(&p, 1, 300) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 &&
             err == 0;
    }
    close(fd);
    return ok;
}

}  // namespace

HubApp::HubApp(AppOptions options) : m_options(std::move(options)) {}

// The explicit resets matter: left to member destruction, the engine would outlive the HTTP
// client, the preferences and the log, which are shut down in this body. The engine goes first
// while those services still stand, and the log comes last. The pointers may be null, so this also
// works after a Setup that failed early.
HubApp::~HubApp() {
    m_engine.reset();
    m_renderer.reset();
    HttpClient::Shutdown();
    if (m_server) m_server->Stop();
    PreferenceStore::Close();
    Log::OpenFile("");
}

// Stops at the first failure with `error` filled. Much of the order is fixed: settings before the
// overrides, the data folder before the log and preferences, and the server URL before the choice
// to start the built-in server.
bool HubApp::Setup(std::string& error) {
    // Mistakes on the command line are reported before anything is opened, written or started.
    if (!m_options.scene.empty()) {
        const std::vector<std::string> names = SceneNames();
        if (std::find(names.begin(), names.end(), m_options.scene) == names.end()) {
            std::string list;
            for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
            error = "unknown scene \"" + m_options.scene + "\" (scenes: " + list + ")";
            return false;
        }
    }
    if (!m_options.configPath.empty()) {
        // A missing file starts from the defaults; a missing folder is a mistyped path, not a
        // place to create and write the protocol key.
        std::error_code ec;
        // A bare file name such as "my.toml" has an empty parent path, meaning the current folder,
        // which is why an empty folder passes the test below.
        const fs::path folder = fs::path(m_options.configPath).parent_path();
        if (!fs::exists(m_options.configPath, ec) && !folder.empty() &&
            !fs::is_directory(folder, ec)) {
            error = "the settings file \"" + m_options.configPath +
                    "\" does not exist, nor does its folder \"" + folder.string() + "\"";
            return false;
        }
    }
    // Set before the settings are read, so that messages logged while loading them already obey
    // --verbose.
    Log::SetEchoLevel(m_options.verbose ? LogLevel::Normal : LogLevel::Warning);
    std::string configPath =
        m_options.configPath.empty() ? DefaultConfigPath() : m_options.configPath;
    if (!LoadSettings(configPath, m_settings, error)) return false;
    if (!ResolveProtocolKey(m_settings, configPath, error)) return false;
    // Placed after LoadSettings so the command line wins over the file, and before the comparison
    // with kDefaultServerUrl, so another address given here keeps the built-in server from
    // starting.
    if (!m_options.serverUrl.empty()) m_settings.gameServerUrl = m_options.serverUrl;

    m_dataDir = m_options.dataDir.empty() ? DefaultDataDir() : m_options.dataDir;
    std::error_code ec;
    fs::create_directories(m_dataDir, ec);
    // The error code is tested instead of the return value, because create_directories also
    // returns false when the folder already exists.
    if (ec) {
        error = "cannot create the data folder \"" + m_dataDir + "\": " + ec.message();
        return false;
    }
    Log::OpenFile((fs::path(m_dataDir) / "arcadehub.log").string());
    PreferenceStore::Open(m_dataDir);

    if (!m_options.inputScript.empty()) {
        // Parsing the whole script here makes a syntax error on its last line stop the run before
        // the first frame, not halfway through play.
        auto script = LoadInputScript(m_options.inputScript, error);
        if (!script) return false;
        m_script = std::move(*script);
    }

    int w = m_options.screenWidth, h = m_options.screenHeight;
    // Testing the width alone is enough for the command line: ParseSize sets both sides or
    // neither, and neither can be 0.
    if (w == 0) {
        w = m_options.headless ? Screen::kDefaultWidth : 540;
        h = m_options.headless ? Screen::kDefaultHeight : 960;
    }
    AppServices::SetScreenSize(w, h);
    AppServices::SetVersion(m_settings.version);
    AppServices::SetIdentifier(m_settings.appIdentifier);
    AppServices::SetLaunchBrowser(!m_options.headless);

    // Tests whether a seed was given, not its value, so --seed 0 is a fixed seed too. Otherwise
    // the low 32 bits of the clock's count make runs differ.
    Random::Seed(m_options.seed ? *m_options.seed
                                : static_cast<uint32_t>(
                                      std::chrono::steady_clock::now().time_since_epoch().count()));
    if (!m_options.headless) SetAudioBackend(CreateAudioBackend(true));

    if (m_options.embedServer && m_settings.gameServerUrl == kDefaultServerUrl)
        StartEmbeddedServer();
    // These static fields are filled before the engine exists, so the objects a scene creates find
    // them set from their first frame.
    BackEndSide::Api = m_settings.gameServerUrl;
    BackEndSide::ProtocolKey = m_settings.protocolKey;
    GetDataFromeJson::ConfigUrl = m_settings.configUrl;
    AppServices::SetStoreUrl(m_settings.storeUrl);
    FacebookAdsManager::InterstitialId = m_settings.facebookInterstitialId;
    FacebookAdsManager::InterstitialId2 = m_settings.facebookInterstitialId2;
    AdmobManger::IntertitialID = m_settings.admobInterstitialId;
    FacebookAdsManager::RewadedId = m_settings.facebookRewardedId;
    FacebookAdsManager::RewadedId_cpm = m_settings.facebookRewardedCpmId;
    VidoraAdsManager::gameID = m_settings.vidoraId;
    // Must stay a reference: the assignments below write into the shared simulator settings, and a
    // copy would lose them.
    sdk::AdSimSettings& ads = sdk::SimSettings::Ads();
    ads.fillRate = m_settings.adFillRate;
    ads.loadSeconds = m_settings.adLoadSeconds;
    ads.videoSeconds = m_settings.adVideoSeconds;
    ads.skipAfterSeconds = m_settings.adSkipAfterSeconds;
    ads.retrySeconds = m_settings.adRetrySeconds;
    ads.noFillError = m_settings.adNoFillError;
    // A headless run on "auto" stays online, so a script plays the same on any machine.
    if (m_settings.deviceInternet == "offline")
        AppServices::SetInternetReachability(Reachability::NotReachable);
    else if (m_settings.deviceInternet == "online" || m_options.headless)
        AppServices::SetInternetReachability(Reachability::ViaLocalAreaNetwork);
    else
        AppServices::ClearInternetReachabilityOverride();
    Permissions::SetPolicy(
        Permissions::ParsePolicy(m_settings.devicePermission).value_or(Permissions::Policy::Ask));
    FacebookSdkManager::ShareUrl = m_settings.shareUrl;
    SocialSettings social;
    social.accountName = m_settings.socialName;
    social.accountId = m_settings.socialUserId;
    SocialSdk::Configure(social, m_dataDir);

    // Scenes are only registered at this point; the first one loads in StartScenes.
    m_engine = std::make_unique<Engine>();
    RegisterScenes(*m_engine);
    return true;
}

void HubApp::StartEmbeddedServer() {
    // A new player plays at once: with nothing answering on the default address, the hub serves
    // its own wallet, kept in the data folder.
    if (LoopbackAnswers(kDefaultServerPort)) return;
    gameserver::ServerOptions server;
    server.host = "127.0.0.1";
    server.port = kDefaultServerPort;
    server.dataDir = (fs::path(m_dataDir) / "gameserver").string();
    server.configDocumentPath = m_settings.serverConfigDocument;
    // The same key goes to BackEndSide::ProtocolKey in Setup, so that both ends of the connection
    // agree.
    server.protocolKey = m_settings.protocolKey;
    server.threads = 2;
    m_server = std::make_unique<gameserver::GameServer>();
    std::string error;
    // A server that cannot start does not fail Setup. The reset leaves embeddedServer() null and
    // spares the destructor from stopping it.
    if (m_server->Start(server, error)) {
        Log::Info("Started the built-in game server on 127.0.0.1:5000");
    } else {
        Log::Warning("The built-in game server could not start: " + error);
        m_server.reset();
    }
}

// The Hub gets one complete frame before another scene is requested. LoadScene leaves the change
// pending for a later frame, unlike LoadSceneNow. Asking for "Hub" is skipped, as it is already
// open.
void HubApp::StartScenes(const std::string& scene) {
    m_engine->LoadSceneNow("Hub");
    StepFrame(kHeadlessFrame);
    if (!scene.empty() && scene != "Hub") m_engine->LoadScene(scene);
}

void HubApp::StepFrame(float dt) {
    // A scripted run sees the network as instantaneous: virtual time waits for every answer.
    if (m_waitForNetwork) HttpClient::WaitForOutstanding();
    m_engine->Frame(dt);
    // After the frame, so that a tap just before it has focused its field.
    if (!m_pendingText.empty()) {
        EventSystem::TypeText(m_pendingText);
        m_pendingText.clear();
    }
}

// A headless run creates the software renderer on its first picture and keeps it for later ones,
// drawing the current state anew each time. A window run saves what its renderer last drew.
bool HubApp::Screenshot(const std::string& path) {
    if (!m_renderer || m_options.headless) {
        // Headless frames are only painted when someone looks.
        if (!m_renderer)
            m_renderer = CreateRenderer(RendererKind::Software, Screen::Width(), Screen::Height());
        DrawList list;
        CollectFrame(list);
        m_renderer->Draw(list);
    }
    bool ok = m_renderer->SavePng(path);
    if (ok) Log::Info("Screenshot written to " + path);
    return ok;
}

void HubApp::CollectFrame(DrawList& list) const {
    m_engine->CollectDrawList(list);
    if (m_options.showColliders)
        ColliderOverlay::AddOutlines(list, Screen::Width(), Screen::Height());
}

bool HubApp::DumpScene(const std::string& path) const {
    std::ofstream out(path);
    if (!out) {
        Log::Error("Cannot write the scene dump \"" + path + "\"");
        return false;
    }
    out << m_engine->DumpScene() << '\n';
    return static_cast<bool>(out);
}

// Returns false when a named widget is not found or a file cannot be written. Callers turn that
// into exit code 1 but go on with the script.
bool HubApp::RunScriptCommand(const ScriptCommand& c) {
    switch (c.kind) {
        case ScriptCommand::Kind::Tap:
            Input::QueuePress(c.position);
            Input::QueueRelease();
            break;
        case ScriptCommand::Kind::TapObject: {
            const SceneObject* target = m_engine->Find(c.text);
            // The name is looked up when the command runs, so the object has to exist by then; a
            // script that has just changed scene needs a wait first. The widget's UiRect is
            // required because the tap goes to its centre on screen.
            if (!target || !target->GetComponent<UiRect>()) {
                Log::Error("input script line " + std::to_string(c.line) + ": no widget \"" +
                           c.text + "\" on screen to tap");
                return false;
            }
            Input::QueuePress(Canvas::ScreenCentreOf(*target));
            Input::QueueRelease();
            break;
        }
        case ScriptCommand::Kind::Press:
            Input::QueuePress(c.position);
            break;
        case ScriptCommand::Kind::Move:
            Input::QueueMove(c.position);
            break;
        case ScriptCommand::Kind::Release:
            Input::QueueRelease();
            break;
        case ScriptCommand::Kind::Back:
            Input::QueueBack();
            break;
        case ScriptCommand::Kind::Type:
            // Appended, so two "type" commands with no frame between them arrive as one text: "ab"
            // then "cd" gives "abcd".
            m_pendingText += c.text;
            break;
        case ScriptCommand::Kind::Screenshot:
            return Screenshot(c.path);
        case ScriptCommand::Kind::Dump:
            return DumpScene(c.path);
        case ScriptCommand::Kind::Wait:
            // The callers time waits themselves, since each loop has its own clock; a wait that
            // gets here does nothing.
            break;
    }
    return true;
}

int HubApp::Run() {
    // Set before StartScenes, so the Hub's first frame waits for the network as well.
    if (m_options.headless) m_waitForNetwork = true;
    StartScenes(m_options.scene);
    // The requested scene is in place before the script's first command, so a command at time
    // 0 reaches it rather than the Hub it replaces.
    if (m_options.headless && m_engine->IsLoadPending()) StepFrame(kHeadlessFrame);
    int code = m_options.headless ? RunHeadless() : RunWindow();
    // A picture that fails sets the exit code but does not skip the scene dump or the saving of
    // preferences.
    if (!m_options.screenshot.empty() && !Screenshot(m_options.screenshot)) code = 1;
    if (!m_options.dumpScene.empty() && !DumpScene(m_options.dumpScene)) code = 1;
    PreferenceStore::Save();
    return code;
}

int HubApp::RunHeadless() {
    if (m_options.inputScript.empty()) {
        // A negative duration means the option was not given. An explicit 0 is kept and adds no
        // frames to those that opened the scenes.
        RunFor(m_options.duration >= 0 ? m_options.duration : 1.0);
        return 0;
    }
    return RunScript(m_script);
}

void HubApp::RunFor(double seconds) {
    // Virtual time: each frame is 1/60 s, run as fast as it computes.
    double elapsed = 0;
    // Part frames round up: 0.02 s takes two frames, and 1 s takes 60. The small margin stops
    // rounding error in the sum from adding one more. The excess is not carried over, so each call
    // starts counting from zero.
    while (elapsed + 1e-9 < seconds && !AppServices::QuitRequested()) {
        StepFrame(kHeadlessFrame);
        elapsed += kHeadlessFrame;
    }
}

// Commands between two waits run without a frame in between. A "screenshot" straight after a "tap"
// therefore shows the screen before the tap has had an effect; a wait between them gives it
// frames.
int HubApp::RunScript(const std::vector<ScriptCommand>& script) {
    int code = 0;
    for (const ScriptCommand& c : script) {
        if (AppServices::QuitRequested()) break;
        if (c.kind == ScriptCommand::Kind::Wait)
            RunFor(c.seconds);
        else if (!RunScriptCommand(c))
            code = 1;
    }
    // Let the last commands take effect.
    StepFrame(kHeadlessFrame);
    return code;
}

int HubApp::RunWindow() {
    int code = 0;
    m_renderer =
        CreateRenderer(RendererKind::Window, Screen::Width(), Screen::Height(), "arcadehub");
    SDL_DisableScreenSaver();
    size_t next = 0;
    // Seconds until the script may go on; zero or less means its next command is due.
    double waitLeft = 0;
    bool scriptEnding = false;
    bool held = false;
    auto last = std::chrono::steady_clock::now();
    WindowInput input;
    while (!AppServices::QuitRequested()) {
        PumpWindowEvents(input);
        if (input.quit) break;
        if (m_renderer->Width() != Screen::Width() || m_renderer->Height() != Screen::Height())
            Screen::SetSize(m_renderer->Width(), m_renderer->Height());
        // A click inside one pump still gives a press frame and a release frame.
        if (input.pointerPressed && !held) Input::QueuePress(input.pointerPos);
        if (input.pointerDown) Input::QueueMove(input.pointerPos);
        // The second case covers a pointer that was down after the last pump and is now up with no
        // release reported. Without it the game would go on seeing the press as held.
        if (input.pointerReleased || (held && !input.pointerDown && !input.pointerPressed))
            Input::QueueRelease();
        // Updated after the tests above, which compare this pump with the previous one.
        held = input.pointerDown;
        if (input.backPressed) Input::QueueBack();
        if (!input.typed.empty()) EventSystem::TypeText(input.typed);
        for (int i = 0; i < input.backspaces; ++i) EventSystem::Backspace();
        if (input.focusLost) m_engine->SendAppPause(true);
        if (input.focusGained) m_engine->SendAppPause(false);

        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // A script in a window plays on real time.
        waitLeft -= dt;
        // Runs every command that is due, up to the next wait. Adding to waitLeft keeps the
        // overshoot: if it stands at -0.005, "wait 1" leaves 0.995, so late frames do not add up
        // over a long script.
        while (next < m_script.size() && waitLeft <= 0) {
            const ScriptCommand& c = m_script[next++];
            if (c.kind == ScriptCommand::Kind::Wait)
                waitLeft += c.seconds;
            else
                if (!RunScriptCommand(c)) code = 1;
        }
        // A scripted window run ends with its script, once its last commands have had a frame.
        const bool scriptDone = !m_script.empty() && next >= m_script.size() && waitLeft <= 0;
        // The first pass that finds the script done sets scriptEnding and still steps and draws;
        // the next pass leaves here. Without a script, scriptDone stays false and the loop runs
        // until a quit.
        if (scriptDone && scriptEnding) break;
        scriptEnding = scriptDone;

        StepFrame(dt);
        DrawList list;
        CollectFrame(list);
        m_renderer->Draw(list);

        // The floor of 1 protects the division from a zero or negative rate. At 60 a frame gets
        // 16666 microseconds, counted from `now`, so the work already done is part of it; if that
        // time has passed, the sleep returns at once.
        int fps = std::max(1, AppServices::TargetFrameRate());
        auto frameEnd = now + std::chrono::microseconds(1'000'000 / fps);
        std::this_thread::sleep_until(frameEnd);
    }
    return code;
}

}  // namespace ah
