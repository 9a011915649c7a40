#pragma once
// Text files in the user's code page. Reading recognises a byte-order mark
// (UTF-16 LE, UTF-16 BE, UTF-8) and otherwise converts from the user's code
// page; writing converts to the code page (or keeps a file's Unicode form),
// optionally with Windows line ends. Text inside the program is UTF-8.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace os {

// A text file that cannot be read, converted or written. what() names the
// file (and the line for a conversion error).
class TextFileError : public std::runtime_error {
public:
    TextFileError(std::string path, int line, const std::string& reason);
    const std::string& path() const { return m_path; }
    int line() const { return m_line; } // 0 when no line applies
private:
    std::string m_path;
    int m_line;
};

// The user's code page as an iconv name: the override when one is set, else
// $TORVIK_CODEPAGE, else the code set of the user's locale (LC_CTYPE from
// the environment); the "C"/"POSIX" locale counts as UTF-8.
std::string UserCodePage();
// Sets the override (e.g. "CP932", "CP1252"); empty clears it. False (and
// nothing changed) when the conversion library does not know the name.
bool SetUserCodePage(const std::string& name);

enum class TextEncoding {
    CodePage, // no mark: the user's code page
    Utf8Bom,
    Utf16LE,
    Utf16BE,
};

struct DecodedText {
    std::string text; // UTF-8
    TextEncoding encoding = TextEncoding::CodePage;
};

// Converts the bytes of a file to UTF-8. Without a mark the code page given
// (empty: the user's) applies. In text mode CR LF becomes LF. Throws
// TextFileError naming path and line when a byte sequence is not valid.
DecodedText DecodeText(std::string_view bytes, const std::string& path, bool textMode = true,
                       const std::string& codePage = {});

// Converts UTF-8 text to the code page given (empty: the user's). A character
// that the code page cannot hold, or that it would write as a look-alike
// reading back as another character (CP932's yen sign and em dash), becomes '?'.
std::string EncodeText(std::string_view utf8, const std::string& codePage = {});

// Reads a whole file; throws TextFileError when it cannot be opened or read.
DecodedText ReadTextFile(const std::string& path, bool textMode = true);

struct TextWriteOptions {
    TextEncoding encoding = TextEncoding::CodePage; // marks are written for the Unicode forms
    bool crlf = true;                               // each LF not already after a CR becomes CR LF
    std::string codePage;                           // empty: the user's
};

// Writes a whole file through ReplaceFileContents (a hidden temporary file in
// the same folder, flushed to disk, and a rename), so that a failure or a
// kill leaves an earlier file as it was. A file that already holds exactly
// these bytes is left as it stands: not replaced and not flushed, and the
// temporaries an interrupted write of it left stay for its next write.
// Throws TextFileError naming the file; the failure is noted
// (FailedWrites.h).
void WriteTextFile(const std::string& path, std::string_view utf8, const TextWriteOptions& options = {});

// The encoded bytes that WriteTextFile would write.
std::string EncodeFileBytes(std::string_view utf8, const TextWriteOptions& options);

// Line reader with the behaviour of fgetws in text mode: each call gives at
// most size - 1 characters (UTF-16 units), ending after the first LF.
class TextFileReader {
public:
    // False when a file is already open, the name is empty, or the file
    // cannot be opened or converted (errorText() then says why).
    bool Open(const std::string& path);
    // False when no file is open, size is 0, or the end was reached.
    bool ReadLine(std::string& out, std::size_t size);
    void Close();
    bool IsOpen() const { return m_open; }
    TextEncoding encoding() const { return m_encoding; }
    const std::string& errorText() const { return m_error; }

private:
    bool m_open = false;
    std::string m_text;
    std::size_t m_pos = 0;
    TextEncoding m_encoding = TextEncoding::CodePage;
    std::string m_error;
};

} // namespace os
