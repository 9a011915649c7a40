/*
 * Checks the resource module from which the product UI takes its strings, dialog templates and
 * bitmaps. The fixture fetches the module before each test, and the tests then compare what the
 * general lookups and the product's own string loader return with fixed numbers, control kinds and
 * sizes. Many of these expectations are agreements with the dialogs and messages that use the
 * resources, so a changed number, wording or template has to be matched here. The module is shared
 * state: the two tests that alter it end with the table's own entries back in place.
 */
#include "platform/product/ui/WelkoResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

namespace res = xq::product::res;

// Counts the places where an argument goes into a message. Each search resumes two characters on,
// past the insert just found, so "%s of %s" gives 2 and an empty text gives 0.
int countInserts(const std::string& text) {
    int n = 0;
    for (std::size_t i = text.find("%s"); i != std::string::npos; i = text.find("%s", i + 2)) ++n;
    return n;
}

// Asks for the module anew before each test. Asking also fills a module that has been emptied,
// which the last test relies on.
class ProductResources : public ::testing::Test {
protected:
    void SetUp() override { module = WELKORES_ResourceModule(); }
    HINSTANCE module = nullptr;
};

TEST_F(ProductResources, IsTheModuleRegisteredUnderItsName) {
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module, xq::gui::FindResourceModule("WELKORES"));
    EXPECT_EQ(module, xq::gui::ProductResourceModule());
    EXPECT_EQ(module->name, "WELKORES");
}

TEST_F(ProductResources, StringsPresentAndMissing) {
    // The buffer has to hold the longest text listed below with its terminator: LoadString cuts a
    // longer one to 255 characters, and the comparison with the whole text would then fail.
    char buffer[256];
    // The texts that the check command passes to the run, and the registration titles.
    for (UINT id : {7918u, 7919u, 7920u, 7886u, 7887u, 7891u, 7893u, 8025u, 7935u, 7936u, 7937u, 5447u, 5527u}) {
        SCOPED_TRACE(id);
        int n = LoadString(module, id, buffer, sizeof buffer);
        EXPECT_GT(n, 0);
        EXPECT_EQ(std::string(buffer), WELKORES_LoadString(id));
        EXPECT_FALSE(WELKORES_LoadString(id).empty());
    }
    // A number that the module does not hold reads as an empty text.
    buffer[0] = 'x';
    // With the x put in first, an empty buffer afterwards shows that the call wrote the terminator
    // itself, even though it copied nothing.
    EXPECT_EQ(LoadString(module, 64999, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(WELKORES_LoadString(64999), "");
    // The loader answers a missing number with an empty text, so only this lookup's null tells a
    // missing entry from an empty one.
    EXPECT_EQ(FindResourceString(module, 64999), nullptr);
}

TEST_F(ProductResources, FormattedMessagesCarryTheirInserts) {
    struct Case {
        UINT id;
        int inserts;
    };
    // Pairs each message number with the count of %s its text must hold. A rewording may move the
    // inserts but must keep their number: 7889 needs exactly three.
    const Case cases[] = {{7888, 0}, {7889, 3}, {7890, 4}, {7892, 1}, {7895, 1}, {8093, 4},
                          {8265, 1}, {8074, 1}, {8001, 0}, {8073, 0}, {8022, 0}, {8023, 0}, {8024, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::string text = WELKORES_LoadString(c.id);
        // An empty text would pass as a message without inserts, since both counts are 0, so
        // presence is required first.
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(countInserts(text), c.inserts);
        // No other conversion than %s (a stray one would read a missing argument).
        std::string rest = text;
        // Takes out every %s and then looks for a percent sign left over. "%s: %d" becomes ": %d"
        // and fails; a plain "100%" fails too, so these messages can't show a percent sign.
        for (std::size_t i = rest.find("%s"); i != std::string::npos; i = rest.find("%s")) rest.erase(i, 2);
        EXPECT_EQ(rest.find('%'), std::string::npos);
    }
}

TEST_F(ProductResources, StringNumbersAreUnique) {
    std::vector<UINT> ids = res::StringTableIds();
    std::set<UINT> unique(ids.begin(), ids.end());
    // The set drops repeats, so a number listed twice in the table makes it smaller than the list.
    // The module's own strings are looked up by number and could not show such a clash.
    EXPECT_EQ(unique.size(), ids.size());
    // At least as many, not exactly as many: the module may hold strings beyond those the table
    // lists.
    EXPECT_EQ(module->strings.size() >= unique.size(), true);
    for (UINT id : ids) {
        EXPECT_NE(FindResourceString(module, id), nullptr) << id;
    }
}

TEST_F(ProductResources, KindDisplayTextsCoverEveryKindNumber) {
    std::vector<UINT> kinds;
    // The run from 7952 to 7986 gives 35 numbers and the separate list below adds seven, which
    // makes the 42 asserted. A further kind needs its number here and a higher count.
    for (UINT id = 7952; id <= 7986; ++id) kinds.push_back(id);
    for (UINT id : {8039u, 7941u, 8042u, 8043u, 8044u, 8045u, 8047u}) kinds.push_back(id);
    ASSERT_EQ(kinds.size(), 42u);
    std::set<std::string> texts;
    for (UINT id : kinds) {
        std::string t = WELKORES_LoadString(id);
        EXPECT_FALSE(t.empty()) << id;
        texts.insert(t);
    }
    // Equal texts fall together in the set, so a single shared text would leave 41 against 42
    // numbers.
    EXPECT_EQ(texts.size(), kinds.size()) << "two kinds share a display text";
}

struct ControlSpec {
    int id;
    xq::gui::ControlKind kind;
};

// Looks up each expected control by id and compares its kind. Controls that the template holds
// beyond the list are not reported. A failed ASSERT leaves only this helper, not the test that
// called it, so the caller carries on with its next statement.
void expectControls(const xq::gui::DialogTemplate* t, std::initializer_list<ControlSpec> specs) {
    ASSERT_NE(t, nullptr);
    for (const ControlSpec& s : specs) {
        auto it = std::find_if(t->controls.begin(), t->controls.end(),
                               [&](const xq::gui::DialogControl& c) { return c.id == s.id; });
        ASSERT_NE(it, t->controls.end()) << "control " << s.id;
        EXPECT_EQ(it->kind, s.kind) << "control " << s.id;
        // The kind Custom does not say which control is meant; the class name does. Every Custom
        // entry in these lists is therefore expected to be the grid.
        if (s.kind == xq::gui::ControlKind::Custom) {
            EXPECT_EQ(it->className, res::kGridClassName);
        }
    }
}

TEST_F(ProductResources, OptionPageTemplatesAreChildPagesWithTheirControls) {
    using K = xq::gui::ControlKind;
    const xq::gui::DialogTemplate* lamp = xq::gui::FindDialogTemplate(module, 1865);
    expectControls(lamp, {{4810, K::Custom}, {4815, K::Edit}, {4812, K::Button}, {4814, K::Button}, {4778, K::Button}});
    const xq::gui::DialogTemplate* shortCheck = xq::gui::FindDialogTemplate(module, 1923);
    expectControls(shortCheck, {{4761, K::Custom}, {4782, K::Tab}, {4798, K::Edit}});
    for (const xq::gui::DialogTemplate* t : {lamp, shortCheck}) {
        // The option pages must carry the child style, the opposite of what the small dialogs
        // further down must have.
        EXPECT_NE(t->style & WS_CHILD, 0u);
        EXPECT_FALSE(t->caption.empty());
        // Every addressed control id appears once.
        std::set<int> ids;
        // Controls with an id of zero or below are passed over, so any number of them may share
        // one. For the others, insert reports false on the second sighting of an id.
        for (const auto& c : t->controls)
            if (c.id > 0) {
                EXPECT_TRUE(ids.insert(c.id).second) << c.id;
            }
    }
    // This dialog is checked for its two controls only; nothing is asked of its style or caption.
    expectControls(xq::gui::FindDialogTemplate(module, 573), {{2063, K::Progress}, {2066, K::Static}});
}

// The small dialogs of the simulator (drawing scope, power sources, kind
// filter, colour picker, compact window, watch condition): every control the
// dialogs address, of the kind they treat it as.
TEST_F(ProductResources, SmallDialogTemplatesHoldTheControlsTheDialogsAddress) {
    using K = xq::gui::ControlKind;
    expectControls(xq::gui::FindDialogTemplate(module, res::IDD_DWG_SEL),
                   {{res::IDC_DWG_SEL_COMBO, K::ComboDropList}, {IDOK, K::DefaultButton}, {IDCANCEL, K::Button}});
    expectControls(xq::gui::FindDialogTemplate(module, res::IDD_PHARSE),
                   {{res::IDC_PHARSE_LIST, K::ListBoxMultiple}, {res::IDC_PHARSE_CHECK, K::CheckBox},
                    {IDOK, K::DefaultButton}, {IDCANCEL, K::Button}});
    expectControls(xq::gui::FindDialogTemplate(module, res::IDD_FILTER),
                   {{res::IDC_FILTER_LIST, K::CheckListBox}, {IDOK, K::DefaultButton}, {IDCANCEL, K::Button}});
    expectControls(xq::gui::FindDialogTemplate(module, res::IDD_COLOR),
                   {{res::IDC_COLOR_WHEEL_FRAME, K::Static}, {res::IDC_COLOR_BASIC_FRAME, K::Static},
                    {res::IDC_COLOR_EDIT, K::Edit}, {res::IDC_COLOR_NUMBER, K::Static}, {res::IDC_COLOR_RGB, K::Static},
                    {res::IDC_COLOR_BYLAYER, K::Button}, {res::IDC_COLOR_BYBLOCK, K::Button},
                    {IDOK, K::DefaultButton}, {IDCANCEL, K::Button}});
    expectControls(xq::gui::FindDialogTemplate(module, res::IDD_SMALL), {{res::IDC_SMALL_RESTORE, K::Button}});
    expectControls(xq::gui::FindDialogTemplate(module, res::IDD_VIEW_SETTING),
                   {{res::IDC_VIEW_MESSAGE, K::Edit}, {res::IDC_VIEW_MODE_OFF, K::Radio}, {res::IDC_VIEW_MODE_ON, K::Radio},
                    {res::IDC_VIEW_MODE_BOTH, K::Radio}, {res::IDC_VIEW_POLARITY_BOTH, K::Radio},
                    {res::IDC_VIEW_POLARITY_OFF, K::Radio}, {res::IDC_VIEW_POLARITY_ON, K::Radio},
                    {IDOK, K::DefaultButton}, {IDCANCEL, K::Button}});
    for (UINT id : {res::IDD_DWG_SEL, res::IDD_PHARSE, res::IDD_FILTER, res::IDD_COLOR, res::IDD_SMALL,
                    res::IDD_VIEW_SETTING}) {
        SCOPED_TRACE(id);
        const xq::gui::DialogTemplate* t = xq::gui::FindDialogTemplate(module, id);
        ASSERT_NE(t, nullptr);
        // The id stored in the template has to agree with the number it is found under.
        EXPECT_EQ(t->id, id);
        EXPECT_FALSE(t->caption.empty());
        EXPECT_EQ(t->style & WS_CHILD, 0u);  // windows of their own, not pages
        std::set<int> ids;
        for (const auto& c : t->controls)
            if (c.id > 0) {
                EXPECT_TRUE(ids.insert(c.id).second) << c.id;
            }
    }
    // The colour picker's frames hold their cells: 24 columns of 16 pixels
    // and two halves of five rows of 16 with 3 pixels either side of the
    // middle; 9 columns of 24 and two rows of 22.
    const xq::gui::DialogTemplate* colour = xq::gui::FindDialogTemplate(module, res::IDD_COLOR);
    // The loop above has already asserted that this template exists. A missing frame would go
    // unnoticed here, but the control list for the colour picker reports it.
    for (const auto& c : colour->controls) {
        if (c.id == res::IDC_COLOR_WHEEL_FRAME) {
            // Only the size counts, not the position: the wheel frame comes to 384 by 166 pixels,
            // the basic frame below to 216 by 44. A change of cell size in the picker needs new
            // frames in the template.
            EXPECT_EQ(c.rect.right - c.rect.left, 24 * 16);
            EXPECT_EQ(c.rect.bottom - c.rect.top, 2 * 5 * 16 + 2 * 3);
        }
        if (c.id == res::IDC_COLOR_BASIC_FRAME) {
            EXPECT_EQ(c.rect.right - c.rect.left, 9 * 24);
            EXPECT_EQ(c.rect.bottom - c.rect.top, 2 * 22);
        }
    }
}

// The items of the drawing-scope list and of the kind filter: present, and
// distinct within their list.
TEST_F(ProductResources, SmallDialogListTextsArePresentAndDistinct) {
    const std::vector<std::vector<UINT>> lists = {
        {res::IDS_DWG_SEL_CURRENT, res::IDS_DWG_SEL_CHOSEN, res::IDS_DWG_SEL_ALL},
        {res::IDS_FILTER_KIND_FIRST, res::IDS_FILTER_KIND_FIRST + 1, res::IDS_FILTER_KIND_FIRST + 2},
    };
    // Ties the constants to their numbers, since the last test names the same texts by number. The
    // filter's items follow one another, so the third is 7932 + 2 = 7934.
    EXPECT_EQ(lists[0], (std::vector<UINT>{4972, 4973, 4974}));
    EXPECT_EQ(lists[1], (std::vector<UINT>{7932, 7933, 7934}));
    for (const auto& list : lists) {
        std::set<std::string> texts;
        for (UINT id : list) {
            const std::string t = WELKORES_LoadString(id);
            EXPECT_FALSE(t.empty()) << id;
            texts.insert(t);
        }
        EXPECT_EQ(texts.size(), list.size());
    }
}

// 8001 is shown by the lamp page (which takes 1-255) and by the colour
// picker (which also takes 256 through its ByLayer button): its wording
// must hold for both.
TEST_F(ProductResources, ColourNumberMessageNamesBothRanges) {
    const std::string text = WELKORES_LoadString(res::IDS_COLOR_INVALID);
    EXPECT_NE(text.find("1 to 255"), std::string::npos) << text;
    // Needs a mention of its own, because "1 to 255" does not contain 256.
    EXPECT_NE(text.find("256"), std::string::npos) << text;
    EXPECT_NE(text.find("ByLayer"), std::string::npos) << text;
}

// Puts other texts into two entries, runs both filling steps and asks for the module again; none
// of these may write over an entry that is already present.
TEST_F(ProductResources, FillingKeepsSmallDialogEntriesAlreadyThere) {
    const std::string before = module->strings.at(res::IDS_DWG_SEL_CURRENT);
    const std::string captionBefore = module->dialogs.at(res::IDD_COLOR).caption;
    module->strings[res::IDS_DWG_SEL_CURRENT] = "この図面";
    module->dialogs[res::IDD_COLOR].caption = "色";
    res::AddStrings(*module);
    res::AddDialogs(*module);
    EXPECT_EQ(WELKORES_ResourceModule(), module);
    EXPECT_EQ(module->strings.at(res::IDS_DWG_SEL_CURRENT), "この図面");
    EXPECT_EQ(module->dialogs.at(res::IDD_COLOR).caption, "色");
    // Puts the saved texts back, or later tests in the same run would read the replaced ones. The
    // checks above are EXPECTs, so a failing one still lets these lines run.
    module->strings[res::IDS_DWG_SEL_CURRENT] = before;
    module->dialogs[res::IDD_COLOR].caption = captionBefore;
}

TEST_F(ProductResources, BitmapsAreThere) {
    for (UINT id : {1873u, 1874u}) {
        HBITMAP bitmap = LoadBitmap(module, id);
        EXPECT_NE(bitmap, nullptr) << id;
        // The caller owns each loaded bitmap and has to delete it.
        DeleteObject(bitmap);
    }
    EXPECT_EQ(LoadBitmap(module, 1875), nullptr);
}

TEST_F(ProductResources, OverridesStayAndAnEmptiedModuleIsFilledAgain) {
    // Saved before the override, to be compared with what the refilled module gives.
    std::string saved = WELKORES_LoadString(7886);
    module->addString(7886, "Overridden");
    EXPECT_EQ(WELKORES_LoadString(7886), "Overridden");  // asking again does not restore the table's text
    xq::gui::ClearResourceModule(module);
    // Looks straight into the module, before it is asked for again, to show that the clearing took
    // effect; the next line is what fills it.
    EXPECT_EQ(FindResourceString(module, 7887), nullptr);
    // Refilling keeps the same module object, so a handle fetched before the clearing still
    // serves. The override went with the clearing, which is why 7886 reads as the saved text
    // again.
    EXPECT_EQ(WELKORES_ResourceModule(), module);
    EXPECT_EQ(WELKORES_LoadString(7886), saved);
    EXPECT_NE(xq::gui::FindDialogTemplate(module, 1865), nullptr);
    // The small dialogs' templates and texts come back with the rest.
    for (UINT id : {res::IDD_DWG_SEL, res::IDD_PHARSE, res::IDD_FILTER, res::IDD_COLOR, res::IDD_SMALL,
                    res::IDD_VIEW_SETTING})
        EXPECT_NE(xq::gui::FindDialogTemplate(module, id), nullptr) << id;
    for (UINT id : {4972u, 4973u, 4974u, 7932u, 7933u, 7934u, 8001u})
        EXPECT_FALSE(WELKORES_LoadString(id).empty()) << id;
}

} // namespace
