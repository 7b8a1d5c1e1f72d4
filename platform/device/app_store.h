#pragma once
// The app store: the application's own details page, opened through the link opener as an https
// address built from the application identifier.
#include <string>
#include <string_view>

namespace ah {

class AppStore {
public:
    /// The details-page address that the identifier is appended to (default
    /// "https://play.google.com/store/apps/details?id="). Only https addresses are taken.
    static bool SetDetailsPageBase(std::string_view base);
    static std::string DetailsPageBase();
    /// The base followed by the URL-encoded application identifier.
    static std::string DetailsPageUrl();
    /// Opens DetailsPageUrl through AppServices::OpenURL; false when it was refused.
    static bool OpenDetailsPage();
    static void Reset();
};

}  // namespace ah
