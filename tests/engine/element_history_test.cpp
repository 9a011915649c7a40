// Per-step histories: the shared append, lookup and cut-back rules, and the
// elements answering for earlier steps.

#include "element_circuit.h"

#include "engine/elements/Load.h"

#include <gtest/gtest.h>

namespace {

using enginetest::Circuit;

// ----------------------------------------------------------- the rules

// One case: the records (state, step) before, the operation, the records after.
struct HistoryCase {
    // Streamed into the failure message, since all cases run inside one test body per record type.
    const char* name;
    std::vector<std::pair<int, std::uint32_t>> before;
    // Append goes through AppendStepRecord and CutBack through CutBackHistory; the loop in
    // AppendAndCutBack treats everything that is not Append as CutBack, so a third operation needs
    // its own branch there.
    enum { Append, CutBack } what;
    // The cut-back cases leave this as {}, a pair of zeros that the test does not read.
    std::pair<int, std::uint32_t> record; // for Append
    std::vector<std::pair<int, std::uint32_t>> after;
};

// Builds a history of record type R from plain (value, step) pairs, so one table of cases can
// serve every record type. R cannot be deduced from the argument, so callers name it. The general
// template has no body: a new record type needs its own specialisation here, a ValueOf overload
// and a place in RecordTypes.
template <class R>
std::vector<R> Make(const std::vector<std::pair<int, std::uint32_t>>& records);

template <>
std::vector<StateStepRecord> Make(const std::vector<std::pair<int, std::uint32_t>>& records) {
    std::vector<StateStepRecord> out;
    for (const auto& [v, s] : records) out.push_back(StateStepRecord{static_cast<std::uint8_t>(v), s});
    return out;
}
template <>
std::vector<OpStepRecord> Make(const std::vector<std::pair<int, std::uint32_t>>& records) {
    std::vector<OpStepRecord> out;
    // The code is a fixed filler; Pairs drops it again, so the comparisons rest on state and step
    // alone.
    for (const auto& [v, s] : records) out.push_back(OpStepRecord{static_cast<std::uint8_t>(v), 4, s});
    return out;
}
template <>
std::vector<LoadStepRecord> Make(const std::vector<std::pair<int, std::uint32_t>>& records) {
    std::vector<LoadStepRecord> out;
    // The value goes into the second field, the one ValueOf reads back as on; the other two
    // non-step fields stay 0.
    for (const auto& [v, s] : records) out.push_back(LoadStepRecord{0, static_cast<std::uint8_t>(v), 0, s});
    return out;
}
template <>
std::vector<PositionStepRecord> Make(const std::vector<std::pair<int, std::uint32_t>>& records) {
    std::vector<PositionStepRecord> out;
    // Small whole numbers survive the trip through double and back to int exactly, so positions
    // compare with the same expected pairs as states do.
    for (const auto& [v, s] : records) out.push_back(PositionStepRecord{static_cast<double>(v), s});
    return out;
}

// One overload per record type picks the field that Make filled, which lets the typed tests
// compare records without knowing their layout.
int ValueOf(const StateStepRecord& r) { return r.state; }
int ValueOf(const OpStepRecord& r) { return r.state; }
int ValueOf(const LoadStepRecord& r) { return r.on; }
int ValueOf(const PositionStepRecord& r) { return static_cast<int>(r.position); }

// Turns a history back into the pairs Make takes, so a whole history is checked with one vector
// comparison: length, order, values and steps together.
template <class R>
std::vector<std::pair<int, std::uint32_t>> Pairs(const std::vector<R>& history) {
    std::vector<std::pair<int, std::uint32_t>> out;
    for (const R& r : history) out.emplace_back(ValueOf(r), r.step);
    return out;
}

// The append cases turn on how the new step compares with the newest one held: later adds a
// record, equal replaces it, earlier changes nothing. With records at steps 0 and 5, a record for
// step 4 is dropped. An empty history stays empty, so an element must be given its start record
// before appends can take effect.
const HistoryCase kHistoryCases[] = {
    {"empty history takes nothing", {}, HistoryCase::Append, {1, 3}, {}},
    {"a later step is appended", {{0, 0}}, HistoryCase::Append, {1, 3}, {{0, 0}, {1, 3}}},
    {"the newest step is overwritten", {{0, 0}, {1, 3}}, HistoryCase::Append, {0, 3}, {{0, 0}, {0, 3}}},
    {"step 0 overwrites the initial record", {{0, 0}}, HistoryCase::Append, {1, 0}, {{1, 0}}},
    {"a step behind the newest is ignored", {{0, 0}, {1, 5}}, HistoryCase::Append, {0, 4}, {{0, 0}, {1, 5}}},
    {"cut back keeps the first record", {{0, 0}, {1, 2}, {0, 7}}, HistoryCase::CutBack, {}, {{0, 0}}},
    {"cut back of the initial record alone", {{1, 0}}, HistoryCase::CutBack, {}, {{1, 0}}},
};

// Carries no state; it exists so that each TYPED_TEST below is instantiated once for every type in
// RecordTypes.
template <class R>
class HistoryRules : public ::testing::Test {};
using RecordTypes = ::testing::Types<StateStepRecord, OpStepRecord, LoadStepRecord, PositionStepRecord>;
TYPED_TEST_SUITE(HistoryRules, RecordTypes);

TYPED_TEST(HistoryRules, AppendAndCutBack) {
    for (const HistoryCase& c : kHistoryCases) {
        std::vector<TypeParam> history = Make<TypeParam>(c.before);
        // Make returns a temporary vector, and the reference from front() stays valid until the
        // end of this full expression, which covers the call.
        if (c.what == HistoryCase::Append) AppendStepRecord(history, Make<TypeParam>({c.record}).front());
        else CutBackHistory(history);
        EXPECT_EQ(Pairs(history), c.after) << c.name;
    }
}

TYPED_TEST(HistoryRules, LongRunOfAppendsKeepsEveryRecordAndMovesRarely) {
    // From the single start record an element is made with, through many
    // growths of the history's room: each later step appended in order, a
    // repeat of the newest step overwriting it, an older step ignored.
    std::vector<TypeParam> history = Make<TypeParam>({{0, 0}});
    std::vector<std::pair<int, std::uint32_t>> expected = {{0, 0}};
    std::size_t moves = 0;
    for (std::uint32_t step = 1; step <= 300; ++step) {
        // The address is taken before the step's appends and compared after them. A step adds one
        // record at most, so a changed address counts as one move.
        const TypeParam* before = history.data();
        const int value = static_cast<int>(step % 3);
        AppendStepRecord(history, Make<TypeParam>({{value, step}}).front());
        // Differs from the value just appended when that was 0 or 1, so a missed overwrite shows.
        // Step 1 appends 1 and then overwrites it with 0; step 3 appends 0 and then overwrites it
        // with 1.
        AppendStepRecord(history, Make<TypeParam>({{1 - value % 2, step}}).front());
        // 7 occurs nowhere in the expected values, so an older record that slipped in would be
        // seen in the comparison.
        AppendStepRecord(history, Make<TypeParam>({{7, step - 1}}).front());
        expected.emplace_back(1 - value % 2, step);
        if (history.data() != before) ++moves;
    }
    // The run ends with 301 records: the start record and one for each of the 300 steps. Doubling
    // from room for one record gives 2, 4, 8 and so on up to 512, which is nine growths and hence
    // the upper bound below.
    EXPECT_EQ(Pairs(history), expected);
    // The room at least doubles at each growth: a few moves for 300 appends.
    EXPECT_LE(moves, 9u);
    // The lower bound makes sure the run really passed through growths and was not served by one
    // large room from the start.
    EXPECT_GE(moves, 2u);
}

TYPED_TEST(HistoryRules, StartedHistoryTakesItsFirstRecordsWithoutMoving) {
    // The room of the smallest chunk, and no more: one more record would
    // not fit in it.
    const std::size_t room = FirstHistoryCapacity<TypeParam>();
    // These three checks pin the room to the largest whole number of records that fits in 24
    // bytes. For 8-byte records that is 3, since 3 * 8 = 24 and 4 * 8 = 32.
    EXPECT_GE(room, 1u);
    EXPECT_LE(room * sizeof(TypeParam), 24u);
    EXPECT_GT((room + 1) * sizeof(TypeParam), 24u);
    // The rules give what they give from a history made of the one record,
    // and the first records after it stay in place.
    std::vector<TypeParam> started = StartHistory(Make<TypeParam>({{1, 0}}).front());
    std::vector<TypeParam> plain = Make<TypeParam>({{1, 0}});
    EXPECT_EQ(started.capacity(), room);
    EXPECT_EQ(Pairs(started), Pairs(plain));
    const TypeParam* at = started.data();
    for (std::uint32_t step = 1; step <= 12; ++step) {
        // Each step offers a record to append and then one behind the newest to be ignored, the
        // same to both histories, so any difference comes from how they were started.
        for (const auto& record : {std::pair<int, std::uint32_t>{static_cast<int>(step % 2), step}, {7, step - 1}}) {
            AppendStepRecord(started, Make<TypeParam>({record}).front());
            AppendStepRecord(plain, Make<TypeParam>({record}).front());
        }
        // After this step the history holds step + 1 records, which still fit while step < room.
        // With a room of 3, steps 1 and 2 must not move it; step 3 brings the fourth record and
        // may.
        if (step < room) {
            EXPECT_EQ(started.data(), at) << "step " << step;
        }
        EXPECT_EQ(Pairs(started), Pairs(plain)) << "step " << step;
        // The range runs one step past the newest record, so lookups beyond the end are compared
        // too. Neither history is ever empty here, which is what allows the result of RecordAtStep
        // to be dereferenced.
        for (std::uint32_t s = 0; s <= step + 1; ++s)
            EXPECT_EQ(ValueOf(*RecordAtStep(started, s)), ValueOf(*RecordAtStep(plain, s))) << "step " << s;
    }
    CutBackHistory(started);
    CutBackHistory(plain);
    EXPECT_EQ(Pairs(started), Pairs(plain));
}

TEST(ElementHistory, GrownRoomFillsSmallChunksAndAtLeastDoubles) {
    // {capacity, grown} for 8-byte records: the first growth takes three
    // records (the chunk a single record already occupies), then 7, 15.
    const std::pair<std::size_t, std::size_t> eight[] = {{0, 3}, {1, 3}, {2, 5}, {3, 7}, {7, 15}, {15, 31}};
    // From capacity 1 on, the expected value is twice the capacity plus one, as in 2 * 7 + 1 = 15;
    // capacity 0 gives the same 3 as capacity 1.
    for (const auto& [capacity, grown] : eight)
        EXPECT_EQ(GrownHistoryCapacity<OpStepRecord>(capacity), grown) << "capacity " << capacity;
    // The floor of 2 matters at capacity 0, where doubling alone would give 0 and the history
    // could not grow.
    for (std::size_t capacity = 0; capacity < 200; ++capacity) {
        EXPECT_GE(GrownHistoryCapacity<PositionStepRecord>(capacity), std::max<std::size_t>(2 * capacity, 2));
        EXPECT_GE(GrownHistoryCapacity<LoadStepRecord>(capacity), std::max<std::size_t>(2 * capacity, 2));
    }
}

TYPED_TEST(HistoryRules, ValueAtAnyStep) {
    // A lookup takes the last record at or before the asked step: step 4 falls between the records
    // at 2 and 5 and reads the 1 written at step 2, while step 1000 reads the newest record.
    const std::vector<TypeParam> history = Make<TypeParam>({{0, 0}, {1, 2}, {0, 5}, {1, 6}});
    // step -> value: before the first change, on a change, between, past the end
    const std::pair<std::uint32_t, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1},
                                                   {5, 0}, {6, 1}, {7, 1}, {1000, 1}};
    for (const auto& [step, value] : cases) {
        const TypeParam* r = RecordAtStep(history, step);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(ValueOf(*r), value) << "step " << step;
    }
    // An empty history has no record to point at, so a caller has to check for null unless it
    // knows a start record exists.
    EXPECT_EQ(RecordAtStep(std::vector<TypeParam>{}, 3), nullptr);
    // A step before the first record's is answered by the last record.
    const std::vector<TypeParam> late = Make<TypeParam>({{1, 3}, {0, 5}});
    // Steps 0 and 2 lie before the first record at step 3 and get the last record's 0, not the
    // first record's 1. Steps 5 and 9 reach that same record by the ordinary rule.
    for (std::uint32_t step : {0u, 2u, 5u, 9u}) EXPECT_EQ(ValueOf(*RecordAtStep(late, step)), 0) << "step " << step;
    EXPECT_EQ(ValueOf(*RecordAtStep(late, 4)), 1);
}

// ------------------------------------------- elements answer for a step

TEST(ElementHistory, CoilAndContactsAnswerForEveryEarlierStep) {
    Circuit c;
    CButtonCoil* ls = c.Add<CButtonCoil>("LS1", true, true, kButtonAsContact);
    CCoil* k = c.Add<CCoil>("K1");
    CCont* a = c.AddContact("K1", 1, k);
    c.Route({ls, k});
    c.Route({a});
    c.Start();
    c.PowerOn();
    ls->ApplyKeepTypeCellClick(nullptr);
    // Steps until nothing further changes state, so the second click acts on a settled circuit.
    while (c.StepToNext()) {}
    ls->ApplyKeepTypeCellClick(nullptr);
    while (c.StepToNext()) {}
    // The tables below hold one entry for each of the steps 0 to 7, so they apply only if the run
    // ended exactly here.
    ASSERT_EQ(g_currentStep, 7u);
    // step:            0  1  2  3  4  5  6  7
    const int coil[] = {0, 0, 0, 1, 1, 1, 0, 0};
    const int cont[] = {0, 0, 0, 0, 1, 1, 1, 0};
    const int button[] = {0, 0, 1, 1, 1, 0, 0, 0};
    for (std::uint32_t s = 0; s <= 7; ++s) {
        EXPECT_EQ(k->GetStateAt(s), coil[s]) << "step " << s;
        EXPECT_EQ(a->GetStateAt(s), cont[s]) << "step " << s;
        EXPECT_EQ(ls->GetStateAt(s), button[s]) << "step " << s;
    }
    // 9 is no real state, so it reveals whether a call that finds no change leaves the output
    // alone. A call that finds one writes the state at the later step, here the 1 of step 3.
    std::uint8_t stateB = 9;
    EXPECT_FALSE(k->StateChangedBetween(4, 4, stateB));
    EXPECT_EQ(stateB, 9);
    EXPECT_TRUE(k->StateChangedBetween(2, 3, stateB));
    EXPECT_EQ(stateB, 1);
    EXPECT_FALSE(k->StateChangedBetween(3, 5, stateB));
    EXPECT_EQ(stateB, 1);
    EXPECT_TRUE(k->HasStateChanges());
    // The time-chart items: every record, or the value at the listed steps.
    EXPECT_EQ(k->FormatHistory(c.intervals, {}, true), "0.00,OFF\t2.01,ON\t2.53,OFF");
    // The coil has records at steps 0, 3 and 6, and the call above lists just those. Here the
    // steps are chosen by the caller, so step 4 repeats ON although nothing changed there, and
    // step 7 reports the OFF recorded at step 6.
    EXPECT_EQ(k->FormatHistory(c.intervals, {0, 3, 4, 7}, false), "0.00,OFF\t2.01,ON\t2.02,ON\t2.54,OFF");
    EXPECT_EQ(ls->FormatHistory(c.intervals, {}, true), "0.00,OPEN\t2.00,CLOSE\t2.52,OPEN");

    // The reset keeps only the initial records.
    for (CSymbolState* e : c.elements) e->ResetForRun(nullptr);
    EXPECT_FALSE(k->HasStateChanges());
    EXPECT_FALSE(ls->HasStateChanges());
    EXPECT_EQ(k->phase, 5);
    EXPECT_EQ(k->energised, 0);
    EXPECT_EQ(ls->phase, 5);
    // Step 5 was ON during the run; now the lone start record answers for every step.
    EXPECT_EQ(k->GetStateAt(5), 0);
}

TEST(ElementHistory, ElementsAndSourcesStartWithTheRoomOfTheirFirstChunk) {
    // A button's constructor writes its own start record over the coil's.
    const CCoil k("K1", SymKey{});
    const CButtonCoil open("PB1", SymKey{}, true, false, kButtonAsContact);
    const CButtonCoil closed("PB2", SymKey{}, false, false, kButtonAsContact);
    const CCont a("K1", SymKey{}, 1), b("K1", SymKey{}, 0);
    const CKeepCoil set("KR", SymKey{}, true), reset("KR", SymKey{}, false);
    const CDengen source;
    // The expected start states follow the constructor arguments: the button built with true
    // starts at 0 and the one with false at 1, and the contact built with 1 starts at 0 and the
    // one with 0 at 1.
    const std::vector<std::pair<const ElementHistory<OpStepRecord>*, int>> ops = {
        {&k.history, 0}, {&open.history, 0}, {&closed.history, 1}, {&a.history, 0}, {&b.history, 1}};
    for (const auto& [history, state] : ops) {
        // Asserted rather than expected, because front() on an empty history would be undefined.
        ASSERT_EQ(history->size(), 1u);
        EXPECT_EQ(history->capacity(), FirstHistoryCapacity<OpStepRecord>());
        EXPECT_EQ(history->front().state, state);
        EXPECT_EQ(history->front().step, 0u);
    }
    EXPECT_EQ(k.history.front().code, kOpRestore);
    EXPECT_EQ(a.history.front().code, kContactFollows);
    // The two keep coils start in opposite states, 0 for the one built with true and 1 for the one
    // built with false.
    for (const auto& [history, state] :
         {std::pair{&set.keepHistory, 0}, std::pair{&reset.keepHistory, 1}, std::pair{&source.history, 0}}) {
        ASSERT_EQ(history->size(), 1u);
        EXPECT_EQ(history->capacity(), FirstHistoryCapacity<StateStepRecord>());
        EXPECT_EQ(history->front().state, state);
    }
    const CFuka load("M1", SymKey{});
    ASSERT_EQ(load.history.size(), 1u);
    EXPECT_EQ(load.history.capacity(), FirstHistoryCapacity<LoadStepRecord>());
    EXPECT_EQ(load.history.front().on, 0);
}

TEST(ElementHistory, BaseAndPlainElementsHaveNoHistory) {
    CCoil k("K1", SymKey{});
    EXPECT_FALSE(k.HasStateChanges());
    // Far past the end of the run, the start record at step 0 is still the newest and gives the
    // answer.
    EXPECT_EQ(k.GetStateAt(100), 0);
    // One interval and one record are enough for a valid chart item: the initial state at time
    // zero, with no tab after it.
    EXPECT_EQ(k.FormatHistory({0.0}, {}, true), "0.00,OFF");
    EXPECT_EQ(k.GetOperationCode(), kOpRestore);
    EXPECT_EQ(k.kind, kKindCoil);
    CKeepCoil set("KR", SymKey{}, true);
    EXPECT_EQ(set.kind, kKindKeepCoil);
    EXPECT_EQ(set.GetStateAt(0), 0);
    EXPECT_EQ(set.phase, 5);
}

} // namespace
