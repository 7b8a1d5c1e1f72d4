#pragma once
// The headless harness: the whole application on a virtual clock, a fixed seed, a temporary
// data folder, the scripted HTTP transport and the captured log. Scenes run minutes of play in
// milliseconds.
#include <functional>
#include <memory>
#include <string>

#include "app/hub_app.h"
#include "gameserver/game_server.h"
#include "platform/engine/engine.h"
#include "platform/math/vec.h"
#include "platform/net/scripted_transport.h"

namespace ah::test {

/// A temporary folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

/// Options for a HubApp of its own: headless, seed 1, data and settings file in `dir`, no
/// built-in server.
AppOptions HeadlessApp(const TempDir& dir);

class Harness {
public:
    struct Options {
        std::string scene = "Hub";  ///< opened after the Hub, as a player would
        uint32_t seed = 1;
        int width = 1080;
        int height = 1920;
        /// Start the reference game server on a free loopback port and talk to it over real
        /// HTTP; otherwise the scripted transport answers, serving the default configuration.
        bool realServer = false;
        /// Let the application start its own built-in server, as on a fresh install.
        bool embeddedServer = false;
        /// Runs once the settings are applied, before the Hub is built: the place to script
        /// the simulated services (sdk::SimSettings, the networks' scripts).
        std::function<void()> beforeHub;
        /// Leave the Hub's first-run intro and welcome panel to appear, as a new player sees
        /// them; otherwise the harness plays a player who is past them.
        bool welcome = false;
        /// Start as a player who signed in with the social test account on an earlier run.
        bool signedIn = false;
    };
    Harness();
    explicit Harness(Options options);
    ~Harness();

    Engine& engine() { return m_app->engine(); }
    HubApp& app() { return *m_app; }
    ScriptedTransport& http() { return *m_http; }
    const std::string& dataDir() const { return m_dir.path(); }
    /// The reference server of a `realServer` harness (null otherwise).
    gameserver::GameServer* server() const { return m_server.get(); }
    /// The protocol key this harness's settings resolved.
    const std::string& protocolKey() const { return m_app->settings().protocolKey; }

    /// Press at screen pixel (x, y) (origin bottom left) and release one frame later; runs both
    /// frames.
    void Tap(float x, float y);
    /// Press and keep holding.
    void Hold(float x, float y);
    void Move(float x, float y);
    void Release();
    /// Taps the screen point that shows world point `p` through the main camera.
    void TapWorld(Vec3 p);
    /// Taps the centre of a UI element (an object with a UiRect), if it is on screen.
    bool TapUi(const std::string& objectName);
    /// Runs frames of 1/60 s until `seconds` of virtual time have passed.
    void RunFor(double seconds);
    /// Runs until `done` holds (checked after each frame); false if `maxSeconds` pass first.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 60);
    void Frame();

    /// An object by name, active or not.
    SceneObject* Object(const std::string& name) const;

private:
    // Detaches the Hub's welcome panel before the social check can show it.
    void SkipWelcome();

    TempDir m_dir;
    std::unique_ptr<gameserver::GameServer> m_server;
    std::shared_ptr<ScriptedTransport> m_http;
    std::unique_ptr<HubApp> m_app;
};

}  // namespace ah::test
