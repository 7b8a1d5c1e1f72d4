#pragma once
// A component whose colour an animator or a game may change (sprites, images, texts).
#include "platform/math/color.h"

namespace ah {

class Tintable {
public:
    virtual ~Tintable() = default;
    virtual Color TintColor() const = 0;
    virtual void SetTintColor(Color c) = 0;
};

}  // namespace ah
