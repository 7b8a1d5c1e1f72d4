// The protocol's records and the client's cipher operations.
#include <gtest/gtest.h>

#include <stdexcept>

#include "server/BackEndSide.h"
#include "server/Data.h"

namespace {

// Pins down the JSON text of the protocol records and the sealing done by BackEndSide. The record
// tests need no client; the cipher tests use a fixture that sets the static protocol key. kSignIn
// joins the two halves: one test proves that Data writes exactly this text, another that sealing
// it gives the known vector. Text that cannot be opened or read must surface as RecordError.
constexpr const char* kKey = "0123456789ABCDEF";
constexpr const char* kSignIn =
    R"({"mac":"A1B2C3D4E5F6","game":"","junkdata":0,"name":"Player","number":"","package":0,)"
    R"("ver":"","flag":false,"time":"","endtime":""})";
// The sign-in record sealed under kKey, computed with the openssl command line:
//   printf '%s' "$record" | openssl enc -aes-128-cbc -K 30313233343536373839414243444546
//     -iv 30313233343536373839414243444546 -base64 -A
// (the same vector as the envelope tests of the crypto layer, recomputed independently).
constexpr const char* kSignInSealed =
    "/zXracEF0cn47CwODhmBmKNwFjWK/poVMZrdv8ktfw/FxJpJr+kTYUgQt0rxm4HmFvpyN6Pw31cC+LtkQtdQ0PpH"
    "ISH25lpaWxmZzXOh2TJSEunWhBupaJW5sdrfElaz3R/vinfL8VQUtzNCJO2pUkwGkxE9JTXWs2Shje6X1vzX617pdd4"
    "8mr9FE2BQ0w+g";

// ProtocolKey is static and shared by the whole process. Setting it before each test and clearing
// it afterwards keeps a test that swaps the key from affecting the next one.
class CipherTest : public ::testing::Test {
protected:
    CipherTest() { BackEndSide::ProtocolKey = kKey; }
    ~CipherTest() override { BackEndSide::ProtocolKey.clear(); }
    BackEndSide client;
};

TEST(Records, TheSignInRecordIsWrittenInDeclarationOrder) {
    Data d;
    d.mac = "A1B2C3D4E5F6";
    d.name = "Player";
    EXPECT_EQ(d.ToJson(), kSignIn);

    // Non-ASCII letters are written as plain UTF-8, not as escapes, and number stays quoted text
    // although it holds digits.
    Data all{"m", "DD_AvoidBox", -7, "Zoë", "9876543210", 50, "1.2", true, "t", "e"};
    EXPECT_EQ(all.ToJson(),
              R"({"mac":"m","game":"DD_AvoidBox","junkdata":-7,"name":"Zoë","number":"9876543210",)"
              R"("package":50,"ver":"1.2","flag":true,"time":"t","endtime":"e"})");
    EXPECT_EQ(E_Data{"abc="}.ToJson(), R"({"final":"abc="})");
}

TEST(Records, AnswersAreReadByNameWithDefaultsForMissingMembers) {
    const Data d = Data::FromJson(
        R"({"endtime":"1/2/2025 3:04:05 PM","junkdata":120,"extra":{"x":[1]},"time":null})");
    EXPECT_EQ(d.junkdata, 120);
    EXPECT_EQ(d.endtime, "1/2/2025 3:04:05 PM");
    EXPECT_EQ(d.time, "") << "null reads as absent";
    EXPECT_EQ(d.mac, "");

    const UploadRespond r = UploadRespond::FromJson(R"({"success":true,"junkdata":2147483647})");
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.junkdata, 2147483647);
    EXPECT_FALSE(MackStates::FromJson("{}").block);
    EXPECT_TRUE(MackStates::FromJson(R"({"block":true})").block);
}

TEST(Records, UnreadableAnswersThrow) {
    // The two large numbers lie one past either end of a 32-bit int and must be refused, not
    // wrapped.
    for (const char* text :
         {"", "not json", "[1,2]", "\"text\"", R"({"junkdata":"12"})", R"({"junkdata":1.5})",
          R"({"junkdata":2147483648})", R"({"junkdata":-2147483649})", R"({"time":5})"})
        EXPECT_THROW(Data::FromJson(text), RecordError) << text;
    EXPECT_THROW(UploadRespond::FromJson(R"({"success":1})"), RecordError);
    EXPECT_THROW(MackStates::FromJson(R"({"block":"true"})"), RecordError);
    // An empty object is an error here, though Data and MackStates accept missing members: an
    // envelope without final has nothing to open.
    for (const char* text : {"<html>", "{}", R"({"final":7})", "[]"})
        EXPECT_THROW(E_Data::FromJson(text), RecordError) << text;
}

TEST_F(CipherTest, SealsTheSignInRecordByteForByte) {
    EXPECT_EQ(client.EncryptStringToBytes_Aes(kSignIn), kSignInSealed);
    // Key and IV are fixed: equal records seal alike.
    EXPECT_EQ(client.EncryptStringToBytes_Aes(kSignIn), kSignInSealed);
    EXPECT_EQ(client.DecryptStringFromBytes_Aes(kSignInSealed), kSignIn);
}

// Padding adds 1 to 16 bytes, so 15 bytes fill one block, while 16 need a second block of padding
// alone.
TEST_F(CipherTest, CipherLengthCountsUtf8BytesAndWholeBlocksGainOne) {
    struct Case {
        std::string plain;
        size_t cipherBytes;
    };
    const Case cases[] = {
        {"", 16},
        {"0123456789abcde", 16},
        {"0123456789abcdef", 32},
        {"\"Zoë Ñandú!!\"", 32},  // 13 characters, 16 bytes
    };
    for (const Case& c : cases) {
        const std::string sealed = client.EncryptStringToBytes_Aes(c.plain);
        // Base64 writes 4 characters for every 3 bytes begun: 16 bytes give 5 * 4 + 4 = 24
        // characters, 32 give 44.
        EXPECT_EQ(sealed.size(), c.cipherBytes / 3 * 4 + (c.cipherBytes % 3 ? 4 : 0)) << c.plain;
        EXPECT_EQ(client.DecryptStringFromBytes_Aes(sealed), c.plain);
    }
}

TEST_F(CipherTest, OpeningSkipsAByteOrderMarkAndRefusesDamagedText) {
    // The three leading bytes are the UTF-8 byte order mark; they are sealed with the text and
    // dropped on opening.
    const std::string withBom = client.EncryptStringToBytes_Aes("\xEF\xBB\xBF{\"a\":1}");
    EXPECT_EQ(client.DecryptStringFromBytes_Aes(withBom), "{\"a\":1}");

    EXPECT_THROW(client.DecryptStringFromBytes_Aes("not base64!"), RecordError);
    EXPECT_THROW(client.DecryptStringFromBytes_Aes("AAAA"), RecordError) << "3 bytes: no block";
    BackEndSide::ProtocolKey = "FEDCBA9876543210";  // fails the padding check on this record
    EXPECT_THROW(client.DecryptStringFromBytes_Aes(kSignInSealed), RecordError);
}

TEST_F(CipherTest, AMissingOrMalformedKeyRefusesToSealWithoutShowingIt) {
    // No key, sixteen characters with lower-case letters, and fifteen characters.
    for (const char* key : {"", "0123456789abcdef", "0123456789ABCDE"}) {
        BackEndSide::ProtocolKey = key;
        try {
            client.EncryptStringToBytes_Aes(kSignIn);
            ADD_FAILURE() << "sealed under \"" << key << "\"";
        } catch (const std::runtime_error& e) {
            // An empty key is found at position 0 of any message, so the check would fail for it
            // whatever the message says.
            if (*key) {
                EXPECT_EQ(std::string(e.what()).find(key), std::string::npos);
            }
        }
    }
}

}  // namespace
