#include "platform/device/app_store.h"

#include <cctype>
#include <cstdio>
#include <mutex>

#include "platform/device/app_services.h"
#include "platform/engine/log.h"

namespace ah {
namespace {

constexpr const char* kDefaultBase = "https://play.google.com/store/apps/details?id=";

struct StoreState {
    std::mutex mutex;
    std::string base = kDefaultBase;
};

StoreState& State() {
    static StoreState state;
    return state;
}

// The identifier goes into a query value: anything but the unreserved characters is escaped.
std::string Encoded(std::string_view text) {
    std::string out;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '.' || c == '_' || c == '-' || c == '~') {
            out += c;
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", byte);
            out += buf;
        }
    }
    return out;
}

}  // namespace

bool AppStore::SetDetailsPageBase(std::string_view base) {
    if (!base.starts_with("https://") || base.size() == 8) {
        Log::Warning("App store: the details page must be an https:// address; keeping " +
                     DetailsPageBase());
        return false;
    }
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    s.base = base;
    return true;
}

std::string AppStore::DetailsPageBase() {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    return s.base;
}

std::string AppStore::DetailsPageUrl() {
    return DetailsPageBase() + Encoded(AppServices::Identifier());
}

bool AppStore::OpenDetailsPage() {
    return AppServices::OpenURL(DetailsPageUrl());
}

void AppStore::Reset() {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    s.base = kDefaultBase;
}

}  // namespace ah
