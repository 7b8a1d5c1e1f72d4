// Arbitrary bytes as the body of every server path, straight into the request handler over a
// temporary database: it must never crash, and answers only 200, 400 or 404.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "gameserver/request_handler.h"
#include "platform/crypto/envelope.h"
#include "platform/engine/log.h"

namespace {

constexpr const char* kKey = "0123456789ABCDEF";
constexpr std::string_view kPaths[] = {"login/",  "playGame/", "getBlock/",
                                       "redeem/", "time/",     "/v1/admin/public/Tandimo_Game",
                                       "unknown/"};

std::filesystem::path& Dir() {
    static std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ah-server-fuzz-" + std::to_string(::getpid()));
    return dir;
}

ah::gameserver::RequestHandler& Handler() {
    static ah::gameserver::RequestHandler* handler = [] {
        ah::Log::SetEcho(false);
        const auto dir = Dir();
        std::filesystem::remove_all(dir);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Dir(), ec);
        });
        ah::gameserver::ServerOptions options;
        options.dataDir = dir.string();
        options.protocolKey = kKey;
        auto* h = new ah::gameserver::RequestHandler();
        std::string error;
        if (!h->Open(options, error)) std::abort();
        h->SetClock([] { return *ah::DateTime::FromParts(2026, 3, 14, 10, 0, 0); });
        return h;
    }();
    return *handler;
}

void Check(const ah::gameserver::HandlerResult& r) {
    if (r.status != 200 && r.status != 400 && r.status != 404) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& handler = Handler();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (std::string_view path : kPaths) Check(handler.Handle(path, bytes));
    // The same bytes as the plaintext of a well-sealed envelope reach the record reader and the
    // rules, which raw bytes almost never do.
    const std::string sealed = ah::crypto::SealEnvelope(bytes, kKey);
    for (std::string_view path : kPaths) Check(handler.Handle(path, sealed));
    ah::Log::ClearCapture();
    return 0;
}
