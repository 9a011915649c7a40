/*
 * Asks a live window by message whether it is a product dialog.
 */
#include "platform/product/ui/ProductMfc.h"

bool QBMFC_IsProductDialog(CWnd* window) {
    if (!window || !window->m_hWnd || !::IsWindow(window->m_hWnd)) return false;
    return window->SendMessage(WELKO_WM_DIALOG_QUERY, 0, 0) == 1;
}
