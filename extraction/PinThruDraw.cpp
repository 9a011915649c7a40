// Drawing and clearing the through-pin lines of the current drawing.

#include "extraction/PinThruCommands.h"
#include "extraction/PinThruDrawing.h"
#include "extraction/PinThruPairs.h"
#include "extraction/PowerSource.h"
#include "extraction/TextCompare.h"
#include "foundation/CadPrintf.h"
#include "foundation/LayerState.h"
#include "foundation/PinThruTable.h"
#include "foundation/ResourceText.h"
#include "platform/cad/core/XqWildcard.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/project/WelkoServices.h"
#include "platform/product/project/WelkoSettings.h"
#include "platform/product/symbols/PinPick.h"
#include "platform/product/symbols/SymbolReader.h"

#include <utility>

namespace {

// The start and end points of the lines to draw.
struct LineEnds {
    // The two vectors run in parallel: starts[i] and ends[i] make one line, so a point goes into
    // one only together with its partner in the other.
    std::vector<XqGePoint3d> starts;
    std::vector<XqGePoint3d> ends;
};

// One line per start and end point; every line made counts.
void DrawLines(XqDbDatabase* database, const LineEnds& lines, int& count) {
    for (std::size_t i = 0; i < lines.starts.size(); ++i) {
        XqDbObjectId id;
        // The count goes up only when the line was really made. It runs on over both drawing
        // passes, so it is added to here and set to zero by the command alone.
        if (AddPinThruLine(database, lines.starts[i], lines.ends[i], kPinThruPathLayer, id)) ++count;
    }
}

// The pairs' points found among the pins of the symbol (pin mode).
void AddPinPairPoints(const XqDbBlockReference* symbol, const std::vector<std::string>& firsts,
                      const std::vector<std::string>& seconds, LineEnds& lines) {
    // firsts[i] and seconds[i] are the two sides of one pair. A pair is kept only when both pins
    // are found on the symbol; otherwise it is dropped whole, which keeps starts and ends equally
    // long.
    for (std::size_t i = 0; i < firsts.size(); ++i) {
        XqGePoint3d from, to;
        if (FindPinPosition(symbol, from, firsts[i]) && FindPinPosition(symbol, to, seconds[i])) {
            lines.starts.push_back(from);
            lines.ends.push_back(to);
        }
    }
}

std::string TrimParentheses(const std::string& text) {
    const std::size_t first = text.find_first_not_of("()");
    // A text that is empty or made of parentheses alone ends here, since substr would throw on
    // npos.
    if (first == std::string::npos) return std::string();
    // Only the ends are trimmed, inner parentheses stay: "((a)(b))" has first = 2 and last = 5, so
    // 4 characters are taken, giving "a)(b".
    return text.substr(first, text.find_last_not_of("()") - first + 1);
}

std::string BlockName(const XqDbBlockReference* reference) {
    XqDbObject* object = nullptr;
    // The name belongs to the block definition, not to the reference, so the definition is opened
    // for it. A definition that does not open gives "", as does an object that is no block record.
    if (XQRX10_OpenObject(XQRX10_BlockRefDefinitionId(reference), kForRead, object) != eOk || !object) return "";
    const XqDbBlockTableRecord* block = XQRX10_CastBlockRecord(object);
    std::string name = block ? XQRX10_RecordGetName(block) : std::string();
    XQRX10_CloseObject(object);
    return name;
}

// Runs the action on the id opened for read as a block reference; false
// when it is none.
template <class Action> bool WithBlockReference(XqDbObjectId id, Action&& action) {
    XqDbObject* object = nullptr;
    if (XQRX10_OpenObject(id, kForRead, object) != eOk || !object) return false;
    const XqDbBlockReference* reference = XQRX10_CastBlockReference(object);
    // The pointer is good only inside the action, as the object is closed right after it. The
    // result tells whether the id was a block reference, not how the action fared, so actions hand
    // their findings out through captured variables.
    if (reference) action(reference);
    XQRX10_CloseObject(object);
    return reference != nullptr;
}

// The settings-file matches: references of a listed block whose "PIN_THRU"
// is empty (or that no reader binds), with the file's text.
struct FileMatch {
    std::string text;
    XqDbObjectId id;
};

std::vector<FileMatch> FindPinThruSymbols(const XqObjectIdArray& ids) {
    std::vector<FileMatch> matches;
    int count = 0;
    std::vector<std::string> names, texts;
    if (!ReadPinThruSymbols(count, names, texts)) return matches;
    // Matches come in the order of the settings entries, then of the references. A block name
    // listed in two entries gives a match for each of them.
    for (std::size_t e = 0; e < names.size(); ++e)
        for (XqDbObjectId id : ids) {
            // Stays false when the id does not open as a block reference, so such an id is passed
            // over like an unlisted block.
            bool listed = false;
            WithBlockReference(id, [&](const XqDbBlockReference* ref) {
                listed = tvkext::EqualsNoCase(BlockName(ref), names[e]);
            });
            if (!listed) continue;
            SymbolReader reader;
            // Once a reader is bound, the reference gets through only if the attribute can be read
            // and is empty; one whose attribute cannot be read is skipped as well.
            if (KARVOSYT_BindToBlockRefId(reader, id, kPinThruTag)) {
                std::string text;
                // The attribute pass draws a reference that has a text.
                if (!KARVOSYT_AttributeByTag(reader, kPinThruTag, text) || !text.empty()) continue;
            }
            matches.push_back(FileMatch{texts[e], id});
        }
    return matches;
}

// The settings-file pass (always pin mode).
void DrawAllPinThruLines(XqDbDatabase* database, const XqObjectIdArray& ids, int& count) {
    for (const FileMatch& match : FindPinThruSymbols(ids)) {
        std::vector<std::string> firsts, seconds;
        if (!SplitPinThruPairs(firsts, seconds, match.text)) continue;
        // The points are gathered while the reference is open, and the lines are added to the
        // drawing only after it is closed.
        LineEnds lines;
        WithBlockReference(match.id,
                           [&](const XqDbBlockReference* ref) { AddPinPairPoints(ref, firsts, seconds, lines); });
        DrawLines(database, lines, count);
    }
}

struct PinThruValue {
    std::string name;
    std::string identity;
    std::string text;
    // Decides how the sides of the pairs are looked up: as terminals of the unit when true, as
    // pins of the symbol itself when false.
    bool unit = false;
};

bool ReadPinThruValue(PinThruValue& value, XqDbObjectId id, char separator) {
    // Set only after the last check. On false the value may be partly filled, with a name but no
    // text for example, and must not be used.
    bool read = false;
    WithBlockReference(id, [&](const XqDbBlockReference* ref) {
        SymbolReader reader;
        if (!KARVOSYT_BindToOpenBlockRef(reader, ref, "NAME*,PIN_THRU,BAN_NO")) return;
        value.name = TrimTrailingSeparators(KARVOSYT_AttributeByTagOrDefault(reader, "NAME", separator), separator);
        value.identity = KARVOSYT_DeviceIdentity(reader);
        if (!KARVOSYT_AttributeByTag(reader, kPinThruTag, value.text) || value.text.empty()) return;
        if (!KARVOSYT_LibraryDefinition(reader)) return;
        value.unit = QBUNT_UnitFlagTest(id);
        read = true;
    });
    return read;
}

struct UnitTerminal {
    std::string cnName;
    std::string pin1;
    XqGePoint3d position;
};

// The terminals of the unit among the references: same NAME (separators
// removed) and identity (ignoring case), with both a CN_NAME and a PIN1.
std::vector<UnitTerminal> CollectUnitTerminals(const PinThruValue& unit, const XqObjectIdArray& ids, char separator) {
    std::vector<UnitTerminal> terminals;
    for (XqDbObjectId id : ids)
        WithBlockReference(id, [&](const XqDbBlockReference* ref) {
            SymbolReader reader;
            if (!KARVOSYT_BindToOpenBlockRef(reader, ref, "NAME*,CN_NAME,PIN1")) return;
            // Names are compared without separators on both sides, so a different placing of
            // separators does not part a terminal from its unit.
            if (WithoutSeparators(KARVOSYT_AttributeByTagOrDefault(reader, "NAME", separator), separator) !=
                    WithoutSeparators(unit.name, separator) ||
                !tvkext::EqualsNoCase(KARVOSYT_DeviceIdentity(reader), unit.identity))
                return;
            UnitTerminal terminal;
            // Both attributes must be readable, but an empty CN_NAME is accepted here:
            // FindTerminal needs such terminals for sides that carry PIN1 alone.
            if (!KARVOSYT_AttributeByTag(reader, "CN_NAME", terminal.cnName) ||
                !KARVOSYT_AttributeByTag(reader, "PIN1", terminal.pin1))
                return;
            terminal.position = XQRX10_BlockRefPosition(ref);
            terminals.push_back(std::move(terminal));
        });
    return terminals;
}

// The terminal a side names: "PIN1" alone names a terminal without CN_NAME;
// "CN_NAME<sep>PIN1" names the terminal of both.
const UnitTerminal* FindTerminal(const std::vector<UnitTerminal>& terminals, const std::string& side, char separator) {
    // Starts as the PIN1-only case. With '-' as separator, "3" leaves cnName empty and pin1 "3",
    // while "X1-3" is split into cnName "X1" and pin1 "3". Parts after the second are not looked
    // at.
    std::string cnName, pin1 = side;
    if (side.find(separator) != std::string::npos) {
        std::vector<std::string> parts;
        SplitToArray(parts, side, std::string(1, separator));
        cnName = parts[0];
        pin1 = parts.size() > 1 ? parts[1] : std::string();
    }
    for (const UnitTerminal& terminal : terminals) {
        // An empty cnName is no wildcard: it matches only terminals whose own CN_NAME is empty, so
        // side "3" does not find terminal 3 of "X1".
        const bool sameCnName = cnName.empty() ? terminal.cnName.empty() : tvkext::EqualsNoCase(terminal.cnName, cnName);
        // The first match in collection order wins. The pointer leads into the caller's vector and
        // holds only as long as that vector is unchanged.
        if (sameCnName && tvkext::EqualsNoCase(terminal.pin1, pin1)) return &terminal;
    }
    return nullptr;
}

// The attribute pass.
void DrawPinThruLinesForSymbol(XqDbDatabase* database, const XqObjectIdArray& ids, int& count, char separator) {
    for (XqDbObjectId id : ids) {
        PinThruValue value;
        if (!ReadPinThruValue(value, id, separator)) continue;
        std::vector<std::string> firsts, seconds;
        if (!SplitPinThruPairs(firsts, seconds, value.text)) continue;
        LineEnds lines;
        if (value.unit) {
            const std::vector<UnitTerminal> terminals = CollectUnitTerminals(value, ids, separator);
            for (std::size_t i = 0; i < firsts.size(); ++i) {
                const UnitTerminal* from = FindTerminal(terminals, firsts[i], separator);
                // The second side is looked up only when the first was found, so testing "to"
                // alone covers both.
                const UnitTerminal* to = from ? FindTerminal(terminals, seconds[i], separator) : nullptr;
                if (!to) continue;
                lines.starts.push_back(from->position);
                lines.ends.push_back(to->position);
            }
        } else {
            WithBlockReference(id,
                               [&](const XqDbBlockReference* ref) { AddPinPairPoints(ref, firsts, seconds, lines); });
        }
        DrawLines(database, lines, count);
    }
}

XqApDocument* CurrentDocument() { return XQRX10_CurrentDocument(XQRX10_DocumentManager()); }

} // namespace

bool ReadPinThruSymbols(int& count, std::vector<std::string>& blockNames, std::vector<std::string>& texts) {
    // Zeroed before anything can fail, so a false result comes with count 0. The two vectors are
    // added to, not cleared.
    count = 0;
    WelkoProjectManager* manager = WELKOPM_ProjectManagerInstance();
    WelkoFolderEntry* entry = WELKOPM_ProductFolderLists(manager, kPinThruFolderListName);
    if (!WELKOPM_HandleIsValid(entry)) return false;
    WelkoPath folder;
    WELKOPM_PathReset(folder);
    if (!WELKOPM_ProjectFolder(entry, folder) || !WELKOPM_PathExists(folder)) return false;
    SettingsDocument* document = WELKOPM_SettingsDocConstruct();
    const bool loaded = WELKOPM_FindFirstMatchingFile(document, folder, kPinThruFileName) &&
                        WELKOPM_SettingsSelectSection(document, "Symbol");
    if (loaded) {
        // This is the number of entries in the section. Entries without a name or value are left
        // out below, so the vectors can be shorter than count; loop over their size instead.
        count = WELKOPM_NameListCount(document);
        for (int i = 0; i < count; ++i) {
            char* name = WELKOPM_NameListName(document, i);
            char* value = WELKOPM_NameListValue(document, i);
            if (name && value) {
                blockNames.push_back(name);
                texts.push_back(TrimParentheses(value));
            }
            // Name and text have been copied into the vectors before the raw pointers are passed
            // on here.
            WELKOPM_SettingsPostProcessString(name);
            WELKOPM_SettingsPostProcessString(value);
        }
    }
    WELKOPM_SettingsDocDestroy(document);
    return loaded;
}

void DrawPinThru() {
    XqApDocument* document = CurrentDocument();
    XqDbDatabase* database = XQRX10_DocumentDatabase(document);
    if (!database) return;
    XqDocLock lock(document);
    if (!LayerExists(database, kPinThruPathLayer)) EnsureLayer(kPinThruPathLayer, kPinThruPathColour, false, database);
    CLayerStateList layers;
    SaveLayerStates(layers, database);
    UnlockAllLayers(layers, false);
    const char separator = WELKOUIM_NameSeparator();
    // The references are collected once, before any line is added, and both passes work on this
    // same list.
    XqObjectIdArray ids;
    if (CollectModelSpaceBlockRefs(database, ids)) {
        int count = 0;
        DrawAllPinThruLines(database, ids, count);
        DrawPinThruLinesForSymbol(database, ids, count, separator);
        if (count < 1) PrintResourceMessage(kMsgNoLineDrawn);
        else PrintResourceMessageArg(kMsgLinesDrawn, count);
    }
    // Reached also when the collecting fails. A return added between the unlocking and this line
    // would leave the layers unlocked.
    RestoreLayerStates(layers);
}

void ClearPinThru() {
    XqApDocument* document = CurrentDocument();
    XqDbDatabase* database = XQRX10_DocumentDatabase(document);
    if (!database) return;
    XqDocLock lock(document);
    // Ids are only gathered during the walk; the erasing waits until the iterator, the entities
    // and the model space are closed.
    XqObjectIdArray lines;
    XqDbBlockTableRecord* modelSpace =
        LayerExists(database, kPinThruPathLayer) ? OpenModelSpace(database, kForRead) : nullptr;
    if (modelSpace) {
        if (XqDbBlockIterator* it = XQRX10_NewBlockEntityIterator(modelSpace)) {
            for (; !XQRX10_ObjectIteratorDone(it); XQRX10_ObjectIteratorStep(it)) {
                XqDbEntity* entity = nullptr;
                if (XQRX10_ObjectIteratorOpenEntity(it, kForRead, entity) != eOk || !entity) continue;
                if (XQCORE10_WildcardMatch(XQRX10_EntityLayerName(entity), kPinThruPathLayer, true))
                    lines.push_back(XQRX10_ObjectIteratorObjectId(it));
                XQRX10_CloseObject(entity);
            }
            XQRX10_DeleteObject(it);
        }
        XQRX10_CloseObject(modelSpace);
    }
    // Covers a missing layer, a model space that did not open and an empty layer alike, and leaves
    // before any layer state is touched.
    if (lines.empty()) {
        PrintResourceMessage(kMsgNothingToClear);
        return;
    }
    CLayerStateList layers;
    SaveLayerStates(layers, database);
    // Entities on a locked layer cannot be erased, so the unlocking has to come before
    // EraseEntities.
    UnlockAllLayers(layers, false);
    EraseEntities(lines);
    RestoreLayerStates(layers);
    PrintResourceMessage(kMsgLinesCleared);
}
