// The collider overlay, read from the screenshot a player reporting an unfair death would take.
#include "platform/physics/collider_overlay.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "games/avoidbox/EnamyCreatorForAvoidBox.h"
#include "platform/engine/screen.h"
#include "platform/physics/collider2d.h"
#include "platform/render/canvas_painter.h"
#include "platform/render/draw_list.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

// Pixels of a saved PNG, origin bottom left like the screen.
class Png {
public:
    // The picture is converted to RGBA32 so that At can read four bytes per pixel in a fixed
    // order, whatever format the file had. If loading or converting fails, m_image stays null and
    // ok() tells the caller.
    explicit Png(const std::string& path) {
        if (SDL_Surface* raw = IMG_Load(path.c_str())) {
            m_image = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    // SDL_FreeSurface accepts null, so a failed load needs no check here.
    ~Png() { SDL_FreeSurface(m_image); }
    // Each object owns its surface; a copied pointer would be freed twice.
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;
    bool ok() const { return m_image != nullptr; }
    // SDL stores the top row first, so y is flipped: in a picture 1920 high, y 0 reads row 1919.
    // Rows are stepped by pitch, since they may be padded beyond four bytes per pixel. The caller
    // must have checked ok() and must stay inside the picture.
    Color At(int x, int y) const {
        const auto* row =
            static_cast<const Uint8*>(m_image->pixels) + (m_image->h - 1 - y) * m_image->pitch;
        const Uint8* p = row + x * 4;
        return Color::Rgb8(p[0], p[1], p[2], p[3]);
    }

private:
    SDL_Surface* m_image = nullptr;
};

// Each colour channel may differ by just under 0.05, about 12 steps of 255; alpha is not compared.
bool IsOutline(Color c, Color outline) {
    return std::fabs(c.r - outline.r) < 0.05f && std::fabs(c.g - outline.g) < 0.05f &&
           std::fabs(c.b - outline.b) < 0.05f;
}

TEST(ColliderOverlay, OutlinesSolidsAndTriggersWhereTheyAreOnlyWhenAskedFor) {
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1080, 2400}}) {
        SCOPED_TRACE(std::to_string(h));
        Harness harness(Harness::Options{.scene = "AvoidBox", .width = w, .height = h});
        harness.RunFor(0.5);
        SceneObject* player = harness.Object("Player");
        const float radius = player->GetComponent<CircleCollider2D>()->radius;
        DrawList list;
        // The list is collected once, for its view: pixel() goes on using that view for the coin,
        // after another frame has run.
        harness.engine().CollectDrawList(list);
        const Vec3 centre = player->Position();
        auto pixel = [&](Vec2 world) {
            Vec2 p = CanvasPainter::WorldToPixel(list.view, world, w, h);
            return std::pair{static_cast<int>(std::lround(p.x)),
                             static_cast<int>(std::lround(p.y))};
        };
        // The top and right points lie on the circle's edge, where an outline must pass; the
        // centre is as far from the edge as a point can get.
        const auto [topX, topY] = pixel({centre.x, centre.y + radius});
        const auto [rightX, rightY] = pixel({centre.x + radius, centre.y});
        const auto [midX, midY] = pixel({centre.x, centre.y});
        // A coin, whose area is a trigger, hanging still well above the player.
        auto* spawner = harness.engine().FindAllOfType<EnamyCreatorForAvoidBox>().at(0);
        // The spawner is switched off before the next frame and from here on only supplies the
        // coin prefab.
        spawner->SetEnabled(false);
        SceneObject* coin = Instantiate(spawner->Coin_prefab, centre + Vec3(0, 4, 0));
        harness.Frame();
        const float coinRadius = coin->GetComponent<CircleCollider2D>()->radius;
        const auto [coinX, coinY] = pixel({coin->Position().x, coin->Position().y + coinRadius});

        const std::string plain = harness.dataDir() + "/plain.png";
        const std::string shown = harness.dataDir() + "/shown.png";
        // No frame runs between the two screenshots, so the overlay switch is the only thing the
        // test changes between them.
        ASSERT_TRUE(harness.app().Screenshot(plain));
        harness.app().SetShowColliders(true);
        ASSERT_TRUE(harness.app().Screenshot(shown));

        Png without(plain), with(shown);
        ASSERT_TRUE(without.ok() && with.ok());
        EXPECT_TRUE(IsOutline(with.At(topX, topY), ColliderOverlay::kSolid));
        EXPECT_TRUE(IsOutline(with.At(rightX, rightY), ColliderOverlay::kSolid));
        // The same pixels must lack the outline colour in the plain picture, or the scene's own
        // artwork could satisfy the checks above.
        EXPECT_FALSE(IsOutline(without.At(topX, topY), ColliderOverlay::kSolid));
        EXPECT_FALSE(IsOutline(without.At(rightX, rightY), ColliderOverlay::kSolid));
        EXPECT_TRUE(IsOutline(with.At(coinX, coinY), ColliderOverlay::kTrigger));
        EXPECT_FALSE(IsOutline(without.At(coinX, coinY), ColliderOverlay::kTrigger));
        // An outline, not a fill: the player's own picture still shows inside it.
        EXPECT_EQ(with.At(midX, midY), without.At(midX, midY));
    }
}

}  // namespace
}  // namespace ah::test
