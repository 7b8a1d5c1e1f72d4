#pragma once
// The app store: the application's own details page, opened through the link opener as an https
// address built from the store address (AppServices::StoreUrl) and the application identifier.
#include <string>

namespace ah {

class AppStore {
public:
    /// The store address followed by the URL-encoded application identifier.
    static std::string DetailsPageUrl();
    /// Opens DetailsPageUrl through AppServices::OpenURL. A store address that is not https is
    /// refused with a warning; returns false when nothing was opened.
    static bool OpenDetailsPage();
};

}  // namespace ah
