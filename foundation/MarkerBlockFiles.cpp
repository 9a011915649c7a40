/*
 * Looks up a marker block's file in the product's settings and remembers the answer for later
 * calls.
 */
#include "foundation/MarkerBlockFiles.h"

#include "platform/product/project/WelkoSettings.h"

#include <utility>

bool MarkerBlockFiles::Find(const std::string& blockName, std::string& file) {
    auto it = m_files.find(blockName);
    if (it == m_files.end()) {
        std::string found;
        std::optional<std::string> entry;
        if (WELKOPSM_SettingTextByName(blockName, found, 256)) entry = std::move(found);
        // A name without a file is stored as an empty optional, so failed lookups are not repeated
        // either.
        it = m_files.emplace(blockName, std::move(entry)).first;
    }
    if (!it->second) return false;
    file = *it->second;
    return true;
}
