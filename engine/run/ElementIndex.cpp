/*
 * A lookup that needs the maps goes through Refresh first, which rebuilds both when the list's
 * address, size or storage differs from the last build. The returned reference points into a map
 * or at the shared empty list, so use it before the next lookup or Forget.
 */
#include "engine/run/ElementIndex.h"

#include "engine/elements/SymbolState.h"

#include "platform/os/OsString.h"

void ElementIndex::Forget() {
    list_ = nullptr;
    byKey_.clear();
    byName_.clear();
}

void ElementIndex::Refresh(const std::vector<CSymbolState*>& elements) {
    // Replacing one pointer in its slot changes none of these three values, so Forget must be
    // called after that.
    if (list_ == &elements && size_ == elements.size() && data_ == elements.data()) return;
    Forget();
    list_ = &elements;
    size_ = elements.size();
    data_ = elements.data();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const CSymbolState* element = elements[i];
        if (!element) continue;
        const auto place = static_cast<std::uint32_t>(i);
        if (!element->key.isNull()) byKey_[element->key].push_back(place);
        byName_[os::FoldCase(element->name)].push_back(place);
    }
}

const std::vector<std::uint32_t>& ElementIndex::WithKey(const std::vector<CSymbolState*>& elements, const SymKey& key) {
    if (key.isNull()) return none_;
    Refresh(elements);
    auto it = byKey_.find(key);
    return it == byKey_.end() ? none_ : it->second;
}

const std::vector<std::uint32_t>& ElementIndex::Named(const std::vector<CSymbolState*>& elements, std::string_view name) {
    Refresh(elements);
    auto it = byName_.find(os::FoldCase(name));
    return it == byName_.end() ? none_ : it->second;
}
