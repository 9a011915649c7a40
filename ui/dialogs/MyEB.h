#pragma once
// The numeric edit of the delay dialog: it keeps only the digits 0 to 9 and
// the first "." of what is typed or pasted, restoring the caret, and tells
// its parent of every change with the message kMsgNumericEditChanged (wParam:
// the control's id).

#include "platform/gui/Controls.h"

#include <string>

constexpr UINT kMsgNumericEditChanged = 0x6B9;

// The text with only its digits and its first ".", in order.
std::string NumericEditText(const std::string& text);

class CMyEB : public CEdit {
    DECLARE_DYNAMIC(CMyEB)
public:
    CMyEB() = default;
    ~CMyEB() override = default;

protected:
    DECLARE_MESSAGE_MAP()
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnChange();

private:
    std::string m_lastText;
    int m_selStart = -2;
    int m_selEnd = -1;
};
