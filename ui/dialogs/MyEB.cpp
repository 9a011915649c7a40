/*
 * Lets a change happen and then cleans it: OnKeyDown notes the caret and the text, and OnChange
 * compares with them, rewrites the text through NumericEditText and posts the news to the parent.
 */
#include "ui/dialogs/MyEB.h"

IMPLEMENT_DYNAMIC(CMyEB, CEdit)

BEGIN_MESSAGE_MAP(CMyEB, CEdit)
    ON_WM_KEYDOWN()
    ON_EN_CHANGE_REFLECT(OnChange)
END_MESSAGE_MAP()

std::string NumericEditText(const std::string& text) {
    std::string out;
    bool point = false;
    for (char c : text) {
        // A second point is dropped but the digits after it stay: "1a.2.3" gives "1.23".
        if (c >= '0' && c <= '9') {
            out += c;
        } else if (c == '.' && !point) {
            out += c;
            point = true;
        }
    }
    return out;
}

void CMyEB::OnKeyDown(UINT, UINT, UINT) {
    // The key is handled first, so the caret noted below is the one before the character message
    // that follows, and a refused character leaves it in place.
    Default();
    m_selStart = -2;
    m_selEnd = -1;
    GetSel(m_selStart, m_selEnd);
    m_lastText = GetWindowTextString().GetString();
}

void CMyEB::OnChange() {
    const std::string text = GetWindowTextString().GetString();
    if (text != m_lastText) {
        const std::string cleaned = NumericEditText(text);
        if (cleaned != text) {
            SetWindowText(cleaned.c_str());
            if (m_selStart >= 0) SetSel(m_selStart, m_selEnd);
            SendMessage(EM_SCROLLCARET);
        }
    }
    if (CWnd* parent = GetParent()) parent->PostMessage(kMsgNumericEditChanged, static_cast<WPARAM>(GetDlgCtrlID()));
}
