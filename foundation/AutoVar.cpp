#include "foundation/AutoVar.h"

#include "platform/cad/core/XqSystemVariables.h"

#include <cstdint>

namespace {

// The longest start of text that fits in units UTF-16 units (whole
// characters only).
std::string CutToUnits(const std::string& text, int units) {
    int used = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        int width = 1;
        if (lead >= 0xF0) {
            length = 4;
            width = 2;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        if (i + length > text.size()) length = text.size() - i;
        if (used + width > units) break;
        used += width;
        i += length;
    }
    return text.substr(0, i);
}

} // namespace

CAutoVar::CAutoVar(const std::string& name, int value) : m_name(CutToUnits(name, kNameUnits - 1)) {
    const std::string variable = m_name;
    if (XQCORE10_GetSystemVariable(variable, m_saved) != RTNORM) {
        // The old value is unknown: writing the empty record back at the end
        // would put back nothing that was there.
        m_name.clear();
    }
    XqResultBuffer set;
    set.restype = RTSHORT;
    set.shortValue = static_cast<std::int16_t>(value);
    XQCORE10_SetSystemVariable(variable, set);
}

CAutoVar::~CAutoVar() {
    if (m_name.empty()) return;
    m_saved.next = nullptr;
    XQCORE10_SetSystemVariable(m_name, m_saved);
}
