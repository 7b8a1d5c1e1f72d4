/*
 * Keeps a short list of recent touches; a refused touch does not renew its entry's time.
 */
#include "core/TouchOnce.h"

#include <algorithm>

#include "platform/engine/time.h"

bool TouchOnce::First(ah::SceneObject& other, double window) {
    const double now = ah::Time::Now();
    // Entries of dead objects and expired ones go first, so a match below is a recent touch.
    std::erase_if(m_seen, [&](const Seen& s) { return !s.obj || now - s.at > window; });
    for (const Seen& s : m_seen)
        if (s.obj.Get() == &other) return false;
    m_seen.push_back({&other, now});
    return true;
}
