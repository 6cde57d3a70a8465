// db6 and the files it is given: whatever a name stands for, every command answers at once with exit
// status 1 (2 for diff) and a message naming it, never blocks, never ends by a signal, and writes nothing.
// Another user's file is never given away: refused with its owner named, or written in place on request.

#include "Db6Runner.h"
#include "FileNodes.h"
#include "TestStores.h"
#include "database/DatabaseFile.h"
#include "database/FileRead.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>

using namespace db;

namespace {

// A command that blocked would be ended by this after 20 s and fail with exit status 124.
const std::string kTimeout = "timeout 20";

std::string SampleImage() {
    const auto bytes = SerializeDatabase(*RandomDb(40).Make());
    return {bytes.begin(), bytes.end()};
}

TEST(FileCommands, EveryReaderRefusesWhatIsNoFileAtOnceAndWritesNothing) {
    struct Command {
        const char* args; // NODE stands for the node
        int code;
        TFileKind kind;
        bool tuning = false; // the tuning import says it in words of its own
    };
    const std::vector<Command> commands = {
        {"import NODE out.db6", 1, TFileKind::Json},
        {"import --csv channels-s NODE sample.db6 out.db6", 1, TFileKind::Table},
        {"check NODE", 1, TFileKind::Database},
        {"info NODE", 1, TFileKind::Database},
        {"copy NODE out.db6", 1, TFileKind::Database},
        {"export NODE out.json", 1, TFileKind::Database},
        {"diff sample.db6 NODE", 2, TFileKind::Database},
        {"update sample.db6 NODE out.db6", 1, TFileKind::Tuning, true},
        {"audit NODE", 2, TFileKind::Database},
        {"merge sample.db6 NODE out.db6", 2, TFileKind::Database},
    };
    for (const Command& command : commands) {
        for (const TNodeCase& node : AllNodeKinds()) {
            SCOPED_TRACE(std::string(command.args) + ", " + node.what);
            Db6Runner db6;
            db6.Write("sample.db6", SampleImage());
            const std::string at = db6.In("node").string();
            const std::size_t limit = FileSizeLimit(command.kind);
            const std::optional<std::string> path = MakeNode(node.kind, at, limit);
            if (!path) {
                std::printf("note: no %s on this machine; not tested\n", node.what);
                continue;
            }
            const auto files = db6.Files();
            const auto state = NodeStateAt(*path);
            std::string args = command.args;
            args.replace(args.find("NODE"), 4, "'" + *path + "'");
            const auto r = db6.Run(args, kTimeout);
            EXPECT_EQ(r.code, command.code) << r.err;
            std::string reason = *path + (command.tuning ? " is not a regular file." : " is not a regular file");
            if (node.kind == TNodeKind::LinkLoop)
                reason = *path + (command.tuning ? " cannot be read: " : ": ") + "Too many levels of symbolic links";
            else if (node.kind == TNodeKind::OverLimit && command.tuning)
                reason = *path + " is " + std::to_string(limit + kOverLimitExtra) +
                         " bytes long; a tuning list of more than " + std::to_string(limit) + " bytes is not read.";
            else if (node.kind == TNodeKind::OverLimit)
                reason = *path + " is larger than " + std::to_string(limit) +
                         " bytes, the most a file of this kind may have";
            EXPECT_EQ(r.err, reason + "\n");
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(db6.Files(), files);
            EXPECT_EQ(NodeStateAt(*path), state);
        }
    }
}

TEST(FileCommands, StandardInputIsReadOnlyUpToTheLimit) {
    // Endless input the user asked for: refused once past the limit, with a message and exit status 1.
    Db6Runner db6;
    const auto r = db6.Run("import - out.db6", kTimeout, "</dev/zero");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "standard input is larger than " + std::to_string(FileSizeLimit(TFileKind::Json)) +
                         " bytes, the most a file of this kind may have\n");
    EXPECT_EQ(db6.Files(), std::set<std::string>{});
}

TEST(FileCommands, AnotherUsersFileIsRefusedNamingItsOwnerOrWrittenInPlaceOnRequest) {
    if (::geteuid() != 0 || std::system("command -v setpriv >/dev/null") != 0)
        GTEST_SKIP() << "needs root and setpriv to act as another user";
    constexpr uid_t kOther = 41234;
    const passwd* other = ::getpwuid(kOther);
    const std::string otherName = other ? other->pw_name : std::to_string(kOther);
    Db6Runner db6;
    // The test's folders are root's and private; the other user must be able to write in them.
    std::filesystem::permissions(db6.Dir().parent_path(), std::filesystem::perms::all);
    std::filesystem::permissions(db6.Dir(), std::filesystem::perms::all);
    const std::string image = SampleImage();
    db6.Write("sample.db6", image);
    db6.Write("shared.db6", "the owner's database");
    std::filesystem::permissions(db6.In("shared.db6"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_read | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_read | std::filesystem::perms::others_write);
    const std::string data = (db6.Dir().parent_path() / "data").string();
    const std::string asOther = "env XDG_DATA_HOME='" + data + "' setpriv --reuid=" + std::to_string(kOther) +
                                " --regid=" + std::to_string(kOther) + " --clear-groups";
    const std::string shared = db6.In("shared.db6").string();

    const auto refused = db6.Run("copy sample.db6 '" + shared + "'", asOther);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, shared + ": The file belongs to root; a new file written in its place would belong to " +
                               otherName + "\ndb6 copy --in-place writes it in place after keeping a backup copy in " +
                               data + "/ztq-editor.\n");
    EXPECT_EQ(db6.Read("shared.db6"), "the owner's database");
    EXPECT_EQ(db6.Files(), (std::set<std::string>{"sample.db6", "shared.db6"}));

    const auto inPlace = db6.Run("copy --in-place sample.db6 '" + shared + "'", asOther);
    EXPECT_EQ(inPlace.code, 0) << inPlace.err;
    EXPECT_EQ(db6.Read("shared.db6"), image);
    struct stat st {};
    ASSERT_EQ(::stat(shared.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    const std::string note = "A backup copy of " + shared + " as it was is kept at " + data + "/ztq-editor/shared.db6.";
    EXPECT_EQ(inPlace.err.rfind(note, 0), 0u) << inPlace.err;
}

} // namespace
