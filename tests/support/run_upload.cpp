/*
 * Handles both directions of a run upload under the harness's own key: recorded requests are
 * opened and read, and the scripted answer is sealed.
 */
#include "tests/support/run_upload.h"

#include <nlohmann/json.hpp>

#include "platform/crypto/envelope.h"

namespace ah::test {

std::vector<std::string> UploadedGames(Harness& h) {
    std::vector<std::string> games;
    for (const auto& r : h.http().Requests()) {
        if (!r.url.ends_with("/playGame/")) continue;
        auto opened = crypto::OpenEnvelope(r.body, h.protocolKey());
        if (!opened.ok()) continue;
        // With exceptions turned off, malformed JSON gives a discarded value, which is_object()
        // rejects, so that upload is passed over instead of throwing.
        auto record = nlohmann::json::parse(opened.value->plaintext, nullptr, false);
        if (record.is_object() && record.contains("game"))
            games.push_back(record["game"].get<std::string>());
    }
    return games;
}

HttpResponse SealedUploadAnswer(const Harness& h, int balance) {
    std::string record = "{\"success\":true,\"junkdata\":" + std::to_string(balance) +
                         ",\"time\":\"\",\"endtime\":\"\"}";
    return HttpResponse{true, 200, crypto::SealEnvelope(record, h.protocolKey()), ""};
}

}  // namespace ah::test
