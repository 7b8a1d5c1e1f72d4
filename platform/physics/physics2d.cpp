/*
 * Holds the global gravity and the layer collision table, which has one 32-bit mask per layer and
 * one bit per partner layer. Accepted changes raise a revision counter, so a reader can compare
 * numbers to notice that its settings are out of date. The setters log bad input and change
 * nothing.
 */
#include "platform/physics/physics2d.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/engine/log.h"

namespace ah {
namespace {
constexpr Vec2 kDefaultGravity{0, -9.81f};

std::array<uint32_t, Physics2D::kLayerCount> DefaultMasks() {
    std::array<uint32_t, Physics2D::kLayerCount> m{};
    m.fill(~0u);
    return m;
}

std::array<uint32_t, Physics2D::kLayerCount> g_masks = DefaultMasks();
Vec2 g_gravity = kDefaultGravity;
uint64_t g_revision = 1;

bool ValidLayer(int layer) {
    return layer >= 0 && layer < Physics2D::kLayerCount;
}
}  // namespace

void Physics2D::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        Log::Error("SetLayerCollision: layers must be 0..31, got " + std::to_string(layerA) +
                   " and " + std::to_string(layerB));
        return;
    }
    // Both masks are written so that a lookup gives the same answer in either order: for layers 2
    // and 5, bit 5 changes in mask 2 and bit 2 in mask 5.
    const uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
    if (collide) {
        g_masks[layerA] |= bitB;
        g_masks[layerB] |= bitA;
    } else {
        g_masks[layerA] &= ~bitB;
        g_masks[layerB] &= ~bitA;
    }
    ++g_revision;
}

bool Physics2D::GetLayerCollision(int layerA, int layerB) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
    return (g_masks[layerA] >> layerB) & 1u;
}

Vec2 Physics2D::Gravity() {
    return g_gravity;
}

void Physics2D::SetGravity(Vec2 gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y)) {
        Log::Error("SetGravity: gravity must be finite");
        return;
    }
    g_gravity = gravity;
    ++g_revision;
}

void Physics2D::ResetSettings() {
    g_masks = DefaultMasks();
    g_gravity = kDefaultGravity;
    // The counter goes up and does not restart, so a reader holding an earlier number still sees a
    // change.
    ++g_revision;
}

uint64_t Physics2D::Revision() {
    return g_revision;
}

}  // namespace ah
