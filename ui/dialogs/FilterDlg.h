#pragma once
// The kind filter of the main grid's find: three kinds, each ticked or not;
// the ticks are kept from one use to the next. After OK the caller reads the
// indices (0, 1, 2) of the unticked kinds.

#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"

class CFilterDlg : public CDialog {
    DECLARE_DYNAMIC(CFilterDlg)
public:
    explicit CFilterDlg(CWnd* parent = nullptr);
    ~CFilterDlg() override;

    const CUIntArray& GetUncheckedKinds() const { return m_uncheckedKinds; }

    // The settings key of a kind's tick: "FILTER_CHECK%" and the index.
    static std::string CheckKey(int index);
    static constexpr int kKindCount = 3;

    CCheckListBox m_kindList;
    // After OK: the indices of the unticked kinds, ascending.
    CUIntArray m_uncheckedKinds;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
};
