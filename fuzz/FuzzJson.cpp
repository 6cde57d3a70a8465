#include "FuzzJson.h"

#include "TestStores.h"
#include "database/DatabaseFile.h"
#include "interchange/DatabaseJson.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace db;
using namespace ix;

namespace {

[[noreturn]] void Violation(const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "JSON import: %s %s\n", what, detail.c_str());
    std::abort();
}

} // namespace

void CheckJsonOnInput(const std::uint8_t* data, std::size_t size) {
    // One store with stale, non-zero contents everywhere, reused for every input.
    static const std::unique_ptr<TDatabase> pristine = RandomDb(2).Make();
    static const std::unique_ptr<TDatabase> db = CopyDb(*pristine);
    static const std::unique_ptr<TDatabase> loaded = CopyDb(*pristine);
    static const std::unique_ptr<TDatabase> again = CopyDb(*pristine);
    *db = *pristine;

    const TDbStatus status = ImportJson({reinterpret_cast<const char*>(data), size}, *db);
    if (!status.ok()) {
        if (!IdenticalStore(*db, *pristine))
            Violation("a refused import changed the store");
        if (status.message.empty())
            Violation("a refusal without a reason");
        return;
    }

    // What the import accepted is a database Load accepts as well: its file loads into the same store,
    // every reference past the end of its list (as a device can leave them) included.
    const std::vector<std::uint8_t> image = SerializeDatabase(*db);
    *loaded = *pristine;
    if (const TDbStatus read = ParseDatabase(image, *loaded); !read.ok())
        Violation("Load refuses what the import accepted:", read.message);
    if (!SameDatabase(*db, *loaded, false))
        Violation("the imported store does not survive its own file");
    if (StaleReferences(*db) != StaleReferences(*loaded))
        Violation("the references past the end of a list differ after a load");

    // Export, then import: the same file.
    const std::string text = ExportJson(*db);
    *again = *pristine;
    if (const TDbStatus back = ImportJson(text, *again); !back.ok())
        Violation("the export of an imported store is refused:", back.message);
    if (SerializeDatabase(*again) != image)
        Violation("export then import gives other bytes");
}
