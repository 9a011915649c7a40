/*
 * Checks a scope guard that reads a host system variable, writes a new value and puts the old one
 * back when the scope ends. SetShort brings a variable into a known state directly through the
 * host; the tests then read it back inside the guard's block and after it. The variables belong to
 * the host and are shared by all guards, so nested guards are right only if they unwind in reverse
 * order. What the guard has saved also decides what happens at the end: a failed read leaves its
 * name empty and nothing is written back.
 */
#include "foundation/AutoVar.h"

#include "hostdoc_support.h"

namespace {

using hostdoc::HostDocTest;

class AutoVarTest : public HostDocTest {};

// An ASSERT in a void helper ends only the helper, so a refused value marks the test as failed but
// the test itself runs on.
void SetShort(const char* name, int value) {
    XqResultBuffer v;
    v.restype = RTSHORT;
    v.shortValue = static_cast<std::int16_t>(value);
    ASSERT_EQ(XQCORE10_SetSystemVariable(name, v), RTNORM) << name;
}

TEST_F(AutoVarTest, SetsForTheScopeAndRestoresTheOldValue) {
    struct Case {
        const char* name;
        int before;
        int during;
    } cases[] = {{"SNAPMODE", 1, 0}, {"OSMODE", 4133, 0}, {"OSMODE", 517, 0}, {"NOMUTT", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetShort(c.name, c.before);
        {
            CAutoVar guard(c.name, c.during);
            EXPECT_EQ(guard.name(), c.name);
            EXPECT_EQ(guard.savedValue().restype, RTSHORT);
            EXPECT_EQ(guard.savedValue().shortValue, c.before);
            // The fallback -1 differs from every value in the table, so a variable that cannot be
            // read is not taken for one that is 0.
            EXPECT_EQ(XqSystemVariableInt(c.name, -1), c.during);
        }
        EXPECT_EQ(XqSystemVariableInt(c.name, -1), c.before);
    }
}

TEST_F(AutoVarTest, NestedGuardsUnwindInOrder) {
    SetShort("SNAPMODE", 1);
    SetShort("OSMODE", 33);
    {
        CAutoVar snap("SNAPMODE", 0);
        CAutoVar osmode("OSMODE", 0);
        {
            // The inner guard saves the 0 written by the outer one, not the original 33. Leaving
            // its scope gives 0 again, and only the outer guard brings back 33.
            CAutoVar again("osmode", 7); // names ignore case
            EXPECT_EQ(XqSystemVariableInt("OSMODE"), 7);
        }
        EXPECT_EQ(XqSystemVariableInt("OSMODE"), 0);
        EXPECT_EQ(XqSystemVariableInt("SNAPMODE"), 0);
    }
    EXPECT_EQ(XqSystemVariableInt("OSMODE"), 33);
    EXPECT_EQ(XqSystemVariableInt("SNAPMODE"), 1);
}

TEST_F(AutoVarTest, AFailedReadLeavesNothingToWriteBack) {
    // The variable does not exist when the guard is made: nothing was read,
    // so the guard keeps no name and puts nothing back.
    {
        CAutoVar guard("TVK_NOT_A_VARIABLE", 1);
        EXPECT_TRUE(guard.name().empty());
        EXPECT_EQ(guard.savedValue().restype, RTNONE);
    }
    {
        CAutoVar guard("", 1);
        EXPECT_TRUE(guard.name().empty());
    }
    // Known variables are untouched by either guard.
    EXPECT_EQ(XqSystemVariableInt("SNAPMODE", -1), 0);
    EXPECT_EQ(XqSystemVariableInt("OSMODE", -1), 4133);
}

TEST_F(AutoVarTest, ARefusedValueLeavesTheVariableAsItWas) {
    SetShort("SNAPMODE", 1);
    {
        // The read succeeded before the write was refused, so the guard has a name and a saved 1.
        // It therefore still writes at the end, and the 0 set in between is replaced by 1.
        CAutoVar guard("SNAPMODE", 5); // outside 0..1: the host refuses it
        EXPECT_EQ(guard.name(), "SNAPMODE");
        EXPECT_EQ(XqSystemVariableInt("SNAPMODE"), 1);
        SetShort("SNAPMODE", 0); // changed meanwhile by someone else
    }
    EXPECT_EQ(XqSystemVariableInt("SNAPMODE"), 1);
}

TEST_F(AutoVarTest, ALongNameIsCutTo63Units) {
    const std::string kept(63, 'V');
    XqResultBuffer initial;
    initial.restype = RTSHORT;
    initial.shortValue = 9;
    // Defined under exactly 63 characters: the guard is given 67, and only the cut name leads to
    // this variable.
    XqDefineSystemVariable(kept, initial, false);
    {
        CAutoVar guard(kept + "TAIL", 2);
        EXPECT_EQ(guard.name(), kept);
        EXPECT_EQ(XqSystemVariableInt(kept), 2);
    }
    EXPECT_EQ(XqSystemVariableInt(kept), 9);
}

} // namespace
