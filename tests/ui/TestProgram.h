#pragma once
// Programs of a test's own that the main window starts: a program folder
// holding a script that writes its arguments one a line, with the user's
// temporary folder moved into the test's folder for as long as it lives.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

class TestProgramFolder {
public:
    // The program `name` in "<folder>/program folder", writing to argsFile.
    TestProgramFolder(const std::filesystem::path& folder, const std::string& name)
        : programs(folder / "program folder"), argsFile((folder / (name + "-args.txt")).string()) {
        const char* tmp = std::getenv("TMPDIR");
        m_savedTmp = tmp ? tmp : "";
        m_hadTmp = tmp != nullptr;
        setenv("TMPDIR", folder.c_str(), 1);
        std::filesystem::create_directories(programs);
        // Written beside and renamed into place, so that a reader never sees
        // part of the list.
        std::ofstream(programs / name) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                                       << argsFile << ".part' && mv '" << argsFile << ".part' '" << argsFile
                                       << "'\n";
        chmod((programs / name).c_str(), 0755);
    }
    ~TestProgramFolder() {
        if (m_hadTmp) setenv("TMPDIR", m_savedTmp.c_str(), 1);
        else unsetenv("TMPDIR");
    }
    TestProgramFolder(const TestProgramFolder&) = delete;
    TestProgramFolder& operator=(const TestProgramFolder&) = delete;

    // The arguments once the program has written them (waited for up to 5 s,
    // since it runs beside the test).
    std::vector<std::string> Arguments() const {
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(argsFile);
            std::vector<std::string> lines;
            for (std::string l; std::getline(in, l);) lines.push_back(l);
            if (!lines.empty()) return lines;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }

    const std::filesystem::path programs;
    const std::string argsFile;

private:
    std::string m_savedTmp;
    bool m_hadTmp = false;
};
