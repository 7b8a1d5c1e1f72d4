/*
 * Turns plaintext into a JSON envelope and back. Sealing runs AesEncrypt, then Base64Encode, and
 * wraps the text as "final"; opening walks the same steps backwards and stops at the first that
 * fails, which the OpenError names. Both directions share RunCipher, which works on one context
 * per thread and one cipher object for the process. A failure to encrypt throws, while bad input
 * on the opening side comes back as an empty optional or an error value.
 */
#include "platform/crypto/envelope.h"

#include <openssl/evp.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace ah::crypto {
namespace {

constexpr size_t kKeySize = 16;
constexpr size_t kBlockSize = 16;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// 0..63 for alphabet characters, -1 otherwise.
int Base64Value(unsigned char c) {
    // The ranges follow the alphabet's order: 'Z' gives 25, 'a' 26, 'z' 51, '0' 52 and '9' 61.
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

const unsigned char* Bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

struct CipherDeleter {
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};

// The cipher is looked up once: a lookup at every call takes the provider store's locks, which
// a server's threads then queue on.
const EVP_CIPHER* Aes128Cbc() {
    static const std::unique_ptr<EVP_CIPHER, CipherDeleter> cipher(
        EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr));
    return cipher.get();
}

// A context per thread, reset at every call: nothing of one message carries into the next.
std::optional<std::string> RunCipher(std::string_view input, std::string_view key, bool encrypt) {
    thread_local const CtxPtr threadCtx(EVP_CIPHER_CTX_new());
    EVP_CIPHER_CTX* ctx = threadCtx.get();
    const EVP_CIPHER* cipher = Aes128Cbc();
    // Context and cipher are each initialised once, so one that could not be obtained stays null
    // and later calls return nullopt as well.
    if (!ctx || !cipher || EVP_CIPHER_CTX_reset(ctx) != 1) return std::nullopt;
    // No key length is passed: 16 bytes are read from the pointer, once as key and once as IV.
    // AesEncrypt and AesDecrypt therefore check the size before they call.
    if (EVP_CipherInit_ex(ctx, cipher, nullptr, Bytes(key), Bytes(key), encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes, so the output can outgrow the input by up to one block: 5 bytes
    // encrypt to 16, and 16 bytes to 32.
    std::string out(input.size() + kBlockSize, '\0');
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    // Empty input skips the update and leaves `written` at 0; when encrypting, the final step then
    // still produces one whole block of padding.
    if (!input.empty() && EVP_CipherUpdate(ctx, outBytes, &written, Bytes(input),
                                           static_cast<int>(input.size())) != 1)
        return std::nullopt;
    int last = 0;
    // Writes behind what the update produced. When decrypting, this is where wrong padding shows;
    // a wrong key can still pass by chance, which leaves the JSON check in OpenEnvelope to catch
    // it.
    if (EVP_CipherFinal_ex(ctx, outBytes + written, &last) != 1) return std::nullopt;
    out.resize(static_cast<size_t>(written + last));
    return out;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    // Four characters for each started group of three bytes: 1 byte gives 4, and 4 bytes give 8.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    if (bytes.empty()) return out;
    // EVP_EncodeBlock also writes a terminating NUL after the n characters; it lands on the
    // string's own terminator, so the buffer needs no extra byte.
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), Bytes(bytes),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    if (text.empty()) return std::string();
    size_t padding = 0;
    if (text.back() == '=') ++padding;
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
    if (padding == 1 && text.back() != '=') return std::nullopt;  // "x=" followed by a character
    // '=' has no value, so one that stands before the counted padding is refused here: "Q==="
    // counts two and fails on its second character. The check is also needed because
    // EVP_DecodeBlock itself tolerates surrounding whitespace.
    for (size_t i = 0; i < text.size() - padding; ++i)
        if (Base64Value(static_cast<unsigned char>(text[i])) < 0) return std::nullopt;
    // Bits past the last byte must be zero, so that every byte string has one text.
    const int lastValue = Base64Value(static_cast<unsigned char>(text[text.size() - padding - 1]));
    // With one "=" the last character has 2 spare bits, with two it has 4. "QQ==" passes because Q
    // is 16, whose low four bits are zero; "QR==" fails because R is 17.
    if ((padding == 1 && (lastValue & 0x03) != 0) || (padding == 2 && (lastValue & 0x0F) != 0))
        return std::nullopt;

    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), Bytes(text),
                                  static_cast<int>(text.size()));
    if (n < 0 || static_cast<size_t>(n) != out.size()) return std::nullopt;
    // EVP_DecodeBlock counts the padding as decoded bytes.
    out.resize(out.size() - padding);
    return out;
}

bool IsValidProtocolKey(std::string_view key) {
    if (key.size() != kKeySize) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

std::string AesEncrypt(std::string_view plaintext, std::string_view key) {
    // A key of another length is a programming error: the settings loader checks the key.
    if (key.size() != kKeySize) throw std::invalid_argument("protocol key must be 16 bytes");
    auto out = RunCipher(plaintext, key, true);
    if (!out) throw std::runtime_error("AES encryption failed");
    return *out;
}

std::optional<std::string> AesDecrypt(std::string_view ciphertext, std::string_view key) {
    if (key.size() != kKeySize) return std::nullopt;
    // Encrypting always adds padding, so even an empty message has a block of ciphertext and an
    // empty ciphertext cannot be genuine.
    if (ciphertext.empty() || ciphertext.size() % kBlockSize != 0) return std::nullopt;
    return RunCipher(ciphertext, key, false);
}

std::string Seal(std::string_view plaintext, std::string_view key) {
    return Base64Encode(AesEncrypt(plaintext, key));
}

const char* OpenErrorText(OpenError e) {
    switch (e) {
        case OpenError::NotEnvelope:
            return "not an envelope";
        case OpenError::NotBase64:
            return "final is not Base64";
        case OpenError::BadCipher:
            return "final does not decrypt";
        case OpenError::NotJson:
            return "plaintext is not JSON";
    }
    return "unknown envelope error";
}

OpenResult OpenEnvelope(std::string_view body, std::string_view key) {
    OpenResult result;
    // The last argument turns exceptions off: a syntax error gives a discarded value, tested on
    // the next line.
    const auto envelope = nlohmann::json::parse(body, nullptr, false);
    if (envelope.is_discarded() || !envelope.is_object()) {
        result.error = OpenError::NotEnvelope;
        return result;
    }
    const auto it = envelope.find("final");
    if (it == envelope.end() || !it->is_string()) {
        result.error = OpenError::NotBase64;
        return result;
    }
    // Refers into `envelope`, and `text` below views `plain`; both are copied into the result
    // before those locals end.
    const std::string& final = it->get_ref<const std::string&>();
    const auto cipher = Base64Decode(final);
    if (!cipher) {
        result.error = OpenError::NotBase64;
        return result;
    }
    auto plain = AesDecrypt(*cipher, key);
    if (!plain) {
        result.error = OpenError::BadCipher;
        return result;
    }
    std::string_view text = *plain;
    // substr stops at the end of the text, so a text shorter than the mark simply compares
    // unequal.
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
    // The JSON reader would skip a second mark on its own; one is all the protocol allows.
    if (text.substr(0, kBom.size()) == kBom || !nlohmann::json::accept(text)) {
        result.error = OpenError::NotJson;
        return result;
    }
    result.value = Opened{final, std::string(text)};
    return result;
}

std::string SealEnvelope(std::string_view plaintext, std::string_view key) {
    nlohmann::json envelope = nlohmann::json::object();
    // Base64 text is plain ASCII, so dump cannot fail here on invalid UTF-8, whatever bytes the
    // plaintext holds.
    envelope["final"] = Seal(plaintext, key);
    return envelope.dump();
}

}  // namespace ah::crypto
