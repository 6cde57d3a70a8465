// db6 audit: what the check finds in a database, one line a finding.

#include "cli/Command.h"
#include "database/DatabaseFile.h"
#include "interchange/DatabaseCheck.h"

#include <memory>

namespace cli {

using namespace ix;

namespace {

// Exit status as a linter's: 0 when nothing but information was found, 1 with errors, 2 when the file
// cannot be read.
int Audit(const TCommandLine& line) {
    if (line.args.size() != 1)
        return WrongArguments();
    const std::string& path = line.args[0];
    auto db = std::make_unique<TDatabase>();
    if (const TDbStatus status = ReadDatabase(path, *db); !status.ok()) {
        Fail(status, path);
        return 2;
    }
    const std::vector<TFinding> findings = CheckDatabase(*db);
    const TTextConstants texts;
    for (const TFinding& f : findings) {
        const std::string number = f.record < 0 ? "-" : std::to_string(f.record + 1);
        std::printf("%s\t%s\t%s\t%s\n", ListKey(f.list, f.plan).c_str(), number.c_str(), KindInfo(f.kind).key,
                    FindingText(f, texts).c_str());
    }
    return HasErrors(findings) ? 1 : 0;
}

const TCommand kAudit{80,
                      "audit",
                      "  audit FILE     list duplicates, references past the end of a list and other findings,\n"
                      "                 one line each: list, No, kind, sentence; exit status 0 when nothing\n"
                      "                 but information was found, 1 with errors, 2 on trouble\n",
                      {},
                      Audit};

} // namespace

} // namespace cli
