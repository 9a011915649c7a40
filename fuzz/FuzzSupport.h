// Shared pieces of the fuzz harnesses: one scratch file per process for
// readers that take a path, and a sink for what readers print.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzz {

// A private folder of this process under $TMPDIR (or /tmp), removed with its
// files at exit.
inline const std::string& ScratchFolder() {
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/torvik-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        static std::string removeAtExit;
        removeAtExit = pattern;
        std::atexit([] {
            const std::string command = "rm -rf '" + removeAtExit + "'";
            if (std::system(command.c_str()) != 0) {
            }
        });
        return pattern;
    }();
    return folder;
}

// Writes the input to the file of that name in the scratch folder (the same
// file for every input) and gives its path.
inline std::string WriteScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = ScratchFolder() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    if (std::fclose(f) != 0) std::abort();
    return path;
}

// The input in a heap block of exactly its size: a reader that reads past
// its end is a sanitizer report (a std::string copy has room after its
// last byte).
class ExactCopy {
public:
    ExactCopy(const std::uint8_t* data, std::size_t size) : m_bytes(new char[size ? size : 1]), m_size(size) {
        if (size) std::memcpy(m_bytes.get(), data, size);
    }
    std::string_view view() const { return std::string_view(m_bytes.get(), m_size); }

private:
    std::unique_ptr<char[]> m_bytes;
    std::size_t m_size;
};

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// A reader broke its promise: stop with the reason, so that libFuzzer keeps
// the input.
[[noreturn]] inline void Broken(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzz
