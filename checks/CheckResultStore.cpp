/*
 * Keeps the results of a check run in one list whose positions serve as indices; items are only
 * appended until Reset empties it, so an index once given stays valid for the run.
 */
#include "checks/CheckResultStore.h"

#include "platform/product/symbols/KarvoAccess.h"

#include <algorithm>
#include <cctype>
#include <iterator>

bool CChkDat::isSymbolItem() const { return !KARVOACS_EntityRefIsNull(symbol); }

bool CChkDat::hasExtents() const {
    // The untouched box fails on the first axis, as 1e20 <= -1e20 is false; the negated test also
    // turns down NaN.
    for (int i = 0; i < 3; ++i)
        if (!(extMin[i] <= extMax[i])) return false;
    return true;
}

CMyZoom::CMyZoom() { Reset(); }

CMyZoom::~CMyZoom() = default;

void CMyZoom::Reset() {
    m_initialised = 0;
    std::fill(std::begin(m_faultCounts), std::end(m_faultCounts), 0);
    m_items.clear();
    m_names.clear();
}

namespace {
bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

bool CMyZoom::HasName(const std::string& name) const {
    return std::any_of(m_names.begin(), m_names.end(), [&](const std::string& n) { return EqualIgnoringCase(n, name); });
}

void CMyZoom::AddName(const std::string& name) { m_names.push_back(name); }

int CMyZoom::Add(const CChkDat& item) {
    m_items.push_back(item);
    return static_cast<int>(m_items.size()) - 1;
}

const CChkDat* CMyZoom::ItemAt(long long index) const {
    // Tested before the cast, so that -1 gives null instead of wrapping to a huge position.
    if (index < 0 || index >= static_cast<long long>(m_items.size())) return nullptr;
    return &m_items[static_cast<std::size_t>(index)];
}

CChkDat* CMyZoom::ItemAt(long long index) {
    return const_cast<CChkDat*>(static_cast<const CMyZoom&>(*this).ItemAt(index));
}
