#pragma once
// The product's MFC layer (QBMFC) as the add-ons see it. The host main
// window, the scoped switch to the product's resource module, the message
// filters and the dialog base CWelkoUiDialog with its layout, modal run,
// cancel and data exchange come from the GUI library (WelkoUi.h); this header
// adds the pieces that belong to the product rather than to the GUI library.

#include "platform/gui/WelkoUi.h"
#include "platform/product/ui/WelkoResources.h"

// The query that the product's dialog framework sends to a window: a product
// dialog answers 1 (it keeps its own keyboard handling and layout); any other
// answer means a plain window.
constexpr UINT WELKO_WM_DIALOG_QUERY = 0x7101;
bool QBMFC_IsProductDialog(CWnd* window);

// Installs a message filter for the scope's duration.
class CWelkoMessageFilterScope {
public:
    explicit CWelkoMessageFilterScope(QBMFC_MessageFilter filter) : m_filter(filter) {
        QBMFC_InstallMessageFilter(m_filter);
    }
    ~CWelkoMessageFilterScope() { QBMFC_RemoveMessageFilter(m_filter); }
    CWelkoMessageFilterScope(const CWelkoMessageFilterScope&) = delete;
    CWelkoMessageFilterScope& operator=(const CWelkoMessageFilterScope&) = delete;
private:
    QBMFC_MessageFilter m_filter;
};
