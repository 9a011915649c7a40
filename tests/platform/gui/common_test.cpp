/*
 * Checks the parts of the GUI layer that need no dialog template: message boxes, file dialogs, the
 * wait cursor, the clipboard, resource strings, arrays and strings. Where a person has to answer,
 * the test first queues the answer with user.expect, then makes the call, and then compares the
 * result with the request kept in user.received(). The answer must be queued before the call,
 * because the box or dialog returns only with its result.
 */
#include "GuiFixture.h"

using namespace xq::gui;

TEST_F(GuiTest, MessageBoxStylesToAnswers) {
    struct Case {
        UINT style;
        int answer;   // what the person did
        int expected; // what the caller gets
    };
    const Case cases[] = {
        {MB_OK, IDOK, IDOK},
        {MB_OK, IDCANCEL, IDOK},                       // Esc on an OK box
        {MB_OKCANCEL, IDCANCEL, IDCANCEL},
        {MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, 0, IDCANCEL},  // Enter: the default button
        {MB_OKCANCEL, 0, IDOK},
        {MB_YESNO, IDYES, IDYES},
        {MB_YESNO, IDNO, IDNO},
        {MB_YESNO | MB_ICONINFORMATION, IDCANCEL, IDYES},  // no Cancel: the default button
        {MB_YESNO | MB_DEFBUTTON2, IDOK, IDNO},             // not a button of the box
        {MB_YESNOCANCEL | MB_ICONWARNING, IDCANCEL, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, 0, IDCANCEL},
        {MB_RETRYCANCEL | MB_ICONERROR, IDRETRY, IDRETRY},
        {MB_ABORTRETRYIGNORE, IDIGNORE, IDIGNORE},
    };
    for (const Case& c : cases) {
        // The text given here is only the start of the prompt, and other tests pass an empty one,
        // so it need not be the whole message.
        user.expect(xq::UserRequestKind::MessageBox, "2母線", code(c.answer));
        EXPECT_EQ(AfxMessageBox("2母線をショートしている配線があります。\n続行しますか？", c.style), c.expected)
            << "style " << c.style << " answer " << c.answer;
        // The style reaches the user unchanged, icon and default button bits included.
        EXPECT_EQ(user.received().back().style, c.style);
    }
}

TEST_F(GuiTest, MessageBoxCarriesTextCaptionAndStyle) {
    user.expect(xq::UserRequestKind::MessageBox, "", code(IDNO));
    EXPECT_EQ(MessageBoxW(nullptr, "続行しますか？", "トルヴィク", MB_YESNO | MB_ICONQUESTION), IDNO);
    const xq::UserRequest& r = user.received().back();
    EXPECT_EQ(r.prompt, "続行しますか？");
    EXPECT_EQ(r.caption, "トルヴィク");
    EXPECT_EQ(r.style, MB_YESNO | MB_ICONQUESTION);

    // The number is looked up in the module the fixture made current, and the string found becomes
    // the prompt. The u suffix picks the overload that takes a resource id.
    module->addString(8390, "電源が指定されていません。");
    user.expect(xq::UserRequestKind::MessageBox, "電源が指定されていません。", code(IDOK));
    EXPECT_EQ(AfxMessageBox(8390u), IDOK);
    // Nobody at the screen: the box is closed.
    xq::SetHostUser(nullptr);
    // With no user the box acts as if cancelled: IDCANCEL where there is a Cancel button, IDOK on
    // a plain OK box, as in the Esc row of the table above.
    EXPECT_EQ(AfxMessageBox("x", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(AfxMessageBox("x", MB_OK), IDOK);
    xq::SetHostUser(&user);
}

TEST_F(GuiTest, FileDialogAppendsTheDefaultExtensionAndReportsTheFilterIndex) {
    const char* filter = "Text (*.txt)|*.txt|CSV (*.csv)|*.csv|All (*.*)|*.*||";
    struct Case {
        std::string chosen;
        int filterIndex;
        std::string defExt;
        std::string expected;
    };
    // Filter indexes count from 1, so index 2 means the CSV pair, and its "*.csv" wins over the
    // default "txt".
    const std::vector<Case> cases = {
        {"/d/list", 1, "txt", "/d/list.txt"},
        {"/d/list", 2, "txt", "/d/list.csv"},       // the chosen filter's extension
        {"/d/list", 3, "csv,txt", "/d/list.csv"},   // "*.*": the first default extension
        {"/d/list.dat", 2, "txt", "/d/list.dat"},   // has one already
        {"/d.x/list", 1, "txt", "/d.x/list.txt"},   // a dot in the folder does not count
        {"/d/list", 1, "", "/d/list"},              // no default extension: unchanged
    };
    for (const Case& c : cases) {
        xq::UserAnswer a;
        a.code = IDOK;
        a.text = c.chosen;
        a.filterIndex = c.filterIndex;
        user.expect(xq::UserRequestKind::SaveFileDialog, "", a);
        // An empty default is passed as null, which turns off appending; the request then shows it
        // as an empty string.
        CFileDialog dlg(FALSE, c.defExt.empty() ? nullptr : c.defExt.c_str(), nullptr,
                        OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
        // Set between construction and DoModal, as the request is built from m_ofn when the dialog
        // runs.
        dlg.m_ofn.lpstrInitialDir = "/drawings";
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetPathName(), c.expected) << c.chosen << " " << c.filterIndex;
        // The filter the person picked is written back to m_ofn, so the caller can tell which
        // format was meant.
        EXPECT_EQ(static_cast<int>(dlg.m_ofn.nFilterIndex), c.filterIndex);
        const xq::UserRequest& r = user.received().back();
        EXPECT_EQ(r.filter, filter);
        EXPECT_EQ(r.defaultText, c.defExt);
        EXPECT_EQ(r.folder, "/drawings");
        EXPECT_EQ(r.style, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    }
}

TEST_F(GuiTest, FileDialogCancelAndMultipleSelection) {
    user.expect(xq::UserRequestKind::OpenFileDialog, "", code(IDCANCEL));
    CFileDialog cancelled(TRUE, "opr", nullptr, OFN_HIDEREADONLY, "OPR ファイル(*.opr) | *.opr||");
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.GetPathName(), "");

    xq::UserAnswer a;
    a.code = IDOK;
    // Several chosen files come as one text with a line break after each path.
    a.text = "/w/a\n/w/b.txt\n";
    user.expect(xq::UserRequestKind::OpenFileDialog, "", a);
    CFileDialog multi(TRUE, "txt", nullptr, OFN_ALLOWMULTISELECT, "監視対象 ファイル (*.txt)|*.txt||");
    ASSERT_EQ(multi.DoModal(), IDOK);
    // GetNextPathName moves pos on and sets it to -1 after the last path. "/w/a" gains the default
    // extension while "/w/b.txt" keeps its own, so the extension is handled for each path
    // separately.
    INT_PTR pos = multi.GetStartPosition();
    std::vector<std::string> got;
    while (pos != -1) got.push_back(multi.GetNextPathName(pos).str());
    EXPECT_EQ(got, (std::vector<std::string>{"/w/a.txt", "/w/b.txt"}));
    // With several files chosen, the name, title and folder are those of the first one, after its
    // extension was added.
    EXPECT_EQ(multi.GetFileName(), "a.txt");
    EXPECT_EQ(multi.GetFileTitle(), "a");
    EXPECT_EQ(multi.GetFolderPath(), "/w");
}

TEST_F(GuiTest, FilterParsingSkipsTheClosingBars) {
    // The two bars at the end must not yield a second, empty entry.
    auto entries = ParseFileFilter("状態リスト ファイル (*.txt)|状態リスト*.txt*||");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].second, "状態リスト*.txt*");
    // A pattern with wildcards after the dot gives no extension; the default is used.
    EXPECT_EQ(ApplyDefaultExtension("/x/y", "状態リスト ファイル (*.txt)|状態リスト*.txt*||", 1, "txt"), "/x/y.txt");
}

TEST_F(GuiTest, WaitCursorScopesNestAndRestore) {
    EXPECT_EQ(CurrentCursorName(), "arrow");
    {
        CWaitCursor outer;
        EXPECT_EQ(CurrentCursorName(), "wait");
        {
            // The end of the inner scope must bring back the wait cursor it found, not the arrow;
            // only the outer scope returns to the arrow.
            CWaitCursor inner;
            EXPECT_EQ(CurrentCursorName(), "wait");
        }
        EXPECT_EQ(CurrentCursorName(), "wait");
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        // Restore shows the wait cursor again after other code replaced it within the scope.
        outer.Restore();
        EXPECT_EQ(CurrentCursorName(), "wait");
    }
    EXPECT_EQ(CurrentCursorName(), "arrow");
    // SetCursor returns the cursor it replaces, which is how a caller can put it back later.
    HCURSOR before = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    EXPECT_EQ(before->name, "arrow");
    EXPECT_EQ(::GetCursor()->name, "wait");
}

TEST_F(GuiTest, ClipboardNeedsToBeOpen) {
    std::string text;
    // The clipboard is still closed, so this text is refused, and the read after opening finds
    // nothing.
    EXPECT_FALSE(SetClipboardText("a\tb\n"));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));  // already open
    EXPECT_FALSE(GetClipboardText(text));  // nothing there yet
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_TRUE(SetClipboardText("a\tb\n"));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(GetClipboardText(text));  // closed again
    // ClipboardContent reads what is stored without opening the clipboard, so it works here where
    // GetClipboardText fails.
    EXPECT_EQ(ClipboardContent(), "a\tb\n");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_TRUE(GetClipboardText(text));
    EXPECT_EQ(text, "a\tb\n");
    CloseClipboard();
}

TEST_F(GuiTest, ResourceStringsAreCutAtCharacterBoundaries) {
    module->addString(7916, "トルヴィク シミュレータ");
    char buffer[256];
    // A null module means the current resource module. The result counts bytes without the
    // terminator: 11 characters of three bytes and one space give 34.
    EXPECT_EQ(LoadString(nullptr, 7916, buffer, 256), 34);
    EXPECT_STREQ(buffer, "トルヴィク シミュレータ");
    EXPECT_EQ(LoadString(module, 7916, buffer, 8), 6);  // two characters of three bytes fit in 7
    EXPECT_STREQ(buffer, "トル");
    // An unknown id gives 0 and also empties the buffer, which still held the text of the call
    // before.
    EXPECT_EQ(LoadString(module, 1, buffer, 256), 0);
    EXPECT_STREQ(buffer, "");
    CString s;
    EXPECT_TRUE(s.LoadString(7916));
    // A failed load clears the string too, so the text of 7916 does not linger.
    EXPECT_FALSE(s.LoadString(7917));
    EXPECT_TRUE(s.IsEmpty());
}

TEST_F(GuiTest, ArraysRaiseInvalidArgumentOutsideTheirRange) {
    CStringArray names;
    EXPECT_EQ(names.Add("K1"), 0);
    EXPECT_EQ(names.Add("K2"), 1);
    EXPECT_EQ(names[1], "K2");
    EXPECT_THROW(names.GetAt(2), CInvalidArgException);
    EXPECT_THROW(names[-1], CInvalidArgException);
    // Index 1 is valid, but two elements from there would reach past the end of the two in the
    // array.
    EXPECT_THROW(names.RemoveAt(1, 2), CInvalidArgException);
    CArray<int, int> stops;
    // The size stays 0; the second argument only sets the growth step, which the later Add leaves
    // as it is.
    stops.SetSize(0, 8);
    stops.Add(0);
    EXPECT_EQ(stops.GetGrowBy(), 8);
    // Puts the value 5 in twice before the 0, so the array becomes 5, 5, 0.
    stops.InsertAt(0, 5, 2);
    EXPECT_EQ(stops.GetSize(), 3);
    EXPECT_EQ(stops[1], 5);
}

TEST_F(GuiTest, StringFormattingAndSearch) {
    CString s;
    s.Format("%.02f%s", 1.5, "秒");
    EXPECT_EQ(s, "1.50秒");
    s.AppendFormat("(%d件)", 3);
    EXPECT_EQ(s, "1.50秒(3件)");
    CString name("  Lamp-01 ");
    name.Trim();
    EXPECT_EQ(name, "Lamp-01");
    EXPECT_EQ(name.CompareNoCase("LAMP-01"), 0);
    // Positions count from 0: the dash is at 4, so Mid(5) starts just after it and Left(4) ends
    // just before it.
    EXPECT_EQ(name.Find('-'), 4);
    EXPECT_EQ(name.Mid(5), "01");
    EXPECT_EQ(name.Left(4).MakeUpper(), "LAMP");
    int pos = 0;
    CString list("L,N,,R");
    std::vector<std::string> tokens;
    // Tokenize passes over the empty field between the two commas. It sets pos to -1 only on the
    // call that finds no further token, so "R" is still added before the loop ends.
    for (CString t = list.Tokenize(",", pos); pos != -1; t = list.Tokenize(",", pos)) tokens.push_back(t.str());
    EXPECT_EQ(tokens, (std::vector<std::string>{"L", "N", "R"}));
}
