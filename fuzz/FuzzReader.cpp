/*
 * Runs the database reader on one input against a reused store holding random stale contents. An
 * accepted file must serialize to a prefix of the input and read again into an equal store. A
 * refusal must leave the store identical and carry a known format message or the read-beyond-end
 * code.
 */
#include "FuzzReader.h"

#include "TestStores.h"
#include "database/DatabaseFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace db;

namespace {

[[noreturn]] void Violation(const char* what) {
    std::fprintf(stderr, "reader invariant violated: %s\n", what);
    std::abort();
}

bool KnownFormatMessage(const std::string& m) {
    // Comparing rfind at position 0 is a prefix test, so any message that begins with the section
    // text is accepted.
    return m == "File Error, wrong file type." || m.rfind("File Error. Section ", 0) == 0;
}

} // namespace

void CheckReaderOnInput(const std::uint8_t* data, std::size_t size) {
    // One store with stale, non-zero contents everywhere, reused for every input.
    static const std::unique_ptr<TDatabase> pristine = RandomDb(1).Make();
    static const std::unique_ptr<TDatabase> db = CopyDb(*pristine);
    *db = *pristine;

    // The store was just reset from the pristine copy, so every input is parsed over the same
    // stale contents.
    const TDbStatus status = ParseDatabase({data, size}, *db);
    if (status.ok()) {
        const std::vector<std::uint8_t> image = SerializeDatabase(*db);
        // Counts within the capacities reproduce the file byte for byte, up to the end of the last section.
        if (image.size() > size || !std::equal(image.begin(), image.end(), data))
            Violation("written file differs from the file read");
        auto again = CopyDb(*pristine);
        if (!ParseDatabase(image, *again).ok() || !SameDatabase(*db, *again, false))
            Violation("round trip of an accepted file");
        return;
    }
    if (!IdenticalStore(*db, *pristine))
        Violation("a refused file changed the store");
    if (status.kind == TDbStatus::Kind::Format ? !KnownFormatMessage(status.message)
                                               : status.ioCode != kIoReadBeyondEnd)
        Violation("unexpected failure");
}
