// Malformed files are refused with the file, line and reason, and nothing of
// them is loaded; a failed save leaves the old file as it was.

#include "dxf_test_support.h"
#include "platform/cad/db/XqDbDxfCommon.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace dxftest;

namespace {

struct BadFile {
    const char* name;
    const char* text;
    int line;
    const char* message;
};

// A file that would be good: a block reference with one attribute.
#define HEAD "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
#define ENTS "  0\nSECTION\n  2\nENTITIES\n"

const BadFile kBadFiles[] = {
    {"bad_group_code", HEAD ENTS "  0\nLINE\nxx\n0\n  0\nENDSEC\n  0\nEOF\n", 17, "bad group code 'xx'"},
    {"missing_eof", HEAD ENTS "  0\nENDSEC\n", 16, "missing EOF"},
    {"missing_endsec", HEAD ENTS "  0\nLINE\n  8\n0\n  0\nEOF\n", 19, "missing ENDSEC of section ENTITIES"},
    {"missing_endsec_at_end", HEAD ENTS "  0\nLINE\n  8\n0\n", 11, "missing ENDSEC of section ENTITIES"},
    {"section_in_section", HEAD ENTS "  0\nSECTION\n  2\nBLOCKS\n  0\nENDSEC\n  0\nEOF\n", 15, "SECTION inside section ENTITIES"},
    {"attributes_without_seqend",
     HEAD ENTS "  0\nINSERT\n  5\n20\n 66\n1\n  2\nCOIL\n  0\nATTRIB\n  5\n21\n  2\nNAME\n  1\nK1\n  0\nLINE\n  5\n22\n  0\nENDSEC\n  0\nEOF\n",
     31, "attributes of the INSERT at line 15 end without SEQEND"},
    {"attributes_cut_by_endsec",
     HEAD ENTS "  0\nINSERT\n 66\n1\n  2\nCOIL\n  0\nATTRIB\n  2\nNAME\n  0\nENDSEC\n  0\nEOF\n", 25,
     "attributes of the INSERT at line 15 end without SEQEND"},
    {"duplicate_handle", HEAD ENTS "  0\nLINE\n  5\nA1\n  0\nPOINT\n  5\na1\n  0\nENDSEC\n  0\nEOF\n", 19, "duplicate handle A1"},
    {"bad_handle", HEAD ENTS "  0\nLINE\n  5\nZZ\n  0\nENDSEC\n  0\nEOF\n", 17, "bad handle 'ZZ'"},
    // An owner read well before does not pass a bad one, nor an empty one.
    {"bad_owner_after_a_good_one",
     HEAD ENTS "  0\nLINE\n  5\nA1\n330\n1F\n  0\nLINE\n  5\nA2\n330\n1G\n  0\nENDSEC\n  0\nEOF\n", 25,
     "bad handle '1G'"},
    {"empty_owner", HEAD ENTS "  0\nLINE\n330\n\n  0\nENDSEC\n  0\nEOF\n", 17, "bad handle ''"},
    {"bad_number", HEAD ENTS "  0\nLINE\n 10\n1.5x\n  0\nENDSEC\n  0\nEOF\n", 17, "bad value '1.5x' for group code 10"},
    {"missing_value", HEAD ENTS "  0\nLINE\n  8\n", 17, "missing value after group code 8"},
    {"tables_after_entities", HEAD ENTS "  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n  0\nENDSEC\n  0\nEOF\n", 17,
     "section TABLES after section ENTITIES"},
    {"blocks_after_entities", HEAD ENTS "  0\nENDSEC\n  0\nSECTION\n  2\nBLOCKS\n  0\nENDSEC\n  0\nEOF\n", 17,
     "section BLOCKS after section ENTITIES"},
    {"tables_after_blocks",
     HEAD "  0\nSECTION\n  2\nBLOCKS\n  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n  0\nENDSEC\n  0\nEOF\n", 17,
     "section TABLES after section BLOCKS"},
    {"not_a_section", "  0\nLINE\n  0\nEOF\n", 1, "expected SECTION, found 'LINE'"},
    {"unsupported_version", "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1006\n  0\nENDSEC\n  0\nEOF\n", 1,
     "unsupported DXF version 'AC1006' (R12 to R2018 are read)"},
    {"missing_endtab",
     HEAD "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  0\nLAYER\n  2\nX\n  0\nENDSEC\n  0\nEOF\n", 23,
     "missing ENDTAB of table LAYER"},
    {"missing_endblk",
     HEAD "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nCOIL\n  0\nLINE\n  8\n0\n  0\nENDSEC\n  0\nEOF\n", 23,
     "missing ENDBLK of block COIL"},
    {"attrib_alone", HEAD ENTS "  0\nATTRIB\n  2\nNAME\n  0\nENDSEC\n  0\nEOF\n", 15, "ATTRIB outside a block reference"},
    {"polyline_without_seqend",
     HEAD ENTS "  0\nPOLYLINE\n 66\n1\n  0\nVERTEX\n 10\n0\n  0\nLINE\n  8\n0\n  0\nENDSEC\n  0\nEOF\n", 23,
     "vertices of the POLYLINE at line 15 end without SEQEND"},
    {"duplicate_layer_handle",
     HEAD "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  5\n2\n  0\nLAYER\n  5\n2\n  2\nX\n  0\nENDTAB\n  0\nENDSEC\n  0\nEOF\n",
     21, "duplicate handle 2"},
};

class Malformed : public ::testing::TestWithParam<BadFile> {};

TEST_P(Malformed, IsRefusedWithFileLineAndReasonAndNothingLoaded) {
    ScratchDir dir;
    std::string path = dir.file(std::string(GetParam().name) + ".dxf");
    Spit(path, GetParam().text);
    XqDbDatabase db; // holds the default drawing until the read
    EXPECT_EQ(db.readDxfFile(path), eBadDxfFile);
    EXPECT_EQ(db.lastError(), path + ":" + std::to_string(GetParam().line) + ": " + GetParam().message);
    EXPECT_EQ(db.objectCount(), 0u);
    EXPECT_EQ(db.fileState(), nullptr);
    EXPECT_TRUE(db.modelSpaceId().isNull());
    // The database can read a good file afterwards.
    EXPECT_EQ(db.readDxfFile(Fixture("ezdxf_r2000.dxf")), eOk) << db.lastError();
    EXPECT_NE(db.modelSpace(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, Malformed, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DxfSave, FailedSaveLeavesTheOldFileAndReportsTheReason) {
    ScratchDir dir;
    XqDbDatabase db(false);
    ASSERT_EQ(db.readDxfFile(Fixture("ezdxf_r2018.dxf")), eOk);
    FindAttribute(db, "NAME", "K1")->setTextString("CHANGED");

    // Into a folder that does not exist.
    std::string missing = dir.file("no/such/folder/out.dxf");
    EXPECT_EQ(db.saveAs(missing), eFileWriteError);
    EXPECT_NE(db.lastError().find(missing), std::string::npos) << db.lastError();
    EXPECT_NE(db.lastError().find("cannot write"), std::string::npos) << db.lastError();
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(db.fileName(), Fixture("ezdxf_r2018.dxf")); // the drawing keeps its file

    // Over a directory: the directory stays and no temporary file is left.
    std::string folder = dir.file("drawing.dxf");
    std::filesystem::create_directory(folder);
    Spit(folder + "/inside.txt", "keep");
    EXPECT_EQ(db.saveAs(folder), eFileWriteError);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(Slurp(folder + "/inside.txt"), "keep");
    std::size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);

    // A good save replaces an old file whole; save() writes to the file last saved.
    std::string good = dir.file("good.dxf");
    Spit(good, "old contents");
    ASSERT_TRUE(SavedReadably(db, good));
    EXPECT_TRUE(db.lastError().empty());
    EXPECT_NE(Slurp(good).find("CHANGED"), std::string::npos);
    FindAttribute(db, "NAME", "CHANGED")->setTextString("AGAIN");
    ASSERT_EQ(db.save(), eOk);
    EXPECT_NE(Slurp(good).find("AGAIN"), std::string::npos);

    XqDbDatabase unnamed(false);
    EXPECT_EQ(unnamed.save(), eFileWriteError);
}

} // namespace

namespace {

// What an error quotes of a long value or name is cut to a readable length.
TEST(DxfRead, ErrorsQuoteLongValuesInPart) {
    const std::string big(10 << 20, '7');
    const std::string cut = std::string(80, '7') + "...";
    const std::pair<std::string, std::string> cases[] = {
        {HEAD ENTS "  0\nLINE\n 10\n" + big + "x\n  0\nENDSEC\n  0\nEOF\n", ":17: bad value '" + cut + "' for group code 10"},
        {HEAD ENTS "  0\nLINE\n  5\n" + big + "\n  0\nENDSEC\n  0\nEOF\n", ":17: bad handle '" + cut + "'"},
        {"  0\n" + big + "\n  0\nEOF\n", ":1: expected SECTION, found '" + cut + "'"},
        {HEAD "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\n" + big + "\n  0\nENDSEC\n  0\nEOF\n",
         ":19: missing ENDBLK of block " + cut},
    };
    for (const auto& [text, message] : cases) {
        XqDbDatabase db(false);
        EXPECT_EQ(XqDbReadDxfText(db, text, "big.dxf"), eBadDxfFile);
        EXPECT_EQ(db.lastError(), "big.dxf" + message);
    }
}

} // namespace

namespace {

// Coordinates in every form a writer may give (exponents, blanks, a plus
// sign, more digits than a double holds) read as their values; one that is
// no number, or out of a double's range, is refused on its line.
TEST(DxfRead, CoordinatesOfEveryFormReadAsTheirValues) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {{"1.0E+2", 100.0}, {" 2.5", 2.5},          {"+3.25", 3.25}, {"12345678901234567", 12345678901234567.0},
                          {"-.5", -0.5},     {"0.0", 0.0},           {"7\t", 7.0},    {"1e-3", 0.001},
                          {"975.125", 975.125}, {"-0.000000000000000001", -1e-18}};
    for (const Case& c : cases) {
        const std::string text = std::string(HEAD ENTS "  0\nLINE\n 10\n") + c.text + "\n 20\n" + c.text +
                                 "\n  0\nENDSEC\n  0\nEOF\n";
        XqDbDatabase db(false);
        ASSERT_EQ(XqDbReadDxfText(db, text, "n.dxf"), eOk) << c.text << ": " << db.lastError();
        const auto* line = XqDbLine::cast(db.modelSpace()->entityIds().at(0).object());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->startPoint().x, c.value) << c.text;
        EXPECT_EQ(line->startPoint().y, c.value) << c.text;
    }
    for (const char* bad : {"1e400", "1.5.5", "0x10", "--1"}) {
        const std::string text = std::string(HEAD ENTS "  0\nLINE\n 10\n") + bad + "\n  0\nENDSEC\n  0\nEOF\n";
        XqDbDatabase db(false);
        EXPECT_EQ(XqDbReadDxfText(db, text, "n.dxf"), eBadDxfFile) << bad;
        EXPECT_EQ(db.lastError(), std::string("n.dxf:17: bad value '") + bad + "' for group code 10");
    }
}

// A handle is one to sixteen hex digits, either case, blanks around it:
// every byte alone, and every byte beside digits, against the rule.
TEST(DxfRead, HandleTextsReadByTheRule) {
    auto rule = [](std::string_view v, std::uint64_t& h) {
        v = xqdxf::Trim(v);
        if (v.empty() || v.size() > 16) return false;
        std::uint64_t x = 0;
        for (char c : v) {
            const auto* digits = "0123456789abcdef";
            const char lower = c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c;
            const char* at = lower ? std::strchr(digits, lower) : nullptr;
            if (!at) return false;
            x = x * 16 + static_cast<std::uint64_t>(at - digits);
        }
        h = x;
        return true;
    };
    std::vector<std::string> texts = {"", " ", "1CBA9", " 1f ", "\t0\t", "FFFFFFFFFFFFFFFF", "10000000000000000",
                                      "0000000000000001", "1 2", "-1", "+1", "0x1"};
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        texts.push_back(std::string(1, c));
        texts.push_back("A" + std::string(1, c) + "9");
        texts.push_back(std::string(15, 'f') + c);
    }
    for (const std::string& t : texts) {
        std::uint64_t expected = 7, got = 7;
        const bool ok = rule(t, expected);
        EXPECT_EQ(xqdxf::ParseHandle(t, got), ok) << "'" << t << "'";
        EXPECT_EQ(got, expected) << "'" << t << "'";
    }
}

// The word-at-a-time reading of handles must answer as ParseHandle, value
// included, whatever bytes follow the text in memory (the word reads past
// its end): every byte alone and among digits at each place, digits of
// either case at every length up to nine, blanks around them, and random
// mixes of digits and the bytes beside them in the byte table ('/', ':',
// '@', 'G', '`', 'g', high bytes).
TEST(DxfRead, HandleTextsReadAWordAtATimeAsByteByByte) {
    std::vector<std::string> texts = {"", " ", "0", "00000000", "FFFFFFFF", "ffffffff", "12345678", "9ABCDEF0",
                                      "abcdef01", "123456789", "1CBA9", " 1f", "1f ", "\t0", "0\t", "1 2"};
    for (int b = 0; b < 256; ++b) {
        const std::string c(1, static_cast<char>(b));
        for (std::size_t at = 0; at < 8; ++at) {
            std::string t = "7f3A0b9E";
            t.resize(at + 1);
            t[at] = c[0];
            texts.push_back(t);
        }
    }
    const std::string alphabet = "0123456789abcdefABCDEF/:@G`g \t\x80\xff";
    std::uint64_t seed = 4242;
    auto next = [&] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return seed >> 33;
    };
    for (int i = 0; i < 100000; ++i) {
        std::string t;
        const std::size_t size = next() % 11;
        const bool plain = next() % 2 == 0; // hex digits only, as a file's handles
        for (std::size_t k = 0; k < size; ++k)
            t += plain ? "0123456789ABCDEFabcdef"[next() % 22] : alphabet[next() % alphabet.size()];
        texts.push_back(t);
    }
    const std::string tails[] = {"\r\n330\r\n", "FFFFFFFF", "\xff\xff\xff\xff\xff\xff\xff\xff", "        ",
                                 std::string(8, '\0')};
    for (const std::string& t : texts) {
        for (const std::string& tail : tails) {
            const std::string memory = t + tail;
            const std::string_view text(memory.data(), t.size());
            std::uint64_t expected = 7, got = 7;
            const bool ok = xqdxf::ParseHandle(text, expected);
            ASSERT_EQ(xqdxf::ParseHandleInWord(text, got), ok) << "'" << t << "'";
            ASSERT_EQ(got, expected) << "'" << t << "'";
        }
    }
}

} // namespace
