#include "interchange/TuningFile.h"

#include "database/FileRead.h"

#include <sys/stat.h>

namespace ix {

namespace {

TTuningFile Failed(TextId reason, std::vector<std::string> args = {}) {
    TTuningFile f;
    f.error = TReadError{0, reason, std::move(args)};
    return f;
}

} // namespace

TTuningFile ReadTuningFile(const std::string& path, std::size_t limit) {
    // The program's one guarded read; its refusals are said in the tuning import's own words.
    TTuningFile f;
    const TDbStatus read = ReadFileGuarded(path, limit, f.bytes);
    if (read.ok())
        return f;
    const TextId said = read.text ? read.text->id : TextId::FileReason;
    if (said == TextId::FileNotRegular)
        return Failed(TextId::TuningNotRegularFile);
    if (said == TextId::FileTooLarge) {
        struct stat st {};
        const std::uint64_t size = ::stat(path.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) > limit
                                       ? static_cast<std::uint64_t>(st.st_size)
                                       : limit + 1;
        return Failed(TextId::TuningFileTooLarge, {std::to_string(size), std::to_string(limit)});
    }
    // The reason in words, without the path the tuning text names itself.
    const bool withPath = read.text && read.text->id == TextId::FileReason && !read.text->nested.empty();
    return Failed(TextId::TuningCannotRead, {withPath ? EnglishMessage(read.text->nested.front()) : read.message});
}

} // namespace ix
