#include "FuzzReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

// Replays the fuzzer's seed corpus, so the reader's invariants are checked on every test run.
TEST(FuzzCorpus, EverySeedHasADefinedOutcome) {
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(FUZZ_CORPUS_DIR)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        CheckReaderOnInput(bytes.data(), bytes.size());
        ++files;
    }
    EXPECT_GT(files, 5u);
}
