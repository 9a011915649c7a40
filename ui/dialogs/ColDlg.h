#pragma once
// The colour-index picker: the palette's colours as cells in two frames
// (the hue wheel 10-249 in one, 1-9 and the greys 250-255 in the other); a
// click chooses a cell, the "ByLayer" button chooses 256. The caller sets the
// colour index before DoModal and reads it after OK (1-255 or 256).

#include "platform/gui/Dialog.h"

#include <optional>

class CDC;

class CColDlg : public CDialog {
    DECLARE_DYNAMIC(CColDlg)
public:
    explicit CColDlg(CWnd* parent = nullptr);
    ~CColDlg() override;

    // The colour index (default 7) and the one chosen before it.
    int m_colorIndex = 7;
    int m_previousIndex = 0;

    // The colour rectangle of a cell in the dialog's client coordinates;
    // empty for an index that has no cell (0, 256...). Needs the window.
    std::optional<CRect> CellRect(int index) const;
    // The index of the cell under a client point; 0 when none.
    int IndexAt(CPoint point) const;
    // Index 256, as the ByLayer button gives.
    static constexpr int kByLayerIndex = 256;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnByLayer();

private:
    CRect FrameRect(int frameId) const;
    // Paints the cells' colours.
    void PaintCells(CDC& dc) const;
    // Erases the frame of the previous index and draws the current one's.
    void MarkSelection(CDC& dc);
    void Choose(int index);
};
