/*
 * Checks message formatting, error codes and their texts, the replaceable clock and the
 * case-blind, UTF-16-counting string helpers. Tables of cases feed the parameterised tests, and
 * single tests cover limits and failures. Texts are held as UTF-8, yet lengths and buffer sizes
 * count UTF-16 units, so many expected numbers differ from the byte counts. The clock tests
 * install a clock through a scope object, which must end before the clock it refers to.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

#include "platform/os/FormatMessage.h"
#include "platform/os/LastError.h"
#include "platform/os/OsClock.h"
#include "platform/os/OsString.h"

namespace {

// One row: the template, the arguments that %1, %2 and so on refer to, and the finished text.
struct FormatCase {
    const char* text;
    FormatMessageArgs args;
    const char* expected;
};

class FormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, FormatsFromString) {
    const FormatCase& c = GetParam();
    std::string out;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, c.text, 0, 0, out, 256,
                             &c.args);
    EXPECT_EQ(out, c.expected);
    // The result counts UTF-16 units, not bytes, which matters for the row with Japanese text.
    EXPECT_EQ(n, os::Utf16Length(out));
}

// Without a type between exclamation marks an insert prints its argument plainly, be it text or
// number. With one, the printf-like width and base apply: 7 as 5d gives four blanks and 7, 255 as
// 04x gives 00ff. %10 is read as argument ten, not as %1 followed by 0. %0 ends the text, %n
// becomes CR LF, and a lone % at the end stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTable,
    ::testing::Values(
        FormatCase{"図面 %1 は使用できません。", {"S-001.dwg"}, "図面 S-001.dwg は使用できません。"},
        FormatCase{"%2 then %1 and %1", {"a", "b"}, "b then a and a"},
        FormatCase{"%1!d! items, %2!s!", {42, "x"}, "42 items, x"},
        FormatCase{"[%1!5d!][%1!-4d!][%2!04x!][%2!X!]", {7, 255u}, "[    7][7   ][00ff][FF]"},
        FormatCase{"%1!lu! %1!ld!", {4000000000u}, "4000000000 4000000000"},
        FormatCase{"%1!.2f!", {1.5}, "1.50"},
        FormatCase{"100%% done", {}, "100% done"},
        FormatCase{"a%nb%tc%rd", {}, "a\r\nb\tc\rd"},
        FormatCase{"line1\nline2", {}, "line1\nline2"},
        FormatCase{"keep% %.%!", {}, "keep .!"},
        FormatCase{"cut here%0 not this", {}, "cut here"},
        FormatCase{"%1", {12}, "12"},
        FormatCase{"%10 is ten", {1, 2, 3, 4, 5, 6, 7, 8, 9, "X"}, "X is ten"},
        FormatCase{"trailing %", {}, "trailing %"}));

TEST(FormatMessage, IgnoreInsertsKeepsThem) {
    std::string out;
    // The argument list may be null here because no insert is looked up.
    FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS, "x %1 %2!d! y", 0, 0, out, 100,
                   nullptr);
    EXPECT_EQ(out, "x %1 %2!d! y");
}

TEST(FormatMessage, MaxWidthMaskJoinsLines) {
    std::string out;
    FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_MAX_WIDTH_MASK, "a\r\nb%nc", 0, 0, out, 100, nullptr);
    // The line break written in the template turns into a blank, while the one requested by %n
    // stays as CR LF.
    EXPECT_EQ(out, "a b\r\nc");
}

// The text has 4 units and needs one more for the NUL: size 5 succeeds, size 4 fails and empties
// the output. With FORMAT_MESSAGE_ALLOCATE_BUFFER the size is no upper limit, so 0 works.
TEST(FormatMessage, BufferMustHoldTextAndNul) {
    std::string out;
    FormatMessageArgs args{"電源"};
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, "%1です", 0, 0, out, 5, &args), 4u);
    EXPECT_EQ(out, "電源です");
    // Cleared first, so the code read below must come from the failing call.
    SetLastError(0);
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, "%1です", 0, 0, out, 4, &args), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(out, "");
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, "%1です", 0, 0, out, 0,
                             &args),
              4u);
}

TEST(FormatMessage, MissingArgumentFails) {
    std::string out;
    FormatMessageArgs one{"a"};
    // One missing argument fails the whole message; there is no partly filled result.
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, "%1 %2", 0, 0, out, 100, &one), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, "%1", 0, 0, out, 100, nullptr), 0u);
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, "%1!d", 0, 0, out, 100, &one), 0u) << "unclosed type";
}

TEST(FormatMessage, SystemTextsEndWithCrlf) {
    std::string out;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             ERROR_FILE_NOT_FOUND, 1024, out, 256, nullptr);
    EXPECT_EQ(out, "No such file or directory\r\n");
    // The text is pure ASCII, so bytes and UTF-16 units agree, and the final CR LF is counted.
    EXPECT_EQ(n, out.size());
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_MAX_WIDTH_MASK, nullptr, ERROR_INVALID_HANDLE, 0, out,
                   256, nullptr);
    // The width mask also removes the closing line break, and here the full stop does not appear
    // either.
    EXPECT_EQ(out, "The handle is invalid");
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE, nullptr, 1, 0, out, 256, nullptr), 0u);
}

TEST(LastError, ErrnoMapsToWindowsCodesAndTexts) {
    EXPECT_EQ(os::ErrorFromErrno(ENOENT), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(os::ErrorFromErrno(EACCES), ERROR_ACCESS_DENIED);
    EXPECT_EQ(os::ErrorFromErrno(0), ERROR_SUCCESS);
    // EDOM has no Windows counterpart in the mapping, so the number itself is kept under a marker
    // bit, and SystemErrorText can still find its text.
    DWORD odd = os::ErrorFromErrno(EDOM);
    EXPECT_EQ(odd, ERROR_ERRNO_BIT | EDOM);
    EXPECT_EQ(os::SystemErrorText(odd), std::strerror(EDOM));
    EXPECT_EQ(os::SystemErrorText(ERROR_ACCESS_DENIED), std::strerror(EACCES));
    EXPECT_EQ(os::SystemErrorText(99999), "Unknown error 99999");
    SetLastError(1234);
    EXPECT_EQ(GetLastError(), 1234u);
}

// Follows the count: 1000, plus 51 is 1051, and a sleep of 100 makes 1151 without waiting.
// Sleep(0) moves nothing but counts as a sleep, hence two sleeps and 100 milliseconds.
TEST(OsClock, TestClockMovesOnlyWhenTold) {
    os::TestOsClock clock(1000);
    os::OsClockScope scope(clock);
    EXPECT_EQ(GetTickCount(), 1000u);
    EXPECT_EQ(GetTickCount(), 1000u);
    clock.Advance(51);
    EXPECT_EQ(GetTickCount(), 1051u);
    Sleep(0);
    Sleep(100);
    EXPECT_EQ(GetTickCount(), 1151u);
    EXPECT_EQ(clock.SleepCount(), 2);
    EXPECT_EQ(clock.SleptMilliseconds(), 100u);
    clock.SetStepPerRead(30);
    // The step is added after the read: this one still returns 1151, the next 1181.
    EXPECT_EQ(GetTickCount(), 1151u);
    EXPECT_EQ(GetTickCount(), 1181u);
    clock.Set(0xFFFFFFFFull + 5);
    // The step is switched off so that the two reads below see the same moment. 0xFFFFFFFF + 5 is
    // 0x100000004, whose low 32 bits are 4.
    clock.SetStepPerRead(0);
    EXPECT_EQ(GetTickCount(), 4u) << "the 32-bit count wraps";
    EXPECT_EQ(GetTickCount64(), 0xFFFFFFFFull + 5);
}

TEST(OsClock, RealClockAdvancesWithSleep) {
    // A null clock selects the real one, so this test does not depend on what was installed
    // before.
    os::SetOsClock(nullptr);
    ULONGLONG t0 = GetTickCount64();
    Sleep(20);
    ULONGLONG t1 = GetTickCount64();
    // 19 rather than 20 leaves room for ticks cut to whole milliseconds; the wide upper bound
    // tolerates a busy machine.
    EXPECT_GE(t1 - t0, 19u);
    EXPECT_LT(t1 - t0, 5000u);
}

TEST(OsClock, ScopesNest) {
    os::TestOsClock a(1), b(2);
    {
        os::OsClockScope sa(a);
        {
            os::OsClockScope sb(b);
            EXPECT_EQ(GetTickCount(), 2u);
        }
        // The inner scope puts back the clock it found, not the default one.
        EXPECT_EQ(GetTickCount(), 1u);
    }
    // a and b still exist here, so comparing addresses shows that neither remains installed.
    EXPECT_EQ(&os::CurrentOsClock() == &a || &os::CurrentOsClock() == &b, false);
}

struct CompareCase {
    const char* a;
    const char* b;
    int sign;
};

class CompareTable : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareTable, LstrcmpiIgnoresCase) {
    int r = lstrcmpiW(GetParam().a, GetParam().b);
    // Reduces the result to -1, 0 or 1, because only its sign is fixed.
    EXPECT_EQ((r > 0) - (r < 0), GetParam().sign);
}

// Null counts as an empty text, a text sorts before a longer one that starts with it, and letters
// outside ASCII, such as the full-width ones, are folded too.
INSTANTIATE_TEST_SUITE_P(Cases, CompareTable,
                         ::testing::Values(CompareCase{"/Prj/S-001.DWG", "/prj/s-001.dwg", 0},
                                           CompareCase{"Ä", "ä", 0}, CompareCase{"ＡＢ", "ａｂ", 0},
                                           CompareCase{"abc", "ABD", -1}, CompareCase{"b", "A", 1},
                                           CompareCase{"ab", "AB1", -1}, CompareCase{"", "", 0},
                                           CompareCase{nullptr, "", 0}, CompareCase{"電源", "電源", 0}));

// Case-blind comparison of texts, ASCII as others: a character outside ASCII
// may fold into an ASCII letter (the Kelvin sign into "k"), wherever it stands.
TEST(OsString, CompareNoCaseAcrossAsciiAndOtherCharacters) {
    const char* kelvin = "\xE2\x84\xAA";
    // "_" lies between the capital and small letters in ASCII, so its rows fix the direction of
    // folding: "A" is compared as "a" and comes after it. Bytes that are not valid UTF-8 are
    // compared by value, so FF sorts after FE.
    const struct {
        std::string a, b;
        int sign;
    } cases[] = {
        {"Col 12", "col 12", 0},   {"Col 12", "Col 13", -1}, {"_", "A", -1}, {"a", "_", 1},
        {"ab", "ab1", -1},         {"ab1", "AB", 1},         {"", "", 0},    {"", "a", -1},
        {"k", kelvin, 0},          {std::string("ab") + kelvin, "ABK", 0},
        {"ab", std::string("ab") + kelvin, -1},            {std::string("x") + kelvin + "y", "XKZ", -1},
        {"a\xFF", "A\xFF", 0},     {"a\xFF", "a\xFE", 1},   {"電源A", "電源a", 0},
    };
    for (const auto& c : cases) {
        const int r = os::CompareNoCase(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " | " << c.b;
        // Swapping the texts must flip the sign, or sorting with this comparison would be
        // inconsistent.
        const int back = os::CompareNoCase(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " | " << c.a;
        EXPECT_EQ(os::EqualsNoCase(c.a, c.b), c.sign == 0) << c.a << " | " << c.b;
    }
}

TEST(OsString, LengthsAndTruncationCountUtf16Units) {
    // "a" and "電" take one unit each and the emoji a surrogate pair, 4 in all. With room for 3,
    // the whole emoji is dropped.
    EXPECT_EQ(os::Utf16Length("a電\xF0\x9F\x98\x80"), 4u);
    EXPECT_EQ(os::TruncateUtf16("a電\xF0\x9F\x98\x80", 3), "a電") << "a pair is never split";
    EXPECT_EQ(os::TruncateUtf16("abc", 10), "abc");
    EXPECT_EQ(lstrlenW("電源"), 2);
    EXPECT_EQ(os::ToUpper("pin_thru ä"), "PIN_THRU Ä");
}

struct TruncateCase {
    const char* text;
    std::size_t maxUnits;
    const char* kept;
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// TruncateCase; failures then show the text and limit instead of raw bytes.
void PrintTo(const TruncateCase& c, std::ostream* os) { *os << '"' << c.text << "\" in " << c.maxUnits << " units"; }

class TruncateTable : public ::testing::TestWithParam<TruncateCase> {};

TEST_P(TruncateTable, KeepsTheLongestPrefixThatFits) {
    EXPECT_EQ(os::TruncateUtf16(GetParam().text, GetParam().maxUnits), GetParam().kept);
}

// Literals such as "\xE9\x9B" "a" are split because "a" is a hex digit and would otherwise join
// the escape. Those two bytes begin a character that never ends, so they count as two units, and a
// limit of 2 keeps both and drops "a".
INSTANTIATE_TEST_SUITE_P(Cases, TruncateTable,
                         ::testing::Values(TruncateCase{"abc", 3, "abc"}, TruncateCase{"abc", 2, "ab"},
                                           TruncateCase{"", 0, ""}, TruncateCase{"a", 0, ""},
                                           // Fewer units than bytes: whole, or cut between characters.
                                           TruncateCase{"電源", 2, "電源"}, TruncateCase{"電源", 1, "電"},
                                           TruncateCase{"電源", 5, "電源"},
                                           TruncateCase{"a\xF0\x9F\x98\x80", 3, "a\xF0\x9F\x98\x80"},
                                           TruncateCase{"a\xF0\x9F\x98\x80", 2, "a"},
                                           // Bytes of no character: one unit each.
                                           TruncateCase{"\xFF\xFE" "a", 2, "\xFF\xFE"},
                                           TruncateCase{"\xE9\x9B" "a", 3, "\xE9\x9B" "a"},
                                           TruncateCase{"\xE9\x9B" "a", 2, "\xE9\x9B"}));

TEST(OsString, NumberConversionsAndWsprintf) {
    // Parsing skips the leading blank and stops at the first character that does not fit; without
    // any number the result is 0.
    EXPECT_DOUBLE_EQ(_wtof(" 1.25s"), 1.25);
    EXPECT_DOUBLE_EQ(_wtof("abc"), 0.0);
    EXPECT_DOUBLE_EQ(_wtof(nullptr), 0.0);
    EXPECT_EQ(_wtoi("42x"), 42);
    EXPECT_EQ(_wtoi("-7"), -7);
    std::string out;
    // Returns 2 units although the UTF-8 text takes 4 bytes.
    EXPECT_EQ(wsprintfW(out, "%s%d", "電", 3), 2);
    EXPECT_EQ(out, "電3");
}

// "*" may match nothing, "?" needs exactly one character, and the pattern must cover the whole
// text: "a*b*c" fails on "aXXbYY" because no "c" is left for its end.
TEST(OsString, WildcardMatchNoCase) {
    EXPECT_TRUE(os::WildcardMatchNoCase("TvkAdd_*.ini", "TVKADD_x.INI"));
    EXPECT_TRUE(os::WildcardMatchNoCase("*", ""));
    EXPECT_TRUE(os::WildcardMatchNoCase("a*b*c", "aXXbYYc"));
    EXPECT_FALSE(os::WildcardMatchNoCase("a*b*c", "aXXbYY"));
    EXPECT_TRUE(os::WildcardMatchNoCase("?電", "x電"));
    EXPECT_FALSE(os::WildcardMatchNoCase("?", ""));
}

} // namespace
