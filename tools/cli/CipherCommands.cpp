// tilepath-cli encrypt / decrypt: the game's text cipher with the build's key, stdin to stdout.
//
//   tilepath-cli encrypt [--data-dir DIR] [--seed S]  < text        > base64
//   tilepath-cli decrypt [--keep-padding] [...]       < base64      > text
//
// decrypt ignores line breaks and blanks at the end of its input and strips the cipher's trailing NUL
// characters unless --keep-padding is given. The key is never printed.
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "Commands.h"
#include "DataOptions.h"
#include "game_data/Crypt.h"

namespace tp::cli {

namespace {
std::string ReadStdin() {
    std::cin >> std::noskipws;
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}
}  // namespace

void RegisterCipherCommands(CLI::App& app) {
    auto encryptOptions = std::make_shared<DataOptions>();
    CLI::App* encrypt =
        app.add_subcommand("encrypt", "Encipher stdin with the build's key; Base64 to stdout");
    encryptOptions->AddTo(*encrypt);
    encrypt->callback([encryptOptions] {
        Guarded("encrypt", [&] {
            Prepare("encrypt", *encryptOptions);
            std::cout << Crypt::Encrypt(ReadStdin()) << std::flush;
        });
    });

    auto decryptOptions = std::make_shared<DataOptions>();
    auto keepPadding = std::make_shared<bool>(false);
    CLI::App* decrypt =
        app.add_subcommand("decrypt", "Decipher Base64 on stdin with the build's key; text to stdout");
    decryptOptions->AddTo(*decrypt);
    decrypt->add_flag("--keep-padding", *keepPadding, "Keep the NUL characters of the cipher's zero padding");
    decrypt->callback([decryptOptions, keepPadding] {
        Guarded("decrypt", [&] {
            Prepare("decrypt", *decryptOptions);
            std::string input = ReadStdin();
            while (!input.empty() && (input.back() == '\n' || input.back() == '\r' || input.back() == ' ' ||
                                      input.back() == '\t'))
                input.pop_back();
            std::string error;
            auto plain = Crypt::Decrypt(input, &error);
            if (!plain) Fail("decrypt", "input is not an enciphered text: " + error);
            const std::string_view out =
                *keepPadding ? std::string_view(*plain) : Crypt::StripTrailingNul(*plain);
            std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
            std::cout.flush();
        });
    });
}

}  // namespace tp::cli
