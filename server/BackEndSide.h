#pragma once
// The game-server client: reads the device id at creation, offers the six server calls and
// applies their answers to the balance, the server clock and the screen controller's panels.
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/net/http_client.h"
#include "server/Data.h"
#include "server/UploadOutbox.h"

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

    /// How long the loading overlay of an unanswered upload stays before it offers "Continue".
    static constexpr double kContinueAfterSeconds = 10;

    void OnCreated() override;
    void OnFrame() override;

    void Login();
    void Set_Coins(std::string name, int Coins);
    void Set_Coins_AndReward(std::string name, int Coins, int reward, bool ReloadLevel);
    void CheckMake();
    void Buy_Pack(std::string UserName, std::string Number, int WhichPack);
    void TargetTimeDecrese();
    /// The loading overlay's "Continue": the player goes on while the waiting uploads stay
    /// queued and keep being resent; their answers then only store the balance.
    void Continue_Btn();

    /// The wait before resend number `failures` + 1: 1 s doubling to 60 s, each within 20 %
    /// either way, never above 60 s.
    static double RetryDelay(int failures);

    /// Seals a text under ProtocolKey: AES-128-CBC (the key is also the IV), PKCS#7, Base64.
    /// Throws when ProtocolKey is not 16 uppercase hexadecimal characters.
    std::string EncryptStringToBytes_Aes(const std::string& plainText) const;
    /// Opens a Base64 text sealed as above (a leading byte-order mark of the plaintext is
    /// skipped). Throws RecordError when it is not Base64 or does not decrypt.
    std::string DecryptStringFromBytes_Aes(const std::string& someString) const;

private:
    /// An opened answer: the envelope's Base64 text and the plaintext inside it.
    struct Opened {
        std::string final;
        std::string plaintext;
    };

    // Every routine takes its arguments by value: it outlives the call that started it.
    ah::StepRoutine LoginRoutine();
    /// Both kinds of coin upload, resent with the same run id until answered with success.
    /// `shown`: the player waits behind the loading overlay (false for a resend at start).
    ah::StepRoutine UploadRoutine(PendingUpload upload, bool shown);
    ah::StepRoutine CheckMakeRoutine();
    ah::StepRoutine BuyPackRoutine(std::string Number, int WhichPack);
    ah::StepRoutine TargetTimeDecreseRoutine();

    /// A request record carrying this device's id.
    Data Request() const;
    /// The envelope's JSON for `record`.
    std::string SealRecord(const Data& record) const;
    /// Seals `record`, logs `logLabel` followed by the envelope, and posts it to Api + `path`.
    ah::HttpRequestPtr Send(const std::string& path, const std::string& logLabel,
                            const Data& record) const;
    /// Parses the envelope and decrypts it; throws RecordError.
    Opened Open(const std::string& body) const;
    /// Opens an answer of a call that is sent again when its answer cannot be read: false, and
    /// logged, when the body does not open or is not an `Answer`.
    template <class Answer>
    bool OpenOrResend(const std::string& body, const char* call, Opened& opened,
                      Answer& answer) const;
    /// Queues `upload` and starts sending it with the overlay shown.
    void StartUpload(PendingUpload upload);
    bool Waiting(const std::string& run) const;
    void StopWaiting(const std::string& run);

    struct Waiter {
        std::string run;
        bool showsOverPanel = false;  // what the screen shows once the upload is through
    };
    std::vector<Waiter> m_waiting;  // uploads the player waits for behind the overlay
    double m_waitingSince = -1;     // unscaled time the oldest of them began
    bool m_offered = false;         // the overlay's Continue is shown
};
