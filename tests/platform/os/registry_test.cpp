/*
 * Checks registry calls that are backed by an INI-style settings file, where a section is a key
 * path and a line is a value. The fixture points the settings path into a scratch folder, and each
 * test writes the file it needs or leaves it missing. Reads go from opening a key to querying a
 * value and closing the key, with a helper that does this for on/off switches. Other tests write
 * values and look at the resulting file. The settings path is shared by the whole process, so it
 * is cleared after each test.
 */
#include "OsTestSupport.h"

#include "platform/os/Registry.h"

using ostest::ScratchDir;
using ostest::WriteBytes;

namespace {

const char* kKey = "SOFTWARE\\Tervane\\Parameters\\BypassVerChk";

// Reads a switch the way the product does: on when the 4-byte read works
// and the number is 1.
bool ReadSwitch(const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD value = 0;
    // On input the size of the buffer, on output the size of the value.
    DWORD size = sizeof value;
    DWORD type = 0;
    LSTATUS r = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // The type has to be checked too. The text "yes" with its NUL takes 4 bytes and fits the
    // buffer, so the read itself succeeds with type REG_SZ.
    return r == ERROR_SUCCESS && type == REG_DWORD && value == 1;
}

class RegistryTest : public ::testing::Test {
protected:
    // Sets just the path and makes no file, so a test that writes none sees a missing one.
    void SetUp() override { os::SetMachineSettingsPath(dir_ / "machine.ini"); }
    void TearDown() override { os::SetMachineSettingsPath(""); }
    ScratchDir dir_;
};

TEST_F(RegistryTest, MissingFileMeansNoKey) {
    // Starts as a non-null value, so that the null below shows the failed call cleared it.
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key), static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(key, nullptr);
    EXPECT_FALSE(ReadSwitch("ChkElShort"));
}

struct SwitchCase {
    const char* name;
    bool on;
};

class RegistrySwitchTable : public RegistryTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(RegistrySwitchTable, SwitchesReadFromTheMachineFile) {
    // The section is in lower case while the key asked for is not, so names of keys must match
    // without regard to case, like those of values. The number may also be hexadecimal: 0x1 counts
    // as 1.
    WriteBytes(dir_ / "machine.ini",
               "[software\\tervane\\parameters\\bypassverchk]\r\n"
               "ChkElShort=1\r\n"
               "ChkElMawaricomi=2\r\n"
               "TvkUseOPC=0x1\r\n"
               "TvkAutoFromTo=yes\r\n"
               "[Other]\r\nTvkSaveTimechart=1\r\n");
    EXPECT_EQ(ReadSwitch(GetParam().name), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(Cases, RegistrySwitchTable,
                         ::testing::Values(SwitchCase{"ChkElShort", true}, SwitchCase{"chkelshort", true},
                                           SwitchCase{"ChkElMawaricomi", false}, // 2 is off
                                           SwitchCase{"TvkUseOPC", true},
                                           SwitchCase{"TvkAutoFromTo", false},    // a text, no DWORD
                                           SwitchCase{"TvkSaveTimechart", false}  // other key
                                           ));

TEST_F(RegistryTest, QueryReportsTypesSizesAndMissingValues) {
    // 258 is 0x102, so its first two bytes in little-endian order are 2 and 1, which shows that
    // the number is stored as binary and not as text.
    WriteBytes(dir_ / "machine.ini", "[SOFTWARE\\Tervane\\Parameters\\BypassVerChk]\nN=258\nT=abc\n");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    // A null buffer asks for the type and size without reading the data.
    EXPECT_EQ(RegQueryValueExW(key, "N", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);
    BYTE bytes[4] = {};
    size = 4;
    EXPECT_EQ(RegQueryValueExW(key, "N", nullptr, nullptr, bytes, &size), ERROR_SUCCESS);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[1], 1);
    char text[8];
    // "abc" needs 4 bytes with its NUL. A buffer of 2 gives ERROR_MORE_DATA and the size that is
    // needed.
    size = 2;
    EXPECT_EQ(RegQueryValueExW(key, "T", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
              static_cast<LSTATUS>(ERROR_MORE_DATA));
    EXPECT_EQ(size, 4u);
    // The failed call has overwritten the size with 4, so it is set to the real buffer size again.
    size = sizeof text;
    EXPECT_EQ(RegQueryValueExW(key, "T", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(RegQueryValueExW(key, "Missing", nullptr, &type, bytes, &size),
              static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A closed key is invalid for a second close and for queries alike.
    EXPECT_EQ(RegCloseKey(key), static_cast<LSTATUS>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(RegQueryValueExW(key, "N", nullptr, &type, nullptr, &size), static_cast<LSTATUS>(ERROR_INVALID_HANDLE));
}

TEST_F(RegistryTest, ParentKeysExistAndOtherRootsAreEmpty) {
    WriteBytes(dir_ / "machine.ini", "[SOFTWARE\\Tervane\\Parameters\\BypassVerChk]\nX=1\n");
    HKEY key = nullptr;
    // The file names just the full path, yet each parent on the way can be opened, and a subkey
    // can be opened relative to it.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tervane", 0, KEY_READ, &key), ERROR_SUCCESS);
    HKEY sub = nullptr;
    ASSERT_EQ(RegOpenKeyExW(key, "Parameters\\BypassVerChk", 0, KEY_READ, &sub), ERROR_SUCCESS);
    DWORD type = 0;
    // With neither buffer nor size the call still tells whether the value exists, and its type.
    EXPECT_EQ(RegQueryValueExW(sub, "X", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    RegCloseKey(sub);
    RegCloseKey(key);
    // "SOFTWARE\Terv" is a prefix of the text but not a whole part of the path, so it is no key.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, "SOFTWARE\\Terv", 0, KEY_READ, &key),
              static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key), static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryTest, WrittenValuesReadBack) {
    // The folders "etc/torvik" do not exist yet, so the first write has to create them along with
    // the file.
    std::string nested = dir_ / "etc/torvik/machine.ini";
    os::SetMachineSettingsPath(nested);
    EXPECT_TRUE(os::SetMachineDword(kKey, "ChkElShort", 1));
    EXPECT_TRUE(os::SetMachineDword(kKey, "TvkUseOPC", 0));
    EXPECT_TRUE(ReadSwitch("ChkElShort"));
    EXPECT_FALSE(ReadSwitch("TvkUseOPC"));
    EXPECT_EQ(ostest::ReadBytes(nested),
              "[SOFTWARE\\Tervane\\Parameters\\BypassVerChk]\r\nChkElShort=1\r\nTvkUseOPC=0\r\n");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    const char text[] = "hello";
    // The size includes the NUL, which makes 6 bytes for "hello".
    EXPECT_EQ(RegSetValueExW(key, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
    const char number[] = "12";
    // The file keeps no types: a line with 12 would come back as REG_DWORD, so the text is refused
    // at the time of writing.
    EXPECT_EQ(RegSetValueExW(key, "Bad", 0, REG_SZ, reinterpret_cast<const BYTE*>(number), sizeof number),
              static_cast<LSTATUS>(ERROR_INVALID_PARAMETER))
        << "a text that would read back as a number";
    EXPECT_EQ(RegDeleteValueW(key, "ChkElShort"), ERROR_SUCCESS);
    RegCloseKey(key);
    // The helper opens the key again, so the deletion must have reached the settings and not just
    // the closed handle.
    EXPECT_FALSE(ReadSwitch("ChkElShort"));
}

TEST(RegistryPath, EnvironmentChoosesTheFileUnlessSet) {
    // A path set by the program comes first, then the environment variable, then the default under
    // /etc. The set path is cleared here, or it would hide the other two.
    os::SetMachineSettingsPath("");
    setenv("TORVIK_MACHINE_SETTINGS", "/x/m.ini", 1);
    EXPECT_EQ(os::MachineSettingsPath(), "/x/m.ini");
    unsetenv("TORVIK_MACHINE_SETTINGS");
    EXPECT_EQ(os::MachineSettingsPath(), "/etc/torvik/machine.ini");
    os::SetMachineSettingsPath("/y.ini");
    EXPECT_EQ(os::MachineSettingsPath(), "/y.ini");
    // The path outlives this test, so it is cleared for those that follow.
    os::SetMachineSettingsPath("");
}

} // namespace
