#include "SmallDlgFixture.h"

#include "ui/dialogs/ColDlg.h"
#include "ui/dialogs/DlgDwgSel.h"
#include "ui/dialogs/FilterDlg.h"

using namespace xq::product::res;
using xq::UserRequestKind;
using namespace xq::gui;

// The dialogs take their templates and texts from the resource module they
// run under, as the product's other dialogs do: what the module holds at
// that moment is what the person sees.

TEST_F(SmallDlgTest, DialogsShowTheTextsTheProductModuleHoldsNow) {
    XqModule& module = *WELKORES_ResourceModule();
    const std::string scopeBefore = module.strings.at(IDS_DWG_SEL_CHOSEN);
    const std::string kindBefore = module.strings.at(IDS_FILTER_KIND_FIRST + 2);
    module.strings[IDS_DWG_SEL_CHOSEN] = "選択した図面";
    module.strings[IDS_FILTER_KIND_FIRST + 2] = "その他";
    std::string scopeShown, kindShown;
    user.expect(UserRequestKind::ModalDialog, "dialog 1860", act([&](CWnd* d) {
        CString t;
        static_cast<CComboBox*>(d->GetDlgItem(IDC_DWG_SEL_COMBO))->GetLBText(1, t);
        scopeShown = t.GetString();
    }));
    user.expect(UserRequestKind::ModalDialog, "dialog 1857", act([&](CWnd* d) {
        CString t;
        static_cast<CCheckListBox*>(d->GetDlgItem(IDC_FILTER_LIST))->GetText(2, t);
        kindShown = t.GetString();
    }));
    CDlgDwgSel scope;
    CFilterDlg filter;
    EXPECT_EQ(scope.DoModal(), IDCANCEL);
    EXPECT_EQ(filter.DoModal(), IDCANCEL);
    EXPECT_TRUE(user.done());
    module.strings[IDS_DWG_SEL_CHOSEN] = scopeBefore;
    module.strings[IDS_FILTER_KIND_FIRST + 2] = kindBefore;
    EXPECT_EQ(scopeShown, "選択した図面");
    EXPECT_EQ(kindShown, "その他");
}

TEST_F(SmallDlgTest, ADialogOutsideTheProductModuleFindsNoTemplate) {
    scope.reset();  // the application's own module is current again
    CColDlg colour;
    EXPECT_EQ(colour.DoModal(), -1);
    EXPECT_TRUE(user.done());
}
