#pragma once
// The modeless progress window shown while the model is built and while
// route lists are exported, and the progress scope that opens and closes it.
//
//     ProgressDialogScope scope;
//     ShowProgressDialog(&scope, true, 99);   // opens at 30 of 100
//     ...                                     // g_progressDialog->SetProgress(...)
//     CloseProgressDialog(&scope);            // shows 99, then closes
//
// CProgressDialogScope does both halves, the closing one on every path.

#include "platform/gui/Dialog.h"

#include <cstdint>

// Dialog template of the product's resource module and its controls.
constexpr UINT kWaitDlgTemplateId = 573;
constexpr int kWaitDlgProgressBarId = 2063;
constexpr int kWaitDlgTextId = 2066;
// The window's caption (a string of the product's resource module).
constexpr UINT kWaitDlgCaptionStringId = 7916;
// The longest time one SetProgress spends serving queued messages.
constexpr DWORD kWaitDlgPumpSliceMs = 50;

class CWaitDlg : public CDialog {
    DECLARE_DYNAMIC(CWaitDlg)
public:
    // Template 573; position 0. The bar's range is 0 to maximum (a 16-bit value).
    CWaitDlg(CWnd* owner, int maximum);
    // Destroys the window when it still exists.
    ~CWaitDlg() override;

    // The base initialisation, the bar's range, then the window is shown and
    // painted at once.
    BOOL OnInitDialog() override;

    // Stores the position and moves the bar to it, puts the text (when one is
    // given) into the text line, paints the window, yields the processor once
    // and serves queued messages for at most 50 ms; keyboard and mouse
    // messages that arrive meanwhile are removed and dropped.
    void SetProgress(int position, const char* text);
    // Puts the text into the text line only.
    void SetText(const char* text);

    CWnd* GetOwnerWindow() const { return m_owner; }
    int GetPosition() const { return m_position; }
    int GetMaximum() const { return m_maximum; }

private:
    void PumpMessages();

    CWnd* m_owner;
    std::int32_t m_position;
    std::int32_t m_maximum;
};

// The open progress window; null when none.
extern CWaitDlg* g_progressDialog;
// A running count that the route search shows in the progress window's
// text; 0 whenever a progress window is opened or closed.
extern std::int32_t g_progressCount;

// One progress scope: the position the window shows just before it closes.
struct ProgressDialogScope {
    int finalPosition = 99;
};

// The opening half: keeps the final position; when show is true, resets
// g_progressCount, creates the progress window (owner: the host main window,
// maximum 100, caption string 7916) from the product's resource module into
// g_progressDialog and sets it to 30. A window that is still open from
// before is closed first. When the template cannot be created no window is
// open afterwards.
void ShowProgressDialog(ProgressDialogScope* scope, bool show, int finalPosition);
// The closing half: when a progress window is open, it is set to the
// scope's final position; g_progressCount = 0; the window is deleted and
// g_progressDialog cleared.
void CloseProgressDialog(ProgressDialogScope* scope);

class CProgressDialogScope {
public:
    explicit CProgressDialogScope(bool show, int finalPosition = 99) { ShowProgressDialog(&m_scope, show, finalPosition); }
    ~CProgressDialogScope() { CloseProgressDialog(&m_scope); }
    CProgressDialogScope(const CProgressDialogScope&) = delete;
    CProgressDialogScope& operator=(const CProgressDialogScope&) = delete;

private:
    ProgressDialogScope m_scope;
};
