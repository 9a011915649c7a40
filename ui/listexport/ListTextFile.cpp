/*
 * Turns the platform writer's TextFileError into a false result; other exceptions pass through.
 */
#include "ui/listexport/ListTextFile.h"

#include "platform/os/TextFile.h"

bool WriteListTextFile(const std::string& path, const std::string& text) {
    try {
        os::WriteTextFile(path, text);
    } catch (const os::TextFileError&) {
        return false;
    }
    return true;
}
