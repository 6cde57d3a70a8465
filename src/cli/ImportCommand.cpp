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
    std::vector<std::uint8_t> bytes;
    if (const TDbStatus status = ReadInput(in, TFileKind::Json, bytes); !status.ok())
        return Fail(status);
    auto db = std::make_unique<TDatabase>();
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (const TDbStatus status = ImportJson(text, *db); !status.ok())
        return Fail(status, in == "-" ? "standard input" : in);
    // Kept, as Load Database keeps them in a file from the meter, and named as export names them.
    for (const std::string& warning : StaleReferenceWarnings(*db))
        std::fprintf(stderr, "%s\n", warning.c_str());
    if (const TFileWrite write = ReplaceFile(out, SerializeDatabase(*db)); !write.ok())
        return Fail(write, out);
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
