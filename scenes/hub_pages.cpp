// The Hub's three sliding tab pages and the tab bar that moves between them.
#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_rect.h"
#include "scenes/hub_games.h"
#include "scenes/hub_panels.h"
#include "scenes/hub_parts.h"
#include "screens/ManuBarMangment.h"
#include "screens/ScrollSnapRectAuto.h"
#include "screens/UiManager.h"

using namespace ah;

namespace scenes {
namespace {

constexpr float kPage = 1080;
// Where pages wait, left and right: far enough out that a window wider than the phone shows
// none of them in its side bars.
constexpr float kAside = 2400;
constexpr float kSlide = 0.3f;
constexpr float kTabBarHeight = 170;
// What a page lays out, pinned to the page's top; a taller screen leaves room below.
constexpr Vec2 kPageLayout{1080, 1600};
constexpr int kPromoPages = 5;
// Text on a game's own bright colour.
constexpr Color kInk{0.07f, 0.08f, 0.15f, 1};
constexpr float kSwipTime = 3.5f;

// A slide of the page from x `from` to `to`, easing out.
AnimationClip Slide(const std::string& name, float from, float to) {
    const float mid = from + (to - from) * 0.8f;
    AnimationTrack move{
        "", TrackProperty::PositionX, {{0, from}, {kSlide * 0.45f, mid}, {kSlide, to}}};
    return AnimationClip{name, kSlide, false, {move}, {}};
}

// A page over the pages' area, with its four slides; returns the page's layout, a 1080 x 1600
// box along its top. Every page stays active, so what other modules put on a page is alive
// from the Hub's start.
SceneObject* TabPage(SceneObject* area, const std::string& name, const std::string& clipPrefix,
                     float startX, SceneObject** pageOut) {
    SceneObject* page = UiPanel(area, name, {0, 0}, {1, 1}, Color::Clear());
    page->SetLocalPosition({startX, 0, 0});
    *pageOut = page;
    auto* anim = page->AddComponent<Animator>();
    const std::pair<const char*, std::pair<float, float>> slides[] = {
        {"_LeftToCenter", {-kAside, 0}},
        {"_CenterToLeft", {0, -kAside}},
        {"_RightToCenter", {kAside, 0}},
        {"_CenterToRight", {0, kAside}}};
    for (const auto& [suffix, span] : slides)
        anim->AddState(clipPrefix + suffix, Slide(clipPrefix + suffix, span.first, span.second));
    SceneObject* layout = CreateObject(name + "Layout", page);
    auto* rect = layout->AddComponent<UiRect>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 1};
    rect->sizeDelta = kPageLayout;
    return layout;
}

Text* PageTitle(SceneObject* body, const std::string& name, const std::string& text) {
    return UiText(body, name, {0, 730}, {1000, 110}, text, 72, look::kText)->GetComponent<Text>();
}

void BuildCarousel(SceneObject* body, UiManager* ui) {
    const auto& games = HubGames();
    const int pages = std::min<int>(kPromoPages, static_cast<int>(games.size()));
    SceneObject* view = UiScrollView(body, "PromoCarousel", {0, 580}, {kPage, 360},
                                     {kPage * pages, 360}, true, false);
    view->GetComponent<ScrollView>()->inertia = false;  // the carousel snaps instead
    SceneObject* content = view->GetComponent<ScrollView>()->content.Get();
    // Pages sit about the content's centre; the carousel lays them out.
    auto* contentRect = content->GetComponent<UiRect>();
    contentRect->anchorMin = contentRect->anchorMax = contentRect->pivot = {0.5f, 0.5f};
    Ref<UiManager> uiRef = ui;
    for (int i = 0; i < pages; ++i) {
        const HubGame& game = games[static_cast<size_t>(i)];
        SceneObject* page = UiImage(content, "PromoPage" + std::to_string(i), {0, 0}, {kPage, 360},
                                    Sprite{"box", Color::Clear(), ""});
        std::string scene = game.scene;
        SceneObject* card = UiButton(page, "Promo" + game.scene, {0, 0}, {1000, 330},
                                     look::ButtonSprite(game.colour), "", [uiRef, scene] {
                                         if (UiManager* u = uiRef.Get())
                                             u->LoadSceneAfterFadeAnim(scene);
                                     });
        UiText(card, "PromoTitle", {0, 45}, {900, 130}, game.title, 96, kInk);
        UiText(card, "PromoTagline", {0, -85}, {900, 70}, "Tap to play \u25B6", 46, kInk);
    }

    auto* snap = view->AddComponent<ScrollSnapRectAuto>();
    snap->SwipTime = kSwipTime;
    snap->unselectedPage = Sprite{"circle", look::kOff, "", {24, 24}};
    snap->selectedPage = Sprite{"circle", look::kAccent, "", {38, 38}};
    SceneObject* dots =
        UiImage(body, "PromoDots", {0, 375}, {60.f * pages, 40}, Sprite{"box", Color::Clear(), ""});
    for (int i = 0; i < pages; ++i)
        UiImage(dots, "Dot" + std::to_string(i), {60.f * i - 30.f * (pages - 1), 0}, {24, 24},
                *snap->unselectedPage);
    snap->pageSelectionIcons = dots;
}

void BuildGamesPage(SceneObject* body, UiManager* ui) {
    BuildCarousel(body, ui);
    HubSlot(body, "SpinWheel_Slot", {0, 260}, {1000, 130});
    UiText(body, "GamesLabel", {-310, 160}, {380, 60}, "All games", 44, look::kMuted);

    // Three tiles a row, three rows: room for nine games.
    Ref<UiManager> uiRef = ui;
    const auto& games = HubGames();
    for (size_t i = 0; i < games.size(); ++i) {
        const HubGame& game = games[i];
        const float x = -345.f + 345.f * static_cast<float>(i % 3);
        const float y = -10.f - 270.f * static_cast<float>(i / 3);
        std::string scene = game.scene;
        SceneObject* tile = UiButton(body, game.scene + "Button", {x, y}, {320, 250},
                                     look::ButtonSprite(game.colour), "", [uiRef, scene] {
                                         if (UiManager* u = uiRef.Get())
                                             u->LoadSceneAfterFadeAnim(scene);
                                     });
        UiImage(tile, "TileIcon", {0, 40}, {100, 100},
                Sprite{"circle", Color{1, 1, 1, 0.28f}, "\u25B6"});
        UiText(tile, "TileTitle", {0, -75}, {300, 70}, game.title, 38, kInk);
    }
    // The rotating promotional banner, under the tiles.
    BuildHubBanner(body, {0, -735}, {1000, 80});
}

void SettingsToggle(SceneObject* body, const std::string& name, float y, const std::string& glyph,
                    const std::string& label, Ref<Image>& icon, Sprite& on, Sprite& off,
                    std::function<void()> press) {
    on = Sprite{"circle", look::kButton, glyph};
    off = Sprite{"circle", look::kOff, glyph};
    UiText(body, name + "Label", {-60, y}, {560, 90}, label, 56, look::kText);
    SceneObject* button =
        UiButton(body, name, {380, y}, {130, 130}, on, "", std::move(press), look::kText);
    icon = button->GetComponent<Image>();
}

void BuildSettingsPage(SceneObject* body, UiManager* ui) {
    PageTitle(body, "SettingsTitle", "Settings");
    SettingsToggle(body, "VibrationButton", 560, "\u2248", "Vibration", ui->VibrationIcon, ui->V_On,
                   ui->V_Off, Bind(ui, &UiManager::VibrateBtn_Press));
    SettingsToggle(body, "MusicButton", 410, "\u266B", "Music", ui->MusicIcon, ui->M_On, ui->M_Off,
                   Bind(ui, &UiManager::MusicBtn_Press));
    SettingsToggle(body, "SoundButton", 260, "\u266A", "Sound", ui->SoundIcon, ui->S_On, ui->S_Off,
                   Bind(ui, &UiManager::SoundBtn_Press));

    // The social sign-in's three buttons, one in each place.
    BuildSocialButtons(body, {0, 110});
    const std::pair<const char*, const char*> places[] = {{"SignIn_Slot", "SignInButton"},
                                                          {"SignOut_Slot", "SignOutButton"},
                                                          {"Share_Slot", "ShareButton"}};
    for (size_t i = 0; i < std::size(places); ++i) {
        SceneObject* slot = HubSlot(body, places[i].first,
                                    {-330.f + 330.f * static_cast<float>(i), 110}, {300, 130});
        if (SceneObject* button = Engine::Get().FindIncludingInactive(places[i].second)) {
            button->SetParent(slot, false);
            button->GetComponent<UiRect>()->anchoredPosition = {};
        }
    }

    struct Link {
        const char* name;
        const char* label;
        void (UiManager::*op)();
        Vec2 pos;
    };
    const Link links[] = {
        {"MoreGamesButton", "More games", &UiManager::MoregameBtn, {-250, -60}},
        {"HelpButton", "Get help", &UiManager::GetHelp_Btn, {250, -60}},
        {"FaqButton", "FAQ", &UiManager::FAQ_Btn, {-250, -200}},
        {"PrivacyButton", "Privacy", &UiManager::Privacypolicy_Btn, {250, -200}},
        {"TermsButton", "Terms and conditions", &UiManager::TermAndCondition_Btn, {0, -340}},
    };
    for (const Link& l : links)
        UiButton(body, l.name, l.pos, {l.pos.x == 0 ? 980.f : 480.f, 115},
                 look::ButtonSprite(look::kCard), l.label, Bind(ui, l.op), look::kText);
    ui->Version_txt = UiText(body, "VersionText", {0, -460}, {900, 60}, "Version", 40, look::kMuted)
                          ->GetComponent<Text>();
}

}  // namespace

SceneObject* HubSlot(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    SceneObject* slot = CreateObject(name, parent);
    auto* rect = slot->AddComponent<UiRect>();
    rect->anchoredPosition = pos;
    rect->sizeDelta = size;
    return slot;
}

void BuildHubPages(const SharedCanvas& canvas) {
    UiManager* ui = canvas.ui;
    // Between the top bar and the tab bar, whatever the screen's height; right above the HUD and
    // below every panel. Pages wait off the screen, so they are not part of the HUD.
    SceneObject* area = UiPanel(canvas.root, "Pages", {0, 0}, {1, 1}, Color::Clear());
    area->SetSiblingIndex(1);
    auto* areaRect = area->GetComponent<UiRect>();
    areaRect->sizeDelta = {0, -(kTopBarHeight + kTabBarHeight)};
    areaRect->anchoredPosition = {0, (kTabBarHeight - kTopBarHeight) / 2};

    SceneObject *games = nullptr, *cash = nullptr, *settings = nullptr;
    SceneObject* gamesLayout = TabPage(area, "GamePanel", "GamPanel", 0, &games);
    TabPage(area, "CashWPanel", "CashWPanel", kAside, &cash);
    SceneObject* settingsLayout = TabPage(area, "SettingPanel", "SettingPanel", kAside, &settings);

    BuildGamesPage(gamesLayout, ui);
    // The packs and the form get the page's whole height, so the slot grows with the screen:
    // 1000 x 1540 on a 1080 x 1920 one.
    SceneObject* cashPlace = HubSlot(cash, "CashWithdrawal_Slot", {0, 5}, {1000, -50});
    auto* cashSlot = cashPlace->GetComponent<UiRect>();
    cashSlot->anchorMin = {0.5f, 0};
    cashSlot->anchorMax = {0.5f, 1};
    BuildCashTab(canvas, cashPlace);
    BuildSettingsPage(settingsLayout, ui);

    // The tab bar along the bottom, with a marker under the current tab.
    SceneObject* bar =
        UiAnchorBottom(UiImage(canvas.hud, "TabBar", {0, kTabBarHeight / 2 - 960},
                               {1080, kTabBarHeight}, Sprite{"box", look::kCard, ""}));
    bar->GetComponent<Image>()->raycastTarget = true;
    auto* tabs = bar->AddComponent<ManuBarMangment>();
    tabs->GamePanel = games;
    tabs->CashWPanel = cash;
    tabs->SettingPanel = settings;
    const float xs[3] = {-360, 0, 360};
    // Placed by its local x, which the tab bar sets.
    SceneObject* marker =
        UiImage(bar, "TabMarker", {0, 70}, {240, 10}, Sprite{"rounded_box", look::kAccent, ""});
    marker->SetLocalPosition({xs[0], 0, 0});
    tabs->TabMarker = marker;
    std::copy(std::begin(xs), std::end(xs), tabs->TabMarkerX);
    UiButton(bar, "GamesButton", {xs[0], -10}, {340, 140}, Sprite{"box", Color::Clear(), ""},
             "Games", Bind(tabs, &ManuBarMangment::Game_btn), look::kText);
    UiButton(bar, "CashButton", {xs[1], -10}, {340, 140}, Sprite{"box", Color::Clear(), ""}, "Cash",
             Bind(tabs, &ManuBarMangment::CashW_btn), look::kText);
    UiButton(bar, "SettingsButton", {xs[2], -10}, {340, 140}, Sprite{"box", Color::Clear(), ""},
             "Settings", Bind(tabs, &ManuBarMangment::Setting_btn), look::kText);
}

}  // namespace scenes
