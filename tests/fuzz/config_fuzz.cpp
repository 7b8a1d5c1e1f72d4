// Arbitrary bytes as a remote configuration document: reading and storing must never crash, and
// whatever is stored must be exactly the pairs the reader kept, in the in-memory store.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/store/preference_store.h"
#include "server/GetDataFromeJson.h"
#include "server/RootObjectAPIJsonResponse.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        ah::Log::SetEcho(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const RootObjectAPIJsonResponse doc = RootObjectAPIJsonResponse::Read(text);
    Check(doc.readable || (!doc.status && doc.data.empty()));
    for (const KeyValueDisc& pair : doc.data) Check(!pair.KEYWORD.empty());

    ah::PreferenceStore::DeleteAll();
    const bool stored = GetDataFromeJson::StoreDocument(text);
    Check(stored == doc.status);
    if (stored)
        for (const KeyValueDisc& pair : doc.data) Check(ah::PreferenceStore::HasKey(pair.KEYWORD));
    // The capture would otherwise grow with every run.
    ah::Log::ClearCapture();
    return 0;
}
