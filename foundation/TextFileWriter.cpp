/*
 * Writes a text to disk with the process locale switched for that time; the scope object puts the
 * old one back on every return path.
 */
#include "foundation/TextFileWriter.h"

#include "platform/os/TextFile.h"

#include <clocale>

UserLocaleScope::UserLocaleScope() {
    if (const char* current = std::setlocale(LC_ALL, nullptr)) {
        // Copied, because the next setlocale call may overwrite the string returned here.
        m_previous = current;
        m_switched = std::setlocale(LC_ALL, "") != nullptr;
    }
}

UserLocaleScope::~UserLocaleScope() {
    if (m_switched) std::setlocale(LC_ALL, m_previous.c_str());
}

bool WriteTextFile(const std::string& fileName, std::string_view text) {
    UserLocaleScope locale;
    if (fileName.empty()) return false;
    try {
        os::TextWriteOptions options;
        options.encoding = os::TextEncoding::CodePage;
        options.crlf = true;
        os::WriteTextFile(fileName, text, options);
        return true;
    } catch (const os::TextFileError&) {
        return false;
    }
}
