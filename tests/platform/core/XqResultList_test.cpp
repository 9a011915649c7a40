/*
 * Checks linked lists of typed values: building them from code and value pairs, mapping codes to
 * value kinds, copying and comparing. The code of an entry selects the field that holds its value,
 * and building, comparing and the kind table all follow that rule. A built list belongs to the
 * caller, so the tests hand it to XqResultListPtr or free it themselves.
 */
#include "platform/cad/core/XqResultList.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(XqResultList, BuildsTheMarkerExtendedData) {
    XqResultListPtr list(XQCORE10_BuildResultList({{1001, "DWG_CHECK"}, {1000, ""}}));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(XqResultListLength(list.get()), 2);
    EXPECT_EQ(list->restype, 1001);
    EXPECT_EQ(list->text, "DWG_CHECK");
    ASSERT_NE(list->next, nullptr);
    EXPECT_EQ(list->next->restype, 1000);
    EXPECT_EQ(list->next->text, "");
    EXPECT_EQ(list->next->next, nullptr);
    // The text form writes each entry as a code and a quoted string in parentheses, with a space
    // between entries; an empty string still shows its quotes.
    EXPECT_EQ(XqResultListText(list.get()), "(1001 \"DWG_CHECK\") (1000 \"\")");
}

TEST(XqResultList, EachValueGoesToTheFieldOfItsCode) {
    XqDbObject* fakeObject = reinterpret_cast<XqDbObject*>(0x1000);
    // The code decides the field, not the C++ type of the value. Numbers are converted where
    // nothing is lost: 3 becomes 3.0 under a real code and 4.0 becomes 4 under a short one.
    XqResultListPtr list(XQCORE10_BuildResultList({
        {RTSHORT, 5},
        {1070, short(-3)},
        {RTLONG, 70000},
        {1071, 5L},
        {RTREAL, 2.5},
        {1040, 3},                    // integer into a real code
        {RTSHORT, 4.0},               // integral real into a short code
        {RTPOINT, XqGePoint2d(1, 2)},
        {1010, XqGePoint3d(1, 2, 3)},
        {RTDXF0, "INSERT"},
        {RTSTR, std::string("text")},
        {RTENAME, XqEntityName{XqDbObjectId(fakeObject)}},
        XqTypedValue(RTNONE),
    }));
    const XqResultBuffer* rb = list.get();
    // The walk below follows next without checking for null, so a list of the wrong length has to
    // stop the test here.
    ASSERT_EQ(XqResultListLength(rb), 13);
    EXPECT_EQ(rb->shortValue, 5); rb = rb->next;
    EXPECT_EQ(rb->shortValue, -3); rb = rb->next;
    EXPECT_EQ(rb->longValue, 70000); rb = rb->next;
    EXPECT_EQ(rb->longValue, 5); rb = rb->next;
    EXPECT_DOUBLE_EQ(rb->real, 2.5); rb = rb->next;
    EXPECT_DOUBLE_EQ(rb->real, 3.0); rb = rb->next;
    EXPECT_EQ(rb->shortValue, 4); rb = rb->next;
    // A 2D point fills the third coordinate with 0.
    EXPECT_DOUBLE_EQ(rb->point[0], 1); EXPECT_DOUBLE_EQ(rb->point[1], 2); EXPECT_DOUBLE_EQ(rb->point[2], 0);
    rb = rb->next;
    EXPECT_DOUBLE_EQ(rb->point[2], 3); rb = rb->next;
    EXPECT_EQ(rb->restype, RTDXF0); EXPECT_EQ(rb->text, "INSERT"); rb = rb->next;
    EXPECT_EQ(rb->text, "text"); rb = rb->next;
    EXPECT_EQ(rb->name.id.object(), fakeObject); rb = rb->next;
    EXPECT_EQ(rb->restype, RTNONE);
}

TEST(XqResultList, ValueKindsOfCodes) {
    struct Case { int code; XqValueKind kind; };
    const Case cases[] = {
        {RTSHORT, XqValueKind::Short}, {RTLONG, XqValueKind::Long},   {RTREAL, XqValueKind::Real},
        {RTANG, XqValueKind::Real},    {RTPOINT, XqValueKind::Point}, {RT3DPOINT, XqValueKind::Point},
        {RTSTR, XqValueKind::Text},    {RTDXF0, XqValueKind::Text},   {RTENAME, XqValueKind::Name},
        {RTNONE, XqValueKind::None},   {0, XqValueKind::Text},        {8, XqValueKind::Text},
        {10, XqValueKind::Point},      {40, XqValueKind::Real},       {62, XqValueKind::Short},
        {90, XqValueKind::Long},       {1000, XqValueKind::Text},     {1001, XqValueKind::Text},
        {1005, XqValueKind::Text},     {1010, XqValueKind::Point},    {1040, XqValueKind::Real},
        {1070, XqValueKind::Short},    {1071, XqValueKind::Long},     {4999, XqValueKind::None},
    };
    for (const Case& c : cases) EXPECT_EQ(XqValueKindOfCode(c.code), c.kind) << c.code;
}

TEST(XqResultList, MisfitValuesThrowAndBuildNothing) {
    // The first entry is good and the second is not. The whole call must throw instead of
    // returning a list with just the first.
    EXPECT_THROW(XQCORE10_BuildResultList({{1001, "A"}, {RTSHORT, "text"}}), std::invalid_argument);
    // 40000 is above 32767, the largest 16-bit signed value.
    EXPECT_THROW(XQCORE10_BuildResultList({{RTSHORT, 40000}}), std::invalid_argument);
    // 1.5 would lose its fraction, unlike the 4.0 accepted in the test above.
    EXPECT_THROW(XQCORE10_BuildResultList({{RTSHORT, 1.5}}), std::invalid_argument);
    EXPECT_THROW(XQCORE10_BuildResultList({{RTSTR, 3}}), std::invalid_argument);
    EXPECT_THROW(XQCORE10_BuildResultList({{RTPOINT, 1.0}}), std::invalid_argument);
    // 4999 has the kind None in the table above, and a value given with it is refused.
    EXPECT_THROW(XQCORE10_BuildResultList({{4999, 1}}), std::invalid_argument);
    try {
        XQCORE10_BuildResultList({{RTLONG, "x"}});
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        // The message has to contain the code of the refused entry as a number, so that it can be
        // found among many.
        EXPECT_NE(std::string(e.what()).find("5010"), std::string::npos) << e.what();
    }
    // An empty list is the null pointer, which is why freeing, copying and comparing have to
    // accept null.
    EXPECT_EQ(XQCORE10_BuildResultList({}), nullptr);
    XQCORE10_FreeResultList(nullptr); // allowed
}

TEST(XqResultList, CopyAndCompare) {
    XqResultListPtr a(XQCORE10_BuildResultList({{1001, "DWG_CHECK"}, {1070, 7}, {1010, XqGePoint3d(1, 2, 3)}}));
    XqResultListPtr copy(XqCopyResultList(a.get()));
    ASSERT_NE(copy.get(), a.get());
    EXPECT_NE(copy->next, a->next); // deep copy
    EXPECT_TRUE(XqResultListsEqual(a.get(), copy.get()));
    copy->next->shortValue = 8;
    EXPECT_FALSE(XqResultListsEqual(a.get(), copy.get()));
    EXPECT_EQ(a->next->shortValue, 7); // the original is untouched

    // The lists in this table are raw pointers that the loop below compares and then frees.
    struct Case { const char* what; XqResultBuffer* other; bool equal; };
    const Case cases[] = {
        {"same", XQCORE10_BuildResultList({{1001, "DWG_CHECK"}, {1070, 7}, {1010, XqGePoint3d(1, 2, 3)}}), true},
        {"shorter", XQCORE10_BuildResultList({{1001, "DWG_CHECK"}, {1070, 7}}), false},
        {"other text", XQCORE10_BuildResultList({{1001, "DWG_CHECK2"}, {1070, 7}, {1010, XqGePoint3d(1, 2, 3)}}), false},
        {"other code", XQCORE10_BuildResultList({{1001, "DWG_CHECK"}, {1071, 7}, {1010, XqGePoint3d(1, 2, 3)}}), false},
        {"other point", XQCORE10_BuildResultList({{1001, "DWG_CHECK"}, {1070, 7}, {1010, XqGePoint3d(1, 2, 4)}}), false},
        {"empty", nullptr, false},
    };
    for (const Case& c : cases) {
        // Both orders are tried because a shorter list matches the longer one up to its end;
        // stopping at the end of either list alone would call them equal in one direction.
        EXPECT_EQ(XqResultListsEqual(a.get(), c.other), c.equal) << c.what;
        EXPECT_EQ(XqResultListsEqual(c.other, a.get()), c.equal) << c.what;
        // Each list is freed at the end of its turn, so the checks above must be the EXPECT kind:
        // an ASSERT would return early and leak this list and the later ones.
        XQCORE10_FreeResultList(c.other);
    }
    EXPECT_TRUE(XqResultListsEqual(nullptr, nullptr));
    EXPECT_EQ(XqCopyResultList(nullptr), nullptr);

    // Fields outside the code's kind do not count.
    XqResultBuffer x, y;
    x.restype = y.restype = RTSHORT;
    x.shortValue = y.shortValue = 1;
    // The code is RTSHORT, so only shortValue is compared and the differing text has no effect.
    y.text = "ignored";
    EXPECT_TRUE(XqResultBuffersEqual(x, y));
}

} // namespace
