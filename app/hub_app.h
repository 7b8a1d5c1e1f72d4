#pragma once
// The arcadehub application: settings, storage, the engine with every scene registered, and the
// main loop in a window (real time) or headless (virtual time, as fast as it computes).
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/input_script.h"
#include "platform/engine/engine.h"
#include "platform/settings/settings.h"

namespace ah {

class Renderer;
struct DrawList;
namespace gameserver {
class GameServer;
}

class HubApp {
public:
    explicit HubApp(AppOptions options);
    ~HubApp();

    /// Reads settings, opens storage and the log, prepares the engine. False with `error` set
    /// when the run cannot go on (the caller exits with code 2).
    bool Setup(std::string& error);
    /// Starts the Hub, then the requested scene, and runs until the script ends (headless) or
    /// the window closes. Returns the process exit code.
    int Run();

    // --- pieces the harness drives directly ---
    /// Loads the Hub, runs its first frame, then asks for `scene` (if any) as a button would.
    void StartScenes(const std::string& scene);
    /// One frame of `dt` seconds; see SetWaitForNetwork.
    void StepFrame(float dt);
    /// Renders the current frame offscreen (headless) or takes the window's last frame.
    bool Screenshot(const std::string& path);
    bool DumpScene(const std::string& path) const;
    /// Plays `script` headless from the current frame on, as --input does; 1 when a screenshot
    /// or dump could not be written.
    int RunScript(const std::vector<ScriptCommand>& script);
    /// Runs frames of kHeadlessFrame until `seconds` of virtual time have passed.
    void RunFor(double seconds);
    /// Whether each frame first waits for the requests that are out (headless runs on a real
    /// network; a script then sees the network as instantaneous and reproduces exactly).
    void SetWaitForNetwork(bool wait) { m_waitForNetwork = wait; }
    /// Outlines the colliders in every picture from now on, as --show-colliders does.
    void SetShowColliders(bool show) { m_options.showColliders = show; }

    Engine& engine() { return *m_engine; }
    const Settings& settings() const { return m_settings; }
    const std::string& dataDir() const { return m_dataDir; }
    /// The in-process game server, when one was started.
    gameserver::GameServer* embeddedServer() const { return m_server.get(); }

    static constexpr float kHeadlessFrame = 1.0f / 60.0f;

private:
    void StartEmbeddedServer();
    bool RunScriptCommand(const ScriptCommand& c);
    /// What the screen shows now, with the collider overlay when asked for.
    void CollectFrame(DrawList& list) const;
    int RunHeadless();
    int RunWindow();

    AppOptions m_options;
    Settings m_settings;
    std::string m_dataDir;
    std::vector<ScriptCommand> m_script;
    std::unique_ptr<gameserver::GameServer> m_server;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<Renderer> m_renderer;
    bool m_scriptFailed = false;
    bool m_waitForNetwork = false;
    /// Text a script typed, for the field its last tap focuses: given after the next frame.
    std::string m_pendingText;
};

}  // namespace ah
