/*
 * The tests run CViewSettingDlg modally with a scripted person. Each one first queues the expected
 * request with a handler, then calls DoModal, during which the handler types and clicks in the
 * live dialog. After it returns, the message, mode and polarity are read from the dialog object's
 * members.
 */
#include "SmallDlgFixture.h"

#include "ui/dialogs/ViewSettingDlg.h"

using namespace xq::product::res;
using xq::UserRequestKind;
using namespace xq::gui;

// Nothing is clicked in either group, so the two zeros come from the radios ticked at the start.
TEST_F(SmallDlgTest, ViewSettingStartsWithTheFirstRadioOfEachGroup) {
    CViewSettingDlg dlg;
    user.expect(UserRequestKind::ModalDialog, "dialog 1900", act([&](CWnd* d) {
        EXPECT_EQ(d->GetCheckedRadioButton(IDC_VIEW_MODE_OFF, IDC_VIEW_MODE_BOTH), IDC_VIEW_MODE_OFF);
        EXPECT_EQ(d->GetCheckedRadioButton(IDC_VIEW_POLARITY_BOTH, IDC_VIEW_POLARITY_ON), IDC_VIEW_POLARITY_BOTH);
        TypeText(d, IDC_VIEW_MESSAGE, "ポンプ停止");
        ClickButton(d, IDOK);
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_message, "ポンプ停止");
    EXPECT_EQ(dlg.m_mode, 0);
    EXPECT_EQ(dlg.m_polarity, 0);
}

TEST_F(SmallDlgTest, ViewSettingReadsModeAndPolarityFromTheTickedRadios) {
    struct Case {
        int modeRadio;     // 0: untick the whole group
        int polarityRadio;
        short mode;
        short polarity;
    };
    // The values follow the place in each group: OFF, ON, BOTH give modes 0, 1, 2, while BOTH,
    // OFF, ON give polarities 0, 1, 2. With no radio ticked, both results are 2, not the 0 of the
    // starting radios.
    const Case cases[] = {
        {IDC_VIEW_MODE_ON, IDC_VIEW_POLARITY_ON, 1, 2},
        {IDC_VIEW_MODE_BOTH, IDC_VIEW_POLARITY_OFF, 2, 1},
        {IDC_VIEW_MODE_OFF, IDC_VIEW_POLARITY_BOTH, 0, 0},
        {0, 0, 2, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.modeRadio << "/" << k.polarityRadio);
        CViewSettingDlg dlg;
        user.expect(UserRequestKind::ModalDialog, "dialog 1900", act([&](CWnd* d) {
            TypeText(d, IDC_VIEW_MESSAGE, "msg");
            if (k.modeRadio) {
                ClickButton(d, k.modeRadio);
            } else {
                // Walks the ids from first to last, so the group's radio ids must be consecutive.
                for (int id = IDC_VIEW_MODE_OFF; id <= IDC_VIEW_MODE_BOTH; ++id) d->CheckDlgButton(id, BST_UNCHECKED);
            }
            if (k.polarityRadio) {
                ClickButton(d, k.polarityRadio);
            } else {
                for (int id = IDC_VIEW_POLARITY_BOTH; id <= IDC_VIEW_POLARITY_ON; ++id)
                    d->CheckDlgButton(id, BST_UNCHECKED);
            }
            ClickButton(d, IDOK);
        }));
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_mode, k.mode);
        EXPECT_EQ(dlg.m_polarity, k.polarity);
    }
}

TEST_F(SmallDlgTest, ViewSettingRefusesAnEmptyMessage) {
    CViewSettingDlg dlg;
    bool stayedOpen = false;
    bool focusOnMessage = false;
    user.expect(UserRequestKind::ModalDialog, "dialog 1900", act([&](CWnd* d) {
        ClickButton(d, IDC_VIEW_MODE_ON);
        ClickButton(d, IDOK);
        // Must be read before the second OK, which does end the dialog.
        stayedOpen = !static_cast<CDialog*>(d)->HasEnded();
        focusOnMessage = ::GetFocus() == d->GetDlgItem(IDC_VIEW_MESSAGE)->m_hWnd;
        // Then the person gives a message.
        TypeText(d, IDC_VIEW_MESSAGE, "x");
        ClickButton(d, IDOK);
    }));
    // Queued second because the box comes up while the dialog's handler is still running, at its
    // first OK.
    user.expect(UserRequestKind::MessageBox, "メッセージを入力してください。", code(IDOK));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(focusOnMessage);
    EXPECT_EQ(dlg.m_message, "x");
    // The mode picked before the refusal is still there for the second OK.
    EXPECT_EQ(dlg.m_mode, 1);
    EXPECT_TRUE(user.done());
}

TEST_F(SmallDlgTest, ViewSettingCancelLeavesTheResults) {
    CViewSettingDlg dlg;
    user.expect(UserRequestKind::ModalDialog, "dialog 1900", act([&](CWnd* d) {
        TypeText(d, IDC_VIEW_MESSAGE, "ignored");
        ClickButton(d, IDC_VIEW_MODE_BOTH);
        // Although act is passed IDOK here, DoModal must return IDCANCEL, and the typed text and
        // the ticked radio must not reach the members.
        ClickButton(d, IDCANCEL);
    }, IDOK));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(dlg.m_message.IsEmpty());
    EXPECT_EQ(dlg.m_mode, 0);
    EXPECT_EQ(dlg.m_polarity, 0);
}
