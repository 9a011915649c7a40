// Exports to text and spreadsheet files, and the text dump of a sheet.

#include "GridFixture.h"

#include "platform/grid/SpreadExport.h"
#include "platform/grid/XlsWriter.h"
#include "platform/os/FileSystem.h"
#include "platform/os/TextFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Exports sheets to text, XLS and XLSX files, reads the results back without the grid's help, and
// checks the text dump of a sheet. ExportTest fills one sheet with awkward texts and gives each
// test an emptied folder; WorkbookTest adds a second, active sheet. Text files are compared byte
// by byte, while workbooks go through Python, as raw XML or as listed cells. Beyond the contents,
// the tests hold exports to a few rules: the current sheet is given back, and a failed write
// leaves the old file as it was and no temporary behind.
std::string ReadFile(const fs::path& p) {
    // Binary mode keeps line ends as they were written. A file that cannot be opened reads as an
    // empty string.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The concatenated XML of the named entries of a zip file, read by Python's zipfile.
std::string ZipEntries(const fs::path& zip, const std::string& pattern) {
    // The output lands beside the zip file, so it counts as one more file in that folder.
    const fs::path out = zip.string() + ".txt";
    const std::string cmd = "/usr/bin/python3 -c \"import sys,zipfile,fnmatch;z=zipfile.ZipFile(sys.argv[1]);"
                            "sys.stdout.write(''.join(z.read(n).decode('utf-8') for n in z.namelist() "
                            "if fnmatch.fnmatch(n,sys.argv[2])))\" '" +
                            zip.string() + "' '" + pattern + "' > '" + out.string() + "'";
    // A failed run gives this marker in place of the XML, and it then appears in messages that
    // print the text.
    if (std::system(cmd.c_str()) != 0) return "<python failed>";
    return ReadFile(out);
}

// The workbook as tests/support/read_workbook.py prints it (xlrd or openpyxl).
std::string ReadWorkbook(const fs::path& file, const std::string& reader) {
    const fs::path out = file.string() + "." + reader + ".txt";
    // Errors go into the same output file, so a failing reader's message is returned after the
    // "<reader failed>" line.
    const std::string cmd = "/usr/bin/python3 '" TORVIK_SOURCE_DIR "/tests/support/read_workbook.py' '" +
                            file.string() + "' " + reader + " > '" + out.string() + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    return rc == 0 ? ReadFile(out) : "<reader failed>\n" + ReadFile(out);
}

// Regular files of a folder (temporaries included).
int FileCount(const fs::path& dir) {
    int files = 0;
    // Adds 1 for a regular file and 0 for anything else. Subfolders are neither counted nor
    // entered.
    for (auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
    return files;
}

}  // namespace

// A sheet of 5 columns and 6 rows whose contents end at column 4 and row 2, so that exports have
// empty edges to leave out. The texts contain a comma, quotes, a tab and characters outside ASCII.
class ExportTest : public GridTest {
protected:
    fs::path dir;
    void TearDown() override {
        // Done before the base class is torn down, so that the code page chosen here or in a test
        // does not reach the next one.
        os::SetUserCodePage("");
        GridTest::TearDown();
    }
    void SetUp() override {
        GridTest::SetUp();
        // The expected texts in these tests are UTF-8; with another code page the comparisons
        // would mean nothing, hence the assertion.
        ASSERT_TRUE(os::SetUserCodePage("UTF-8"));
        dir = fs::path(TORVIK_BINARY_DIR) / "test-output" / "grid" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Output of an earlier run must go first, as several tests count the files in this folder.
        // It is left in place after the test.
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
        // Row 0 is the header row; this text appears only in exports that include headers.
        SSSetData(hwnd, 1, 0, "header");
    }
};

TEST_F(ExportTest, CommaTextQuotesCommasQuotesAndLineBreaks) {
    const fs::path p = dir / "grid.csv";
    // After the file name come the cell, column and row delimiters. A row delimiter of 0 gives CR
    // LF, and the 1 leaves the headers out.
    ASSERT_TRUE(SSExportToTextFile(hwnd, p.string().c_str(), 0, ",", 0, 1, 0));
    // The button in D2 makes column 4 the last one, so row 1 ends in a comma for its empty D1.
    // Quotes inside an enclosed text are doubled.
    EXPECT_EQ(ReadFile(p),
              "経路,\"a,b\",\"say \"\"hi\"\"\",\r\n"
              "1,tab\there,,OFF\r\n")
        << "trailing empty rows and columns are not written; a button gives its caption";
}

TEST_F(ExportTest, TextIsWrittenInTheUsersCodePage) {
    // Chosen before the export, which must then write two bytes for each of the two characters.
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
    // What needs enclosing depends on the column delimiter: here the text with a tab is quoted and
    // "a,b" is not. The given "\n" replaces CR LF.
    ASSERT_TRUE(SSExportToTextFile(hwnd, p.string().c_str(), nullptr, "\t", "\n", 1, nullptr));
    EXPECT_EQ(ReadFile(p),
              "経路\ta,b\t\"say \"\"hi\"\"\"\t\n"
              "1\t\"tab\there\"\t\tOFF\n");
}

TEST_F(ExportTest, HeadersAndCellDelimiter) {
    const fs::path p = dir / "h.txt";
    // With 0 in place of the 1 used above, the headers are written too.
    ASSERT_TRUE(SSExportToTextFile(hwnd, p.string().c_str(), "'", ";", 0, 0, 0));
    const std::string text = ReadFile(p);
    // Five fields: the corner above the row headers, then columns 1 to 4. Headings without a text
    // of their own come out empty.
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "'';'header';'';'';''") << "header row with every cell enclosed";
    SSSetData(hwnd, 1, 3, "it's");
    ASSERT_TRUE(SSExportToTextFile(hwnd, p.string().c_str(), "'", ";", 0, 1, 0));
    // The enclosing character is doubled inside a text, so "it's" becomes 'it''s'.
    EXPECT_NE(ReadFile(p).find("'it''s'"), std::string::npos);
}

TEST_F(ExportTest, FailedWriteKeepsTheOldFile) {
    const fs::path p = dir / "keep.csv";
    { std::ofstream(p) << "old content"; }
    // The missing parent folder makes the write fail, and the export must not create it.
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

// Two sheets, the second active, as both spreadsheet formats must give them.
class WorkbookTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        // Position 2 puts the new sheet after the one filled by ExportTest.
        SSInsertSheets(hwnd, 2, 1);
        SSSetSheetName(hwnd, 1, "PS2 R-S");
        // Square brackets and the colon are not allowed in a worksheet name, so files must show
        // "PS2 _T__N", one underscore for each.
        SSSetSheetName(hwnd, 2, "PS2 [T]:N");
        SSSetSheet(hwnd, 2);
        SSSetMaxCols(hwnd, 3);
        SSSetMaxRows(hwnd, 3);
        SSSetData(hwnd, 2, 3, "second sheet");
        SSSetData(hwnd, 1, 1, "42");
        SSSetData(hwnd, 3, 1, "007");
        // Sheet 1 is current while sheet 2 is active. An export that confuses the two marks the
        // wrong sheet or fails to give the current one back.
        SSSetSheet(hwnd, 1);
        SSSetActiveSheet(hwnd, 2);
    }
    // One line for each filled cell: address, type and value, with s for text and n for a number.
    // The "1" in A2 is text unless flag 32 is given.
    static constexpr const char* kFirstSheet =
        "A1 s 経路\nB1 s a,b\nC1 s say \"hi\"\nA2 s 1\nB2 s tab\there\nD2 s OFF\n";
};

TEST_F(WorkbookTest, XlsIsReadBackByAnIndependentReader) {
    const fs::path p = dir / "grid.xls";
    ASSERT_TRUE(SSExportToExcelEx(hwnd, p.string().c_str(), "", 0, 0));
    EXPECT_EQ(ReadWorkbook(p, "xlrd"), std::string("== PS2 R-S\n") + kFirstSheet +
                                           "== PS2 _T__N (active)\nA1 s 42\nC1 s 007\nB3 s second sheet\n");
    EXPECT_EQ(SSGetSheet(hwnd), 1) << "the current sheet is given back";
    // Writes over the first file, and the second reading replaces the first one's output, so two
    // files remain in the folder.
    ASSERT_TRUE(SSExportToExcelEx(hwnd, p.string().c_str(), "", 32, 0));
    EXPECT_NE(ReadWorkbook(p, "xlrd").find("A1 n 42.0\nC1 s 007\n"), std::string::npos)
        << "flag 32 writes numbers as numbers, a leading zero stays a text";
    EXPECT_EQ(FileCount(dir), 2) << "the file and its reading, no temporary";
}

TEST_F(WorkbookTest, XlsCarriesLongTextsAcrossRecordBoundaries) {
    // The shared-string table outgrows one record: texts are continued in
    // the next one, some split in the middle.
    SSSetMaxRows(hwnd, 0);   // empties the sheet
    SSSetMaxRows(hwnd, 400);
    std::string expected = "== PS2 R-S\n";
    for (int r = 1; r <= 400; ++r) {
        // Lengths run from 0 to 96 fillers, so record ends fall at varying places within a text.
        // The last character does not fit in one byte, which makes the whole text 16-bit: about
        // 20,600 characters in all, some 41,000 bytes against a limit of 8,224 for one record.
        std::string text = std::to_string(r) + ":" + std::string(static_cast<std::size_t>(r % 97), 'x') + "継";
        SSSetData(hwnd, 1, r, text.c_str());
        expected += "A" + std::to_string(r) + " s " + text + "\n";
    }
    const fs::path p = dir / "long.xls";
    ASSERT_TRUE(SSExportToExcelEx(hwnd, p.string().c_str(), "", 0, 0));
    const std::string got = ReadWorkbook(p, "xlrd");
    // Only the part before the second sheet is compared.
    EXPECT_EQ(got.substr(0, got.find("== PS2 _T__N")), expected);
}

// Temporaries of the XLSX writer left in the temporary folder.
int XlsxTemporaries() {
    int n = 0;
    for (auto& e : fs::directory_iterator(os::TempFolder()))
        n += e.path().filename().string().rfind("torvik-xlsx-", 0) == 0;
    return n;
}

// A temporary folder of the test's own while it lives, so that the writers
// of other tests running beside it leave nothing there to count.
class OwnTemporaryFolder {
public:
    explicit OwnTemporaryFolder(const fs::path& folder) {
        fs::create_directories(folder);
        // Copied into a string at once, since the pointer from getenv need not survive the setenv
        // below.
        if (const char* env = std::getenv("TMPDIR")) saved_ = env, hadOne_ = true;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    // Puts the old value back, or removes the variable if there was none; setting it to an empty
    // text would not be the same state.
    ~OwnTemporaryFolder() {
        if (hadOne_) setenv("TMPDIR", saved_.c_str(), 1);
        else unsetenv("TMPDIR");
    }
    // Not copyable: each copy would restore the variable when it ends, the first one too early.
    OwnTemporaryFolder(const OwnTemporaryFolder&) = delete;
    OwnTemporaryFolder& operator=(const OwnTemporaryFolder&) = delete;

private:
    std::string saved_;
    bool hadOne_ = false;
};

TEST_F(WorkbookTest, FailedSpreadsheetWritesKeepTheOldFileAndLeaveNoTemporary) {
    const fs::path kept = dir / "keep.xls";
    { std::ofstream(kept) << "old content"; }
    // A row beyond what the older format holds: nothing is written.
    SSSetMaxRows(hwnd, kXlsMaxRows + 1);
    SSSetData(hwnd, 1, kXlsMaxRows + 1, "too far");
    EXPECT_FALSE(SSExportToExcelEx(hwnd, kept.string().c_str(), "", 0, 0));
    EXPECT_EQ(ReadFile(kept), "old content");
    // Back to a size the format can hold, so that the failures below come from the paths alone.
    SSSetMaxRows(hwnd, 3);
    // A folder in the way of the file, and a folder that is not there.
    fs::create_directory(dir / "taken.xls");
    fs::create_directory(dir / "taken.xlsx");
    // The folder lies beside dir and not in it. It lasts to the end of the test, so both counts
    // look at the same place.
    const OwnTemporaryFolder temporaries(dir.string() + "-tmp");
    // This folder is not emptied between runs, so the later count is compared with this one and
    // not with zero.
    const int before = XlsxTemporaries();
    EXPECT_FALSE(SSExportToExcelEx(hwnd, (dir / "taken.xls").string().c_str(), "", 0, 0));
    EXPECT_FALSE(SSExportToExcelEx(hwnd, (dir / "none" / "x.xls").string().c_str(), "", 0, 0));
    // XLS files are written in every build, XLSX files only when the library is there.
    if (SpreadCanWriteXlsx()) {
        EXPECT_FALSE(SSSaveExcel2007File(hwnd, (dir / "taken.xlsx").string().c_str(), 0, 0, 0));
        EXPECT_FALSE(SSSaveExcel2007File(hwnd, (dir / "none" / "x.xlsx").string().c_str(), 0, 0, 0));
        EXPECT_EQ(XlsxTemporaries(), before) << "the writer's temporary goes after a failure";
    }
    // The "taken" entries are folders and do not count, which leaves keep.xls.
    EXPECT_EQ(FileCount(dir), 1) << "only the kept file: no temporary beside the targets";
    EXPECT_FALSE(fs::exists(dir / "none"));
}

TEST_F(WorkbookTest, XlsxIsReadBackByAnIndependentReader) {
    if (!SpreadCanWriteXlsx()) GTEST_SKIP() << "built without libxlsxwriter";
    const fs::path p = dir / "grid.xlsx";
    ASSERT_TRUE(SSSaveExcel2007File(hwnd, p.string().c_str(), 0, 0, 0));
    // The same listing as for the XLS file, from a different reader: both formats must hold the
    // same cells.
    EXPECT_EQ(ReadWorkbook(p, "openpyxl"), std::string("== PS2 R-S\n") + kFirstSheet +
                                               "== PS2 _T__N (active)\nA1 s 42\nC1 s 007\nB3 s second sheet\n");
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
    // The two parts are searched together because the sheet holds only indexes for texts kept in
    // the shared-string table.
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
    // The type "s" marks an index into the shared strings, so the "1" in A2 was stored as text.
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
    // The value "1" checks the box, which the dump shows as [x].
    SSSetValue(hwnd, 2, 2, "1");
    SSSetColor(hwnd, 3, 1, 0xD3D3D3, kSpreadColorKeep);
    SSSetLock(hwnd, 1, 1, TRUE);
    // Hidden rows are left out altogether, so the dump ends with row 2.
    SSShowRow(hwnd, 3, FALSE);

    // Columns are padded to their widest entry, except the last. Column 1 shows its own heading
    // "No" in place of a letter, a button shows its caption in [ ], and a combo its selected item
    // in < >.
    EXPECT_EQ(DumpSpreadSheet(hwnd),
              "  | No | B   | C   | D\n"
              "1 | 1  |     | CR1 | [ON]\n"
              "2 |    | [x] |     | <B>\n");
    SSShowCol(hwnd, 2, FALSE);
    // This blanks the letter headings; "No" stays because it is stored text.
    SSSetBool(hwnd, kSpreadOptColLetters, FALSE);
    SpreadDumpOptions o;
    o.colors = true;
    o.locks = true;
    // The lock adds a * and the colour a {bg=...} to the cell's text, and the column widens to fit
    // them.
    EXPECT_EQ(DumpSpreadSheet(hwnd, o),
              "  | No |                 |\n"
              "1 | 1* | CR1 {bg=D3D3D3} | [ON]\n"
              "2 |    |                 | <B>\n")
        << "hidden column 2 left out; header letters off";
    o.headers = false;
    o.colors = false;
    o.locks = false;
    // Without headers the row numbers go too: the leading "1" is the text of cell (1, 1), and the
    // second line starts blank because (1, 2) is empty.
    EXPECT_EQ(DumpSpreadSheet(hwnd, o), "1 | CR1 | [ON]\n" "  |     | <B>\n");
}
