#include "engine/run/RunState.h"

#include "engine/elements/Dengen.h"
#include "engine/elements/SymbolState.h"
#include "engine/run/RunSteps.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Puts the elements in the order they lie in memory: a sort by the
// address's digits of 11 bits, lowest first, passing over the digits that
// all the addresses share (the high ones and those of the alignment).
void SortByAddress(std::vector<CSymbolState*>& elements) {
    constexpr int kDigitBits = 11;
    constexpr int kDigits = (64 + kDigitBits - 1) / kDigitBits;
    constexpr std::size_t kDigitValues = std::size_t(1) << kDigitBits;
    if (elements.size() < 2) return;
    auto digit = [](const CSymbolState* e, int d) {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(e) >> (d * kDigitBits)) &
                                        (kDigitValues - 1));
    };
    std::vector<std::array<std::size_t, kDigitValues>> counts(kDigits);
    for (const CSymbolState* e : elements)
        for (int d = 0; d < kDigits; ++d) ++counts[static_cast<std::size_t>(d)][digit(e, d)];
    std::vector<CSymbolState*> other(elements.size());
    for (int d = 0; d < kDigits; ++d) {
        std::array<std::size_t, kDigitValues>& count = counts[static_cast<std::size_t>(d)];
        if (count[digit(elements.front(), d)] == elements.size()) continue; // the same digit throughout
        std::size_t start = 0;
        for (std::size_t& c : count) start += std::exchange(c, start);
        for (CSymbolState* e : elements) other[count[digit(e, d)]++] = e;
        elements.swap(other);
    }
}

} // namespace

RunState::RunState() { stopPoints.reserve(kStopPointGrowBy); }

RunState::~RunState() { DeleteSimulation(); }

ActiveElementSet& RunState::ActiveElements() {
    if (!active.Tracks(elements)) active.Track(elements);
    return active;
}

bool RunState::AtLatestStep() const { return g_currentStep == LatestStep(); }

std::uint32_t RunState::LatestStep() const {
    return stepHistory.empty() ? 0u : static_cast<std::uint32_t>(stepHistory.size() - 1);
}

bool RunState::IsStopPoint(std::uint32_t step) const {
    return std::find(stopPoints.begin(), stopPoints.end(), static_cast<int>(step)) != stopPoints.end();
}

void RunState::AppendStopPoint(std::uint32_t step) {
    if (stopPoints.size() == stopPoints.capacity()) stopPoints.reserve(stopPoints.size() + kStopPointGrowBy);
    stopPoints.push_back(static_cast<int>(step));
}

void RunState::RecordStopPoint(std::uint32_t step) {
    if (!IsStopPoint(step)) AppendStopPoint(step);
}

std::uint32_t RunState::NextStopPointAfter(std::uint32_t step) const {
    for (int s : stopPoints)
        if (s > static_cast<int>(step)) return static_cast<std::uint32_t>(s);
    return 0;
}

CDengen* RunState::SourceOfRoute(std::int64_t route) const {
    if (route < 0) return nullptr;
    for (CDengen* source : sources)
        if (source && source->HoldsRoute(route)) return source;
    return nullptr;
}

CSymbolState* RunState::ElementAt(std::int64_t route, std::int64_t position) const {
    if (route < 0 || position < 0 || route >= static_cast<std::int64_t>(rows.size())) return nullptr;
    const auto& row = rows[static_cast<std::size_t>(route)];
    if (position >= static_cast<std::int64_t>(row.size())) return nullptr;
    return row[static_cast<std::size_t>(position)];
}

void RunState::DeleteSimulation() {
    active.Forget();
    elementIndex.Forget();
    if (rowStateTable) {
        if (g_rowStateTable == rowStateTable) g_rowStateTable = nullptr;
        delete rowStateTable;
        rowStateTable = nullptr;
    }
    // An element may stand in both lists and more than once in one: each
    // goes once, in the order the elements lie in memory.
    std::vector<CSymbolState*> owned;
    owned.reserve(linkedElements.size() + elements.size());
    for (auto* list : {&linkedElements, &elements}) {
        for (CSymbolState* element : *list)
            if (element) owned.push_back(element);
        list->clear();
    }
    SortByAddress(owned);
    owned.erase(std::unique(owned.begin(), owned.end()), owned.end());
    for (CSymbolState* element : owned) delete element;
    for (CDengen* source : sources) delete source;
    sources.clear();
    rows.clear();
}
