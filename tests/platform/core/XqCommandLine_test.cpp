/*
 * Checks that text printed to the command line arrives complete and at the right receiver. Output
 * goes to the innermost live capture, otherwise to the sink that is set, and to standard output
 * when the sink is empty. Sink and system variables are shared by the whole process, so a test
 * that changes them puts them back before it ends.
 */
#include "platform/cad/core/XqCommandLine.h"
#include "platform/cad/core/XqCoreTypes.h"
#include "platform/cad/core/XqSystemVariables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Declared apart from its definition because GCC doesn't accept the attribute on a definition. It
// lets the compiler check the arguments against the format.
int printV(const char* format, ...) __attribute__((format(printf, 1, 2)));
int printV(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int rc = XQCORE10_PrintCommandLineV(format, args);
    va_end(args);
    return rc;
}

TEST(XqCommandLine, FormatsLikePrintf) {
    struct Case { std::string expected; std::string printed; };
    std::vector<Case> cases;
    // Each call has its own capture, so no text carries over from one case to the next.
    auto run = [&](const std::string& expected, auto&& print) {
        XqCommandLineCapture capture;
        EXPECT_EQ(print(), RTNORM);
        cases.push_back({expected, capture.text()});
    };
    run("\nplain", [] { return XQCORE10_PrintCommandLine("\nplain"); });
    run("n=42 x=1.50 s=abc", [] { return XQCORE10_PrintCommandLine("n=%d x=%.2f s=%s", 42, 1.5, "abc"); });
    run("電源を選択してください", [] { return XQCORE10_PrintCommandLine("%s", "電源を選択してください"); });
    run("100%", [] { return XQCORE10_PrintCommandLine("100%%"); });
    run("(3件)", [] { return printV("(%d件)", 3); });
    for (const Case& c : cases) EXPECT_EQ(c.printed, c.expected);
}

TEST(XqCommandLine, LongTextIsNotCut) {
    const std::string big(5000, 'x');
    XqCommandLineCapture capture;
    XQCORE10_PrintCommandLine("[%s]", big.c_str());
    EXPECT_EQ(capture.text(), "[" + big + "]");
}

// Same body as printV but without the format attribute, so a null format isn't subject to the
// compiler's check.
int printUnchecked(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int rc = XQCORE10_PrintCommandLineV(format, args);
    va_end(args);
    return rc;
}

TEST(XqCommandLine, NullFormatIsAnError) {
    XqCommandLineCapture capture;
    EXPECT_EQ(printUnchecked(nullptr), RTERROR);
    EXPECT_EQ(capture.text(), "");
}

TEST(XqCommandLine, SinkAndNestedCaptures) {
    std::string sunk;
    // The sink holds a reference to sunk, so it must be replaced before sunk goes out of scope.
    XqCommandLineSink previous = XqSetCommandLineSink([&sunk](std::string_view t) { sunk.append(t); });
    XQCORE10_PrintCommandLine("a");
    {
        XqCommandLineCapture outer;
        XQCORE10_PrintCommandLine("b");
        {
            XqCommandLineCapture inner;
            XQCORE10_PrintCommandLine("c");
            EXPECT_EQ(inner.text(), "c");
        }
        XQCORE10_PrintCommandLine("d");
        // "c" went to the inner capture alone. Once that ended, "d" reached the outer one again.
        EXPECT_EQ(outer.text(), "bd");
        outer.clear();
        XQCORE10_PrintCommandLine("e");
        EXPECT_EQ(outer.text(), "e");
    }
    XQCORE10_PrintCommandLine("f");
    // "b" to "e" were captured and never reached the sink.
    EXPECT_EQ(sunk, "af");
    XqSetCommandLineSink(std::move(previous));
}

TEST(XqCommandLine, NomuttDoesNotSilenceOutput) {
    XqResultBuffer one;
    one.restype = RTSHORT;
    one.shortValue = 1;
    ASSERT_EQ(XQCORE10_SetSystemVariable("NOMUTT", one), RTNORM);
    XqCommandLineCapture capture;
    XQCORE10_PrintCommandLine("still here");
    EXPECT_EQ(capture.text(), "still here");
    XqResetSystemVariables();
}

TEST(XqCommandLine, DefaultSinkIsStandardOutput) {
    // An empty function selects standard output.
    XqCommandLineSink previous = XqSetCommandLineSink({});
    ::testing::internal::CaptureStdout();
    XQCORE10_PrintCommandLine("to stdout %d", 7);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "to stdout 7");
    XqSetCommandLineSink(std::move(previous));
}

} // namespace
