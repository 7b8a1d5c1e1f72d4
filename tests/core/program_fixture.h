#pragma once
// A real engine with a fresh in-memory preference store, the program's statics back at their
// process-start values, and helpers to build a small scene with a "Canvas" controller.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "ads/FacebookAdsManager.h"
#include "core/Actionmanagment.h"
#include "core/MainGameManager.h"
#include "core/SoundManager.h"
#include "core/TempData.h"
#include "platform/device/app_services.h"
#include "platform/device/vibrator.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/store/preference_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/UiManager.h"

class ProgramTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1 / 60.f;

    ProgramTest() {
        ah::Log::SetEcho(false);
        ah::Log::ClearCapture();
        ah::PreferenceStore::DeleteAll();
        ah::AppServices::Reset();
        ah::Vibrator::Clear();
        ah::Random::Seed(1234);
        MainGameManager::gameMode = GameMode::Start;
        Actionmanagment::gm_c = 0;
        Actionmanagment::Gm.Clear();
        TempData::HowMuchCreated_Data_c = 0;
        UiManager::adsCounter = 0;
        UiManager::FillRewardPanel = nullptr;
        SoundManager::MuteStatusChanged.Clear();
        SoundManager::MusicStatusChanged.Clear();
    }

    /// Registers `build` as the scene "Test" (build index 1) and loads it now.
    void Load(std::function<void()> build, const std::string& name = "Test", int index = 1) {
        engine.RegisterScene(name, index, std::move(build));
        engine.LoadSceneNow(name);
    }

    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    /// Runs whole frames of `dt` until `seconds` of game time have passed.
    void RunFor(double seconds, float dt = kFrame) {
        Frames(static_cast<int>(std::lround(seconds / dt)), dt);
    }

    /// A hidden panel under `parent`.
    static ah::Ref<ah::SceneObject> Panel(ah::SceneObject* parent, const std::string& name) {
        ah::SceneObject* o = ah::CreateObject(name, parent);
        o->SetActive(false);
        return o;
    }
    static ah::Ref<ah::Text> Label(ah::SceneObject* parent, const std::string& name) {
        return ah::CreateObject(name, parent)->AddComponent<ah::Text>();
    }
    static ah::Sprite Picture(const std::string& glyph) {
        ah::Sprite s;
        s.glyph = glyph;
        return s;
    }

    /// A "Canvas" with a UiManager, its panels (hidden), its texts and its settings icons. Call
    /// inside a scene build.
    UiManager* BuildCanvas() {
        ah::SceneObject* canvas = ah::CreateObject("Canvas");
        canvas->AddComponent<ah::Canvas>();
        UiManager* ui = canvas->AddComponent<UiManager>();
        ui->Intro_Panel = Panel(canvas, "Intro_Panel");
        ui->Pause_Panel = Panel(canvas, "Pause_Panel");
        ui->GetDoble_Panel = Panel(canvas, "GetDoble_Panel");
        ui->Lodding_Panel = Panel(canvas, "Lodding_Panel");
        ui->Over_Panel = Panel(canvas, "Over_Panel");
        ui->GetRewarded_Panel = Panel(canvas, "GetRewarded_Panel");
        ui->gm_c_txt = Label(canvas, "gm_c_txt");
        ui->Total_Coins_txt = Label(canvas, "Total_Coins_txt");
        ui->Version_txt = Label(canvas, "Version_txt");
        ui->VibrationIcon = ah::CreateObject("VibrationIcon", canvas)->AddComponent<ah::Image>();
        ui->MusicIcon = ah::CreateObject("MusicIcon", canvas)->AddComponent<ah::Image>();
        ui->SoundIcon = ah::CreateObject("SoundIcon", canvas)->AddComponent<ah::Image>();
        ui->V_On = Picture("V_On");
        ui->V_Off = Picture("V_Off");
        ui->M_On = Picture("M_On");
        ui->M_Off = Picture("M_Off");
        ui->S_On = Picture("S_On");
        ui->S_Off = Picture("S_Off");
        return ui;
    }

    /// The run-coin components every game scene carries. Call inside a scene build.
    static void BuildRunCoins() {
        ah::SceneObject* o = ah::CreateObject("RunCoins");
        o->AddComponent<Actionmanagment>();
        o->AddComponent<TempData>();
    }

    /// Lines of the captured log equal to `text`.
    static int CountLog(const std::string& text) {
        int n = 0;
        for (const auto& line : ah::Log::Captured())
            if (line.text == text) ++n;
        return n;
    }

    ah::Engine engine;
};
