// Fuzzes the cipher with any text: Decrypt must fail cleanly or give whole blocks, and whatever is
// enciphered must come back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game_data/Crypt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    std::string error;
    if (auto plain = tp::Crypt::Decrypt(input, &error)) {
        if (plain->size() % 16 != 0) std::abort();
        // Whole blocks encipher without padding, so they come back unchanged.
        if (tp::Crypt::Decrypt(tp::Crypt::Encrypt(*plain)) != *plain) std::abort();
    } else if (error.empty()) {
        std::abort();
    }

    const std::string cipher = tp::Crypt::Encrypt(input);
    auto back = tp::Crypt::Decrypt(cipher);
    if (!back || back->size() < size || std::string_view(*back).substr(0, size) != input) std::abort();
    for (size_t i = size; i < back->size(); ++i)
        if ((*back)[i] != '\0') std::abort();
    return 0;
}
