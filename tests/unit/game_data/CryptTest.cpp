/*
 * Checks the text cipher from single blocks up to whole documents. Encrypt fills the last block
 * with NULs, encrypts and writes base64; Decrypt undoes the last two steps but leaves the NULs on,
 * so a caller who wants the exact text passes the result through StripTrailingNul. The JSON
 * readers are given the text with its NULs still there. Calls without a key share one default key,
 * so what one encrypts another can decrypt.
 */
#include <gtest/gtest.h>

#include <string>

#include "game_data/Crypt.h"
#include "game_data/LevelCatalogue.h"
#include "game_data/PlayerData.h"

namespace tp {
namespace {

// Turns each pair of hex digits into one byte, so "2b7e" gives two characters. The loop bound
// drops an odd digit at the end, and std::stoi throws on a pair that does not start with a number.
std::string Unhex(std::string_view hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

TEST(Crypt, IsStandardAes128CbcWithBase64) {
    // The first two blocks of the CBC-AES128 example of NIST SP 800-38A.
    const auto key = *CipherKey::FromText(Unhex("2b7e151628aed2a6abf7158809cf4f3c"),
                                          Unhex("000102030405060708090a0b0c0d0e0f"));
    // 32 bytes fill two blocks exactly, so no padding disturbs the comparison with the published
    // result. The second block also shows that the chaining is right, since it depends on the
    // first.
    const std::string plain = Unhex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    const std::string cipherText = Crypt::Encrypt(plain, key);
    const auto decoded = Crypt::Decrypt(cipherText, key);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, plain);
    // Base64 of 7649abac8119b246cee98e9b12e9197d 5086cb9b507219ee95db113a917678b2
    EXPECT_EQ(cipherText, "dkmrrIEZskbO6Y6bEukZfVCGy5tQchnuldsROpF2eLI=");
}

TEST(Crypt, SixteenCharactersGetNoPaddingBlock) {
    const std::string text = "abcdefghijklmnop";
    const std::string c = Crypt::Encrypt(text);
    // 16 bytes make six base64 groups of four, 24 characters. A scheme that always pads, such as
    // PKCS#7, would add a block and give 44.
    EXPECT_EQ(c.size(), 24u);
    EXPECT_EQ(Crypt::Decrypt(c), text);
}

TEST(Crypt, SeventeenCharactersComeBackWithFifteenNuls) {
    const std::string text = "abcdefghijklmnopq";
    const std::string c = Crypt::Encrypt(text);
    EXPECT_EQ(c.size(), 44u);  // 32 bytes
    EXPECT_EQ(Crypt::Decrypt(c), text + std::string(15, '\0'));
    EXPECT_EQ(Crypt::StripTrailingNul(*Crypt::Decrypt(c)), text);
}

TEST(Crypt, EmptyTextBothWays) {
    EXPECT_EQ(Crypt::Encrypt(""), "");
    EXPECT_EQ(Crypt::Decrypt(""), std::string());
}

TEST(Crypt, Utf8TextSurvives) {
    // The cipher counts bytes, not characters: these escapes are sequences of two, three and four
    // bytes, 17 bytes in all, so the text also takes 15 NULs of padding.
    const std::string text = "Stufe \xC3\xBC \xE2\x98\x85 \xF0\x9F\x8D\x8E";
    EXPECT_EQ(Crypt::StripTrailingNul(*Crypt::Decrypt(Crypt::Encrypt(text))), text);
}

TEST(Crypt, BadInputIsAnErrorNotACrash) {
    const std::string good = Crypt::Encrypt("abcdefghijklmnopq");
    struct Case {
        const char* name;
        std::string text;
    };
    // `good` is 44 characters for 32 bytes. Most cases are built to pass the earlier checks and
    // fail at one: the line break stands in a text of 20 + 1 + 3 = 24 characters, so its length is
    // right and the character alone is wrong. The 19 bytes are 24 characters, which hold 18, and
    // one more byte from "QQ==".
    const Case cases[] = {
        {"not base64 at all", "this is not base64!"},
        {"length not a multiple of 4", good.substr(0, good.size() - 1)},
        {"character outside the alphabet", "QUJD" + std::string("RE*G")},
        {"url-safe alphabet", "QUJD-_Fg"},
        {"line break inside", good.substr(0, 20) + "\n" + good.substr(20, 3)},
        {"padding in the middle", "QQ==QUJD"},
        {"three padding characters", "Q==="},
        {"3 bytes: not whole blocks", "QUJD"},
        {"15 bytes: not whole blocks", "QUJDREVGR0hJSktMTU5P"},
        {"19 bytes: not whole blocks", good.substr(0, 24) + "QQ=="},
        {"NUL bytes", std::string(8, '\0')},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Crypt::Decrypt(c.text, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

// Success from Decrypt tells that the base64 and the block length were right, not that the key
// was. With another key the bytes are noise, and it is the JSON reader that turns them down.
TEST(Crypt, AWrongKeyIsNotDetectedButGivesOtherBytes) {
    const auto other = *CipherKey::FromText("0000000000000000", "1111111111111111");
    const std::string text = R"({"levelDataArr":[]})";
    const auto decoded = Crypt::Decrypt(Crypt::Encrypt(text), other);
    ASSERT_TRUE(decoded);
    EXPECT_NE(Crypt::StripTrailingNul(*decoded), text);
    EXPECT_FALSE(LevelDocument::Parse(*decoded));
}

// The first text is the key, the second the initial vector, and each is measured: 5 bytes fail in
// the one, 17 in the other. Nothing is filled up or cut to fit.
TEST(Crypt, KeyMustBeSixteenBytes) {
    EXPECT_FALSE(CipherKey::FromText("short", "1111111111111111"));
    EXPECT_FALSE(CipherKey::FromText("0000000000000000", "11111111111111111"));
}

// Documents of every length from 2 to 300 characters, and so every padding of 0 to 15, come back
// through Encrypt, Decrypt and the JSON reader with the same values.
TEST(Crypt, DocumentsOfEveryLengthRoundTripThroughTheReader) {
    for (size_t length = 2; length <= 300; ++length) {
        // {"levelDataArr":null,"x":"..."} padded by an ignored key to the exact length.
        const std::string head = R"({"levelDataArr":[{"assetType":7}])";
        std::string doc;
        // The head is 33 characters and needs its closing brace, so from 34 on the array fits.
        // Shorter documents are an empty object with blanks inside.
        if (length < head.size() + 1) {
            doc = length == 2 ? "{}" : "{" + std::string(length - 2, ' ') + "}";
        } else {
            const size_t fill = length - head.size() - 1;
            // The extra key costs 7 characters before its value has any. Length 40 leaves a fill
            // of 6 and takes blanks; length 50 leaves 16 and gives "x" nine letters.
            doc = fill < 7 ? head + std::string(fill, ' ') + "}"
                           : head + R"(,"x":")" + std::string(fill - 7, 'a') + "\"}";
        }
        ASSERT_EQ(doc.size(), length);
        const auto plain = Crypt::Decrypt(Crypt::Encrypt(doc));
        ASSERT_TRUE(plain) << length;
        EXPECT_EQ(plain->size() % 16, 0u);
        // The outer % 16 turns a full block of padding into none: length 17 gives 15, length 32
        // gives 0 and not 16.
        EXPECT_EQ(plain->size() - doc.size(), (16 - length % 16) % 16) << length;
        const auto parsed = LevelDocument::Parse(*plain);
        ASSERT_TRUE(parsed) << doc;
        if (length >= head.size() + 1) {
            ASSERT_TRUE(parsed->levelDataArr);
            EXPECT_EQ(parsed->levelDataArr->at(0).assetType, 7);
        } else {
            EXPECT_FALSE(parsed->levelDataArr);
        }
    }
    // And player records of growing size.
    for (int k = 0; k < 40; ++k) {
        // The version grows by one character a round, which moves the end of the record through
        // the block. Comparing the written forms compares all that Write puts out, without naming
        // the fields.
        PlayerData p = PlayerData::Fresh();
        p.appVersion = std::string(static_cast<size_t>(k), 'v');
        p.lv(k);
        const auto back = PlayerDocument::Parse(*Crypt::Decrypt(Crypt::Encrypt(PlayerDocument::Write(p))));
        ASSERT_TRUE(back) << k;
        EXPECT_EQ(PlayerDocument::Write(*back), PlayerDocument::Write(p));
        EXPECT_EQ(back->appVersion, p.appVersion);
    }
}

}  // namespace
}  // namespace tp
