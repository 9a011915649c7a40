// The registry feature switches and the product's from-to wiring switch.

#include "foundation/FeatureFlags.h"
#include "settings_fixture.h"

TEST_F(SettingsTest, FeatureFlagIsOnOnlyForTheDwordOne) {
    struct Case {
        const char* line;  // the value as the machine settings file holds it
        bool on;
    };
    const Case cases[] = {
        {"ChkElShort=1", true},     {"ChkElShort=0x1", true},  {"ChkElShort=2", false},
        {"ChkElShort=0", false},    {"ChkElShort=-1", false},  {"ChkElShort=on", false},
        {"ChkElShort=", false},     {"OtherValue=1", false},
    };
    for (const Case& c : cases) {
        writeFile(tmp.file("machine.ini"), std::string("[SOFTWARE\\Tervane\\Parameters\\BypassVerChk]\n") + c.line + "\n");
        EXPECT_EQ(ReadFeatureFlag("ChkElShort"), c.on) << c.line;
    }
}

TEST_F(SettingsTest, FeatureFlagsAreReadEachTimeAndEachByItsName) {
    EXPECT_FALSE(ReadFeatureFlag("ChkElShort"));  // no machine settings at all
    writeFile(tmp.file("machine.ini"), "[SOFTWARE\\Tervane\\Parameters]\nChkElShort=1\n");
    EXPECT_FALSE(ReadFeatureFlag("ChkElShort"));  // a key above it does not count

    ASSERT_TRUE(os::SetMachineDword(kFeatureFlagKey, "TvkUseOPC", 1));
    ASSERT_TRUE(os::SetMachineDword(kFeatureFlagKey, "ChkElMawaricomi", 0));
    EXPECT_TRUE(ReadFeatureFlag("TvkUseOPC"));
    EXPECT_TRUE(ReadFeatureFlag("tvkuseopc"));  // value names ignore case
    EXPECT_FALSE(ReadFeatureFlag("ChkElMawaricomi"));
    EXPECT_FALSE(ReadFeatureFlag("TvkAutoFromTo"));

    ASSERT_TRUE(os::SetMachineDword(kFeatureFlagKey, "TvkUseOPC", 2));
    EXPECT_FALSE(ReadFeatureFlag("TvkUseOPC"));  // nothing is cached
    ASSERT_TRUE(os::SetMachineDword(kFeatureFlagKey, "TvkSaveTimechart", 1));
    EXPECT_TRUE(ReadFeatureFlag("TvkSaveTimechart"));
}

TEST_F(SettingsTest, FromToFollowsBitTwoOfTheWiringSettings) {
    EXPECT_FALSE(IsFromToEnabled());  // no project
    struct Case {
        unsigned flags;
        bool on;
    };
    for (const Case c : {Case{2, true}, Case{3, true}, Case{1, false}, Case{0, false}, Case{6, true}, Case{4, false}}) {
        QBPRJ_CloseProject();
        wiring = {{"FROMTO", c.flags}};
        openProject(nullptr);
        EXPECT_EQ(IsFromToEnabled(), c.on) << c.flags;
    }
    QBPRJ_CloseProject();
    wiring = {{"OTHER", 2}};
    openProject(nullptr);
    EXPECT_FALSE(IsFromToEnabled());  // the project gives no FROMTO
}

// The switches other than "TvkSaveTimechart" are also on for a project of
// data version 21.0 or later; the reader gives the registry half alone,
// whatever the project's version.
TEST_F(SettingsTest, FeatureFlagIsTheRegistryHalfOfTheVersionTest) {
    struct Case {
        const char* version;  // "" none
        int dword;            // -1 no value
        bool registryHalf;
        bool switchOn;        // registry half or version 21.0 or later
    };
    const Case cases[] = {
        {"21.0", -1, false, true}, {"22.1", 2, false, true},  {"21", -1, false, true},
        {"9.5", -1, false, false}, {"9.5", 1, true, true},     {"20.9", 2, false, false},
        {"", 1, true, true},       {"", -1, false, false},
    };
    WelkoVersion v21;
    ASSERT_TRUE(WELKOPM_VersionFromText("21.0", v21));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " / " + std::to_string(c.dword));
        std::filesystem::remove(tmp.file("machine.ini"));
        if (c.dword >= 0) {
            ASSERT_TRUE(os::SetMachineDword(kFeatureFlagKey, "ChkElShort", static_cast<DWORD>(c.dword)));
        }
        QBPRJ_CloseProject();
        version = c.version;
        openProject(nullptr);

        EXPECT_EQ(ReadFeatureFlag("ChkElShort"), c.registryHalf);
        WelkoVersion projectVersion;
        const bool recent = WELKOPM_ProjectVersion(WELKOPM_CurrentProject(WELKOPM_ProjectManagerInstance()), projectVersion) &&
                            !WELKOPM_VersionCompare(projectVersion, v21);
        EXPECT_EQ(recent || ReadFeatureFlag("ChkElShort"), c.switchOn);
    }
}
