// Shared extended-data lists: an object holding one finds it by the list's
// number kept in its own word, or by its address when the list has none
// (every number taken). Either way it answers as an object holding a copy
// of its own does, through every change of its data; and the numbers go
// back with the lists. Also the read count, kept beside the object once it
// is too large for its word.

#include "platform/cad/db/XqDbDatabase.h"
#include "platform/cad/db/XqDbEntities.h"
#include "platform/cad/db/XqDbSharedXData.h"
#include "platform/cad/db/XqDbSymbolTables.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Items = std::vector<XqXDataItem>;

const Items kMarks = {{1001, "DWG_CHECK"}, {1000, ""}, {1070, "3"}};
const Items kOther = {{1001, "OTHER"}, {1000, "o"}};
const Items kBoth = {{1001, "OTHER"}, {1000, "o"}, {1001, "DWG_CHECK"}, {1070, "1"}};

// Lists that hold every number free while they live.
class AllNumbersTaken {
public:
    AllNumbersTaken() {
        for (;;) {
            XqDbSharedXData* list = XqDbSharedXData::make(kOther);
            if (list->number() == XqDbSharedXData::kNoNumber) {
                list->release();
                return;
            }
            m_lists.push_back(list);
        }
    }
    ~AllNumbersTaken() {
        for (XqDbSharedXData* list : m_lists) list->release();
    }
    AllNumbersTaken(const AllNumbersTaken&) = delete;
    AllNumbersTaken& operator=(const AllNumbersTaken&) = delete;

private:
    std::vector<XqDbSharedXData*> m_lists;
};

// How an object is given a list.
enum class Holding { Copy, Numbered, ByAddress };

void Give(XqDbObject& object, XqDbSharedXData& list, Holding holding) {
    if (holding == Holding::Copy) object.setAllXData(list.items());
    else object.setAllXDataShared(list);
}

// What the object answers, and what its database finds of it.
std::string Answers(XqDbDatabase& db, const XqDbObject& object) {
    std::ostringstream out;
    out << object.isErased() << ' ' << object.hasXData("dwg_check") << object.hasXData("OTHER")
        << object.hasXData("NONE") << ' ' << object.isModified() << " |";
    for (const XqXDataItem& item : object.xdata()) out << ' ' << item.code << '=' << item.value;
    out << " | check:";
    for (const XqXDataItem& item : object.xdataOf("DWG_CHECK")) out << ' ' << item.code << '=' << item.value;
    out << " | found:";
    for (const char* application : {"DWG_CHECK", "other"}) {
        std::size_t found = 0;
        for (const XqDbObject* o : db.objectsWithExtendedData(application)) found += o == &object;
        out << ' ' << found;
    }
    return out.str();
}

// One step of a case, on the object and on the lists the case made (the
// first holding kMarks, the second kBoth); a step that gives a list gives
// it as the holding says.
struct Step {
    const char* name;
    std::function<void(XqDbObject&, XqDbSharedXData* const lists[2], Holding)> apply;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

// The answers after each step of the case, for an object given its lists
// as the holding says.
std::vector<std::string> AnswersOfCase(const Case& c, Holding holding) {
    std::unique_ptr<AllNumbersTaken> taken;
    if (holding == Holding::ByAddress) taken = std::make_unique<AllNumbersTaken>();
    XqDbDatabase db(true, true);
    auto* line = new XqDbLine();
    XqDbObjectId id;
    EXPECT_EQ(db.modelSpace()->appendEntity(line, id), eOk);
    // A neighbour holding the first list alike, which no step touches.
    auto* neighbour = new XqDbLine();
    EXPECT_EQ(db.modelSpace()->appendEntity(neighbour, id), eOk);
    XqDbSharedXData* lists[2] = {XqDbSharedXData::make(kMarks), XqDbSharedXData::make(kBoth)};
    for (XqDbSharedXData* list : lists) {
        if (holding == Holding::Numbered) {
            EXPECT_NE(list->number(), XqDbSharedXData::kNoNumber) << c.name;
        } else if (holding == Holding::ByAddress) {
            EXPECT_EQ(list->number(), XqDbSharedXData::kNoNumber) << c.name;
        }
    }
    Give(*neighbour, *lists[0], holding);
    std::vector<std::string> answers;
    for (const Step& step : c.steps) {
        step.apply(*line, lists, holding);
        answers.push_back(std::string(step.name) + ": " + Answers(db, *line));
        answers.push_back(std::string("neighbour: ") + Answers(db, *neighbour));
        line->clearModified();
    }
    for (XqDbSharedXData* list : lists) list->release();
    // The lists stay with their holders after their maker let go.
    answers.push_back("after release: " + Answers(db, *line));
    answers.push_back("neighbour after release: " + Answers(db, *neighbour));
    return answers;
}

const Step kGiveMarks{"given the marks' list",
                      [](XqDbObject& o, XqDbSharedXData* const l[2], Holding h) { Give(o, *l[0], h); }};
const Step kGiveBoth{"given the list of two applications",
                     [](XqDbObject& o, XqDbSharedXData* const l[2], Holding h) { Give(o, *l[1], h); }};
const Step kOtherAdded{"another application's run added",
                       [](XqDbObject& o, XqDbSharedXData* const*, Holding) { o.setXDataOf("OTHER", {{1000, "added"}}); }};
const Step kCheckReplaced{"its run replaced", [](XqDbObject& o, XqDbSharedXData* const*, Holding) {
                              o.setXDataOf("DWG_CHECK", {{1000, "replaced"}});
                          }};
const Step kCheckRemoved{"its run removed",
                         [](XqDbObject& o, XqDbSharedXData* const*, Holding) { o.setXDataOf("DWG_CHECK", {}); }};
const Step kCleared{"all cleared", [](XqDbObject& o, XqDbSharedXData* const*, Holding) { o.setAllXData({}); }};
const Step kOwnList{"a list of its own", [](XqDbObject& o, XqDbSharedXData* const*, Holding) { o.setAllXData(kOther); }};
const Step kFromFile{"a list from the file", [](XqDbObject& o, XqDbSharedXData* const*, Holding) {
                         o.setXDataFromFile({{1001, "DWG_CHECK"}, {1000, "file"}});
                     }};
const Step kErased{"erased", [](XqDbObject& o, XqDbSharedXData* const*, Holding) { o.setErased(true); }};
const Step kBack{"brought back", [](XqDbObject& o, XqDbSharedXData* const*, Holding) { o.setErased(false); }};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"given once", {kGiveMarks}},
        {"given twice", {kGiveMarks, kGiveMarks}},
        {"given another list", {kGiveMarks, kGiveBoth, kGiveMarks}},
        {"another run added, then given again", {kGiveMarks, kOtherAdded, kGiveMarks}},
        {"its run replaced", {kGiveBoth, kCheckReplaced}},
        {"its run removed", {kGiveMarks, kCheckRemoved, kGiveBoth, kCheckRemoved}},
        {"cleared and given again", {kGiveMarks, kCleared, kCleared, kGiveMarks}},
        {"a list of its own in between", {kOwnList, kGiveMarks, kOwnList, kGiveBoth}},
        {"a list from the file takes its place", {kGiveMarks, kFromFile, kGiveMarks}},
        {"erased and brought back", {kGiveMarks, kErased, kBack, kErased, kGiveBoth, kBack}},
        {"erased while cleared", {kGiveBoth, kErased, kCleared, kBack, kGiveMarks}},
    };
    return cases;
}

TEST(SharedExtendedData, ObjectsHoldingAListByNumberOrByAddressAnswerAsACopyWould) {
    for (const Case& c : Cases()) {
        const std::vector<std::string> copy = AnswersOfCase(c, Holding::Copy);
        for (Holding holding : {Holding::Numbered, Holding::ByAddress})
            EXPECT_EQ(AnswersOfCase(c, holding), copy) << c.name << (holding == Holding::Numbered ? ", numbered" : ", by address");
    }
}

TEST(SharedExtendedData, TheLastAnswersOfTheCasesAreTheirData) {
    // A check of the reference itself: what a copy answers at the end of a few cases.
    const auto last = [](const char* name) {
        for (const Case& c : Cases())
            if (std::string(c.name) == name) return AnswersOfCase(c, Holding::Copy)[2 * c.steps.size() - 2];
        return std::string();
    };
    EXPECT_EQ(last("given once"), "given the marks' list: 0 100 1 | 1001=DWG_CHECK 1000= 1070=3 | check: 1000= 1070=3 "
                                  "| found: 1 0");
    EXPECT_EQ(last("its run removed"),
              "its run removed: 0 010 1 | 1001=OTHER 1000=o | check: | found: 0 1");
    EXPECT_EQ(last("erased while cleared"),
              "given the marks' list: 0 100 1 | 1001=DWG_CHECK 1000= 1070=3 | check: 1000= 1070=3 | found: 1 0");
}

TEST(SharedExtendedData, ANumberGoesBackWithItsListsLastHolder) {
    XqDbSharedXData* first = XqDbSharedXData::make(kMarks);
    const unsigned number = first->number();
    ASSERT_NE(number, XqDbSharedXData::kNoNumber);
    ASSERT_NE(number, 0u);
    EXPECT_EQ(XqDbSharedXData::ofNumber(number), first);
    {
        XqDbLine holder;
        holder.setAllXDataShared(*first);
        first->release(); // the holder keeps it, and its number
        EXPECT_EQ(XqDbSharedXData::ofNumber(number), first);
        EXPECT_EQ(holder.xdata(), kMarks);
        XqDbSharedXData* second = XqDbSharedXData::make(kOther);
        EXPECT_NE(second->number(), number);
        second->release();
    }
    EXPECT_EQ(XqDbSharedXData::ofNumber(number), nullptr);
    // The number freed is taken again.
    XqDbSharedXData* again = XqDbSharedXData::make(kOther);
    EXPECT_EQ(again->number(), number);
    again->release();

    // With every number taken a list has none, and its holders find it by address;
    // a number given back meanwhile goes to the next list.
    auto taken = std::make_unique<AllNumbersTaken>();
    XqDbSharedXData* none = XqDbSharedXData::make(kMarks);
    EXPECT_EQ(none->number(), XqDbSharedXData::kNoNumber);
    XqDbLine a, b;
    a.setAllXDataShared(*none);
    b.setAllXDataShared(*none);
    taken.reset();
    XqDbSharedXData* numbered = XqDbSharedXData::make(kBoth);
    EXPECT_NE(numbered->number(), XqDbSharedXData::kNoNumber);
    b.setAllXDataShared(*numbered);
    EXPECT_EQ(a.xdata(), kMarks);
    EXPECT_EQ(b.xdata(), kBoth);
    EXPECT_EQ(none->holders(), 2u);
    EXPECT_EQ(numbered->holders(), 2u);
    none->release();
    numbered->release();
    a.setAllXDataShared(*numbered); // the numbered list now, the other one gone with its last holder
    EXPECT_EQ(a.xdata(), kBoth);
    EXPECT_EQ(numbered->holders(), 2u);
}

TEST(ObjectReadCount, CountsAroundWhatTheObjectsWordHoldsAreKeptExactly) {
    constexpr int kWordHolds = (1 << 24) - 2; // the most the word keeps itself
    struct Case {
        const char* name;
        int opens, closes;
    };
    const Case cases[] = {
        {"few", 3, 2},
        {"the most the word keeps", kWordHolds, 0},
        {"one past it", kWordHolds + 1, 0},
        {"past it and back below", kWordHolds + 3, 4},
        {"past it and back to it", kWordHolds + 3, 3},
        {"past it and all closed, one close more", kWordHolds + 2, kWordHolds + 3},
    };
    for (const Case& c : cases) {
        XqDbLine line;
        for (int i = 0; i < c.opens; ++i) line.beginRead();
        EXPECT_EQ(line.readCount(), c.opens) << c.name;
        for (int i = 0; i < c.closes; ++i) line.endRead();
        const int left = c.opens > c.closes ? c.opens - c.closes : 0;
        EXPECT_EQ(line.readCount(), left) << c.name;
        EXPECT_EQ(line.isReadEnabled(), left > 0) << c.name;
        line.beginRead();
        EXPECT_EQ(line.readCount(), left + 1) << c.name << ", one more";
        line.endRead();
        EXPECT_EQ(line.readCount(), left) << c.name << ", one more closed";
    }
}

} // namespace
