// Arbitrary text as a date: nothing may crash, and whatever parses must write and read back to
// the same value.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/time/date_time.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto parsed = ah::DateTime::Parse(text)) {
        const auto again = ah::DateTime::Parse(parsed->ToString());
        Check(again.has_value() && *again == *parsed);
    }

    // The first eight bytes as a raw instant (clamped to the range): the written form reads back.
    if (size >= 8) {
        int64_t micros = 0;
        std::memcpy(&micros, data, sizeof micros);
        const ah::DateTime d = ah::DateTime::FromMicros(micros);
        const auto back = ah::DateTime::Parse(d.ToString());
        Check(back.has_value() && back->Micros() == d.Micros() - d.Micros() % 1'000'000);
        const ah::TimeSpan span(micros);
        (void)span.ToString();
        (void)(d + span);
    }
    return 0;
}
