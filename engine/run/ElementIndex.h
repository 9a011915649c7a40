#pragma once
// The elements of a run found by their symbol or by their name (compared
// without regard to case), each list of places in element order, so that an
// operation-file event finds its element without a visit of every element.
// Made on first use for the list as it then is, and made afresh when the list
// changed size or storage; the keys and names of the elements do not change
// while they live, and the run forgets the index when it deletes them.

#include "extraction/SymKey.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CSymbolState;

class ElementIndex {
public:
    // The places of the elements whose key is `key` (none for a null key).
    const std::vector<std::uint32_t>& WithKey(const std::vector<CSymbolState*>& elements, const SymKey& key);
    // The places of the elements whose name equals `name` without regard to
    // case (os::EqualsNoCase).
    const std::vector<std::uint32_t>& Named(const std::vector<CSymbolState*>& elements, std::string_view name);
    // Made afresh at the next use.
    void Forget();

private:
    void Refresh(const std::vector<CSymbolState*>& elements);

    const std::vector<CSymbolState*>* list_ = nullptr; // null: not built
    std::size_t size_ = 0;
    const void* data_ = nullptr;
    std::unordered_map<SymKey, std::vector<std::uint32_t>, SymKeyHash> byKey_;
    std::unordered_map<std::string, std::vector<std::uint32_t>> byName_; // by the folded name
    const std::vector<std::uint32_t> none_{};
};
