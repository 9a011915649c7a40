#include "engine/run/ActiveElementSet.h"

#include "engine/elements/SymbolState.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

int g_checking = -1; // -1: not yet read from the environment

void OfferTimer(double& value, double t) {
    if (t > 0 && (value <= 0 || t < value)) value = t;
}

[[noreturn]] void CheckFailed(const char* what, const CSymbolState& element, std::uint32_t index) {
    std::fprintf(stderr, "active element set: %s: element %u \"%s\" (kind %u)\n", what, static_cast<unsigned>(index),
                 element.name.c_str(), static_cast<unsigned>(element.kind));
    std::abort();
}

} // namespace

void ActiveElementSet::SetChecking(bool on) { g_checking = on ? 1 : 0; }

bool ActiveElementSet::Checking() {
    if (g_checking < 0) {
        const char* value = std::getenv("TORVIK_CHECK_ACTIVE_SET");
        g_checking = (value != nullptr && *value != '\0' && *value != '0') ? 1 : 0;
    }
    return g_checking == 1;
}

void ActiveElementSet::Track(const std::vector<CSymbolState*>& elements) {
    list_ = &elements;
    size_ = elements.size();
    data_ = elements.data();
    duplicates_ = false;
    marked_.assign(size_, 0);
    inStep_.assign(size_, 0);
    next_.clear();
    step_.clear();
    late_ = {};
    begun_ = false;
    evaluating_ = false;
    for (std::size_t i = 0; i < size_; ++i) {
        CSymbolState* element = elements[i];
        if (!element) continue;
        // An earlier place holding the same element: a list with repeats.
        if (element->activeSet == this && element->activeIndex < i && elements[element->activeIndex] == element)
            duplicates_ = true;
        element->activeSet = this;
        element->activeIndex = static_cast<std::uint32_t>(i);
    }
    MarkAll();
}

void ActiveElementSet::Forget() {
    list_ = nullptr;
    size_ = 0;
    data_ = nullptr;
    duplicates_ = false;
    marked_.clear();
    inStep_.clear();
    next_.clear();
    step_.clear();
    late_ = {};
    begun_ = false;
    evaluating_ = false;
}

void ActiveElementSet::MarkForNextStep(std::uint32_t index) {
    if (marked_[index]) return;
    marked_[index] = 1;
    next_.push_back(index);
}

void ActiveElementSet::Mark(std::uint32_t index) {
    if (index >= size_ || !Tracks(*list_) || (*list_)[index] == nullptr) return;
    // Before the evaluation begins every place is still to come.
    if (begun_ && (!evaluating_ || index > cursor_)) {
        if (!inStep_[index]) {
            inStep_[index] = 1;
            late_.push(index);
        }
        return;
    }
    MarkForNextStep(index);
}

void ActiveElementSet::MarkAll() {
    for (std::size_t i = 0; i < size_; ++i)
        if ((*list_)[i] != nullptr) MarkForNextStep(static_cast<std::uint32_t>(i));
}

void ActiveElementSet::CheckUnmarkedAtRest() const {
    for (std::size_t i = 0; i < size_; ++i) {
        const CSymbolState* element = (*list_)[i];
        if (element && !marked_[i] && !element->IsAtRest())
            CheckFailed("an element left out of the step is not at rest", *element, static_cast<std::uint32_t>(i));
    }
}

void ActiveElementSet::BeginStep() {
    if (begun_ || list_ == nullptr) return;
    if (!Tracks(*list_)) Track(*list_);
    begun_ = true;
    if (Checking() && !VisitsAll()) CheckUnmarkedAtRest();
    step_.clear();
    if (VisitsAll()) {
        for (std::size_t i = 0; i < size_; ++i)
            if ((*list_)[i] != nullptr) step_.push_back(static_cast<std::uint32_t>(i));
        for (std::uint32_t index : next_) marked_[index] = 0;
        next_.clear();
    } else {
        step_.swap(next_);
        std::sort(step_.begin(), step_.end());
        for (std::uint32_t index : step_) marked_[index] = 0;
    }
    for (std::uint32_t index : step_) inStep_[index] = 1;
}

void ActiveElementSet::EvaluateStep(CSpreadSheet* grid) {
    if (list_ == nullptr) return;
    BeginStep();
    evaluating_ = true;
    lastEvaluated_ = 0;
    std::size_t pos = 0;
    for (;;) {
        std::uint32_t index = 0;
        if (!late_.empty() && (pos == step_.size() || late_.top() < step_[pos])) {
            index = late_.top();
            late_.pop();
        } else if (pos < step_.size()) {
            index = step_[pos++];
        } else {
            break;
        }
        inStep_[index] = 0;
        cursor_ = index;
        CSymbolState* element = (*list_)[index];
        element->Evaluate(grid);
        ++lastEvaluated_;
        if (!element->IsAtRest()) MarkForNextStep(index);
    }
    evaluating_ = false;
    begun_ = false;
    step_.clear();
}

double ActiveElementSet::NextTimerExpiry(double x) const {
    double value = x;
    if (list_ == nullptr) return value;
    if (VisitsAll() || !Tracks(*list_)) {
        for (const CSymbolState* element : *list_)
            if (element) OfferTimer(value, element->TimeToNextEvent());
        return value;
    }
    for (std::uint32_t index : next_) OfferTimer(value, (*list_)[index]->TimeToNextEvent());
    if (Checking()) {
        double all = x;
        for (const CSymbolState* element : *list_)
            if (element) OfferTimer(all, element->TimeToNextEvent());
        if (all != value) {
            for (std::size_t i = 0; i < size_; ++i) {
                const CSymbolState* element = (*list_)[i];
                if (element && !marked_[i] && element->TimeToNextEvent() > 0)
                    CheckFailed("an element left out has a timer running", *element, static_cast<std::uint32_t>(i));
            }
        }
    }
    return value;
}
