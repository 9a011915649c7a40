#pragma once
// The part that the simulator's option-tree entries share: the page window,
// made once from its dialog template under the product's resource module
// as a child of the option dialog, shown, hidden and destroyed. Derived is
// the entry (the page's owner), Page its dialog class.

#include "foundation/ResourceText.h"
#include "platform/gui/Resource.h"
#include "platform/product/ui/OptionTree.h"

#include <memory>

template <class Derived, class Page>
class OptionPageEntry : public WelkoOptionPage {
public:
    OptionPageEntry(const char* treePath, UINT templateId) : WelkoOptionPage(treePath), m_templateId(templateId) {}
    ~OptionPageEntry() override { DestroyPage(); }

    bool CreatePage(CWnd* parent) override {
        if (m_page) return true;
        CResourceScope scope(ResourceTextModule());
        m_page = new Page(static_cast<Derived*>(this), parent);
        m_page->Create(m_templateId, parent);
        return true;
    }
    bool HasPage() const override { return m_page != nullptr; }
    bool DestroyPage() override {
        if (m_page) {
            m_page->DestroyWindow();
            delete m_page;
            m_page = nullptr;
        }
        return true;
    }
    HWND PageWindow() const override { return HasPage() ? m_page->GetSafeHwnd() : nullptr; }
    bool ShowPage(bool show) override {
        if (!HasPage()) return false;
        m_page->ShowWindow(show ? SW_SHOW : SW_HIDE);
        return true;
    }

    Page* m_page = nullptr;

private:
    UINT m_templateId;
};

// true makes the global entry when there is none (it joins the tree);
// false deletes it (it leaves the tree).
template <class Entry>
void RegisterOptionEntry(std::unique_ptr<Entry>& global, bool on) {
    if (!on) global.reset();
    else if (!global) global = std::make_unique<Entry>();
}
