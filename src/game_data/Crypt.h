// The cipher of the game's stored texts (level catalogues, the player record): AES-128 in CBC mode with
// zero padding, the cipher bytes carried as standard Base64 without line breaks.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tp {

// A key and initialisation vector of 16 bytes each. The game uses the build's pair (FromBuild); tests
// and the tools may use another.
struct CipherKey {
    std::array<unsigned char, 16> key{};
    std::array<unsigned char, 16> iv{};

    static const CipherKey& FromBuild();
    // nullopt unless both texts are exactly 16 bytes.
    static std::optional<CipherKey> FromText(std::string_view key, std::string_view iv);
};

namespace Crypt {
// Base64 of the CBC encryption of the text's bytes, zero-padded to a whole block (no padding block when
// the length already is a multiple of 16). An empty text gives an empty text. Never fails.
std::string Encrypt(std::string_view text);
std::string Encrypt(std::string_view text, const CipherKey& key);

// The inverse. The zero padding is kept: the result is the enciphered text followed by 0 to 15 NUL
// characters. nullopt (with a reason in *error when given) when the text is not Base64 or the byte
// count is not a multiple of 16. A wrong key is not detected: it yields other bytes.
std::optional<std::string> Decrypt(std::string_view cryptText, std::string* error = nullptr);
std::optional<std::string> Decrypt(std::string_view cryptText, const CipherKey& key,
                                   std::string* error = nullptr);

// The text without the NUL characters at its end.
std::string_view StripTrailingNul(std::string_view text);
}  // namespace Crypt

}  // namespace tp
