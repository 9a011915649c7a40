/*
 * Gives a test its own temporary folder on disk, plain byte reads and writes, and a code page held
 * for one scope. Setup failures are thrown as exceptions, so a test stops before it checks
 * anything.
 */
#pragma once
// Helpers of the OS stand-in tests: a scratch folder removed afterwards,
// and raw file access that bypasses the layer under test.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace ostest {

class ScratchDir {
public:
    ScratchDir() {
        std::string base = std::string(TORVIK_BINARY_DIR) + "/test-scratch";
        std::filesystem::create_directories(base);
        std::string tmpl = base + "/os.XXXXXX";
        // mkdtemp overwrites the six X characters in place, so it needs the writable buffer of
        // tmpl; m_path is taken only after it succeeds.
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("cannot make a scratch folder under " + base);
        m_path = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would remove the same folder a second time, while the other object still uses it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Also catches a failed open, since writing to an unopened stream sets its fail state.
    if (!f)
        throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened reads as an empty string, so pair this with Exists where the
// difference matters.
inline std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Sets the user's code page for the life of the object.
class CodePageScope {
public:
    explicit CodePageScope(const std::string& name);
    ~CodePageScope();
};

} // namespace ostest

#include "platform/os/TextFile.h"

inline ostest::CodePageScope::CodePageScope(const std::string& name) {
    if (!os::SetUserCodePage(name))
        throw std::runtime_error("code page not available: " + name);
}
inline ostest::CodePageScope::~CodePageScope() { os::SetUserCodePage(""); }
