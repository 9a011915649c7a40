// Prompts, picks and selections of the host's command line, answered by a
// scripted user, and the registered-application calls of the core API.

#include "api_test_support.h"

#include "platform/cad/core/XqResultList.h"
#include "platform/cad/core/XqSystemVariables.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/cad/db/XqPrompts.h"
#include "platform/cad/db/XqSelection.h"
#include "platform/user/ScriptedUser.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

using namespace apitest;
using xq::ScriptedUser;
using xq::UserAnswer;
using xq::UserRequestKind;

namespace {

// Only the code, text and error number are set here. Tests that need a number, a point or a list
// of handles fill those fields in the returned answer themselves.
UserAnswer answerCode(int code, const std::string& text = "", int errorNumber = 0) {
    UserAnswer a;
    a.code = code;
    a.text = text;
    a.errorNumber = errorNumber;
    return a;
}

// Gives each test a fresh drawing with two live references to SYM, a line between them and a third
// reference that is already erased. The document manager is shared by the whole process, so
// documents are closed both before and after a test.
class PromptTest : public ::testing::Test {
protected:
    void SetUp() override {
        XqApDocManager::instance().closeAll();
        document = XqApDocManager::instance().newDocument("/drawings/P.dxf");
        db = XQRX10_DocumentDatabase(document);
        ref1 = addBlockReference(*db, "SYM", XqGePoint3d(1, 1, 0));
        line = addLine(*db);
        ref2 = addBlockReference(*db, "SYM", XqGePoint3d(5, 1, 0));
        erasedRef = addBlockReference(*db, "SYM", XqGePoint3d(9, 1, 0));
        // The id stays in erasedRef after the erase, so tests can still write its handle and check
        // that the host refuses it.
        eraseObject(erasedRef);
        // Comes last, so that an error number left by the steps above can't be taken for the
        // result of a prompt that is expected to leave 0.
        XqSetErrno(0);
    }
    void TearDown() override { XqApDocManager::instance().closeAll(); }

    std::string handleOf(XqDbObjectId id) { return XQRX10_IdHandleText(id); }

    XqApDocument* document = nullptr;
    XqDbDatabase* db = nullptr;
    XqDbObjectId ref1, line, ref2, erasedRef;
};

// ---- picks ---------------------------------------------------------------

struct PickCase {
    const char* name;
    int code;
    // "r1" stands for the handle of R1 in lower case. Any other text, such as "FFFFF" or blanks,
    // reaches the prompt as it is.
    std::string text; // "R1", "LINE", "ERASED", "LAYER" stand for handles of the drawing
    // Error number that the scripted user hands over with the answer, as opposed to expectedErrno,
    // which is read after the call.
    int answerErrno;
    int expected;
    int expectedErrno;
    const char* picked; // "R1", "LINE" or "" for none
};

// Found by GoogleTest through argument lookup, so a failing case shows its name and not a dump of
// the bytes of the struct.
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class PickEntity : public PromptTest, public ::testing::WithParamInterface<PickCase> {};

// Turns the marker into a real handle, lets the scripted user answer with it, then checks the
// return code, the error number and the picked entity in turn.
TEST_P(PickEntity, ResultErrnoAndPickedObject) {
    const PickCase& c = GetParam();
    // The table of cases is built before SetUp creates a drawing, so it can only hold markers. The
    // handles are filled in here, when the entities exist.
    std::string text = c.text;
    if (text == "R1") text = handleOf(ref1);
    else if (text == "r1") {
        text = handleOf(ref1);
        // The cast to unsigned char is needed because std::tolower has undefined behaviour for
        // negative values other than EOF.
        for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    } else if (text == "LINE") text = handleOf(line);
    else if (text == "ERASED") text = handleOf(erasedRef);
    else if (text == "LAYER") text = handleOf(db->layerTableId());
    UserAnswer answer = answerCode(c.code, text, c.answerErrno);
    // An x of 4.0 differs from the position of both references (1 and 5), so the later check shows
    // that the point comes from the answer and not from the entity.
    answer.point[0] = 4.0;
    ScriptedUser user;
    // The expected text is a fragment of the prompt, not the whole of it. Other tests pass an
    // empty string where the wording doesn't matter.
    user.expect(UserRequestKind::PickEntity, "選択", answer);
    // Declared after user, so it is destroyed first and the host doesn't keep a user that has
    // already gone.
    xq::ScopedHostUser scoped(user);

    XqEntityName name;
    XqGePoint3d point;
    EXPECT_EQ(XQCORE10_PickEntity("\nシンボルを選択：", name, point), c.expected) << c.name;
    // Read directly after the pick, before the conversions below make further calls into the API.
    EXPECT_EQ(XqErrno(), c.expectedErrno) << c.name;
    EXPECT_TRUE(user.done());
    XqDbObjectId id;
    const std::string picked = c.picked;
    if (picked.empty()) {
        // After a failed pick the entity name must still be null, which the conversion reports as
        // eNullObjectId.
        EXPECT_EQ(XQRX10_IdFromEntityName(name, id), eNullObjectId) << c.name;
    } else {
        ASSERT_EQ(XQRX10_IdFromEntityName(name, id), eOk) << c.name;
        EXPECT_EQ(id, picked == "R1" ? ref1 : line) << c.name;
        EXPECT_EQ(point.x, 4.0);
    }
}

// Two error numbers are told apart: 52 for an answer with nothing in it, blanks included, and 7
// for text that leads to no live entity. "K1" fails because K is no hexadecimal digit, and the
// layer table has a valid handle but is not an entity. The case names contain spaces, which test
// names may not, so the generator numbers them Case0, Case1 and so on.
INSTANTIATE_TEST_SUITE_P(
    Prompt, PickEntity,
    ::testing::Values(PickCase{"a block reference", RTNORM, "R1", 0, RTNORM, 0, "R1"},
                      PickCase{"handle in lower case", RTNORM, "r1", 0, RTNORM, 0, "R1"},
                      PickCase{"a line", RTNORM, "LINE", 0, RTNORM, 0, "LINE"},
                      PickCase{"cancelled", RTCAN, "", 0, RTCAN, 0, ""},
                      PickCase{"empty input", RTNORM, "", 0, RTERROR, 52, ""},
                      PickCase{"blank input", RTNORM, "  ", 0, RTERROR, 52, ""},
                      PickCase{"unknown handle", RTNORM, "FFFFF", 0, RTERROR, 7, ""},
                      PickCase{"malformed handle", RTNORM, "K1", 0, RTERROR, 7, ""},
                      PickCase{"erased entity", RTNORM, "ERASED", 0, RTERROR, 7, ""},
                      PickCase{"not an entity", RTNORM, "LAYER", 0, RTERROR, 7, ""},
                      PickCase{"error passed on from the user", RTERROR, "", 52, RTERROR, 52, ""}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return "Case" + std::to_string(info.index); });

// The answer carries the handle of the attribute, yet the name returned must be that of the block
// reference that owns it.
TEST_F(PromptTest, PickOnAnAttributeGivesItsBlockReference) {
    XqDbObject* object = nullptr;
    ASSERT_EQ(XQRX10_OpenObject(ref1, XQCORE10_OpenForWrite, object), eOk);
    XqDbAttribute* attribute = XQRX10_AttributeConstruct();
    XQRX10_AttributeSetTag(attribute, "NAME");
    XqDbObjectId attributeId;
    ASSERT_EQ(XQRX10_BlockRefAppendAttribute(XQRX10_CastBlockReference(object), attribute, attributeId), eOk);
    // Both objects were open for writing and are closed before the prompt, so the pick finds
    // nothing in the drawing still open.
    XQRX10_CloseObject(attribute);
    XQRX10_CloseObject(object);
    ScriptedUser user;
    user.expect(UserRequestKind::PickEntity, "", answerCode(RTNORM, handleOf(attributeId)));
    xq::ScopedHostUser scoped(user);
    XqEntityName name;
    XqGePoint3d point;
    ASSERT_EQ(XQCORE10_PickEntity("pick", name, point), RTNORM);
    EXPECT_EQ(name.id, ref1);
}

TEST_F(PromptTest, PickWithoutACurrentDocumentPicksNothing) {
    // The handle has to be read while the document is open, because closeAll takes away the
    // database that ref1 belongs to.
    const std::string handle = handleOf(ref1);
    XqApDocManager::instance().closeAll();
    ScriptedUser user;
    user.expect(UserRequestKind::PickEntity, "", answerCode(RTNORM, handle));
    xq::ScopedHostUser scoped(user);
    XqEntityName name;
    XqGePoint3d point;
    EXPECT_EQ(XQCORE10_PickEntity("pick", name, point), RTERROR);
    EXPECT_EQ(XqErrno(), 7);
    // Checked directly on the name, since there is no database left to resolve an id in.
    EXPECT_TRUE(name.isNull());
}

// ---- integer, string and point prompts ------------------------------------

TEST_F(PromptTest, IntegerPrompt) {
    ScriptedUser user;
    UserAnswer seven = answerCode(RTNORM);
    seven.integer = 7;
    UserAnswer huge = answerCode(RTNORM);
    // 2 to the power of 40 is 1099511627776, far more than a 32-bit int can hold. The prompt must
    // report an error and not store a truncated number.
    huge.integer = 1LL << 40;
    // The answers are used in the order in which they are queued: 7, the oversized number, then
    // the cancel.
    user.expect(UserRequestKind::GetInteger, "色番号", seven)
        .expect(UserRequestKind::GetInteger, "", huge)
        .expect(UserRequestKind::GetInteger, "", answerCode(RTCAN));
    xq::ScopedHostUser scoped(user);
    int value = -1;
    EXPECT_EQ(XQCORE10_GetInteger("色番号：", value), RTNORM);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(XQCORE10_GetInteger("\nメモリサイズ：", value), RTERROR);
    // The 7 of the first prompt is still there, so neither an error nor a cancel may write to the
    // output.
    EXPECT_EQ(value, 7);
    EXPECT_EQ(XQCORE10_GetInteger("\nフラグインデックス：", value), RTCAN);
    EXPECT_EQ(value, 7);
    ASSERT_EQ(user.received().size(), 3u);
    // The user receives the complete prompt, leading newline included.
    EXPECT_EQ(user.received()[1].prompt, "\nメモリサイズ：");
}

// One answer to a string prompt. text is what the output must hold afterwards, and "unchanged"
// means that the prompt didn't write to it.
struct StringCase {
    const char* name;
    bool allowSpaces;
    std::string answer;
    int code;
    int expected;
    std::string text;
};

void PrintTo(const StringCase& c, std::ostream* os) { *os << c.name; }

// The fill constructor of std::string repeats a single char, which can't build a run of a
// character that takes several bytes. A count of zero or less gives an empty string.
std::string repeat(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

class StringPrompt : public PromptTest, public ::testing::WithParamInterface<StringCase> {};

TEST_P(StringPrompt, Answer) {
    const StringCase& c = GetParam();
    ScriptedUser user;
    user.expect(UserRequestKind::GetString, "ハンドル", answerCode(c.code, c.answer));
    xq::ScopedHostUser scoped(user);
    // A recognisable start value, so a prompt that fails but still clears or fills the output is
    // noticed.
    std::string text = "unchanged";
    // With a limit of 256, an answer of 255 characters is accepted and one of 256 is refused as a
    // whole, not shortened.
    EXPECT_EQ(XQCORE10_GetString("マルチテキストのハンドル：", c.allowSpaces, 256, text), c.expected) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
    ASSERT_EQ(user.received().size(), 1u);
    EXPECT_EQ(user.received()[0].allowSpaces, c.allowSpaces);
}

// With spaces not allowed, " 0x1A 2" gives "0x1A": the leading blank is skipped and the next one
// ends the text. The wide character takes three bytes in UTF-8, so 255 of them are 765 bytes and
// still fit, which shows that the limit counts characters.
INSTANTIATE_TEST_SUITE_P(
    Prompt, StringPrompt,
    ::testing::Values(StringCase{"spaces kept", true, "0x1 2", RTNORM, RTNORM, "0x1 2"},
                      StringCase{"the text ends at a space", false, " 0x1A 2", RTNORM, RTNORM, "0x1A"},
                      StringCase{"255 characters fit", true, std::string(255, 'x'), RTNORM, RTNORM,
                                 std::string(255, 'x')},
                      StringCase{"256 characters do not", true, std::string(256, 'x'), RTNORM, RTERROR, "unchanged"},
                      StringCase{"characters, not bytes", true, repeat("注", 255), RTNORM, RTNORM, repeat("注", 255)},
                      StringCase{"256 wide characters do not fit", true, repeat("注", 256), RTNORM, RTERROR,
                                 "unchanged"},
                      StringCase{"cancelled", true, "abc", RTCAN, RTCAN, "unchanged"}));

TEST_F(PromptTest, PointPrompt) {
    ScriptedUser user;
    UserAnswer a = answerCode(RTNORM);
    a.point[0] = 1.5;
    a.point[1] = -2.0;
    user.expect(UserRequestKind::PickPoint, "点", a).expect(UserRequestKind::PickPoint, "", answerCode(RTCAN));
    xq::ScopedHostUser scoped(user);
    XqGePoint3d p;
    EXPECT_EQ(XQCORE10_GetPoint(nullptr, "点を指示：", p), RTNORM);
    EXPECT_EQ(p.x, 1.5);
    EXPECT_EQ(p.y, -2.0);
    // p serves as base point and as output at once. The cancelled prompt must leave it at the
    // first point.
    EXPECT_EQ(XQCORE10_GetPoint(&p, "again", p), RTCAN);
    EXPECT_EQ(p.x, 1.5);
}

// ---- selection -----------------------------------------------------------

TEST_F(PromptTest, SelectionTakesOnlyBlockReferencesInTheOrderGiven) {
    // The count covers the whole host, so the test compares with the value at its start and
    // doesn't assume 0.
    const int held = XqSelectionSetCount();
    UserAnswer answer = answerCode(RTNORM);
    // Six handles go in and two come out. The line fails the filter, the second ref2 is a
    // duplicate, "FFFFF" is unknown and the last one is erased, which leaves ref2 and then ref1.
    answer.handles = {handleOf(ref2), handleOf(line), handleOf(ref1), handleOf(ref2), "FFFFF",
                      handleOf(erasedRef)};
    ScriptedUser user;
    user.expect(UserRequestKind::SelectObjects, "シンボル", answer);
    xq::ScopedHostUser scoped(user);
    // The smart pointer keeps the filter list for the whole test. The select call gets only a raw
    // pointer to it.
    XqResultListPtr filter(XQCORE10_BuildResultList({{RTDXF0, "INSERT"}}));
    XqSelectionSet set;
    ASSERT_EQ(XQCORE10_SelectWithFilter(":$", "シンボルを選択", filter.get(), set), RTNORM);
    ASSERT_EQ(user.received().size(), 1u);
    EXPECT_EQ(user.received()[0].filter, "INSERT");
    int length = 0;
    ASSERT_EQ(XQCORE10_SelectionSetLength(set, length), RTNORM);
    ASSERT_EQ(length, 2);
    std::vector<XqDbObjectId> ids;
    for (int i = 0; i < length; ++i) {
        XqEntityName name;
        ASSERT_EQ(XQCORE10_SelectionSetName(set, i, name), RTNORM);
        XqDbObjectId id;
        ASSERT_EQ(XQRX10_IdFromEntityName(name, id), eOk);
        ids.push_back(id);
    }
    // Order of picking, not of creation: ref1 was added to the drawing before ref2.
    EXPECT_EQ(ids, (std::vector<XqDbObjectId>{ref2, ref1}));
    XqEntityName outside;
    // Valid indexes are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(XQCORE10_SelectionSetName(set, 2, outside), RTERROR);
    EXPECT_EQ(XqSelectionSetCount(), held + 1);
    // The copy refers to the same set. Freeing it through one variable nulls only that variable,
    // and the copy then names a set that no longer exists, so further calls must fail without
    // lowering the count again.
    XqSelectionSet copy = set;
    EXPECT_EQ(XQCORE10_SelectionSetFree(set), RTNORM);
    EXPECT_TRUE(set.isNull());
    EXPECT_EQ(XQCORE10_SelectionSetFree(copy), RTERROR);
    EXPECT_EQ(XQCORE10_SelectionSetLength(copy, length), RTERROR);
    EXPECT_EQ(XqSelectionSetCount(), held);
}

TEST_F(PromptTest, SelectionWithoutABlockReferenceOrCancelledGivesNoSet) {
    // Three ways to end up without a set: only a line chosen, nothing chosen, and a cancel. Just
    // the cancel gives RTCAN, the others RTERROR, and the count must not grow in any of them.
    const int held = XqSelectionSetCount();
    UserAnswer onlyLine = answerCode(RTNORM);
    onlyLine.handles = {handleOf(line)};
    ScriptedUser user;
    user.expect(UserRequestKind::SelectObjects, "", onlyLine)
        .expect(UserRequestKind::SelectObjects, "", answerCode(RTNORM))
        .expect(UserRequestKind::SelectObjects, "", answerCode(RTCAN));
    xq::ScopedHostUser scoped(user);
    XqResultListPtr filter(XQCORE10_BuildResultList({{RTDXF0, "INSERT"}}));
    XqSelectionSet set;
    // This form takes one more pointer before the filter, null here, and must behave like the
    // shorter form used below.
    EXPECT_EQ(XQCORE10_SelectWithFilter(":$", "p", nullptr, filter.get(), set), RTERROR);
    EXPECT_TRUE(set.isNull());
    EXPECT_EQ(XQCORE10_SelectWithFilter(":$", "p", filter.get(), set), RTERROR);
    EXPECT_EQ(XQCORE10_SelectWithFilter(":$", "p", filter.get(), set), RTCAN);
    EXPECT_EQ(XqSelectionSetCount(), held);
    EXPECT_TRUE(user.done());
}

TEST_F(PromptTest, SelectionOfEverythingAndFiltersTheHostDoesNotKnow) {
    ScriptedUser user; // nobody is asked
    xq::ScopedHostUser scoped(user);
    XqResultListPtr inserts(XQCORE10_BuildResultList({{RTDXF0, "insert"}}));
    XqSelectionSet set;
    // Mode "X" searches the drawing without a prompt. The lower-case "insert" still matches, and
    // the erased reference isn't counted, so the length is 2.
    ASSERT_EQ(XQCORE10_SelectWithFilter("X", nullptr, inserts.get(), set), RTNORM);
    int length = 0;
    XQCORE10_SelectionSetLength(set, length);
    EXPECT_EQ(length, 2);
    // Freed before set is filled again, as overwriting the variable would lose the only handle on
    // the first set.
    XQCORE10_SelectionSetFree(set);

    // The comma separates alternatives, and the second entry (group code 8, the layer) must hold
    // as well. ref1, line and ref2 meet both, hence 3.
    XqResultListPtr lines(XQCORE10_BuildResultList({{RTDXF0, "LINE,INSERT"}, {8, "0"}}));
    ASSERT_EQ(XQCORE10_SelectWithFilter("X", nullptr, lines.get(), set), RTNORM);
    XQCORE10_SelectionSetLength(set, length);
    EXPECT_EQ(length, 3);
    XQCORE10_SelectionSetFree(set);

    // A filter on group code 62, and below it mode "W", are refused before the user is asked, so
    // received() stays empty.
    XqResultListPtr colour(XQCORE10_BuildResultList({{62, 1}}));
    EXPECT_EQ(XQCORE10_SelectWithFilter(":$", "p", colour.get(), set), RTERROR);
    EXPECT_EQ(XQCORE10_SelectWithFilter("W", "p", inserts.get(), set), RTERROR);
    EXPECT_TRUE(user.received().empty());
}

// ---- registered applications and table search -----------------------------

TEST_F(PromptTest, RegisterAppNameGoesToTheWorkingDatabase) {
    EXPECT_FALSE(XQCORE10_FindTableRecord("APPID", "DWG_CHECK"));
    // Found without being registered and in lower case: a new drawing already has this
    // application, and names are compared without regard to case.
    EXPECT_TRUE(XQCORE10_FindTableRecord("APPID", "acad"));
    EXPECT_EQ(XQCORE10_RegisterAppName("DWG_CHECK"), RTNORM);
    EXPECT_TRUE(XQCORE10_FindTableRecord("appid", "DWG_CHECK"));
    // Registering a name twice succeeds but adds no second record. That is why the table holds 2
    // below, the one present from the start and DWG_CHECK.
    EXPECT_EQ(XQCORE10_RegisterAppName("DWG_CHECK"), RTNORM);
    XqDbRegAppTable* table = nullptr;
    ASSERT_EQ(XQRX10_RegAppTable(db, XQCORE10_OpenForRead, table), eOk);
    EXPECT_TRUE(XQRX10_SymbolTableHas(table, "DWG_CHECK"));
    EXPECT_EQ(table->recordIds().size(), 2u);
    XQRX10_CloseObject(table);
    // Holds only if the find and register calls above closed the table as well, not just this
    // test.
    EXPECT_TRUE(isClosed(db->regAppTableId()));
    EXPECT_TRUE(XQCORE10_FindTableRecord("LAYER", "0"));
    EXPECT_TRUE(XQCORE10_FindTableRecord("BLOCK", "SYM"));
    EXPECT_FALSE(XQCORE10_FindTableRecord("STYLE", "Standard"));
    EXPECT_EQ(XQCORE10_RegisterAppName(""), RTERROR);

    // Extended data of the registered application can now be set.
    XqDbObject* object = nullptr;
    ASSERT_EQ(XQRX10_OpenObject(ref1, XQCORE10_OpenForWrite, object), eOk);
    // In extended data the 1001 entry names the application and leads the values that belong to
    // it.
    XqResultListPtr mark(XQCORE10_BuildResultList({{1001, "DWG_CHECK"}, {1000, ""}}));
    EXPECT_EQ(XQRX10_ObjectSetExtendedData(object, mark.get()), eOk);
    XQRX10_CloseObject(object);

    XqApDocManager::instance().closeAll();
    // With no document open there is no working database, so registering fails and even the
    // application that every new drawing had here isn't found.
    EXPECT_EQ(XQCORE10_RegisterAppName("DWG_CHECK"), RTERROR);
    EXPECT_FALSE(XQCORE10_FindTableRecord("APPID", "ACAD"));
}

TEST_F(PromptTest, RefreshAfterScanIsCounted) {
    // This counter can be reset, so 2 can be expected outright. The update count of the service is
    // compared with its earlier value instead.
    XqResetRefreshAfterScanCount();
    XQCORE10_RefreshAfterScan();
    XQCORE10_RefreshAfterScan();
    EXPECT_EQ(XqRefreshAfterScanCount(), 2);
    XqHostDisplayService* service = XQRX10_HostServiceObject();
    ASSERT_NE(service, nullptr);
    const int before = service->updateCount();
    XQRX10_HostServiceUpdate(service);
    EXPECT_EQ(service->updateCount(), before + 1);
}

} // namespace
