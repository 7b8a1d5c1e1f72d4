#include "platform/crypto/envelope.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace ah::crypto {
namespace {

constexpr std::string_view kKey = "0123456789ABCDEF";
// A fixed wrong key that fails the padding check on the example record (checked with openssl).
constexpr std::string_view kWrongKey = "FEDCBA9876543210";

constexpr std::string_view kSignIn =
    R"({"mac":"A1B2C3D4E5F6","game":"","junkdata":0,"name":"Player","number":"","package":0,)"
    R"("ver":"","flag":false,"time":"","endtime":""})";

// Every expected cipher text below was computed independently when the test was written, with
//   printf '%s' '<plaintext>' |
//     openssl enc -aes-128-cbc -K 30313233343536373839414243444546
//                 -iv 30313233343536373839414243444546 -base64 -A
// (the hex is the ASCII of "0123456789ABCDEF", used as both key and IV).
struct Vector {
    std::string_view plaintext;
    size_t plainBytes;
    std::string_view base64;
};
const Vector kVectors[] = {
    {kSignIn, 130,
     "/zXracEF0cn47CwODhmBmKNwFjWK/poVMZrdv8ktfw/FxJpJr+kTYUgQt0rxm4HmFvpyN6Pw31cC+LtkQtdQ0PpH"
     "ISH25lpaWxmZzXOh2TJSEunWhBupaJW5sdrfElaz3R/vinfL8VQUtzNCJO2pUkwGkxE9JTXWs2Shje6X1vzX617pdd4"
     "8mr9FE2BQ0w+g"},
    // 16 and 32 bytes: a whole number of blocks gains one more block of padding.
    {R"({"a":"12345678"})", 16, "uVK6SG/MzXaZIYBFygiy1moU91RMVF8wOs8uMy8w0Ds="},
    {R"({"k":"0123456789abcdefghijklmn"})", 32,
     "P8vzIkwAUD5U40zVWoJ4wl7BaLHGapB2LKhF/EDMy4u7DAiQd9uf5QFoUTGQNYi4"},
    // 13 characters but 16 UTF-8 bytes: the length counts bytes, so this takes two blocks.
    {"\"Zoë Ñandú!!\"", 16, "rXJ0Fg5KtxRcRSAR/nj3cB+UUGwAKwLBrFnUy5AEegM="},
};

TEST(Envelope, SealsByteExactVectors) {
    for (const Vector& v : kVectors) {
        ASSERT_EQ(v.plaintext.size(), v.plainBytes);
        EXPECT_EQ(Seal(v.plaintext, kKey), v.base64) << v.plaintext;
        const std::string cipher = AesEncrypt(v.plaintext, kKey);
        EXPECT_EQ(cipher.size(), (v.plainBytes / 16 + 1) * 16);
        EXPECT_EQ(AesDecrypt(cipher, kKey), std::string(v.plaintext));
    }
}

TEST(Envelope, NonAsciiNameTravelsAsUtf8) {
    // The sign-in record for "Zoë Ñandú", as the record writer emits it (raw UTF-8, no escapes).
    const std::string record =
        R"({"mac":"A1B2C3D4E5F6","game":"","junkdata":0,"name":"Zoë Ñandú","number":"",)"
        R"("package":0,"ver":"","flag":false,"time":"","endtime":""})";
    ASSERT_EQ(record.size(), 136u);
    // openssl, as above.
    EXPECT_EQ(Seal(record, kKey),
              "/zXracEF0cn47CwODhmBmKNwFjWK/poVMZrdv8ktfw/FxJpJr+kTYUgQt0rxm4HmGViLG2L9tF0E5DPBY5o0"
              "MF7J5Gn1eDbwOR+6/Gfev55gXQxyxRxSV4IOP7gppulmUhj+avJWqMKxsr3aOrIS76rIDanzCSSrWW2RJHnn"
              "8X8S0Zj1jlCaP+THkFveQT9i");
    const auto opened = OpenEnvelope(SealEnvelope(record, kKey), kKey);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(nlohmann::json::parse(opened.value->plaintext)["name"], "Zoë Ñandú");
}

TEST(Envelope, SealEnvelopeIsTheSingleMemberObjectAndOpensBack) {
    const std::string body = SealEnvelope(kSignIn, kKey);
    EXPECT_EQ(body, "{\"final\":\"" + std::string(kVectors[0].base64) + "\"}");
    // Equal records seal alike: key and IV are fixed.
    EXPECT_EQ(SealEnvelope(kSignIn, kKey), body);

    const OpenResult opened = OpenEnvelope(body, kKey);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(opened.value->plaintext, kSignIn);
    EXPECT_EQ(opened.value->final, kVectors[0].base64);
    // Whitespace and extra members around the envelope are still an envelope.
    EXPECT_TRUE(
        OpenEnvelope(" { \"x\": 1, \"final\" : \"" + opened.value->final + "\" }\n", kKey).ok());
}

TEST(Envelope, StripsOneLeadingByteOrderMark) {
    // openssl, as above, of "\xEF\xBB\xBF{\"block\":true}".
    const auto opened =
        OpenEnvelope(R"({"final":"wTziaymHpTPvQ6YSif9BqHvQ8qpqeYLrZ5/+iDusdmM="})", kKey);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(opened.value->plaintext, R"({"block":true})");
    EXPECT_EQ(OpenEnvelope(SealEnvelope("\xEF\xBB\xBF\xEF\xBB\xBF{}", kKey), kKey).error,
              OpenError::NotJson);
}

TEST(Envelope, EachOpeningFailureHasItsError) {
    struct Case {
        std::string body;
        std::string_view key;
        OpenError error;
    };
    const std::string good = SealEnvelope(kSignIn, kKey);
    const Case cases[] = {
        {"", kKey, OpenError::NotEnvelope},
        {"not json", kKey, OpenError::NotEnvelope},
        {"[\"final\"]", kKey, OpenError::NotEnvelope},
        {"\"final\"", kKey, OpenError::NotEnvelope},
        {good + "x", kKey, OpenError::NotEnvelope},
        {"{}", kKey, OpenError::NotBase64},
        {R"({"final":42})", kKey, OpenError::NotBase64},
        {R"({"final":"abc"})", kKey, OpenError::NotBase64},
        {R"({"final":"ab$d"})", kKey, OpenError::NotBase64},
        {R"({"final":"uVK6SG/MzXaZIYBF ygiy1moU91RMVF8wOs8uMy8w0Ds="})", kKey,
         OpenError::NotBase64},
        {R"({"final":""})", kKey, OpenError::BadCipher},
        {R"({"final":"AAAA"})", kKey, OpenError::BadCipher},  // 3 bytes: not a whole block
        {R"({"final":"zREPvrt5FBDZhZyEtrC49A=="})", kWrongKey, OpenError::BadCipher},
        {R"({"final":"a7T7Pnehm1REEcuTceQgJw=="})", kKey, OpenError::NotJson},  // "hello"
    };
    for (const auto& c : cases) {
        const OpenResult r = OpenEnvelope(c.body, c.key);
        EXPECT_FALSE(r.ok()) << c.body;
        EXPECT_EQ(r.error, c.error) << c.body << " -> " << OpenErrorText(r.error);
    }
    // A wrong key usually breaks the padding, but may instead yield bytes that are not JSON.
    const OpenResult wrong = OpenEnvelope(good, kWrongKey);
    ASSERT_FALSE(wrong.ok());
    EXPECT_TRUE(wrong.error == OpenError::BadCipher || wrong.error == OpenError::NotJson);
    EXPECT_EQ(wrong.error, OpenError::BadCipher);  // this fixed pair does fail the padding
}

TEST(Envelope, ErrorTextsAreDistinct) {
    const OpenError all[] = {OpenError::NotEnvelope, OpenError::NotBase64, OpenError::BadCipher,
                             OpenError::NotJson};
    EXPECT_STREQ(OpenErrorText(OpenError::NotEnvelope), "not an envelope");
    EXPECT_STREQ(OpenErrorText(OpenError::NotBase64), "final is not Base64");
    for (auto a : all)
        for (auto b : all)
            if (a != b) {
                EXPECT_STRNE(OpenErrorText(a), OpenErrorText(b));
            }
}

TEST(Base64, RoundTripsEveryLengthUpTo40) {
    std::string bytes;
    for (int len = 0; len <= 40; ++len) {
        const std::string text = Base64Encode(bytes);
        EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
        EXPECT_EQ(text.find('\n'), std::string::npos);
        EXPECT_EQ(Base64Decode(text), bytes) << len;
        bytes.push_back(static_cast<char>(len * 37 + 200));  // covers bytes above 0x7F and NUL
    }
    EXPECT_EQ(Base64Encode("\xFB\xFF"), "+/8=");
}

TEST(Base64, DecodeIsStrict) {
    const char* bad[] = {"A",    "AA",     "AAA",  "AA=",  "A===", "====", "AA=A",
                         "A=AA", "AA\nAA", " AAA", "AAA ", "AA-_", "QR==", "QUF="};
    for (const char* text : bad) EXPECT_FALSE(Base64Decode(text).has_value()) << '"' << text << '"';
    EXPECT_FALSE(Base64Decode(std::string_view("AA\0A", 4)).has_value());
    EXPECT_EQ(Base64Decode("QQ=="), "A");
    EXPECT_EQ(Base64Decode("QUE="), "AA");
    EXPECT_EQ(Base64Decode(""), "");
}

TEST(Cipher, RejectsPartialBlocksAndOtherKeySizes) {
    const std::string cipher = AesEncrypt("x", kKey);
    EXPECT_EQ(cipher.size(), 16u);
    EXPECT_FALSE(AesDecrypt(cipher.substr(0, 15), kKey).has_value());
    EXPECT_FALSE(AesDecrypt(cipher + "x", kKey).has_value());
    EXPECT_FALSE(AesDecrypt("", kKey).has_value());
    EXPECT_FALSE(AesDecrypt(cipher, "0123456789ABCDE").has_value());
    EXPECT_THROW(AesEncrypt("x", "short"), std::invalid_argument);
    EXPECT_EQ(AesEncrypt("", kKey).size(), 16u);
}

TEST(Cipher, ProtocolKeyIsSixteenUppercaseHexCharacters) {
    EXPECT_TRUE(IsValidProtocolKey("0123456789ABCDEF"));
    EXPECT_TRUE(IsValidProtocolKey("FFFFFFFFFFFFFFFF"));
    for (const char* bad : {"0123456789abcdef", "0123456789ABCDE", "0123456789ABCDEF0",
                            "0123456789ABCDEG", "", "0123456789ABCDE "})
        EXPECT_FALSE(IsValidProtocolKey(bad)) << bad;
}

}  // namespace
}  // namespace ah::crypto
