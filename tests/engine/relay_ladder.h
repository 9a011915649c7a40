#pragma once
// A generated ladder circuit of any size, for the step-cost test and the
// engine step benchmark. It needs no test framework and no grid window (the
// engine runs without one).
//
// The ladder is made of units; each unit is a relay K and an on-delay timer
// T, so a ladder of n relays has n / 2 units. Unit i:
//
//   route 5i     push button contact PB(i) -- break contact of K(i+1) -- break contact of T(i) -- coil K(i)
//   route 5i+1   make contact of K(i) (self-hold) -- break contact of T(i) -- coil K(i)
//   route 5i+2   make contact of K(i) -- coil T(i)
//   route 5i+3   make contact of T(i) (on delay) -- lamp L(i)
//   route 5i+4   break contact of K(i) -- lamp R(i) (the rest lamp)
//
// The push button's actuator (a momentary make button with separate
// contacts) lies on no route. Pressing it closes PB(i) 1 s later for 0.5 s;
// K(i) picks up and holds itself, starts T(i), and T(i)'s contacts, after
// the unit's timer delay, light L(i) and break the hold, so the unit drops
// back to rest by itself. K(i+1) interlocks unit i. A pressed unit changes
// the counts of its own five routes and of its neighbour's first route only,
// whatever the size of the ladder.
//
// The step is the run control's: advance the elements that can change
// (engine/run/ActiveElementSet.h) by the rounded interval, evaluate them in
// element order, commit the source's switch, then the conduction pass over
// the routes whose counts changed. A ladder made to visit every element
// steps every element, as a plain loop over the list would, for comparing.

#include "engine/conduction/RowStateTable.h"
#include "engine/elements/ButtonCoil.h"
#include "engine/elements/CellKey.h"
#include "engine/elements/Coil.h"
#include "engine/elements/Contact.h"
#include "engine/elements/Dengen.h"
#include "engine/elements/Load.h"
#include "engine/elements/SymbolState.h"
#include "engine/run/ActiveElementSet.h"
#include "engine/run/RunSteps.h"
#include "engine/time/Round2.h"
#include "step_loop.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace enginetest {

// The elements of one unit of the ladder.
struct LadderUnit {
    CButtonCoil* button = nullptr;
    CCont* pushContact = nullptr;
    CCoil* relay = nullptr;
    CCont* holdContact = nullptr;     // make of K, self-hold
    CCont* timerStartContact = nullptr; // make of K, starts T
    CCont* restContact = nullptr;     // break of K, rest lamp
    CCont* interlockContact = nullptr; // break of K, in the previous unit's first route
    CCoil* timer = nullptr;
    CCont* timerBreak1 = nullptr;     // break of T in the first route
    CCont* timerBreak2 = nullptr;     // break of T in the hold route
    CCont* timerMake = nullptr;       // make of T, lamp
    CFuka* lamp = nullptr;
    CFuka* restLamp = nullptr;
    std::uint32_t firstRoute = 0;
};

constexpr std::uint32_t kRoutesPerUnit = 5;
constexpr std::size_t kElementsPerUnit = 13;

class RelayLadder {
public:
    // A ladder of `relays` relays (relays / 2 units, at least one). The
    // timer delays run from 0.3 s to 1.5 s, so that the units started
    // together do not all switch at the same steps.
    explicit RelayLadder(std::size_t relays, bool visitAll = false) : visitAll_(visitAll) {
        const std::size_t units = relays / 2 > 0 ? relays / 2 : 1;
        units_.resize(units);
        elements.reserve(units * kElementsPerUnit);
        owned_.reserve(units * kElementsPerUnit);
        for (std::size_t i = 0; i < units; ++i) {
            LadderUnit& u = units_[i];
            const std::string n = std::to_string(i);
            u.button = Add<CButtonCoil>("PB" + n, true, false, kButtonWithContacts);
            u.relay = Add<CCoil>("K" + n);
            u.timer = Add<CCoil>("T" + n);
            u.pushContact = Contact("PB" + n, 1, u.button);
            u.holdContact = Contact("K" + n, 1, u.relay);
            u.timerStartContact = Contact("K" + n, 1, u.relay);
            u.restContact = Contact("K" + n, 0, u.relay);
            u.interlockContact = Contact("K" + n, 0, u.relay);
            const double delay = 0.3 * static_cast<double>(1 + i % 5);
            u.timerBreak1 = Contact("T" + n, 0, u.timer, delay);
            u.timerBreak2 = Contact("T" + n, 0, u.timer, delay);
            u.timerMake = Contact("T" + n, 1, u.timer, delay);
            u.lamp = Add<CFuka>("L" + n);
            u.restLamp = Add<CFuka>("R" + n);
        }
        for (std::size_t i = 0; i < units; ++i) {
            LadderUnit& u = units_[i];
            const LadderUnit& next = units_[(i + 1) % units];
            u.firstRoute = static_cast<std::uint32_t>(rows.size());
            Route({u.pushContact, next.interlockContact, u.timerBreak1, u.relay});
            Route({u.holdContact, u.timerBreak2, u.relay});
            Route({u.timerStartContact, u.timer});
            Route({u.timerMake, u.lamp});
            Route({u.restContact, u.restLamp});
        }
    }
    ~RelayLadder() {
        if (started_) g_rowStateTable = previousTable_;
        g_currentStep = 0;
        g_previousStep = 0;
    }
    RelayLadder(const RelayLadder&) = delete;
    RelayLadder& operator=(const RelayLadder&) = delete;

    // Counts the blocking elements and makes the table the running one; the
    // source's page holds every route. Steps count from 0 again.
    void Start() {
        g_currentStep = 0;
        g_previousStep = 0;
        source.firstRoute = 0;
        source.lastRoute = static_cast<std::int32_t>(rows.size()) - 1;
        source.name = "PS2 P-N";
        table.InitRowStateTable(rows, {&source});
        active.Track(elements);
        active.SetVisitAll(visitAll_);
        previousTable_ = g_rowStateTable;
        g_rowStateTable = &table;
        started_ = true;
    }
    // Switches the source on: the request, then the step 1 s later.
    void PowerOn() {
        source.RequestSourceSwitch(nullptr);
        Step(NextEvent());
    }

    // Presses the unit's push button when the unit is at rest; false (and
    // nothing done) otherwise.
    bool Press(std::size_t unit) {
        LadderUnit& u = units_[unit % units_.size()];
        if (!AtRest(u)) return false;
        u.button->ApplyKeepTypeCellClick(nullptr);
        return true;
    }
    static bool AtRest(const LadderUnit& u) {
        return u.button->phase == 5 && u.relay->phase == 5 && u.timer->phase == 5 && u.relay->energised == 0 &&
               u.timer->energised == 0;
    }

    // The smallest positive time any element or the source asks for; -1
    // when nothing is pending.
    double NextEvent() { return NextEventOf(active, source); }

    // The three parts of one step of interval x, apart so that a test can
    // look between them.
    void Advance(double x) {
        AdvanceAll(active, source, x);
        time += x;
    }
    void EvaluateElements() { EvaluateAll(active, source, nullptr); }
    // The conduction pass; returns the number of routes it visits (those
    // filed as changed when it starts; evaluating a coil or a load does not
    // file further routes).
    std::size_t Conduct() {
        const std::size_t visited = table.changed.size();
        table.ApplyConductionChanges(nullptr);
        return visited;
    }
    // One whole step; returns the routes the conduction pass visited.
    std::size_t Step(double x) {
        Advance(x);
        EvaluateElements();
        return Conduct();
    }
    // Steps to the next event; false when nothing is pending.
    bool StepToNext() {
        const double x = NextEvent();
        if (x <= 0) return false;
        Step(x);
        return true;
    }

    std::size_t RelayCount() const { return units_.size() * 2; }
    std::size_t UnitCount() const { return units_.size(); }
    LadderUnit& Unit(std::size_t i) { return units_[i]; }

    std::vector<CSymbolState*> elements; // in evaluation order
    RouteRows rows;
    CDengen source;
    RowStateTable table;
    ActiveElementSet active; // tracks `elements` once started
    double time = 0.0;

private:
    template <class T, class... A>
    T* Add(const std::string& name, A&&... args) {
        keyTexts_.push_back(std::to_string(owned_.size()));
        const char* text = keyTexts_.back().c_str();
        auto element = std::make_unique<T>(name, SymKey{"ladder", text}, std::forward<A>(args)...);
        T* raw = element.get();
        elements.push_back(raw);
        owned_.push_back(std::move(element));
        return raw;
    }
    CCont* Contact(const std::string& name, std::uint16_t form, CCoil* coil, double onDelay = 0.0) {
        CCont* contact = Add<CCont>(name, form);
        contact->coil = coil;
        contact->onDelay = onDelay;
        coil->contacts.push_back(contact);
        return contact;
    }
    void Route(const std::vector<CSymbolState*>& row) {
        const auto route = static_cast<std::uint32_t>(rows.size());
        for (std::uint32_t g = 0; g < row.size(); ++g) row[g]->cells.insert(CellKey{g, route});
        rows.push_back(row);
    }

    std::vector<LadderUnit> units_;
    std::vector<std::unique_ptr<CSymbolState>> owned_;
    std::deque<std::string> keyTexts_;
    RowStateTable* previousTable_ = nullptr;
    bool started_ = false;
    bool visitAll_ = false;
};

} // namespace enginetest
