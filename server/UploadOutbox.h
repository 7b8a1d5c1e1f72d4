#pragma once
// Coin uploads that the game server has not answered yet, kept in the PreferenceStore from
// before the first send until the answer's balance is stored, so that a crash, a kill or a quit
// during "Loading" loses none of them. Each carries its run id: every copy of an upload is the
// same run to the server, which pays it once.
#include <string>
#include <vector>

struct PendingUpload {
    std::string run;          ///< 32 hexadecimal characters, made once for the upload
    bool withReward = false;  ///< Set_Coins_AndReward rather than Set_Coins
    std::string name;
    int Coins = 0;
    int reward = 0;
    bool ReloadLevel = false;
    bool flag = false;  ///< the run's flag when it ended; a restart cannot compute it again
};

class UploadOutbox {
public:
    /// A fresh run id from the system's random source: 32 lowercase hexadecimal characters.
    static std::string NewRunId();
    /// Every queued upload, oldest first. An unreadable entry is logged and skipped.
    static std::vector<PendingUpload> Pending();
    /// Queues `upload` (committed before this returns).
    static void Add(const PendingUpload& upload);
    /// Drops the upload of `run`; nothing when it is not queued.
    static void Remove(const std::string& run);
};
