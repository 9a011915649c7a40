#pragma once
// Writing a text file in the user's code page, and the locale switch that
// the text-file helpers make for the time of a read or write.

#include <string>
#include <string_view>

// Switches the process to the user's default locale and puts the locale
// that was current back when it ends.
class UserLocaleScope {
public:
    UserLocaleScope();
    ~UserLocaleScope();
    UserLocaleScope(const UserLocaleScope&) = delete;
    UserLocaleScope& operator=(const UserLocaleScope&) = delete;

private:
    std::string m_previous;
    bool m_switched = false;
};

// Writes the text unchanged (no format interpretation: a "%" is written like
// any other character), each line feed as CR LF, in the user's code page,
// replacing an existing file. False when the file cannot be written; an
// existing file is then left as it was. The process locale is the same
// afterwards as before.
bool WriteTextFile(const std::string& fileName, std::string_view text);
