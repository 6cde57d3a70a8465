// db6 import: a database from the JSON that db6 export writes.

#include "cli/Command.h"
#include "database/DatabaseFile.h"
#include "interchange/DatabaseJson.h"

#include <cstdio>
#include <memory>

namespace cli {

using namespace ix;

namespace {

int Import(const TCommandLine& line) {
    if (line.args.size() != 2)
        return WrongArguments();
    const std::string& in = line.args[0];
    const std::string& out = line.args[1];
    std::string text;
    if (const TDbStatus status = ReadText(in, text); !status.ok())
        return Refuse(status.message);
    auto db = std::make_unique<TDatabase>();
    if (const TDbStatus status = ImportJson(text, *db); !status.ok())
        return Refuse(status.message);
    // Kept, as Load Database keeps them in a file from the meter, and named as export names them.
    for (const std::string& warning : StaleReferenceWarnings(*db))
        std::fprintf(stderr, "%s\n", warning.c_str());
    if (const TDbStatus status = WriteDatabase(out, *db); !status.ok())
        return Refuse(status.message);
    return 0;
}

const TCommand kImport{
    60,
    "import",
    "  import IN OUT  read the JSON in IN (- for standard input) and write it as a database to OUT\n",
    {},
    Import};

} // namespace

} // namespace cli
