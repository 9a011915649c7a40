#include "extraction/PowerSourceCommand.h"

#include "extraction/EntityPick.h"
#include "extraction/PowerSource.h"
#include "extraction/TextCompare.h"
#include "foundation/AutoVar.h"
#include "foundation/CadPrintf.h"
#include "foundation/ResourceText.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/product/symbols/SymbolReader.h"

#include <cctype>
#include <utility>

PowerSourceAttributeQuestion& InstalledPowerSourceAttributeDialog() {
    // A function-local object, so that an installer running during static
    // initialisation of another file finds it made.
    static PowerSourceAttributeQuestion question;
    return question;
}

PowerSourceAttributeQuestion InstallPowerSourceAttributeDialog(PowerSourceAttributeQuestion question) {
    PowerSourceAttributeQuestion previous = std::move(InstalledPowerSourceAttributeDialog());
    InstalledPowerSourceAttributeDialog() = std::move(question);
    return previous;
}

namespace {

constexpr const char* kPoleLayer = "PINOFF";
constexpr int kPoleLayerColour = 6;
constexpr double kPoleAttributeHeight = 1.0;

// The pole letters in the order the poles are picked and written.
const char* PoleLetter(int wires, int i) {
    static const char* const kTwo[] = {"S", "D"};
    static const char* const kThree[] = {"R", "S", "T"};
    if (i < 0 || i >= wires) return "";
    return wires == 3 ? kThree[i] : kTwo[i];
}

std::string PoleTag(int wires) { return "PS" + std::to_string(wires); }

// The pole value of one width: false when the symbol has none or an empty one.
bool PoleValue(const SymbolReader& reader, const std::string& tag, std::string& value) {
    return KARVOSYT_AttributeByTag(reader, tag, value) && !value.empty();
}

// Whether the value names the first pole of a source ("S" of two wires, "R"
// of three), ignoring case.
bool StartsSource(int wires, const std::string& value) {
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
    return first == (wires == 3 ? 'R' : 'S');
}

// A new attribute on the block reference: the tag and value at the
// reference's position, invisible, height 1.0, on "PINOFF" when the layer
// can be had. Nothing is added when the object is no block reference or
// cannot be written.
enum class AddResult { Added, NotABlockReference, Failed };
AddResult AddPoleAttribute(XqDbObjectId id, const std::string& tag, const std::string& value) {
    XqDbObject* object = nullptr;
    if (XQRX10_OpenObject(id, kForRead, object) != eOk || !object) return AddResult::NotABlockReference;
    XqDbBlockReference* reference = XQRX10_CastBlockReference(object);
    if (!reference) {
        XQRX10_CloseObject(object);
        return AddResult::NotABlockReference;
    }
    XqDbDatabase* database = XQRX10_ObjectDatabase(reference);
    XqDbAttribute* attribute = XQRX10_AttributeConstruct();
    XQRX10_EntitySetDatabaseDefaults(attribute, database);
    if (EnsureLayer(kPoleLayer, kPoleLayerColour, true, database)) XQRX10_EntitySetLayer(attribute, kPoleLayer);
    XQRX10_TextSetString(attribute, value);
    XQRX10_AttributeSetTag(attribute, tag);
    XQRX10_AttributeSetInvisible(attribute, true);
    XQRX10_TextSetHeight(attribute, kPoleAttributeHeight);
    XQRX10_TextSetNormal(attribute, XQRX10_BlockRefVectorValue(reference));
    XQRX10_TextSetPosition(attribute, XQRX10_BlockRefPosition(reference));
    XqDbObjectId attributeId;
    bool appended = false;
    if (XQRX10_UpgradeOpen(reference) == eOk)
        appended = XQRX10_BlockRefAppendAttribute(reference, attribute, attributeId) == eOk;
    XQRX10_CloseObject(reference);
    if (!appended) {
        XQRX10_DeleteObject(attribute);
        return AddResult::Failed;
    }
    XQRX10_CloseObject(attribute);
    return AddResult::Added;
}

} // namespace

void AssignPowerSource() {
    // The poles are picked in the current drawing: without one there is
    // nothing to pick from.
    XqApDocument* document = XQRX10_CurrentDocument(XQRX10_DocumentManager());
    if (!document) return;
    const PowerSourceAttributeQuestion& ask = InstalledPowerSourceAttributeDialog();
    PowerSourceAttributeChoice choice;
    if (!ask || !ask(choice)) return;
    const int wires = 2 + (choice.type == 1 ? 1 : 0);
    const int colour = choice.colourMode == 1 ? choice.colourIndex : 0;
    const int number = NextFreePowerSourceNumber();

    CAutoVar snap("SNAPMODE", 0);
    XqObjectIdArray ids;
    const int picked = PickPowerSourceTerminals(wires, number, ids);
    if (picked == kPolePickCancelled) return;
    XqDocLock lock(document);
    if (picked == kPolePickEditsSource) {
        if (!ids.empty()) ChangePowerSourceColour(wires, colour, ids.front());
        return;
    }
    WritePowerSourceAttributes(wires, colour, number, ids);
}

int PickPowerSourceTerminals(int wires, int number, XqObjectIdArray& ids) {
    ids.clear();
    const std::string tag = PoleTag(wires);
    const std::string otherTag = PoleTag(wires == 3 ? 2 : 3);
    int i = 0;
    for (;;) {
        const std::string pole = PoleLetter(wires, i) + std::to_string(number);
        std::string prompt;
        FormatResourceMessage(prompt, static_cast<DWORD>(kResourceTextBufferSize), kMsgPickPole, pole);
        XqDbObjectId id;
        if (!PickOneEntity(prompt, id)) return kPolePickCancelled;
        if (XQRX10_PickedIdSkipTest(id, ids)) continue;

        SymbolReader reader;
        if (!KARVOSYT_BindToBlockRefId(reader, id, "*")) continue;
        std::string ident;
        if (!KARVOSYT_AttributeByTag(reader, "IDENT", ident) || !tvkext::EqualsNoCase(ident, "LNO")) continue;

        std::string value;
        if (PoleValue(reader, tag, value)) {
            if (i == 0 && StartsSource(wires, value) &&
                AfxMessageBox(LoadResourceText(kMsgEditExistingSource).c_str(), MB_YESNO | MB_ICONINFORMATION) ==
                    IDYES) {
                ids.push_back(id);
                return kPolePickEditsSource;
            }
            PrintResourceMessage(kMsgPoleAlreadyUsed);
            continue;
        }
        // A pole of the other width is used as well: the symbol would stand
        // for two sources, and the new one would never form.
        if (PoleValue(reader, otherTag, value)) {
            PrintResourceMessage(kMsgPoleAlreadyUsed);
            continue;
        }
        ids.push_back(id);
        if (++i == wires) return static_cast<int>(ids.size());
    }
}

void WritePowerSourceAttributes(int wires, int colour, int number, const XqObjectIdArray& ids) {
    if (static_cast<int>(ids.size()) != wires) return;
    const std::string tag = PoleTag(wires);
    for (int i = 0; i < wires; ++i) {
        std::string value = PoleLetter(wires, i) + std::to_string(number);
        if (i == 0 && colour > 0) value += "," + std::to_string(colour);
        const XqDbObjectId id = ids[static_cast<std::size_t>(i)];
        SymbolReader reader;
        if (KARVOSYT_BindToBlockRefId(reader, id, "*")) {
            std::string existing;
            if (KARVOSYT_AttributeByTag(reader, tag, existing)) {
                // A value that does not reach the drawing stops the writing
                // as a failed add does: the poles are not reported written.
                if (!KARVOSYT_SetAttributeVariant(reader, tag, value) || !KARVOSYT_CommitAttributes(reader)) {
                    PrintResourceMessageArg(kMsgAttributeNotAdded, tag.c_str());
                    return;
                }
                continue;
            }
            KARVOSYT_CloseReader(reader);
        }
        const AddResult added = AddPoleAttribute(id, tag, value);
        if (added == AddResult::Failed) {
            PrintResourceMessageArg(kMsgAttributeNotAdded, tag.c_str());
            return;
        }
    }
    PrintResourceMessageArg(kMsgPolesWritten, tag.c_str());
}

void ChangePowerSourceColour(int wires, int colour, XqDbObjectId id) {
    const std::string tag = PoleTag(wires);
    SymbolReader reader;
    if (!KARVOSYT_BindToBlockRefId(reader, id, "*")) return;
    std::string value;
    if (!KARVOSYT_AttributeByTag(reader, tag, value)) return;
    value = value.substr(0, value.find(','));
    if (colour > 0) value += "," + std::to_string(colour);
    if (!KARVOSYT_SetAttribute(reader, tag, value)) return;
    if (KARVOSYT_CommitAttributes(reader)) PrintResourceMessageArg(kMsgSourceChanged, tag.c_str());
    else PrintResourceMessageArg(kMsgAttributeNotAdded, tag.c_str());
}
