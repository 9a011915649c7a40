#pragma once
// The short-check page of the product's option tree ("トルヴィク\ショート"):
// the symbols and device names that the shorted-bus test passes over, and
// the layers of the drawing-level search, kept in the [CheckShort] section
// of the project's "MerixTorvik.ini".
//
// One grid column shows the list of the selected tab (tab 0 the symbol
// patterns, tab 1 the device-name patterns); the cell tags hold the list of
// the other tab. The grid has 100 rows, or as many as the longer list when
// the file holds more.

#include "foundation/WelkoSpreadSheet.h"
#include "platform/gui/Dialog.h"
#include "ui/options/OptionPageEntry.h"

class OptionBase2;

class COptionPage2 : public CDialog {
public:
    explicit COptionPage2(OptionBase2* owner, CWnd* parent = nullptr);
    ~COptionPage2() override;

    bool LoadShortSettings();
    bool SaveShortSettings();

    OptionBase2* m_owner = nullptr;
    WelkoSpreadSheet m_grid;
    int m_loading = 0;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnInitDialog() override;
    void OnTabChange(NMHDR* header, LRESULT* result);
    void OnLayersChange();
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnFirstChange(WPARAM wParam, LPARAM lParam);

private:
    void SetUpGrid(int rows);
    int SelectedTab() const;
    void MarkModified();
};

class OptionBase2 : public OptionPageEntry<OptionBase2, COptionPage2> {
public:
    OptionBase2();

    bool Save() override;
    bool Load() override;
    bool Validate() override;
};

// The tree path of the short-check page.
extern const char* const kShortOptionPagePath;

// true adds the short-check page to the option tree (once); false removes it.
void RegisterShortOptionPage(bool on);
// The registered entry; null when none.
OptionBase2* ShortOptionPage();
