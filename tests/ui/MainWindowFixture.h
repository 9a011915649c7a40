#pragma once
// The simulator's main window over a hand-built model, for the window's
// tests: a drawing whose symbols are real block references (with a NAME
// attribute) in the current document, keys interned in an extraction store
// of the test's own, the model build's hand-over (rows, sources, the route
// state table) and the window made from its template.

#include "SmallDlgFixture.h"

#include "engine/conduction/RowStateTable.h"
#include "engine/elements/Coil.h"
#include "engine/elements/Contact.h"
#include "engine/elements/Dengen.h"
#include "engine/elements/Load.h"
#include "engine/run/RunSteps.h"
#include "extraction/ExtractionStore.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/grid/Spread.h"
#include "platform/grid/SpreadGrid.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "ui/mainwindow/CDlg1.h"
#include "ui/mainwindow/CDlg1Globals.h"

#include <fstream>
#include <memory>
#include <sstream>

class MainWindowTest : public SmallDlgTest {
protected:
    void SetUp() override {
        SmallDlgTest::SetUp();
        drawing = (folder / "a.dxf").string();
        XqApDocManager::instance().newDocument(drawing);
        g_pendingPickMode = 0;
    }
    void TearDown() override {
        Close();
        // A store that no window took over.
        ReleaseExtractionStore();
        XqApDocManager::instance().takeQueuedCommands();
        XqApDocManager::instance().closeAll();
        g_pendingPickMode = 0;
        SmallDlgTest::TearDown();
    }

    // A symbol of the drawing: a block reference with a NAME attribute in the
    // drawing's document (the current one unless another path is given); its
    // key, interned in the extraction store (made on first use) as a pick
    // makes it.
    SymKey Key(int n, const std::string& name = "", const std::string& path = "") {
        if (!g_extractionStore) g_extractionStore = new CCadHelper(false);
        XqApDocument* document = XqApDocManager::instance().findDocument(path.empty() ? drawing : path);
        XqDbDatabase* db = XQRX10_DocumentDatabase(document);
        const XqDbObjectId id = AddSymbol(*db, name.empty() ? "S" + std::to_string(n) : name, n);
        symbolIds.push_back(id);
        return SymKeyOfEntity(KARVOACS_EntityRefFromId(id));
    }
    std::string HandleOf(const SymKey& key) { return key.handle; }

    // Source P-N: route 0 coil X, route 1 contact X + lamp L; source A-B:
    // route 2 coil Y.
    CDlg1* Open() {
        auto* x = new CCoil("X", Key(1, "X"));
        auto* cx = new CCont("X", Key(2, "X"), 1);
        cx->coil = x;
        x->contacts.push_back(cx);
        auto* lamp = new CFuka("L", Key(3, "L"));
        auto* y = new CCoil("Y", Key(4, "Y"));
        coil = x;
        contact = cx;
        load = lamp;
        return OpenWith({{x}, {cx, lamp}, {y}}, {Source("PS2 P-N", 0, 1), Source("PS2 A-B", 2, 2)});
    }
    static CDengen* Source(const std::string& name, int first, int last) {
        auto* s = new CDengen;
        s->name = name;
        s->firstRoute = first;
        s->lastRoute = last;
        return s;
    }
    // The model build's hand-over, then the window.
    CDlg1* OpenWith(RouteRows rows, std::vector<CDengen*> sources) {
        CWelkoResourceScope resources;
        auto* window = new CDlg1(&errors, nullptr);
        window->m_rows = std::move(rows);
        window->m_powerSources = std::move(sources);
        g_rowStateTable = new RowStateTable;
        g_rowStateTable->InitRowStateTable(window->m_rows, window->m_powerSources);
        window->m_caption = "simulator";
        g_mainDialog = window;
        EXPECT_TRUE(window->Create(mainwnd::kTemplate, nullptr));
        window->ShowWindow(SW_SHOW);
        return window;
    }
    // What the close command does: refused while a run is busy.
    void Close() {
        if (!g_mainDialog || g_mainDialog->m_busy == 1) return;
        CDlg1* window = g_mainDialog;
        window->DestroyWindow();
        delete window;
    }
    SpreadGrid* Grid() { return SpreadGridFromWindow(g_mainDialog->m_grid.GetSafeHwnd()); }
    HWND GridHandle() { return g_mainDialog->m_grid.GetSafeHwnd(); }
    std::string Shown(int col, int row) {
        SpreadCellType type;
        SSGetCellType(GridHandle(), col, row, &type);
        if (type.Type == kSpreadTypeButton) return type.Caption;
        return g_mainDialog->m_grid.GetCellText(col, row);
    }
    int CellTypeAt(int col, int row) {
        SpreadCellType type;
        SSGetCellType(GridHandle(), col, row, &type);
        return type.Type;
    }
    bool RowHidden(int row) { return SSIsRowHidden(GridHandle(), row); }
    bool ColHidden(int col) { return SSIsColHidden(GridHandle(), col); }
    std::pair<int, int> ActiveCell() {
        int col = 0, row = 0;
        SSGetActiveCell(GridHandle(), &col, &row);
        return {col, row};
    }
    void SetActiveCell(int col, int row) { SSSetActiveCell(GridHandle(), col, row); }
    std::string ControlText(int id) {
        CString s;
        g_mainDialog->GetDlgItemText(id, s);
        return s.GetString();
    }
    std::string OprText() {
        std::ifstream in(folder / "MERIX-TORVIK.opr");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static xq::UserAnswer Picked(const std::string& handle) {
        xq::UserAnswer a;
        a.text = handle;
        return a;
    }
    static xq::UserAnswer Selected(std::vector<std::string> handles) {
        xq::UserAnswer a;
        a.handles = std::move(handles);
        return a;
    }

    std::string drawing;
    std::vector<XqDbObjectId> symbolIds;
    ErrorMgr errors;
    CCoil* coil = nullptr;
    CCont* contact = nullptr;
    CFuka* load = nullptr;

private:
    static XqDbObjectId AddSymbol(XqDbDatabase& db, const std::string& name, int n) {
        XqDbBlockTable* blocks = nullptr;
        XQRX10_BlockTable(&db, XQCORE10_OpenForWrite, blocks);
        XqDbObjectId blockId;
        if (XQRX10_SymbolTableIdByName(blocks, "SYM", blockId) != eOk) {
            XqDbBlockTableRecord* block = XQRX10_BlockRecordConstruct();
            XQRX10_RecordSetName(block, "SYM");
            XQRX10_SymbolTableAdd(blocks, block, blockId);
            XQRX10_CloseObject(block);
        }
        XqDbBlockTableRecord* space = nullptr;
        XQRX10_SymbolTableOpenRecord(blocks, kModelSpace, XQCORE10_OpenForWrite, space);
        XQRX10_CloseObject(blocks);
        XqDbBlockReference* ref = XQRX10_BlockReferenceConstruct();
        XQRX10_EntitySetDatabaseDefaults(ref, &db);
        XQRX10_BlockRefSetDefinitionId(ref, blockId);
        XQRX10_BlockRefSetPosition(ref, XqGePoint3d(10.0 * n, 0, 0));
        XqDbObjectId id;
        XQRX10_AppendEntityToBlock(space, ref, id);
        // A product symbol carries its IDENT.
        for (const auto& [tag, value] : {std::pair<std::string, std::string>{"IDENT", "SQ"}, {"NAME", name}}) {
            XqDbAttribute* attribute = XQRX10_AttributeConstruct();
            XQRX10_EntitySetDatabaseDefaults(attribute, &db);
            XQRX10_AttributeSetTag(attribute, tag);
            XQRX10_TextSetString(attribute, value);
            XqDbObjectId attributeId;
            XQRX10_BlockRefAppendAttribute(ref, attribute, attributeId);
            XQRX10_CloseObject(attribute);
        }
        XQRX10_CloseObject(ref);
        XQRX10_CloseObject(space);
        return id;
    }
};
