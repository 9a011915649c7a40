#pragma once
// Reads a text file line by line: UTF-16LE when the file starts with the
// byte-order mark FF FE (the mark is skipped), otherwise text in the user's
// code page.

#include <cstddef>
#include <memory>
#include <string>

namespace os {
class TextFileReader;
}

class TextLineReader {
public:
    TextLineReader();
    ~TextLineReader();
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    // False when a file is already open, the name is absent or empty, or the
    // file cannot be opened or converted (ErrorText then names the file and,
    // for a conversion error, the line).
    bool Open(const char* fileName);
    bool Open(const std::string& fileName) { return Open(fileName.c_str()); }
    // One line into buffer, as into a buffer of size UTF-16 units: a longer
    // line comes in pieces of at most size - 1 units, one per call. The line
    // ends at its first CR or LF (not included). False when the buffer is
    // absent or size is not above 0 (buffer untouched), or, with the buffer
    // left empty, when no file is open or the end of the file is reached.
    bool ReadLine(std::string* buffer, int size);
    bool ReadLine(std::string& buffer, int size) { return ReadLine(&buffer, size); }
    // Closes the file when one is open; the reader can be opened again.
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    // Why the last Open failed ("" when it did not).
    const std::string& ErrorText() const { return m_error; }

    // Whether the file's first two bytes are exactly FF FE. False when it
    // cannot be opened or read.
    static bool HasUtf16Bom(const char* path);

private:
    std::unique_ptr<os::TextFileReader> m_file; // the open file; null when closed
    std::string m_error;
};
