#pragma once

// Runs the built db6 tool the way a script does, in a fresh directory of its own, and collects its exit
// status, standard output and standard error. The captured output is kept outside that directory, so the
// directory holds exactly the files the tool left behind.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class Db6Runner {
public:
    struct Result {
        int code = -1;
        std::string out;
        std::string err;
    };

    Db6Runner() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "db6cli.XXXXXX").string();
        m_root = ::mkdtemp(tmpl.data());
        std::filesystem::create_directory(Dir());
    }
    ~Db6Runner() { std::filesystem::remove_all(m_root); }
    Db6Runner(const Db6Runner&) = delete;
    Db6Runner& operator=(const Db6Runner&) = delete;

    // Where the tool works; file names given to Run are relative to it.
    std::filesystem::path Dir() const { return m_root / "work"; }
    std::filesystem::path In(const std::string& name) const { return Dir() / name; }

    void Write(const std::string& name, const std::string& content) const {
        std::ofstream(In(name), std::ios::binary) << content;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(In(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Every file in the working directory, temporary files included.
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(Dir()))
            names.insert(e.path().filename().string());
        return names;
    }

    // `prefix` runs the tool through another command ("timeout 20", "setpriv ..."); `input` is a shell
    // redirection of its standard input ("</dev/zero").
    Result Run(const std::string& args, const std::string& prefix = "", const std::string& input = "") const {
        const std::string out = (m_root / "stdout").string();
        const std::string err = (m_root / "stderr").string();
        const std::string command = "cd '" + Dir().string() + "' && " + prefix + " '" DB6_PATH "' " + args + " " +
                                    input + " >'" + out + "' 2>'" + err + "'";
        const int status = std::system(command.c_str());
        Result r;
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = Slurp(out);
        r.err = Slurp(err);
        return r;
    }

private:
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path m_root;
};
