#pragma once
// The game-server client: reads the device id at creation, offers the six server calls and
// applies their answers to the balance, the server clock and the screen controller's panels.
#include <string>

#include "platform/engine/engine.h"

class BackEndSide : public ah::SceneComponent {
    AH_COMPONENT(BackEndSide)
public:
    /// The live instance; set by the first one created, never cleared.
    static inline ah::Ref<BackEndSide> inst;
    /// Base URL of the game server, ending with "/": a build setting.
    static inline std::string Api = "http://127.0.0.1:5000/";
    /// The protocol key: a build setting, never logged.
    static inline std::string ProtocolKey;

    /// Device id: the MAC address without ":".
    std::string MakeAdd;

    void OnCreated() override;

    void Login();
    void Set_Coins(std::string name, int Coins);
    void Set_Coins_AndReward(std::string name, int Coins, int reward, bool ReloadLevel);
    void CheckMake();
    void Buy_Pack(std::string UserName, std::string Number, int WhichPack);
    void TargetTimeDecrese();

    std::string EncryptStringToBytes_Aes(const std::string& plainText) const;
    std::string DecryptStringFromBytes_Aes(const std::string& someString) const;
};
