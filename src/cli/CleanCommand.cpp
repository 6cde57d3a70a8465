// db6 clean: a database with the errors the check can fix fixed, and nothing else changed.

#include "cli/Command.h"
#include "database/DatabaseFile.h"
#include "database/FileIo.h"
#include "database/ValueLabels.h"
#include "interchange/DatabaseCheck.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace cli {

using namespace ix;

namespace {

// The kinds `--only` names (repeated, or separated by commas), or every kind when it is not given.
std::optional<std::vector<TCheckKind>> ChosenKinds(const TCommandLine& line, std::string& error) {
    // With no --only the vector stays empty. Each value is split at commas; for "a,b", start goes
    // 0 → 2 → 4 and the keys are "a" and "b".
    std::vector<TCheckKind> kinds;
    for (const std::string& value : line.Options("--only")) {
        std::size_t start = 0;
        // The `<=` also visits the text after a final comma, so "a," yields the keys "a" and ""
        // and an empty value yields one "" key; each key is looked up and rejected when unknown.
        while (start <= value.size()) {
            const std::size_t comma = std::min(value.find(',', start), value.size());
            const std::string key = value.substr(start, comma - start);
            start = comma + 1;
            const std::optional<TCheckKind> kind = KindByKey(key);
            if (!kind) {
                error = "db6: unknown kind '" + key + "'; db6 --help lists the kinds clean fixes";
                return std::nullopt;
            }
            // A kind that has a check but no fix function is refused as a whole, rather than being
            // passed on and silently left alone.
            if (KindInfo(*kind).fix == nullptr) {
                error = "db6: " + key + " is only reported; clean has nothing to fix it with";
                return std::nullopt;
            }
            kinds.push_back(*kind);
        }
    }
    return kinds;
}

// What a record was, for the report: the transponder as its grid shows it, a channel by its name.
std::string Describe(const TDatabase& db, TListId list, int record) {
    // The record is used as an index into the list only to fetch a channel's name; numbers in the
    // text are 1-based, as audit prints them.
    const auto i = static_cast<std::size_t>(record);
    switch (list) {
    case TListId::Transponders:
        return "transponder " + std::to_string(record + 1) + " (" + TPText(db, i) + ")";
    case TListId::ChannelsS:
        return "channel " + std::to_string(record + 1) + " \"" + Latin1ToUtf8(NameToStr(db.ChannelsS[i].Name)) + "\"";
    case TListId::ChannelsT:
        return "channel " + std::to_string(record + 1) + " \"" + Latin1ToUtf8(NameToStr(db.ChannelsT[i].Name)) + "\"";
    case TListId::ChannelsC:
        return "channel " + std::to_string(record + 1) + " \"" + Latin1ToUtf8(NameToStr(db.ChannelsC[i].Name)) + "\"";
    default:
        return std::to_string(record + 1);
    }
}

// Exit status: 2 for the wrong number of arguments, 1 for a bad --only, an unreadable IN or a
// refused write, and otherwise 0, even when errors remain.
int Clean(const TCommandLine& line) {
    if (line.args.size() != 2)
        return WrongArguments();
    const std::string& in = line.args[0];
    const std::string& out = line.args[1];
    std::string error;
    const std::optional<std::vector<TCheckKind>> kinds = ChosenKinds(line, error);
    if (!kinds)
        return Refuse(error);
    auto db = std::make_unique<TDatabase>();
    if (const TDbStatus status = ReadDatabase(in, *db); !status.ok())
        return Fail(status);
    // A copy taken before any fix: fixing removes and moves records, so the indexes in the actions
    // refer to this copy, and describing them from the fixed database would name other records.
    const auto before = std::make_unique<TDatabase>(*db);

    const TFixResult fixed = FixAll(*db, *kinds);
    // OUT is written before anything is printed, so a refused write reports no actions.
    if (const TFileWrite write = ReplaceFile(out, SerializeDatabase(*db)); !write.ok())
        return Fail(write, out);
    // Numbers are those of the file read, as db6 audit showed them.
    for (const TFixAction& a : fixed.actions) {
        // For a move, `target` is the index of the transponder the channel was moved onto, looked
        // up in the database as read.
        std::string what = a.kind == TFixAction::Kind::Removed
                               ? "removed " + Describe(*before, a.list, a.record)
                               : "moved " + Describe(*before, a.list, a.record) + " to " +
                                     Describe(*before, TListId::Transponders, a.target);
        std::printf("%s\t%d\t%s\t%s\n", ListKey(a.list).c_str(), a.record + 1, KindInfo(a.cause).key, what.c_str());
    }
    // The fixed database is checked again and only findings of severity Error are counted;
    // information does not count.
    const std::vector<TFinding> left = CheckDatabase(*db);
    const auto errors =
        std::count_if(left.begin(), left.end(), [](const TFinding& f) { return f.severity() == TSeverity::Error; });
    // Singular and plural read "1 error is left" and "3 errors are left"; the message goes to
    // standard error and leaves the exit status at 0.
    if (errors > 0)
        std::fprintf(stderr, "db6: %td error%s left that clean did not fix; db6 audit %s lists them\n", errors,
                     errors == 1 ? " is" : "s are", out.c_str());
    return 0;
}

// takesValue keeps its default of true, so --only takes the next argument and may be repeated.
constexpr TOption kCleanOptions[] = {{"--only"}};
const TCommand kClean{
    90, "clean",
    "  clean FILE OUT [--only KIND]...\n"
    "                 write FILE to OUT with the errors db6 audit reports fixed: transponders on no\n"
    "                 satellite and channels on no transponder removed, duplicate transponders merged\n"
    "                 into the first (their channels moved onto it), duplicate channels removed; prints\n"
    "                 what it removed and moved. KIND: transponder-on-no-satellite,\n"
    "                 channel-on-no-transponder, duplicate-transponder, duplicate-channel-s,\n"
    "                 duplicate-channel-tc\n",
    kCleanOptions, Clean};

} // namespace

} // namespace cli
