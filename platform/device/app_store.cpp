/*
 * Builds the details page address from the two AppServices settings at each call, so a changed
 * setting takes effect at once.
 */
#include "platform/device/app_store.h"

#include <cctype>
#include <cstdio>

#include "platform/device/app_services.h"
#include "platform/engine/log.h"

namespace ah {
namespace {

// The identifier goes into a query value: anything but the unreserved characters is escaped.
std::string Encoded(const std::string& text) {
    std::string out;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '.' || c == '_' || c == '-' || c == '~') {
            out += c;
        } else {
            char buf[4];
            // A space becomes %20; the buffer holds exactly '%', two digits and the NUL.
            std::snprintf(buf, sizeof buf, "%%%02X", byte);
            out += buf;
        }
    }
    return out;
}

}  // namespace

std::string AppStore::DetailsPageUrl() {
    return AppServices::StoreUrl() + Encoded(AppServices::Identifier());
}

bool AppStore::OpenDetailsPage() {
    const std::string url = DetailsPageUrl();
    if (!url.starts_with("https://")) {
        Log::Warning("App store: the store address must be an https:// address; nothing opened");
        return false;
    }
    return AppServices::OpenURL(url);
}

}  // namespace ah
