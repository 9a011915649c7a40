/*
 * Edits the "OPTION1" attribute definition in the model space of the working database. A first
 * pass over the model space, open for read, collects the definitions' ids and texts; that access
 * is closed before anything is opened for writing. The symbol library, asked with the collected
 * IDENT and RELAY, then decides whether the command fits the symbol and may replace the caller's
 * value. After a possible question to the user the value is written, and only then are "OPTION2"
 * and "SETTING1" erased, so an edit refused or failed before that point leaves both in place.
 */
#include "extraction/SingleSymbolOption.h"

#include "extraction/PowerSource.h"
#include "extraction/ResourceFormat.h"
#include "extraction/SymbolAttributeWriter.h"
#include "extraction/SymbolKinds.h"
#include "extraction/TextCompare.h"
#include "foundation/CadPrintf.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/gui/WelkoUi.h"
#include "platform/product/symbols/SymbolLibrary.h"

#include <string>

using tvkext::EqualsNoCase;

namespace {

constexpr UINT kTextCaption = 8010;
constexpr UINT kTextNoIdent = 8018;
constexpr UINT kTextNotCoil = 8019;
constexpr UINT kTextNotContact = 8020;
constexpr UINT kTextCannotOpen = 8021;
constexpr UINT kTextCurrentValue = 8016;
constexpr UINT kTextNewValue = 8017;

// The caption's second part per kind 2 to 5.
UINT KindCaption(int kind) {
    // Kind 5 takes the default branch, as would a number outside 2 to 5.
    switch (kind) {
    case 2: return 8014;
    case 3: return 8008;
    case 4: return 8015;
    default: return 8009;
    }
}

// Opens the current drawing's model space for read, with its block table.
class ModelSpace {
public:
    // Failure shows only as a null model(), so test that before using the object. If the table
    // opened but the record did not, the table stays held and the destructor closes it.
    ModelSpace() {
        m_database = XQRX10_WorkingDatabase();
        if (!m_database || XQRX10_BlockTable(m_database, kForRead, m_table) != eOk || !m_table) {
            m_table = nullptr;
            return;
        }
        if (XQRX10_SymbolTableOpenRecord(m_table, "*Model_Space", kForRead, m_model) != eOk) m_model = nullptr;
    }
    // Releases in reverse order of opening: the record first, then the table it came from.
    ~ModelSpace() {
        if (m_model) XQRX10_CloseObject(m_model);
        if (m_table) XQRX10_CloseObject(m_table);
    }
    // A copy would close the same two objects a second time.
    ModelSpace(const ModelSpace&) = delete;
    ModelSpace& operator=(const ModelSpace&) = delete;

    XqDbDatabase* database() const { return m_database; }
    XqDbBlockTableRecord* model() const { return m_model; }

private:
    XqDbDatabase* m_database = nullptr;
    XqDbBlockTable* m_table = nullptr;
    XqDbBlockTableRecord* m_model = nullptr;
};

// What the model space's attribute definitions say.
struct SymbolDefinitions {
    // The ids stay usable after the entities are closed, which lets the later steps reopen them
    // for writing. Each flag tells whether its tag was met: a definition with an empty text still
    // sets hasOption1, so it is rewritten rather than joined by a second one.
    XqDbObjectId option1;
    XqDbObjectId option2;
    XqDbObjectId setting1;
    bool hasOption1 = false;
    bool hasOption2 = false;
    bool hasSetting1 = false;
    std::string option1Text;
    std::string ident;
    std::string relay;
};

// False when the model space's entities cannot be walked.
bool ReadDefinitions(const ModelSpace& space, SymbolDefinitions& found) {
    XqDbBlockIterator* it = XQRX10_NewBlockEntityIterator(space.model());
    if (!it) return false;
    for (; !XQRX10_ObjectIteratorDone(it); XQRX10_ObjectIteratorStep(it)) {
        XqDbEntity* entity = nullptr;
        // An entity that cannot be opened is passed over and does not fail the walk.
        if (XQRX10_ObjectIteratorOpenEntity(it, kForRead, entity) != eOk || !entity) continue;
        if (const XqDbAttributeDefinition* definition = XQRX10_CastAttributeDefinition(entity)) {
            // Both are references, so the texts needed later are copied into found before the
            // entity is closed below. If a tag occurs twice, the later definition replaces the
            // earlier one in found.
            const std::string& tag = XQRX10_AttributeDefinitionTag(definition);
            const std::string& text = XQRX10_TextString(definition);
            const XqDbObjectId id = XQRX10_ObjectIteratorObjectId(it);
            if (EqualsNoCase(tag, "OPTION1")) {
                found.option1 = id;
                found.hasOption1 = true;
                found.option1Text = text;
            } else if (EqualsNoCase(tag, "OPTION2")) {
                found.option2 = id;
                found.hasOption2 = true;
            } else if (EqualsNoCase(tag, "SETTING1")) {
                found.setting1 = id;
                found.hasSetting1 = true;
            } else if (EqualsNoCase(tag, "IDENT")) {
                found.ident = text;
            } else if (EqualsNoCase(tag, "RELAY")) {
                found.relay = text;
            }
        }
        XQRX10_CloseObject(entity);
    }
    XQRX10_DeleteObject(it);
    return true;
}

// The value to write, from the library definition of IDENT and RELAY; false
// (after its message box) when the symbol is not of the command's kind.
bool ValueForLibraryKind(int kind, const SymbolDefinitions& found, std::string& value) {
    const WelkoSymbolClass* all = WELKOSM_OpenClass("*", "");
    const WelkoSymbolItem* item = all ? WELKOSM_SymbolDefinition(all, found.ident, found.relay) : nullptr;
    const std::string kindText = WELKOSM_SymbolKindText(item);
    const std::string definition = WELKOSM_DefinitionText(item);
    // kindText and definition are strings of their own, so the class can be closed here although
    // definition is still tested below.
    if (all) WELKOSM_CloseClass(all);
    const bool coil = kind == 2 || kind == 4;
    if (coil) {
        // For a coil the value stays as the caller took it from the map.
        if (EqualsNoCase(kindText, "COIL")) return true;
        ShowResourceMessageBox(kTextNotCoil, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (EqualsNoCase(kindText, "CONV")) {
        const bool limit = kind == 5;
        // The contact form is tested as C, then B, and falls back to A. With kind 3 a definition
        // that passes only the B test gives "PSWB"; with kind 5 one that passes neither gives
        // "LSWA". The value from the map is overwritten in each case.
        if (IsCContactSuffix(definition)) value = limit ? "LSWC" : "PSWC";
        else if (IsBContactSuffix(definition)) value = limit ? "LSWB" : "PSWB";
        else value = limit ? "LSWA" : "PSWA";
        return true;
    }
    // A SEQ symbol is accepted too, but keeps the value from the map.
    if (EqualsNoCase(kindText, "SEQ")) return true;
    ShowResourceMessageBox(kTextNotContact, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// Asks whether the current value may be replaced.
bool ConfirmReplacement(int kind, const std::string& current, const std::string& value) {
    const std::string caption = LoadResourceText(kTextCaption) + " - " + LoadResourceText(KindCaption(kind));
    const std::string text = FormatResourceText(kTextCurrentValue, "OPTION1=" + current) + "\n" +
                             FormatResourceText(kTextNewValue, "OPTION1=" + value);
    CWnd* main = QBMFC_HostMainWindow();
    // The second button, Cancel, is the default, so pressing Enter alone keeps the current value.
    return MessageBox(main ? main->GetSafeHwnd() : nullptr, text.c_str(), caption.c_str(),
                      MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) == IDOK;
}

// Erases one definition; false when it cannot be opened for writing.
bool EraseDefinition(XqDbObjectId id) {
    XqDbEntity* entity = nullptr;
    if (XQRX10_OpenEntity(id, kForWrite, entity) != eOk || !entity) return false;
    // A refused erase also gives false; the entity is closed either way.
    const bool erased = XQRX10_EraseObject(entity) == eOk;
    XQRX10_CloseObject(entity);
    return erased;
}

} // namespace

bool FindModelSpaceEntityOfClass() {
    ModelSpace space;
    if (!space.model()) return false;
    const XqRxClass* searched = XQRX10_SearchedKindClassDesc();
    bool found = false;
    XqDbBlockIterator* it = XQRX10_NewBlockEntityIterator(space.model());
    // The walk ends at the first match, and a class derived from the searched one counts as a
    // match. Without an iterator the result is false.
    for (; it && !found && !XQRX10_ObjectIteratorDone(it); XQRX10_ObjectIteratorStep(it)) {
        XqDbEntity* entity = nullptr;
        if (XQRX10_ObjectIteratorOpenEntity(it, kForRead, entity) != eOk || !entity) continue;
        found = XQRX10_IsDerivedFrom(XQRX10_ObjectClass(entity), searched);
        XQRX10_CloseObject(entity);
    }
    if (it) XQRX10_DeleteObject(it);
    return found;
}

int EditSingleSymbolOption(int kind, const AttributeMap& map) {
    std::string value = FirstAttributeValue(map, "OPTION1");
    SymbolDefinitions found;
    {
        // The block ends the read access to the model space and block table before the write steps
        // below open objects again.
        ModelSpace space;
        if (!space.model() || !ReadDefinitions(space, found)) return -1;
    }
    // A missing IDENT definition and one with an empty text are treated alike.
    if (found.ident.empty()) {
        PrintResourceMessage(kTextNoIdent);
        CadPrintf("\n");
        return 0;
    }
    if (!ValueForLibraryKind(kind, found, value)) return 0;
    // The question is asked only when a non-empty text would really change: "pswa" against "PSWA"
    // is rewritten without asking.
    if (!found.option1Text.empty() && !EqualsNoCase(found.option1Text, value) &&
        !ConfirmReplacement(kind, found.option1Text, value))
        return 0;

    bool written = false;
    if (found.hasOption1) {
        XqDbEntity* entity = nullptr;
        if (XQRX10_OpenEntity(found.option1, kForWrite, entity) != eOk || !entity) {
            PrintResourceMessage(kTextCannotOpen);
            CadPrintf("\n");
            return -1;
        }
        // The id was recorded only for an entity that passed this same cast in ReadDefinitions.
        written = XQRX10_TextSetString(XQRX10_CastAttributeDefinition(entity), value) == eOk;
        XQRX10_CloseObject(entity);
    } else {
        XqDbDatabase* database = XQRX10_WorkingDatabase();
        XqDbBlockTable* table = nullptr;
        XqDbBlockTableRecord* model = nullptr;
        if (!database || XQRX10_BlockTable(database, kForRead, table) != eOk || !table) return -1;
        if (XQRX10_SymbolTableOpenRecord(table, "*Model_Space", kForWrite, model) != eOk || !model) {
            XQRX10_CloseObject(table);
            return -1;
        }
        // If the layer cannot be had, the definition is still added, without the explicit layer
        // setting.
        const bool layer = EnsureLayer(kHiddenAttributeLayer, kHiddenAttributeLayerColor, true, database);
        XqDbAttributeDefinition* definition = XQRX10_AttributeDefinitionConstruct();
        XQRX10_EntitySetDatabaseDefaults(definition, database);
        XQRX10_AttributeDefinitionSetTag(definition, "OPTION1");
        if (layer) XQRX10_EntitySetLayer(definition, kHiddenAttributeLayer);
        XQRX10_TextSetHeight(definition, 1.0);
        XQRX10_TextSetString(definition, value);
        XqDbObjectId id;
        if (XQRX10_AppendEntityToBlock(model, definition, id) == eOk) {
            // Once appended, the definition belongs to the database and is only closed; one that
            // was not appended is still owned here and must be deleted.
            XQRX10_CloseObject(definition);
            written = true;
        } else {
            XQRX10_DeleteObject(definition);
        }
        XQRX10_CloseObject(model);
        XQRX10_CloseObject(table);
    }
    if (!written) return 0;
    // OPTION1 is already written at this point, so a -1 from this loop does not mean that the
    // drawing is unchanged. OPTION2 goes first and may be gone when SETTING1 fails.
    for (const auto& [present, id] : {std::pair{found.hasOption2, found.option2},
                                      std::pair{found.hasSetting1, found.setting1}}) {
        if (present && !EraseDefinition(id)) {
            PrintResourceMessage(kTextCannotOpen);
            CadPrintf("\n");
            return -1;
        }
    }
    return 1;
}
