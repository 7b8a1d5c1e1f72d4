// Arbitrary bytes as an envelope body, as Base64 text, as cipher text and as plaintext: nothing
// may crash, and whatever opens must seal and open back to the same plaintext.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/crypto/envelope.h"

namespace {

constexpr std::string_view kKey = "0123456789ABCDEF";

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ah::crypto;
    const std::string input(reinterpret_cast<const char*>(data), size);

    if (auto decoded = Base64Decode(input)) Check(Base64Encode(*decoded) == input);

    if (auto plain = AesDecrypt(input, kKey)) Check(AesEncrypt(*plain, kKey) == input);

    const OpenResult opened = OpenEnvelope(input, kKey);
    if (opened.ok()) {
        const OpenResult again = OpenEnvelope(SealEnvelope(opened.value->plaintext, kKey), kKey);
        Check(again.ok() && again.value->plaintext == opened.value->plaintext);
    }
    (void)OpenErrorText(opened.error);

    // As a record: any JSON plaintext survives the round trip byte for byte.
    if (input.rfind("\xEF\xBB\xBF", 0) != 0 && nlohmann::json::accept(input)) {
        const OpenResult back = OpenEnvelope(SealEnvelope(input, kKey), kKey);
        Check(back.ok() && back.value->plaintext == input);
    }
    return 0;
}
