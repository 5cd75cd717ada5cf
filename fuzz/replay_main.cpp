// Replays inputs through a fuzz target without libFuzzer, which has no build
// for Windows: the target's own LLVMFuzzerTestOneInput, with the same
// invariant checks, on every file named and every file in every directory
// named, in name order. A broken invariant aborts, as under libFuzzer; an
// argument that names nothing to replay is an error too, so that a corpus
// that went missing cannot pass.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

namespace fs = std::filesystem;

// The regular files `argument` names: itself, or those in it.
std::vector<fs::path> inputsOf(const fs::path &argument) {
    std::vector<fs::path> inputs;
    std::error_code error;
    if (fs::is_directory(argument, error)) {
        for (const fs::directory_entry &entry : fs::directory_iterator(argument, error)) {
            if (entry.is_regular_file(error)) inputs.push_back(entry.path());
        }
    } else if (fs::is_regular_file(argument, error)) {
        inputs.push_back(argument);
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

bool readFile(const fs::path &path, std::vector<uint8_t> &bytes) {
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS-DIRECTORY-OR-FILE...\n", argv[0]);
        return 2;
    }
    size_t replayed = 0;
    for (int a = 1; a < argc; ++a) {
        const std::vector<fs::path> inputs = inputsOf(argv[a]);
        if (inputs.empty()) {
            std::fprintf(stderr, "%s: no input to replay\n", argv[a]);
            return 1;
        }
        std::vector<uint8_t> bytes;
        for (const fs::path &input : inputs) {
            if (!readFile(input, bytes)) {
                std::fprintf(stderr, "%s: cannot read\n", input.string().c_str());
                return 1;
            }
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++replayed;
        }
    }
    std::printf("replayed %zu inputs, every invariant held\n", replayed);
    return 0;
}
