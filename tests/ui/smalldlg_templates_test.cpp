/*
 * The tests compare the dialog templates and texts in the product's resource module with what the
 * dialogs need. They look up templates by dialog id and controls by control id, without running a
 * dialog. The module is shared state: making a dialog fills it when it is empty, and registering
 * again leaves the entries it already holds.
 */
#include "SmallDlgFixture.h"

#include "ui/ColDlg.h"

using namespace torvik::ui;
using xq::gui::ControlKind;
using xq::gui::FindDialogTemplate;

namespace {

// Returns a pointer into the template's own list, or null when no control has the id, so the
// caller must check it and keep the template alive.
const xq::gui::DialogControl* control(const xq::gui::DialogTemplate& t, int id) {
    for (const auto& c : t.controls)
        if (c.id == id) return &c;
    return nullptr;
}

} // namespace

TEST_F(SmallDlgTest, TemplatesHoldTheControlsTheDialogsAddress) {
    struct Case {
        UINT dialog;
        std::vector<std::pair<int, ControlKind>> controls;
    };
    // Lists the controls that must be there with their kinds; further controls in a template do
    // not fail the test.
    const Case cases[] = {
        {IDD_DWG_SEL, {{IDC_DWG_SEL_COMBO, ControlKind::ComboDropList}, {IDOK, ControlKind::DefaultButton}}},
        {IDD_PHARSE, {{IDC_PHARSE_LIST, ControlKind::ListBoxMultiple}, {IDC_PHARSE_CHECK, ControlKind::CheckBox}}},
        {IDD_FILTER, {{IDC_FILTER_LIST, ControlKind::CheckListBox}, {IDCANCEL, ControlKind::Button}}},
        {IDD_COLOR,
         {{IDC_COLOR_WHEEL_FRAME, ControlKind::Static}, {IDC_COLOR_BASIC_FRAME, ControlKind::Static},
          {IDC_COLOR_EDIT, ControlKind::Edit}, {IDC_COLOR_NUMBER, ControlKind::Static},
          {IDC_COLOR_RGB, ControlKind::Static}, {IDC_COLOR_BYLAYER, ControlKind::Button},
          {IDC_COLOR_BYBLOCK, ControlKind::Button}}},
        {IDD_SMALL, {{IDC_SMALL_RESTORE, ControlKind::Button}}},
        {IDD_VIEW_SETTING,
         {{IDC_VIEW_MESSAGE, ControlKind::Edit}, {IDC_VIEW_MODE_OFF, ControlKind::Radio},
          {IDC_VIEW_MODE_BOTH, ControlKind::Radio}, {IDC_VIEW_POLARITY_BOTH, ControlKind::Radio},
          {IDC_VIEW_POLARITY_ON, ControlKind::Radio}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dialog);
        const xq::gui::DialogTemplate* t = FindDialogTemplate(WELKORES_ResourceModule(), k.dialog);
        // A fatal check, since the template is dereferenced below.
        ASSERT_NE(t, nullptr);
        for (auto [id, kind] : k.controls) {
            const xq::gui::DialogControl* c = control(*t, id);
            ASSERT_NE(c, nullptr) << id;
            EXPECT_EQ(c->kind, kind) << id;
        }
    }
    for (UINT text : {4972u, 4973u, 4974u, 7932u, 7933u, 7934u, 8001u})
        EXPECT_FALSE(WELKORES_LoadString(text).empty()) << text;
}

TEST_F(SmallDlgTest, AnEmptiedProductModuleIsFilledAgainWhenADialogIsMade) {
    xq::gui::ClearResourceModule(WELKORES_ResourceModule());
    // Constructing the dialog is enough to fill the module; DoModal is not called. Finding
    // IDD_SMALL as well shows that more than this dialog's own template comes back.
    CColDlg dlg;
    EXPECT_NE(FindDialogTemplate(WELKORES_ResourceModule(), IDD_COLOR), nullptr);
    EXPECT_NE(FindDialogTemplate(WELKORES_ResourceModule(), IDD_SMALL), nullptr);
}

TEST_F(SmallDlgTest, EntriesTheProductModuleAlreadyHoldsAreKept) {
    XqModule& module = *WELKORES_ResourceModule();
    const std::string before = module.strings.at(4972);
    module.strings[4972] = "この図面";
    RegisterSmallDialogResources();
    EXPECT_EQ(module.strings.at(4972), "この図面");
    // Puts the earlier text back so that the changed one does not stay in the module.
    module.strings[4972] = before;
}
