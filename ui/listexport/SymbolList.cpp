/*
 * Builds the symbol list as one text and hands it to the list file writer. SymbolListText joins
 * three inputs: the elements with their grid cells, the power sources that hold the cells' routes,
 * and the grid, which supplies the kind and state as shown. ExportSymbolsFile feeds it from the
 * main window's members.
 */
#include "ui/listexport/SymbolList.h"

#include "engine/elements/Dengen.h"
#include "engine/elements/SymbolState.h"
#include "extraction/ExtractionStore.h"
#include "ui/listexport/ListTextFile.h"
#include "ui/listexport/RouteTable.h"
#include "ui/mainwindow/CDlg1.h"

std::string SymbolListText(const std::vector<CSymbolState*>& elements, const std::vector<CDengen*>& sources,
                           CSpreadSheet& grid) {
    std::string text = "電気系統\tシート記号\tページ名\tハンドル\t分冊符号\t器具番号\t種別\t状態";
    for (const CSymbolState* e : elements) {
        if (!e || e->cells.empty()) continue;
        // The first cell stands for the whole element, so an element shown in several cells still
        // gets one line.
        const CellKey& first = *e->cells.begin();
        // Stays empty when no source holds the route; otherwise the first source that does gives
        // the name.
        std::string sourceName;
        for (const CDengen* s : sources)
            if (s && s->HoldsRoute(first.route)) {
                sourceName = s->name;
                break;
            }
        const std::string path = e->key.drawingPath ? e->key.drawingPath : "";
        // The order has to match the eight titles above.
        const std::string fields[] = {sourceName,
                                      DrawingDisplayName(path),
                                      path,
                                      e->key.handle ? e->key.handle : "",
                                      DrawingBookmark(path),
                                      GetSymbolDeviceNo(e->key),
                                      grid.GetCellText(first.KindColumn(), first.Row()),
                                      CellTextOrCaption(grid, first.StateColumn(), first.Row())};
        text += "\n";
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            if (i > 0) text += "\t";
            text += RouteListField(fields[i], RouteListKind::Tab);
        }
    }
    return text;
}

bool WriteSymbolList(const std::string& path, const std::vector<CSymbolState*>& elements,
                     const std::vector<CDengen*>& sources, CSpreadSheet& grid) {
    return WriteListTextFile(path, SymbolListText(elements, sources, grid));
}

bool ExportSymbolsFile(CDlg1& window, const std::string& path) {
    return WriteSymbolList(path, window.m_shownElements, window.m_powerSources, window.m_grid);
}
