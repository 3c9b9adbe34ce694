// Runs a fuzz target without libFuzzer, as a quick check in every test run: the empty input, every seed file
// named on the command line, and a fixed number of inputs mutated from them with a fixed seed. The real,
// coverage-guided fuzzing runs through scripts/fuzz with clang's libFuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
uint64_t gState = 0x9E3779B97F4A7C15ull;
uint64_t Next() {
    gState ^= gState << 13;
    gState ^= gState >> 7;
    gState ^= gState << 17;
    return gState;
}

std::string Mutate(std::string s) {
    int edits = 1 + static_cast<int>(Next() % 8);
    for (int i = 0; i < edits; ++i) {
        switch (Next() % 5) {
            case 0: if (!s.empty()) s[Next() % s.size()] = static_cast<char>(Next()); break;
            case 1: s.insert(s.begin() + (s.empty() ? 0 : Next() % s.size()), static_cast<char>(Next())); break;
            case 2: if (!s.empty()) s.erase(Next() % s.size(), 1 + Next() % 8); break;
            case 3: if (!s.empty()) s.resize(Next() % s.size()); break;
            case 4: s += s.substr(0, Next() % (s.size() + 1)); break;
        }
    }
    return s;
}

int Run(const std::string& input) {
    return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> seeds{""};
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        seeds.push_back(ss.str());
    }
    const int rounds = 3000;
    for (auto& s : seeds) Run(s);
    for (int i = 0; i < rounds; ++i) Run(Mutate(seeds[Next() % seeds.size()]));
    std::printf("%zu seeds and %d mutated inputs: no fault\n", seeds.size(), rounds);
    return 0;
}
