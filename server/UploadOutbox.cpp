/*
 * Keeps the queue as one JSON array under a single preference key, with no copy in memory. Add and
 * Remove each load the whole array, change it and write it back, while Pending only reads. New
 * entries go to the end, which makes the array order the queueing order.
 */
#include "server/UploadOutbox.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/PrefKeys.h"
#include "platform/engine/log.h"
#include "platform/store/preference_store.h"

namespace {

using Json = nlohmann::ordered_json;

// These names are the stored format: Pending looks up the same ones, and an entry lacking one of
// them is skipped.
Json ToJson(const PendingUpload& u) {
    return Json{{"run", u.run},     {"withReward", u.withReward}, {"name", u.name},
                {"Coins", u.Coins}, {"reward", u.reward},         {"ReloadLevel", u.ReloadLevel},
                {"flag", u.flag}};
}

Json Load() {
    // The default makes a queue that was never stored read as an empty array and not as damage.
    const std::string text = ah::PreferenceStore::GetString(PrefKeys::UploadOutbox, "[]");
    Json list = Json::parse(text, nullptr, false);
    if (list.is_discarded() || !list.is_array()) {
        ah::Log::Error("The queued uploads are unreadable; they are dropped, as logged here: " +
                       text);
        return Json::array();
    }
    return list;
}

void Store(const Json& list) {
    ah::PreferenceStore::SetString(PrefKeys::UploadOutbox, list.dump());
}

}  // namespace

std::string UploadOutbox::NewRunId() {
    unsigned char bytes[16];
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked for, so the loop continues after those already
    // received. An interrupted call is simply repeated.
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        // Without the system's randomness two runs could share an id and one would go unpaid.
        if (n <= 0) throw std::runtime_error("The system's random source failed: no run id");
        got += static_cast<size_t>(n);
    }
    static const char kHex[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        // High half first: the byte 0x3f becomes "3f", and 16 bytes give 32 characters.
        id += kHex[b >> 4];
        id += kHex[b & 0x0f];
    }
    return id;
}

std::vector<PendingUpload> UploadOutbox::Pending() {
    std::vector<PendingUpload> out;
    for (const Json& e : Load()) {
        // The try block covers one entry, so a missing member or a wrong type costs that entry
        // alone. It is left in the stored array, as nothing is written here.
        try {
            PendingUpload u;
            u.run = e.at("run").get<std::string>();
            u.withReward = e.at("withReward").get<bool>();
            u.name = e.at("name").get<std::string>();
            u.Coins = e.at("Coins").get<int>();
            u.reward = e.at("reward").get<int>();
            u.ReloadLevel = e.at("ReloadLevel").get<bool>();
            u.flag = e.at("flag").get<bool>();
            out.push_back(std::move(u));
        } catch (const Json::exception&) {
            ah::Log::Error("A queued upload is unreadable and is skipped: " + e.dump());
        }
    }
    return out;
}

void UploadOutbox::Add(const PendingUpload& upload) {
    Json list = Load();
    list.push_back(ToJson(upload));
    Store(list);
}

void UploadOutbox::Remove(const std::string& run) {
    Json list = Load();
    const auto before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Json& e) {
                                  // The object test comes first because value() throws on anything
                                  // else. Elements that are not objects never match and so stay
                                  // queued.
                                  return e.is_object() && e.value("run", std::string()) == run;
                              }),
               list.end());
    // The store is rewritten only if something was removed, so an unknown run causes no write.
    if (list.size() != before) Store(list);
}
