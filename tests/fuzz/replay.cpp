// Runs a fuzz target over the files of its corpus folders once, without the
// fuzzing engine: the corpus then guards every build, the sanitizer one
// included, against the faults it once found.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char *argv[])
{
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        for (const auto &entry : std::filesystem::directory_iterator(argv[i])) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            const std::vector<uint8_t> data{std::istreambuf_iterator<char>(file), {}};
            // An exact-sized copy on the heap, so a read past its end is caught.
            auto *copy = new uint8_t[data.size()];
            std::copy(data.begin(), data.end(), copy);
            LLVMFuzzerTestOneInput(copy, data.size());
            delete[] copy;
            ++files;
        }
    }
    std::printf("%d files run\n", files);
    return files > 0 ? 0 : 1;
}
