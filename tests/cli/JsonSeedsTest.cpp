#include "FuzzJson.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

// Replays the JSON fuzzer's seeds, so that its invariants are checked on every test run.
TEST(FuzzCorpus, EveryJsonSeedHasADefinedOutcome) {
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(FUZZ_DIR) / "corpus-json")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        CheckJsonOnInput(bytes.data(), bytes.size());
        ++files;
    }
    EXPECT_GT(files, 5u);
}
