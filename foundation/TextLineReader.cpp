#include "foundation/TextLineReader.h"

#include "foundation/TextFileWriter.h"
#include "platform/os/TextFile.h"

#include <cstdio>

TextLineReader::TextLineReader() = default;
TextLineReader::~TextLineReader() = default;

bool TextLineReader::HasUtf16Bom(const char* path) {
    if (!path || !*path) return false;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    unsigned char mark[2] = {0, 0};
    const std::size_t read = std::fread(mark, 1, sizeof mark, file);
    std::fclose(file);
    return read == 2 && mark[0] == 0xFF && mark[1] == 0xFE;
}

bool TextLineReader::Open(const char* fileName) {
    if (m_file || !fileName || !*fileName) return false;
    m_error.clear();
    // The file reader takes a file that starts with FF FE as UTF-16LE and
    // skips the mark (HasUtf16Bom); any other file is converted from the
    // user's code page (a UTF-8 or UTF-16BE mark is recognised as well).
    auto file = std::make_unique<os::TextFileReader>();
    if (!file->Open(fileName)) {
        m_error = file->errorText();
        return false;
    }
    m_file = std::move(file);
    return true;
}

bool TextLineReader::ReadLine(std::string* buffer, int size) {
    if (!buffer || size <= 0) return false;
    buffer->clear();
    if (!m_file) return false;
    UserLocaleScope locale;
    std::string line;
    if (!m_file->ReadLine(line, static_cast<std::size_t>(size))) return false;
    const std::string::size_type end = line.find_first_of("\r\n");
    if (end != std::string::npos) line.erase(end);
    *buffer = std::move(line);
    return true;
}

void TextLineReader::Close() { m_file.reset(); }
