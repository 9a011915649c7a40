// "TvkPinThru.ini" in the folder of the product's folder list "MERIX-TORVIK".

#include "foundation/PinThruTable.h"
#include "settings_fixture.h"

namespace {

using PinMap = std::map<std::string, std::string>;

// The tests write a product settings file whose folder list names a folder below tmp, put a
// through-pin file there where one is needed, and then ask for the path or load the map. A path
// comes back only when the list is present and its folder exists, so both have to be in place
// before the call under test. The file itself matters only to LoadPinThruSymbolMap.
class PinThruTest : public SettingsTest {
protected:
    // The product settings file with its folder lists, relative to its folder.
    void folderLists(const std::string& lines) { writeFile(tmp.file("product.ini"), "[FolderLists]\n" + lines); }
    std::string pinThruFile() const { return tmp.file("merix-torvik/TvkPinThru.ini"); }
};

} // namespace

TEST_F(PinThruTest, PathIsInTheFolderOfTheMerixTorvikList) {
    folderLists("start-stop=projects\nmerix-torvik=merix-torvik\n");
    os::CreateFolders(tmp.file("merix-torvik"));
    EXPECT_EQ(GetPinThruIniPath(), pinThruFile());  // the name is compared ignoring case; the file need not exist
}

TEST_F(PinThruTest, NoPathWithoutTheListOrItsFolder) {
    struct Case {
        const char* name;
        const char* lists;
        bool makeFolder;
    };
    const Case cases[] = {
        {"no list named MERIX-TORVIK", "MERIX=merix-torvik\nstart-stop=merix-torvik\n", true},
        {"its folder is missing", "MERIX-TORVIK=merix-torvik\n", false},
        {"a list without folders", "MERIX-TORVIK=\n", true},
        {"no product settings file", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one tmp folder. Without this removal the last row, which writes no
        // product.ini, would still find the list of the row before it.
        std::filesystem::remove_all(tmp.file("merix-torvik"));
        std::filesystem::remove(tmp.file("product.ini"));
        if (c.lists) folderLists(c.lists);
        if (c.makeFolder) {
            os::CreateFolders(tmp.file("merix-torvik"));
            // A usable entry is put in place so that an empty map can only come from the failed
            // folder lookup, not from a lack of data.
            writeFile(pinThruFile(), "[Symbol]\nRELAY=1:2\n");
        }
        EXPECT_EQ(GetPinThruIniPath(), "");
        PinMap map;
        LoadPinThruSymbolMap(map);
        EXPECT_TRUE(map.empty());
    }
}

TEST_F(PinThruTest, MapHoldsUpperCaseBlockNamesAndTextsWithoutParentheses) {
    folderLists("MERIX-TORVIK=merix-torvik\n");
    writeFile(pinThruFile(),
              "; pin-through pairs per block\r\n"
              "[Other]\r\n"
              "NOTME=1:2\r\n"
              "[Symbol]\r\n"
              "relay3p=(1:2),(3:4)\r\n"
              "Relay4P=(1:2,3:4)\r\n"
              "TB2=5:6\r\n"
              "EMPTY=\r\n"
              "ONLYPARENS=()\r\n"
              "MID=1:(2),3\r\n"
              "キープ=(11:12)\r\n");
    PinMap map{{"KEPT", "9:9"}};
    LoadPinThruSymbolMap(map);
    // Parentheses go wherever they stand: "(1:2),(3:4)" and "(1:2,3:4)" both become "1:2,3:4", and
    // "1:(2),3" becomes "1:2,3". EMPTY and ONLYPARENS have no text left and get no entry, NOTME is
    // in another section, and KEPT shows that loading adds to the map.
    EXPECT_EQ(map, (PinMap{{"KEPT", "9:9"},
                           {"RELAY3P", "1:2,3:4"},
                           {"RELAY4P", "1:2,3:4"},
                           {"TB2", "5:6"},
                           {"MID", "1:2,3"},
                           {"キープ", "11:12"}}));
}

TEST_F(PinThruTest, LaterEntryOfTheSameBlockNameOverwrites) {
    folderLists("MERIX-TORVIK=merix-torvik\n");
    writeFile(pinThruFile(), "[Symbol]\nRELAY=1:2\n");
    PinMap map{{"RELAY", "7:8"}};
    LoadPinThruSymbolMap(map);
    EXPECT_EQ(map, (PinMap{{"RELAY", "1:2"}}));
}

TEST_F(PinThruTest, MissingFileOrSectionAddsNothing) {
    folderLists("MERIX-TORVIK=merix-torvik\n");
    os::CreateFolders(tmp.file("merix-torvik"));
    PinMap map;
    LoadPinThruSymbolMap(map);
    EXPECT_TRUE(map.empty());
    // The section name differs by one letter, so this shows that the whole name has to match.
    writeFile(pinThruFile(), "[Symbols]\nRELAY=1:2\n");
    LoadPinThruSymbolMap(map);
    EXPECT_TRUE(map.empty());
}
