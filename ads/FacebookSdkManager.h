#pragma once
// The social SDK manager. This is its first form: it only holds the profile name the server
// calls send and the entry point the configuration fetch calls; sign-in comes later.
#include <string>

#include "platform/engine/engine.h"

class FacebookSdkManager : public ah::SceneComponent {
    AH_COMPONENT(FacebookSdkManager)
public:
    /// The live instance.
    static inline ah::Ref<FacebookSdkManager> inst;
    /// The profile name; empty until the profile has been read.
    static inline std::string Username;

    /// Starts the SDK. Not connected yet: it only logs.
    void Init();
};
