#pragma once
// The lamp page of the product's option tree ("トルヴィク\ランプ"): the lamp
// colour codes with their description and CAD colour number, and the lamp
// symbols, kept in the [Lamp] section of the project's "MerixTorvik.ini".
//
// The grid has 100 rows, or as many as the file holds items when it holds
// more, so that saving keeps every item. The option dialog validates before
// it saves: the save writes the rows that the last successful validation
// collected.

#include "foundation/WelkoSpreadSheet.h"
#include "platform/gui/Dialog.h"
#include "ui/options/OptionPageEntry.h"

#include <string>
#include <vector>

struct LampColorRow {
    std::string code;
    std::string description;
    std::string colourNumber;
};

class OptionBase1;

class COptionPage1 : public CDialog {
public:
    explicit COptionPage1(OptionBase1* owner, CWnd* parent = nullptr);
    ~COptionPage1() override;

    bool LoadLamps();
    bool ValidateLamps();
    bool SaveLamps();

    WelkoSpreadSheet m_grid;
    OptionBase1* m_owner = nullptr;
    int m_loading = 0;
    std::vector<LampColorRow> m_rows;  // the rows of the last successful validation
    std::string m_symbols;
    unsigned char m_repaint = 0;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnInitDialog() override;
    void OnSymbolsChange();
    LRESULT OnCellEdited(WPARAM wParam, LPARAM lParam);
    LRESULT OnFirstChange(WPARAM wParam, LPARAM lParam);
    LRESULT OnColourButton(WPARAM wParam, LPARAM lParam);
    LRESULT OnColWidthChanged(WPARAM wParam, LPARAM lParam);
    void OnDeleteRows();
    void OnMoveUp();
    void OnMoveDown();
    void OnSize(UINT type, int cx, int cy);

private:
    void SetUpGrid(int rows);
    void RestoreColumnWidths();
    void MoveRows(bool up);
    void RefreshFace(int row);
    void MarkModified();
    // Refuses the row: the message box, then the cursor on the cell.
    bool Refuse(const std::string& message, int col, int row);
};

class OptionBase1 : public OptionPageEntry<OptionBase1, COptionPage1> {
public:
    OptionBase1();

    bool Save() override;
    bool Load() override;
    bool Validate() override;
};

// The tree path of the lamp page.
extern const char* const kLampOptionPagePath;

// true adds the lamp page to the option tree (once); false removes it.
void RegisterLampOptionPage(bool on);
// The registered entry; null when none.
OptionBase1* LampOptionPage();
