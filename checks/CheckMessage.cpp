/*
 * Expands a message text in one left-to-right pass; inserts are copied without being scanned, so a
 * "%s" inside one stays as it is.
 */
#include "checks/CheckMessage.h"

std::string FormatCheckMessage(const std::string& text, const std::vector<std::string>& inserts) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size()) {
            if (text[i + 1] == 's') {
                if (next < inserts.size()) out += inserts[next];
                // Counted even when the inserts have run out, so each further "%s" also becomes
                // empty.
                ++next;
                ++i;
                continue;
            }
            if (text[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}
