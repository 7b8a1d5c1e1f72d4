#pragma once
// Colours compared as colours: all four channels equal within a small tolerance, so a tint that
// went through a float round trip still matches the palette entry it came from.
#include "platform/math/color.h"

namespace ColorMatch {

/// Largest difference per channel that still counts as the same colour (half an 8-bit step).
inline constexpr float kTolerance = 0.5f / 255.f;

bool Same(const ah::Color& a, const ah::Color& b);

}  // namespace ColorMatch
