/*
 * Lets a test play the server's part: the constructor routes HTTP to a scripted transport, gives
 * the client a known key and clears statics that would otherwise carry over from the previous
 * test. Answers made by Sealed and requests read back by Sent use that same key, so both
 * directions are checked as plain JSON. No scene is loaded at construction; a test calls
 * LoadServerScene, or its own Load, before using Client or ui.
 */
#pragma once
// A real engine with the scripted HTTP transport, the program's statics reset, and a tiny scene:
// a "Canvas" controller with every panel the server calls touch, the game-server client and the
// server clock.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "ads/AdmobManger.h"
#include "ads/FacebookAdsManager.h"
#include "ads/FacebookSdkManager.h"
#include "ads/VidoraAdsManager.h"
#include "core/Timer.h"
#include "platform/crypto/envelope.h"
#include "platform/device/mac_address.h"
#include "platform/net/http_client.h"
#include "platform/net/scripted_transport.h"
#include "rewards/ManageDailySpinner.h"
#include "server/BackEndSide.h"
#include "server/GetDataFromeJson.h"
#include "tests/core/program_fixture.h"

class ServerTest : public ProgramTest {
protected:
    static constexpr const char* kKey = "0123456789ABCDEF";
    static constexpr const char* kApi = "http://127.0.0.1:5000/";

    ServerTest() : http(std::make_shared<ah::ScriptedTransport>()) {
        ah::HttpClient::SetTransport(http);
        ah::MacAddress::SetOverride("a1:b2:c3:d4:e5:f6");
        BackEndSide::inst.Reset();
        BackEndSide::Api = kApi;
        BackEndSide::ProtocolKey = kKey;
        // A Timer that finds another one registered removes itself, so the slot is emptied before
        // a scene adds its own.
        Timer::Inst.Reset();
        // Equal times leave nothing to count down, so StartTimer does not tick until a test or an
        // answer sets them.
        Timer::CurrantTime = ah::DateTime::MinValue();
        Timer::TargetTime = ah::DateTime::MinValue();
        FacebookSdkManager::inst.Reset();
        FacebookSdkManager::Username.clear();
        ManageDailySpinner::inst.Reset();
        GetDataFromeJson::DataAlredyGet = false;
        GetDataFromeJson::skyedForupdate = false;
        GetDataFromeJson::resultAPI.clear();
        GetDataFromeJson::ConfigUrl = "https://config.test/v1/admin/public/Tandimo_Game";
        FacebookAdsManager::InterstitialId.clear();
        FacebookAdsManager::InterstitialId2.clear();
        FacebookAdsManager::RewadedId.clear();
        FacebookAdsManager::RewadedId_cpm.clear();
        AdmobManger::IntertitialID.clear();
        VidoraAdsManager::gameID.clear();
    }
    ~ServerTest() override {
        // Static values outlive the fixture, so the override and the key are taken back here.
        ah::MacAddress::SetOverride(std::nullopt);
        BackEndSide::ProtocolKey.clear();
    }

    /// The controller with every panel, built inside a scene build.
    UiManager* BuildServerCanvas() {
        UiManager* u = BuildCanvas();
        ah::SceneObject* canvas = &u->Object();
        u->Block_panel = Panel(canvas, "Block_panel");
        u->PaytmDetaile_Panel = Panel(canvas, "PaytmDetaile_Panel");
        u->FailedTransuction_Panel = Panel(canvas, "FailedTransuction_Panel");
        u->SuccefullyComplete_Panel = Panel(canvas, "SuccefullyComplete_Panel");
        u->Somethingwentwrong_Panel = Panel(canvas, "Somethingwentwrong_Panel");
        return u;
    }

    /// The hub-like scene "Test": the controller, the client and the clock; one frame run.
    void LoadServerScene() {
        // The build callback fills in ui, which stays null until then.
        Load([this] {
            ui = BuildServerCanvas();
            ah::CreateObject("Timer")->AddComponent<Timer>();
            ah::CreateObject("BackEndSide")->AddComponent<BackEndSide>();
        });
        engine.Frame(kFrame);
    }

    // Needs a loaded scene with a BackEndSide, since the constructor emptied inst.
    BackEndSide& Client() { return *BackEndSide::inst; }

    /// A server answer: `record` sealed in an envelope.
    static ah::HttpResponse Sealed(const std::string& record) {
        return {true, 200, ah::crypto::SealEnvelope(record, kKey), ""};
    }
    static ah::HttpResponse Body(const std::string& body) { return {true, 200, body, ""}; }
    // A request that got no answer: status 0, an empty body and the error text.
    static ah::HttpResponse NetError(const std::string& error) { return {false, 0, "", error}; }

    /// The record sent by request `i` (opened with the test key).
    nlohmann::json Sent(size_t i) const {
        const auto requests = http->Requests();
        // EXPECT_LT records a failure without ending the function, so the next line still has to
        // guard the index.
        EXPECT_LT(i, requests.size());
        if (i >= requests.size()) return {};
        const auto opened = ah::crypto::OpenEnvelope(requests[i].body, kKey);
        EXPECT_TRUE(opened.ok());
        return opened.ok() ? nlohmann::json::parse(opened.value->plaintext) : nlohmann::json{};
    }
    size_t RequestCount() const { return http->Requests().size(); }

    static bool Shown(const ah::Ref<ah::SceneObject>& panel) {
        return panel && panel->ActiveSelf();
    }
    // The parse result is used unchecked, so the text must be a valid date, month first.
    static ah::DateTime Date(const char* text) { return *ah::DateTime::Parse(text); }

    std::shared_ptr<ah::ScriptedTransport> http;
    UiManager* ui = nullptr;
};
