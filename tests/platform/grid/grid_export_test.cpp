// Exports to text and spreadsheet files, and the text dump of a sheet.

#include "GridFixture.h"

#include "platform/grid/SpreadExport.h"
#include "platform/os/TextFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The concatenated XML of the named entries of a zip file, read by Python's zipfile.
std::string ZipEntries(const fs::path& zip, const std::string& pattern) {
    const fs::path out = zip.string() + ".txt";
    const std::string cmd = "/usr/bin/python3 -c \"import sys,zipfile,fnmatch;z=zipfile.ZipFile(sys.argv[1]);"
                            "sys.stdout.write(''.join(z.read(n).decode('utf-8') for n in z.namelist() "
                            "if fnmatch.fnmatch(n,sys.argv[2])))\" '" +
                            zip.string() + "' '" + pattern + "' > '" + out.string() + "'";
    if (std::system(cmd.c_str()) != 0) return "<python failed>";
    return ReadFile(out);
}

}  // namespace

class ExportTest : public GridTest {
protected:
    fs::path dir;
    void TearDown() override {
        os::SetUserCodePage("");
        GridTest::TearDown();
    }
    void SetUp() override {
        GridTest::SetUp();
        ASSERT_TRUE(os::SetUserCodePage("UTF-8"));
        dir = fs::path(TORVIK_BINARY_DIR) / "test-output" / "grid" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        SSSetMaxCols(hwnd, 5);
        SSSetMaxRows(hwnd, 6);
        SSSetData(hwnd, 1, 1, "経路");
        SSSetData(hwnd, 2, 1, "a,b");
        SSSetData(hwnd, 3, 1, "say \"hi\"");
        SSSetData(hwnd, 1, 2, "1");
        SSSetData(hwnd, 2, 2, "tab\there");
        SpreadCellType button;
        SSSetTypeButton(&button, 0, "OFF", nullptr, nullptr, 0, 1, nullptr);
        SSSetCellType(hwnd, 4, 2, &button);
        SSSetData(hwnd, 1, 0, "header");
    }
};

TEST_F(ExportTest, CommaTextQuotesCommasQuotesAndLineBreaks) {
    const fs::path p = dir / "grid.csv";
    ASSERT_TRUE(SSExportToTextFile(hwnd, p.string().c_str(), 0, ",", 0, 1, 0));
    EXPECT_EQ(ReadFile(p),
              "経路,\"a,b\",\"say \"\"hi\"\"\",\r\n"
              "1,tab\there,,OFF\r\n")
        << "trailing empty rows and columns are not written; a button gives its caption";
}

TEST_F(ExportTest, TextIsWrittenInTheUsersCodePage) {
    ASSERT_TRUE(os::SetUserCodePage("CP932"));
    SSSetMaxRows(hwnd, 0);   // empties the grid
    SSSetMaxRows(hwnd, 6);
    SSSetData(hwnd, 1, 1, "経路");
    const fs::path p = dir / "sjis.csv";
    ASSERT_TRUE(SSExportToTextFile(hwnd, p.string().c_str(), 0, ",", 0, 1, 0));
    EXPECT_EQ(ReadFile(p), "\x8c\x6f\x98\x48\r\n");
}

TEST_F(ExportTest, TabTextQuotesTabsAndKeepsCommas) {
    const fs::path p = dir / "grid.txt";
    ASSERT_TRUE(SSExportToTextFile(hwnd, p.string().c_str(), nullptr, "\t", "\n", 1, nullptr));
    EXPECT_EQ(ReadFile(p),
              "経路\ta,b\t\"say \"\"hi\"\"\"\t\n"
              "1\t\"tab\there\"\t\tOFF\n");
}

TEST_F(ExportTest, HeadersAndCellDelimiter) {
    const fs::path p = dir / "h.txt";
    ASSERT_TRUE(SSExportToTextFile(hwnd, p.string().c_str(), "'", ";", 0, 0, 0));
    const std::string text = ReadFile(p);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "'';'header';'';'';''") << "header row with every cell enclosed";
    SSSetData(hwnd, 1, 3, "it's");
    ASSERT_TRUE(SSExportToTextFile(hwnd, p.string().c_str(), "'", ";", 0, 1, 0));
    EXPECT_NE(ReadFile(p).find("'it''s'"), std::string::npos);
}

TEST_F(ExportTest, FailedWriteKeepsTheOldFile) {
    const fs::path p = dir / "keep.csv";
    { std::ofstream(p) << "old content"; }
    const fs::path bad = dir / "no-such-folder" / "x.csv";
    EXPECT_FALSE(SSExportToTextFile(hwnd, bad.string().c_str(), 0, ",", 0, 1, 0));
    EXPECT_FALSE(fs::exists(bad));
    EXPECT_EQ(ReadFile(p), "old content");
    EXPECT_FALSE(SSExportToTextFile(hwnd, "", 0, ",", 0, 1, 0));
    // No temporary files are left behind.
    int files = 0;
    for (auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(ExportTest, OlderSpreadsheetFormatFailsWithoutAFile) {
    const fs::path p = dir / "grid.xls";
    EXPECT_FALSE(SSExportToExcelEx(hwnd, p.string().c_str(), "", 0, 0));
    EXPECT_FALSE(fs::exists(p));
}

TEST_F(ExportTest, XlsxHoldsEverySheetWithItsTexts) {
    if (!SpreadCanWriteXlsx()) GTEST_SKIP() << "built without libxlsxwriter";
    SSInsertSheets(hwnd, 2, 1);
    SSSetSheetName(hwnd, 1, "PS2 R-S");
    SSSetSheetName(hwnd, 2, "PS2 [T]:N");
    SSSetSheet(hwnd, 2);
    SSSetData(hwnd, 2, 3, "second sheet");
    SSSetData(hwnd, 1, 1, "42");
    SSSetSheet(hwnd, 1);
    SSSetActiveSheet(hwnd, 2);
    const fs::path p = dir / "grid.xlsx";
    ASSERT_TRUE(SSSaveExcel2007File(hwnd, p.string().c_str(), 0, 32, 0));
    const std::string workbook = ZipEntries(p, "xl/workbook.xml");
    EXPECT_NE(workbook.find("name=\"PS2 R-S\""), std::string::npos) << workbook;
    EXPECT_NE(workbook.find("name=\"PS2 _T__N\""), std::string::npos) << "forbidden characters replaced";
    const std::string cells = ZipEntries(p, "xl/worksheets/sheet1.xml") + ZipEntries(p, "xl/sharedStrings.xml");
    for (const char* t : {"<t>経路</t>", "<t>a,b</t>", "<t>say \"hi\"</t>", "<t>OFF</t>"})
        EXPECT_NE(cells.find(t), std::string::npos) << t;
    const std::string sheet2 = ZipEntries(p, "xl/worksheets/sheet2.xml");
    EXPECT_NE(sheet2.find("r=\"B3\""), std::string::npos) << sheet2;
    EXPECT_NE(sheet2.find("<c r=\"A1\"><v>42</v>"), std::string::npos) << "flag 32 writes numbers as numbers";
    EXPECT_NE(sheet2.find("tabSelected=\"1\""), std::string::npos) << "the active sheet is the selected tab";
    EXPECT_EQ(ZipEntries(p, "xl/worksheets/sheet1.xml").find("tabSelected=\"1\""), std::string::npos);
    EXPECT_NE(ZipEntries(p, "xl/sharedStrings.xml").find("second sheet"), std::string::npos);
    EXPECT_EQ(SSGetSheet(hwnd), 1) << "the current sheet is given back";
}

TEST_F(ExportTest, XlsxWithoutFlag32KeepsNumbersAsText) {
    if (!SpreadCanWriteXlsx()) GTEST_SKIP() << "built without libxlsxwriter";
    const fs::path p = dir / "text.xlsx";
    ASSERT_TRUE(SSSaveExcel2007File(hwnd, p.string().c_str(), 0, 0, 0));
    const std::string sheet1 = ZipEntries(p, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet1.find("<c r=\"A2\" t=\"s\">"), std::string::npos) << sheet1;
    EXPECT_FALSE(SSSaveExcel2007File(hwnd, (dir / "none" / "x.xlsx").string().c_str(), 0, 0, 0));
}

TEST_F(GridTest, DumpShowsVisibleCellsWithMarkers) {
    SSSetMaxCols(hwnd, 4);
    SSSetMaxRows(hwnd, 3);
    SSSetData(hwnd, 1, 0, "No");
    SSSetData(hwnd, 1, 1, "1");
    SSSetData(hwnd, 3, 1, "CR1");
    SpreadCellType button, combo, check;
    SSSetTypeButton(&button, 0, "ON", nullptr, nullptr, 0, 1, nullptr);
    SSSetTypeComboBoxEx(&combo, 0x110000, "A\tB", 20, 0, 0, nullptr, FALSE);
    SSSetTypeCheckBox(&check, 0x200000, nullptr, nullptr, 6, nullptr, 6, nullptr, 6, nullptr, 6, nullptr, 6, nullptr, 6);
    SSSetCellType(hwnd, 4, 1, &button);
    SSSetCellType(hwnd, 4, 2, &combo);
    SSComboBoxSendMessage(hwnd, 4, 2, CB_SETCURSEL, 1, 0);
    SSSetCellType(hwnd, 2, 2, &check);
    SSSetValue(hwnd, 2, 2, "1");
    SSSetColor(hwnd, 3, 1, 0xD3D3D3, kSpreadColorKeep);
    SSSetLock(hwnd, 1, 1, TRUE);
    SSShowRow(hwnd, 3, FALSE);

    EXPECT_EQ(DumpSpreadSheet(hwnd),
              "  | No | B   | C   | D\n"
              "1 | 1  |     | CR1 | [ON]\n"
              "2 |    | [x] |     | <B>\n");
    SSShowCol(hwnd, 2, FALSE);
    SSSetBool(hwnd, kSpreadOptColLetters, FALSE);
    SpreadDumpOptions o;
    o.colors = true;
    o.locks = true;
    EXPECT_EQ(DumpSpreadSheet(hwnd, o),
              "  | No |                 |\n"
              "1 | 1* | CR1 {bg=D3D3D3} | [ON]\n"
              "2 |    |                 | <B>\n")
        << "hidden column 2 left out; header letters off";
    o.headers = false;
    o.colors = false;
    o.locks = false;
    EXPECT_EQ(DumpSpreadSheet(hwnd, o), "1 | CR1 | [ON]\n" "  |     | <B>\n");
}
