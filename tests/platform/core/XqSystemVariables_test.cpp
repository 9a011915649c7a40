/*
 * Checks the table of named system variables: defaults, the rules for writing, and providers that
 * supply a value on each read. Values travel in result buffers, which the small helpers here
 * build, one for each type used. The table is shared by the whole process, so the fixture resets
 * it around each test. Names are matched without regard to case when reading, writing and
 * registering providers.
 */
#include "platform/cad/core/XqResultList.h"
#include "platform/cad/core/XqSystemVariables.h"

#include <gtest/gtest.h>

namespace {

// The cast narrows to 16 bits, so tests that need a larger number use longValue.
XqResultBuffer shortValue(int v) {
    XqResultBuffer rb;
    rb.restype = RTSHORT;
    rb.shortValue = static_cast<std::int16_t>(v);
    return rb;
}
XqResultBuffer longValue(long v) {
    XqResultBuffer rb;
    rb.restype = RTLONG;
    rb.longValue = static_cast<std::int32_t>(v);
    return rb;
}
XqResultBuffer textValue(const char* t) {
    XqResultBuffer rb;
    rb.restype = RTSTR;
    rb.text = t;
    return rb;
}
XqResultBuffer realValue(double v) {
    XqResultBuffer rb;
    rb.restype = RTREAL;
    rb.real = v;
    return rb;
}

// Resets the variables before and after each test, so that a test starts from the defaults and
// leaves them behind.
class SystemVariables : public ::testing::Test {
protected:
    void SetUp() override { XqResetSystemVariables(); }
    void TearDown() override {
        // An empty function removes a provider. This matters when a test stops early at an ASSERT,
        // because the DWGPREFIX provider below holds a reference to a string local to its test and
        // must not be called after that.
        XqSetSystemVariableProvider("DWGPREFIX", {});
        XqSetSystemVariableProvider("DWGNAME", {});
        XqResetSystemVariables();
    }
};

TEST_F(SystemVariables, DefaultsAndTypes) {
    struct Case { const char* name; int type; int shortValue; };
    // The last column counts only for the short variables; the text ones are expected to be empty.
    const Case cases[] = {
        {"SNAPMODE", RTSHORT, 0}, {"OSMODE", RTSHORT, 4133}, {"NOMUTT", RTSHORT, 0}, {"ERRNO", RTSHORT, 0},
        {"CMDECHO", RTSHORT, 1},  {"FILEDIA", RTSHORT, 1},   {"DWGPREFIX", RTSTR, 0}, {"DWGNAME", RTSTR, 0},
    };
    for (const Case& c : cases) {
        XqResultBuffer rb;
        rb.next = &rb; // must come back unlinked
        ASSERT_EQ(XQCORE10_GetSystemVariable(c.name, rb), RTNORM) << c.name;
        EXPECT_EQ(rb.restype, c.type) << c.name;
        EXPECT_EQ(rb.next, nullptr) << c.name;
        if (c.type == RTSHORT) EXPECT_EQ(rb.shortValue, c.shortValue) << c.name;
        else EXPECT_EQ(rb.text, "") << c.name;
    }
}

TEST_F(SystemVariables, UnknownNameIsAnError) {
    // The record starts out as a filled short, so RTNONE afterwards shows that a failed read
    // clears the type.
    XqResultBuffer rb = shortValue(9);
    EXPECT_EQ(XQCORE10_GetSystemVariable("NO_SUCH_VAR", rb), RTERROR);
    EXPECT_EQ(rb.restype, RTNONE);
    EXPECT_EQ(XQCORE10_SetSystemVariable("NO_SUCH_VAR", shortValue(1)), RTERROR);
    EXPECT_EQ(XQCORE10_GetSystemVariable(static_cast<const char*>(nullptr), rb), RTERROR);
}

TEST_F(SystemVariables, SetRules) {
    struct Case { const char* what; const char* name; XqResultBuffer value; int result; int after; };
    // A refused write must leave the default in place, which is what the last column shows for the
    // RTERROR rows. For 70000, cutting down to 16 bits would have stored 4464 instead of keeping
    // 4133. Longs are converted if they fit, but reals are refused even when integral.
    const Case cases[] = {
        {"short", "SNAPMODE", shortValue(1), RTNORM, 1},
        {"lower-case name", "snapmode", shortValue(1), RTNORM, 1},
        {"mixed-case name", "OsMode", shortValue(0), RTNORM, 0},
        {"long converted", "OSMODE", longValue(32), RTNORM, 32},
        {"long beyond 16 bits", "OSMODE", longValue(70000), RTERROR, 4133},
        {"out of range", "SNAPMODE", shortValue(2), RTERROR, 0},
        {"negative", "OSMODE", shortValue(-1), RTERROR, 4133},
        {"text into short", "NOMUTT", textValue("1"), RTERROR, 0},
        {"real into short", "NOMUTT", realValue(1.0), RTERROR, 0},
        {"nomutt on", "NOMUTT", shortValue(1), RTNORM, 1},
        {"errno", "ERRNO", shortValue(52), RTNORM, 52},
    };
    for (const Case& c : cases) {
        // Without the reset a case would see the value left by the one before it, and the expected
        // defaults would not hold.
        XqResetSystemVariables();
        EXPECT_EQ(XQCORE10_SetSystemVariable(c.name, c.value), c.result) << c.what;
        // No case expects -99, so a fallback to it would show up as a failure.
        EXPECT_EQ(XqSystemVariableInt(c.name, -99), c.after) << c.what;
    }
}

TEST_F(SystemVariables, ReadOnlyTextsComeFromTheProvider) {
    EXPECT_EQ(XQCORE10_SetSystemVariable("DWGPREFIX", textValue("/tmp/")), RTERROR);
    EXPECT_EQ(XqSystemVariableText("DWGPREFIX"), "");

    std::string folder = "/work/drawings/";
    // The string is captured by reference, so the later change to folder is visible to the next
    // read without registering again.
    XqSetSystemVariableProvider("dwgprefix", [&folder] { return textValue(folder.c_str()); });
    XqResultBuffer rb;
    ASSERT_EQ(XQCORE10_GetSystemVariable("DWGPREFIX", rb), RTNORM);
    EXPECT_EQ(rb.restype, RTSTR);
    EXPECT_EQ(rb.text, "/work/drawings/");
    folder = "/other/"; // asked anew on every read
    EXPECT_EQ(XqSystemVariableText("DwgPrefix"), "/other/");
    EXPECT_EQ(XQCORE10_SetSystemVariable("DWGPREFIX", textValue("/tmp/")), RTERROR);

    XqSetSystemVariableProvider("DWGPREFIX", {});
    EXPECT_EQ(XqSystemVariableText("DWGPREFIX"), "");
    EXPECT_EQ(XQCORE10_SetSystemVariable("DWGPREFIX", textValue("/tmp/")), RTERROR); // still read-only
}

TEST_F(SystemVariables, ProviderMakesAWritableVariableReadOnlyUntilRemoved) {
    XqSetSystemVariableProvider("CMDECHO", [] { return shortValue(0); });
    EXPECT_EQ(XqSystemVariableInt("CMDECHO"), 0);
    EXPECT_EQ(XQCORE10_SetSystemVariable("CMDECHO", shortValue(1)), RTERROR);
    // The provider only hid the stored value: with it gone the default 1 is back, not the 0 it
    // supplied, and writes are accepted again.
    XqSetSystemVariableProvider("CMDECHO", {});
    EXPECT_EQ(XqSystemVariableInt("CMDECHO"), 1);
    EXPECT_EQ(XQCORE10_SetSystemVariable("CMDECHO", shortValue(0)), RTNORM);
    EXPECT_EQ(XqSystemVariableInt("CMDECHO"), 0);
}

TEST_F(SystemVariables, ProviderForANewNameAndDefinedVariables) {
    // Registering a provider is enough to create a name that was not defined before.
    XqSetSystemVariableProvider("CTAB_TEST", [] { return textValue("Model"); });
    EXPECT_EQ(XqSystemVariableText("ctab_test"), "Model");
    EXPECT_EQ(XQCORE10_SetSystemVariable("CTAB_TEST", textValue("x")), RTERROR);

    XqDefineSystemVariable("TEST_REAL", realValue(1.5), false);
    // The variable keeps its own type: the short 3 is stored as the real 3.0.
    EXPECT_EQ(XQCORE10_SetSystemVariable("TEST_REAL", shortValue(3)), RTNORM);
    XqResultBuffer rb;
    ASSERT_EQ(XQCORE10_GetSystemVariable("TEST_REAL", rb), RTNORM);
    EXPECT_EQ(rb.restype, RTREAL);
    EXPECT_DOUBLE_EQ(rb.real, 3.0);
    // A reset returns a variable defined later to the value it was defined with, here 1.5, and
    // does not remove it.
    XqResetSystemVariables();
    ASSERT_EQ(XQCORE10_GetSystemVariable("TEST_REAL", rb), RTNORM);
    EXPECT_DOUBLE_EQ(rb.real, 1.5);
}

TEST_F(SystemVariables, SavedRecordRestoresTheValue) {
    // As a scope guard does: read, set a 16-bit 0, write the saved record back.
    ASSERT_EQ(XQCORE10_SetSystemVariable("OSMODE", shortValue(37)), RTNORM);
    XqResultBuffer saved;
    // 37 differs from both the default 4133 and the 0 written next, so getting it back proves that
    // the saved record was used.
    ASSERT_EQ(XQCORE10_GetSystemVariable("OSMODE", saved), RTNORM);
    ASSERT_EQ(XQCORE10_SetSystemVariable("OSMODE", shortValue(0)), RTNORM);
    EXPECT_EQ(XqSystemVariableInt("OSMODE"), 0);
    ASSERT_EQ(XQCORE10_SetSystemVariable("OSMODE", saved), RTNORM);
    EXPECT_EQ(XqSystemVariableInt("OSMODE"), 37);
}

TEST_F(SystemVariables, ErrnoShortForms) {
    // The short forms and the variable ERRNO share one value, so a write through one is seen
    // through the other, and the reset clears both.
    XqSetErrno(52);
    EXPECT_EQ(XqErrno(), 52);
    EXPECT_EQ(XqSystemVariableInt("ERRNO"), 52);
    XqResetSystemVariables();
    EXPECT_EQ(XqErrno(), 0);
}

} // namespace
