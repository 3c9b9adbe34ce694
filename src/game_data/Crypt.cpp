/*
 * Turns text into AES-128-CBC cipher bytes written as Base64, and back again. Encrypt pads,
 * enciphers and then encodes; Decrypt checks the characters, decodes and then deciphers, leaving
 * the padding for StripTrailingNul to remove. The overloads without a key pass on the pair that
 * CipherKey::FromBuild creates once and keeps for the run. A caller's key is never changed, since
 * both directions work on a copy of its vector.
 */
#include "game_data/Crypt.h"

#include <mbedtls/aes.h>
#include <mbedtls/base64.h>

#include <cstring>
#include <vector>

#include "tilepath/BuildSettings.h"

namespace tp {

namespace {
constexpr size_t kBlock = 16;

// Owns an mbed TLS AES context for the length of one call.
class Aes {
public:
    Aes() { mbedtls_aes_init(&ctx_); }
    ~Aes() { mbedtls_aes_free(&ctx_); }
    Aes(const Aes&) = delete;
    Aes& operator=(const Aes&) = delete;
    mbedtls_aes_context* get() { return &ctx_; }

private:
    mbedtls_aes_context ctx_;
};

void SetError(std::string* error, const char* message) {
    if (error) *error = message;
}
}  // namespace

// Relies on both build settings being 16 bytes long, the only length FromText accepts.
const CipherKey& CipherKey::FromBuild() {
    static const CipherKey key = *FromText(settings::kAesKey, settings::kAesIV);
    return key;
}

std::optional<CipherKey> CipherKey::FromText(std::string_view key, std::string_view iv) {
    if (key.size() != 16 || iv.size() != 16) return std::nullopt;
    CipherKey k;
    std::memcpy(k.key.data(), key.data(), 16);
    std::memcpy(k.iv.data(), iv.data(), 16);
    return k;
}

namespace Crypt {

std::string Encrypt(std::string_view text) {
    return Encrypt(text, CipherKey::FromBuild());
}

std::string Encrypt(std::string_view text, const CipherKey& key) {
    if (text.empty()) return {};
    // Rounds up to whole blocks: 20 bytes give 35 / 16 * 16 = 32, while 16 bytes stay 16.
    const size_t padded = (text.size() + kBlock - 1) / kBlock * kBlock;
    std::vector<unsigned char> plain(padded, 0);
    std::memcpy(plain.data(), text.data(), text.size());
    std::vector<unsigned char> cipher(padded);

    Aes aes;
    mbedtls_aes_setkey_enc(aes.get(), key.key.data(), 128);
    std::array<unsigned char, 16> iv = key.iv;  // CBC advances the vector in place
    mbedtls_aes_crypt_cbc(aes.get(), MBEDTLS_AES_ENCRYPT, padded, iv.data(), plain.data(), cipher.data());

    // One block of 16 bytes needs 4 * 6 = 24 characters plus the NUL, so 25; the resize below
    // drops the NUL again.
    std::string out(4 * ((padded + 2) / 3) + 1, '\0');  // room for mbed TLS's terminating NUL
    size_t written = 0;
    mbedtls_base64_encode(reinterpret_cast<unsigned char*>(out.data()), out.size(), &written, cipher.data(),
                          cipher.size());
    out.resize(written);
    return out;
}

std::optional<std::string> Decrypt(std::string_view cryptText, std::string* error) {
    return Decrypt(cryptText, CipherKey::FromBuild(), error);
}

std::optional<std::string> Decrypt(std::string_view cryptText, const CipherKey& key, std::string* error) {
    if (cryptText.empty()) return std::string();
    // Standard Base64 only: the alphabet, '=' padding, a length that is a multiple of 4.
    if (cryptText.size() % 4 != 0) {
        SetError(error, "not Base64: length is not a multiple of 4");
        return std::nullopt;
    }
    // Checked here because mbed TLS's own decoder tolerates line breaks, which this format does
    // not allow.
    for (size_t i = 0; i < cryptText.size(); ++i) {
        const char c = cryptText[i];
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                              c == '+' || c == '/';
        // A '=' may stand only in the last two places, and one in the last place but one needs
        // another after it: "QQ==" passes, "Q=Q=" does not.
        const bool padding =
            c == '=' && i + 2 >= cryptText.size() && (i + 1 == cryptText.size() || cryptText[i + 1] == '=');
        if (!alphabet && !padding) {
            SetError(error, "not Base64: unexpected character");
            return std::nullopt;
        }
    }
    // An upper bound, as padding shortens the result: 24 characters reserve 18 bytes, but with
    // "==" at the end n becomes 16.
    std::vector<unsigned char> cipher(cryptText.size() / 4 * 3);
    size_t n = 0;
    if (mbedtls_base64_decode(cipher.data(), cipher.size(), &n,
                              reinterpret_cast<const unsigned char*>(cryptText.data()),
                              cryptText.size()) != 0) {
        SetError(error, "not Base64");
        return std::nullopt;
    }
    if (n % kBlock != 0) {
        SetError(error, "cipher text is not a whole number of blocks");
        return std::nullopt;
    }
    std::string plain(n, '\0');
    if (n == 0) return plain;

    Aes aes;
    mbedtls_aes_setkey_dec(aes.get(), key.key.data(), 128);
    std::array<unsigned char, 16> iv = key.iv;
    mbedtls_aes_crypt_cbc(aes.get(), MBEDTLS_AES_DECRYPT, n, iv.data(), cipher.data(),
                          reinterpret_cast<unsigned char*>(plain.data()));
    return plain;
}

// Returns a view into the caller's characters, so they must outlive it. NULs that belonged to the
// original text are removed as well.
std::string_view StripTrailingNul(std::string_view text) {
    while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    return text;
}

}  // namespace Crypt
}  // namespace tp
