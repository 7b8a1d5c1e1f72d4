#pragma once
// The game-server protocol's cipher: AES-128-CBC with PKCS#7 padding and standard Base64. The
// protocol key's 16 ASCII characters are both the AES key and the IV, as the server expects; the
// fixed IV makes equal messages seal alike, which the protocol accepts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ah::crypto {

/// Standard alphabet, "=" padding, no line breaks.
std::string Base64Encode(std::string_view bytes);
/// Strict: rejects whitespace, bad characters and missing padding.
std::optional<std::string> Base64Decode(std::string_view text);

/// True for 16 uppercase hexadecimal characters.
bool IsValidProtocolKey(std::string_view key);

/// AES-128-CBC, PKCS#7. `key` must be a valid protocol key (16 bytes); it is also the IV.
std::string AesEncrypt(std::string_view plaintext, std::string_view key);
/// Nullopt when the length is not a whole number of blocks or the padding is wrong.
std::optional<std::string> AesDecrypt(std::string_view ciphertext, std::string_view key);

/// Encrypt, then Base64: the text placed in an envelope's "final".
std::string Seal(std::string_view plaintext, std::string_view key);

enum class OpenError { NotEnvelope, NotBase64, BadCipher, NotJson };
/// Text for the log: "not an envelope", "final is not Base64", ...
const char* OpenErrorText(OpenError e);

struct Opened {
    std::string final;      ///< the Base64 text from the envelope
    std::string plaintext;  ///< decrypted, UTF-8 byte-order mark removed, checked to be JSON
};

/// The whole opening of a response body {"final": "..."}: parse the envelope, decode, decrypt,
/// and check that the plaintext is JSON.
struct OpenResult {
    std::optional<Opened> value;
    OpenError error = OpenError::NotEnvelope;
    bool ok() const { return value.has_value(); }
};
OpenResult OpenEnvelope(std::string_view body, std::string_view key);
/// {"final":"<Seal(plaintext)>"}
std::string SealEnvelope(std::string_view plaintext, std::string_view key);

}  // namespace ah::crypto
