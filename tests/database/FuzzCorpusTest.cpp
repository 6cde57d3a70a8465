/*
 * Reads every file under FUZZ_DIR in three seed directories, whole and as bytes, hands it to the
 * matching reader, operations or write check, and counts the files in each directory.
 */
#include "FuzzOps.h"
#include "FuzzReader.h"
#include "FuzzWrite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Replays a fuzzer's seed corpus, so that its invariants are checked on every test run.
std::size_t Replay(const char* corpus, void (*check)(const std::uint8_t*, std::size_t)) {
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(FUZZ_DIR) / corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        check(bytes.data(), bytes.size());
        ++files;
    }
    return files;
}

} // namespace

TEST(FuzzCorpus, EverySeedHasADefinedOutcome) {
    // The lower bounds make the test fail if a corpus directory holds only a handful of files.
    EXPECT_GT(Replay("corpus", &CheckReaderOnInput), 5u);
    EXPECT_GT(Replay("corpus-ops", &CheckOpsOnInput), 3u);
    EXPECT_GT(Replay("corpus-write", &CheckWriteOnInput), 3u);
}
