#pragma once
// The social sign-in: starts the social SDK, shows the welcome panel to a signed-out player,
// signs in with read permissions, reads the profile name and picture (which the game-server
// sign-in and the cash tab use), signs out and shares a link. A persistent singleton on the ads
// object.
#include <functional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/sdk/social_sdk.h"
#include "platform/ui/sprite.h"

class FacebookSdkManager : public ah::SceneComponent {
    AH_COMPONENT(FacebookSdkManager)
public:
    /// The live instance.
    static inline ah::Ref<FacebookSdkManager> inst;
    /// The profile name; empty until the profile has been read.
    static inline std::string Username;
    /// The profile picture, 128 x 128; an empty glyph and no size until it arrives.
    static inline ah::Sprite UserImage{"box", ah::Color::Clear(), "", {0, 0}};
    /// The social user id of the current session.
    static inline std::string UserId;
    /// The link the share button posts: a build setting.
    static inline std::string ShareUrl = "https://developers.facebook.com/";
    /// Tells the welcome panel that the social sign-in is done; the Hub installs it.
    static inline std::function<void()> LoginComplet;

    FacebookSdkManager();

    void OnCreated() override;

    /// Starts (or re-activates) the SDK, then checks the sign-in.
    void Init();
    /// Bound to a button: sign in with "public_profile" and "email".
    void Login();
    /// Bound to a button.
    void LogOut();
    /// Bound to a button: share the fixed link.
    void Share();

private:
    void InitCallBack();
    void OnHideUnity(bool isGameShown);
    void CheckLogin();
    void DisplayUsername(const ah::SocialGraphResult& result);
    void DisplayProfilePic(const ah::SocialGraphResult& result);
    void AuthCallBack(const ah::SocialLoginResult& result);
    void ShareCallback(const ah::SocialShareResult& result);
    ah::StepRoutine CheckForSuccussfulLogout();
};
