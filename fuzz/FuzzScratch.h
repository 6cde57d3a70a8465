#pragma once

// A folder of one fuzzing process for the files it writes: on a memory file system where there is one, so
// that flushing costs nothing, and removed when the process ends.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

inline const std::string& ScratchFolder() {
    struct Folder {
        std::string path;
        Folder() {
            const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : nullptr;
            std::string tmpl =
                (base ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) / "db6fuzz.XXXXXX";
            if (!::mkdtemp(tmpl.data()))
                std::abort();
            path = tmpl;
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}
