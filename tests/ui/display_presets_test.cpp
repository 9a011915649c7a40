// Display presets: the file "TORVIK.disp" (every section listed however
// many there are, a section read up to its first missing key whatever its
// "Count" says, written whole or not at all) and the dialog that stores,
// applies and deletes presets, with names of which one begins with the
// other.

#include "MainWindowFixture.h"

#include "platform/os/PrivateProfile.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "ui/presets/CChDispDlg.h"
#include "ui/presets/DisplayPresets.h"

#include <chrono>
#include <fstream>
#include <sstream>

namespace {

using xq::UserAnswer;
using xq::UserRequest;
using xq::UserRequestKind;

class DisplayPresetTest : public MainWindowTest {
protected:
    std::string Folder() { return folder.string() + "/"; }
    std::string File() { return Folder() + kDisplayPresetFile; }
    void Write(const std::string& text) {
        std::ofstream out(File(), std::ios::binary);
        out << text;
    }
    std::string Read() {
        std::ifstream in(File(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        std::string text = s.str();
        std::string out;
        for (char ch : text)
            if (ch != '\r') out += ch;
        return out;
    }
    // The reference of a symbol made by Key().
    EntityRef Ref(std::size_t i) { return KARVOACS_EntityRefFromId(symbolIds.at(i)); }
    std::string HandleText(std::size_t i) { return KARVOACS_HandleToText(Ref(i).handle()); }
};

TEST_F(DisplayPresetTest, EverySectionNameIsListedHoweverLongTheList) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "[PS2 P24-N24::A long preset name number " + std::to_string(i) + "]\nCount=0\n";
    text += "[no separator]\nCount=0\n[ps2 p24-n24::a long preset name number 7]\nCount=0\n";
    Write(text);
    std::vector<std::string> names{"Kept::already"};
    ListDisplaySets(Folder(), names);
    // 60 names of 40 characters and more: far beyond 512 characters. The
    // name without "::" and the repeat of number 7 in other case are left out.
    ASSERT_EQ(names.size(), 61u);
    EXPECT_EQ(names[1], "PS2 P24-N24::A long preset name number 0");
    EXPECT_EQ(names[60], "PS2 P24-N24::A long preset name number 59");
}

TEST_F(DisplayPresetTest, AHugeCountStopsAtTheFirstMissingKey) {
    Key(1, "A");
    Key(2, "B");
    Write("[P-N::Day]\nCount=2000000000\n0=a:" + HandleText(0) + "\n1=a:" + HandleText(1) + "\n3=a:" + HandleText(1) +
          "\n");
    EntityRefArray symbols;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(LoadDisplaySet(Folder(), "Day", "P-N", symbols));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(symbols[0], Ref(0));
    EXPECT_EQ(symbols[1], Ref(1));
}

struct LoadCase {
    const char* name;
    const char* section;  // keys of the section "P-N::Day"; {0} / {1}: the handles of symbols 0 and 1
    std::size_t symbols;
    bool result;
};

class DisplayPresetLoadTest : public DisplayPresetTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(DisplayPresetLoadTest, SymbolsThatResolveOnceEach) {
    Key(1, "A");
    Key(2, "B");
    std::string text = GetParam().section;
    for (std::size_t at; (at = text.find("{0}")) != std::string::npos;) text.replace(at, 3, HandleText(0));
    for (std::size_t at; (at = text.find("{1}")) != std::string::npos;) text.replace(at, 3, HandleText(1));
    Write("[P-N::Day]\n" + text);
    EntityRefArray symbols;
    EXPECT_EQ(LoadDisplaySet(Folder(), "Day", "P-N", symbols), GetParam().result);
    EXPECT_EQ(symbols.size(), GetParam().symbols);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DisplayPresetLoadTest,
    ::testing::Values(LoadCase{"both", "Count=2\n0=a:{0}\n1=a:{1}\n", 2, true},
                      LoadCase{"repeat", "Count=2\n0=a:{0}\n1=a:{0}\n", 1, true},
                      LoadCase{"noColon", "Count=2\n0=a{0}\n1=a:{1}\n", 1, true},
                      // the drawing is looked for in the drawing folder by its title
                      LoadCase{"otherFolder", "Count=1\n0=/elsewhere/a:{0}\n", 0, true},
                      LoadCase{"otherTitle", "Count=1\n0=b:{0}\n", 0, true},
                      LoadCase{"noSuchHandle", "Count=1\n0=a:FFFF\n", 0, true},
                      LoadCase{"gap", "Count=3\n0=a:{0}\n2=a:{1}\n", 1, true},
                      LoadCase{"countZero", "Count=0\n0=a:{0}\n", 0, false},
                      LoadCase{"negative", "Count=-4\n0=a:{0}\n", 0, false},
                      LoadCase{"noNumber", "Count=many\n0=a:{0}\n", 0, false},
                      LoadCase{"noCount", "0=a:{0}\n", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplayPresetTest, SavingReplacesTheSectionAndNoSymbolsRemoveIt) {
    Key(1, "A");
    Key(2, "B");
    EntityRefArray two;
    two.append(Ref(0));
    two.append(Ref(1));
    EXPECT_TRUE(SaveDisplaySet(Folder(), "Day", "P-N", two));
    EXPECT_EQ(Read(), "[P-N::Day]\nCount=2\n0=a:" + HandleText(0) + "\n1=a:" + HandleText(1) + "\n");
    EXPECT_EQ(HandleText(0).size(), 16u);
    EntityRefArray one;
    one.append(Ref(1));
    EXPECT_TRUE(SaveDisplaySet(Folder(), "Day", "P-N", one));
    EXPECT_EQ(Read(), "[P-N::Day]\nCount=1\n0=a:" + HandleText(1) + "\n");
    EXPECT_FALSE(SaveDisplaySet(Folder(), "Day", "P-N", EntityRefArray()));
    EXPECT_EQ(Read().find("Day"), std::string::npos);
}

TEST_F(DisplayPresetTest, SectionNamesSplitAtTheFirstSeparator) {
    std::string page, preset;
    EXPECT_TRUE(SplitDisplaySetSection("P24-N24::Morning", page, preset));
    EXPECT_EQ(page, "P24-N24");
    EXPECT_EQ(preset, "Morning");
    EXPECT_TRUE(SplitDisplaySetSection("P::A::B", page, preset));
    EXPECT_EQ(preset, "A");
    EXPECT_FALSE(SplitDisplaySetSection("P-A", page, preset));
}

// ---- the dialog

class PresetDialogTest : public DisplayPresetTest {
protected:
    // A window with one page "P-N" whose routes hold X and L.
    CDlg1* OpenWindow() {
        CDlg1* w = Open();
        w->m_drawingFolder = Folder();
        return w;
    }
    CChDispDlg* Dialog(CDlg1* w) {
        CWelkoResourceScope scope;
        dialog = std::make_unique<CChDispDlg>(Folder(), w->m_pageSelection, w);
        EXPECT_TRUE(dialog->Create(chdisp::kTemplate, w));
        dialog->ShowWindow(SW_SHOW);
        return dialog.get();
    }
    std::vector<std::string> Entries() {
        auto* combo = static_cast<CComboBox*>(dialog->GetDlgItem(chdisp::kName));
        std::vector<std::string> out;
        for (int i = 0; i < combo->GetCount(); ++i) {
            CString text;
            combo->GetLBText(i, text);
            out.push_back(text.GetString());
        }
        return out;
    }
    // Stores under the name; the message shown.
    std::string Store(const std::string& name) {
        xq::gui::TypeText(dialog.get(), chdisp::kName, name);
        user.expect(UserRequestKind::MessageBox, "", Code(IDOK));
        xq::gui::ClickButton(dialog.get(), chdisp::kStore);
        return user.received().back().prompt;
    }
    void Click(const std::string& name, int button) {
        xq::gui::TypeText(dialog.get(), chdisp::kName, name);
        xq::gui::ClickButton(dialog.get(), button);
    }
    static UserAnswer Code(int c) {
        UserAnswer a;
        a.code = c;
        return a;
    }
    void TearDown() override {
        if (dialog && dialog->m_hWnd) dialog->DestroyWindow();
        dialog.reset();
        DisplayPresetTest::TearDown();
    }
    std::unique_ptr<CChDispDlg> dialog;
};

TEST_F(PresetDialogTest, StoringHasItsOwnMessageAndNothingStoredAnother) {
    CDlg1* w = OpenWindow();
    w->m_pageSelection["P-N"].append(SymbolRefOf(load->key));
    w->m_pageSelection["A-B"];
    Dialog(w);
    const std::string stored = Store("Morning");
    EXPECT_EQ(stored, WELKORES_LoadString(chdisp::kTextStored));
    // Not the text that says the operation file was saved.
    EXPECT_NE(stored, WELKORES_LoadString(7927));
    EXPECT_EQ(Read(), "[P-N::Morning]\nCount=1\n0=a:" + HandleText(2) + "\n");
    // Every page's section is known, also the one written without symbols.
    EXPECT_EQ(dialog->KnownSections(), (std::vector<std::string>{"A-B::Morning", "P-N::Morning"}));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Morning"}));
    dialog->DestroyWindow();
    // No symbols on any page: the sections of the name go, another message.
    w->m_pageSelection["P-N"].clear();
    Dialog(w);
    EXPECT_EQ(Store("Morning"), WELKORES_LoadString(chdisp::kTextNothingStored));
    EXPECT_EQ(Read().find("Morning"), std::string::npos);
}

// "Morn" begins "Morning": both are presets of their own, in the combo box
// at opening and after storing, and each applies its own symbols.
TEST_F(PresetDialogTest, ANameThatBeginsAnotherIsAPresetOfItsOwn) {
    CDlg1* w = OpenWindow();
    Write("[P-N::Morning]\nCount=1\n0=a:" + HandleText(0) + "\n");
    w->m_pageSelection["P-N"].append(SymbolRefOf(load->key));
    Dialog(w);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Morning"}));
    Store("Morn");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Morning", "Morn"}));
    dialog->DestroyWindow();
    Dialog(w);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Morning", "Morn"}));

    // Apply: the rows of the preset's symbols; the window keeps its own
    // page selection afterwards.
    Click("Morn", chdisp::kApply);
    EXPECT_TRUE(RowHidden(2));   // route 0: coil X
    EXPECT_FALSE(RowHidden(3));  // route 1: contact X and lamp L
    ASSERT_EQ(w->m_pageSelection["P-N"].size(), 1u);
    EXPECT_EQ(w->m_pageSelection["P-N"][0], SymbolRefOf(load->key));
    Click("morning", chdisp::kApply);
    EXPECT_FALSE(RowHidden(2));  // the coil X alone
    EXPECT_TRUE(RowHidden(3));
}

TEST_F(PresetDialogTest, DeletingRemovesTheNamesSectionsAndItsEntryOnly) {
    CDlg1* w = OpenWindow();
    Write("[P-N::Morning]\nCount=1\n0=a:" + HandleText(0) + "\n[A-B::Morning]\nCount=1\n0=a:" + HandleText(3) +
          "\n[P-N::Morn]\nCount=1\n0=a:" + HandleText(2) + "\n");
    Dialog(w);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Morning", "Morn"}));
    // "Morn" typed while "Morning" is the selected entry: "Morn" goes.
    Click("Morn", chdisp::kDelete);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Morning"}));
    EXPECT_EQ(Read(), "[P-N::Morning]\nCount=1\n0=a:" + HandleText(0) + "\n[A-B::Morning]\nCount=1\n0=a:" +
                          HandleText(3) + "\n");
    Click("MORNING", chdisp::kDelete);
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(Read().find("Morning"), std::string::npos);
}

TEST_F(PresetDialogTest, ClosingKeepsThePositionAndTheName) {
    CDlg1* w = OpenWindow();
    Dialog(w);
    dialog->SetWindowPos(nullptr, 120, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    xq::gui::TypeText(dialog.get(), chdisp::kName, "Evening");
    dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(stored("CH_DISP_X"), 120);
    EXPECT_EQ(stored("CH_DISP_Y"), 80);
    WelkoUserStore* s = WELKOCLD_StoreConstruct();
    std::string name;
    EXPECT_TRUE(WELKOCLD_ReadText(WELKOCLD_OpenSection(s, "WELKO_TORVIK_CHECK"), "CD_DISP_SECT", name));
    WELKOCLD_StoreClose(s);
    EXPECT_EQ(name, "Evening");
}

} // namespace
