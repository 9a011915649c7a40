/*
 * Builds a small map of attribute texts from a dialog answer or a fixed word and writes it into
 * symbols the user points at. SetSymbolAttributes checks the kind, lets BuildAttributeMap fill the
 * map and hands it to ApplyAttributeMap, which edits a single-symbol definition, runs the pick
 * loop or runs a filtered selection. An empty map is the common sign for a cancelled or incomplete
 * answer and ends the command without a message. The installed dialog hooks are shared state:
 * kinds that need an answer build nothing until their hook is installed.
 */
#include "extraction/AttributeSetting.h"

#include "extraction/ResourceFormat.h"
#include "extraction/SingleSymbolOption.h"
#include "extraction/SymbolAttributeWriter.h"
#include "extraction/TextCompare.h"
#include "foundation/CadPrintf.h"
#include "platform/cad/core/XqSystemVariables.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/cad/db/XqPrompts.h"
#include "platform/cad/db/XqSelection.h"
#include "platform/gui/CommonDialogs.h"

#include <iterator>
#include <set>
#include <utility>

namespace {

constexpr UINT kTextWritten = 7911;
constexpr UINT kTextOnlyButtonKinds = 8011;
constexpr UINT kTextDefinitionWritten = 8012;
constexpr UINT kTextDefinitionNotWritten = 8013;
constexpr UINT kTextNotASymbol = 8032;
constexpr UINT kTextWrongKind = 8033;
constexpr UINT kTextMomentary = 7900;
constexpr UINT kTextAlternate = 7901;

// SetAtrKindTable: kind, prompt, coil, family.
constexpr SetAtrKind kSetAtrKindTable[] = {
    {0, 7908, true, kFamilyCamSwitch},   {1, 7909, false, kFamilyCamSwitch},
    {2, 8026, true, kFamilyPushButton},  {3, 8027, false, kFamilyPushButton},
    {4, 8028, true, kFamilyLimitSwitch}, {5, 8029, false, kFamilyLimitSwitch},
    {6, 7906, true, kFamilyDelay},       {7, 7907, false, kFamilyDelay},
    {8, 8030, true, kFamilyKeepRelay},   {9, 8031, true, kFamilyLiquidLevel},
};

// Covers both the coils and the contacts of push buttons and limit switches, the kinds that a
// single-symbol drawing accepts.
bool IsButtonKind(int kind) { return kind >= 2 && kind <= 5; }

void PrintLine(const std::string& text) { CadPrintf("%s\n", text.c_str()); }

long ErrorNumber() { return XqSystemVariableInt("ERRNO"); }

// Closes an object opened for read when the scope ends.
class OpenedEntity {
public:
    explicit OpenedEntity(XqDbEntity* entity) : m_entity(entity) {}
    // Closing in the destructor covers every way out of the scope, early returns included.
    ~OpenedEntity() {
        if (m_entity) XQRX10_CloseObject(m_entity);
    }
    // A copy would close the same object a second time, so copying is barred.
    OpenedEntity(const OpenedEntity&) = delete;
    OpenedEntity& operator=(const OpenedEntity&) = delete;

private:
    XqDbEntity* m_entity;
};

// Checks and writes the picked or selected object, opened for read for the
// time; false (result untouched) when it cannot be had or is no block
// reference.
bool CheckAndWriteObject(const XqEntityName& name, const AttributeMap& map, bool coil, int family,
                         const SpecialDeviceMap& special, AttributeCheckResult& result) {
    XqDbObjectId id;
    XqDbEntity* entity = nullptr;
    if (XQRX10_IdFromEntityName(name, id) != eOk || XQRX10_OpenEntity(id, kForRead, entity) != eOk || !entity)
        return false;
    // From here on each return closes the object, also the one for an object that is no block
    // reference.
    OpenedEntity closer(entity);
    if (!XQRX10_IsDerivedFrom(XQRX10_ObjectClass(entity), XQRX10_BlockReferenceClassDesc())) return false;
    // A true return means only that the check ran on a block reference. Whether anything was
    // written stands in result.code, which callers must test separately.
    result = ValidateAndWriteSymbolAttributes(XQRX10_CastBlockReference(entity), map, coil, family, special);
    return true;
}

// The prompt of a pick: a cam contact names the position it is picked for.
std::string PickPrompt(unsigned prompt, const AttributeMap& map, bool coil, int family, bool momentary) {
    // The position shown comes from the map, so the text goes stale once DropFirstPosition has
    // run; PickOneSymbolAndWrite rebuilds it after each drop. Without a position the plain prompt
    // is used.
    const std::string position = FirstAttributeValue(map, "OPTION1");
    if (family == kFamilyCamSwitch && !coil && !position.empty())
        return FormatResourceText(prompt, LoadResourceText(momentary ? kTextMomentary : kTextAlternate), position);
    return LoadResourceText(prompt);
}

// Drops the first position of a cam contact's list (the tag with its last).
void DropFirstPosition(AttributeMap& map) {
    // Erasing the tag together with its last value matters: the map of a cam contact holds OPTION1
    // alone, so map.empty() then tells PickOneSymbolAndWrite that no position is left.
    auto it = map.find("OPTION1");
    if (it == map.end()) return;
    if (!it->second.empty()) it->second.erase(it->second.begin());
    if (it->second.empty()) map.erase(it);
}

std::size_t PositionCount(const AttributeMap& map) {
    auto it = map.find("OPTION1");
    return it == map.end() ? 0 : it->second.size();
}

const char* UnitText(bool minutes) { return minutes ? "m" : "s"; }

} // namespace

// ---------------------------------------------------------------------------
// The dialogs' hooks
// ---------------------------------------------------------------------------
AttributeDialogHooks& InstalledAttributeDialogs() {
    // A function-local static is made on the first call, so the hooks exist however early another
    // part of the program installs them.
    static AttributeDialogHooks hooks;
    return hooks;
}

// Hands back the hooks that were in force, so a caller can put its own in for a while and
// reinstall the earlier ones afterwards. They must be moved out before the assignment overwrites
// them.
AttributeDialogHooks InstallAttributeDialogs(AttributeDialogHooks hooks) {
    AttributeDialogHooks previous = std::move(InstalledAttributeDialogs());
    InstalledAttributeDialogs() = std::move(hooks);
    return previous;
}

// ---------------------------------------------------------------------------
// The attributes of the dialogs' answers
// ---------------------------------------------------------------------------
const SetAtrKind* FindSetAtrKind(int kind) {
    if (kind < 0 || kind >= static_cast<int>(std::size(kSetAtrKindTable))) return nullptr;
    // The kind serves directly as the index, so the rows of the table must stay in order of kind,
    // from 0 and without gaps. A row inserted in the middle would give the later kinds a wrong
    // prompt, coil flag and family.
    return &kSetAtrKindTable[kind];
}

void CamAttributesFromAnswer(bool coil, const CamDialogAnswer& answer, AttributeMap& map) {
    if (coil) {
        // Momentary wins over make-before-break: with both flags set the word is "MOM".
        map["OPTION1"].push_back(answer.momentary ? "MOM" : answer.makeBeforeBreak ? "ALT_MBB" : "ALT");
        map["OPTION2"].push_back(answer.chosen);
        return;
    }
    // Splits the contact's answer at commas, trims each piece and skips empty ones: "1, 3,,5"
    // gives the positions "1", "3" and "5". Their order is kept because the pick loop later uses
    // them up from the front. An answer without a usable piece leaves OPTION1 out altogether, not
    // present with an empty list.
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = answer.chosen.find(',', start);
        const std::string position = tvkext::Trim(
            answer.chosen.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!position.empty()) map["OPTION1"].push_back(position);
        if (comma == std::string::npos) break;
        // After a trailing comma start equals the length of the text; substr still accepts that
        // and gives an empty piece, which is skipped before the loop ends.
        start = comma + 1;
    }
}

void ButtonAttributesFromForm(bool pushButton, int form, AttributeMap& map) {
    static const char* const kPushButton[] = {"PSWA", "PSWB", "PSWC"};
    static const char* const kLimitSwitch[] = {"LSWA", "LSWB", "LSWC"};
    // Guards the index into both three-entry arrays. A form outside 0 to 2 adds nothing, so the
    // command ends as if it had been cancelled.
    if (form < 0 || form > 2) return;
    map["OPTION1"].push_back(pushButton ? kPushButton[form] : kLimitSwitch[form]);
}

// Builds one SETTING1 text from the fields that belong to the chosen delay type; values typed for
// the other types are ignored. A missing value leaves the text empty, and then the tag is not
// added.
void DelayAttributesFromAnswer(const DelayDialogAnswer& answer, AttributeMap& map) {
    const auto& v = answer.values;
    std::string text;
    switch (answer.delayType) {
    case 0:
        if (!v[0].empty()) text = v[0] + UnitText(answer.minutes[0]);
        break;
    case 1:
        // The leading comma keeps the first place empty, so that a lone second value is not read
        // as a first one: "2" in minutes becomes ",2m", while type 0 would give "2m".
        if (!v[1].empty()) text = "," + v[1] + UnitText(answer.minutes[1]);
        break;
    case 2:
        // Both values are required here and share the one unit flag minutes[2]: "3" and "10" in
        // seconds give "3s,10s".
        if (!v[2].empty() && !v[3].empty())
            text = v[2] + UnitText(answer.minutes[2]) + "," + v[3] + UnitText(answer.minutes[2]);
        break;
    default:
        break;
    }
    if (!text.empty()) map["SETTING1"].push_back(text);
}

void KeepAttributesFromAnswer(const KeepDialogAnswer& answer, AttributeMap& map) {
    std::array<std::string, 4> pins;
    // All four pins are gathered before the map is touched, so one blank pin leaves the map
    // unchanged instead of half filled.
    for (std::size_t i = 0; i < pins.size(); ++i) {
        pins[i] = tvkext::Trim(answer.pins[i]);
        if (pins[i].empty()) return;
    }
    map["OPTION1"].push_back("KEEP");
    // Pins 1, 2, 3 and 4 give "S(1:2),R(3:4)": the first pair goes to S, the second to R.
    map["OPTION2"].push_back("S(" + pins[0] + ":" + pins[1] + "),R(" + pins[2] + ":" + pins[3] + ")");
}

void BuildCamAttributes(bool coil, AttributeMap& map, bool& momentary) {
    const CamQuestion& ask = InstalledAttributeDialogs().askCamPositions;
    CamDialogAnswer answer;
    // The hook is tested before it is called, and it receives the inverted flag: true asks for a
    // contact, false for a coil. When it is missing or answers false, momentary and the map keep
    // their values.
    if (!ask || !ask(!coil, answer)) return;
    momentary = answer.momentary;
    CamAttributesFromAnswer(coil, answer, map);
}

void BuildButtonAttributes(bool pushButton, AttributeMap& map) {
    const ButtonFormQuestion& ask = InstalledAttributeDialogs().askButtonForm;
    int form = 0;
    if (!ask || !ask(pushButton, form)) return;
    ButtonAttributesFromForm(pushButton, form, map);
}

void BuildDelayAttributes(bool coil, AttributeMap& map) {
    const DelayQuestion& ask = InstalledAttributeDialogs().askDelay;
    DelayDialogAnswer answer;
    // As with the cam question, the hook is told whether a contact is meant, hence the inverted
    // coil flag.
    if (!ask || !ask(!coil, answer)) return;
    DelayAttributesFromAnswer(answer, map);
}

void BuildKeepAttributes(AttributeMap& map) {
    const KeepQuestion& ask = InstalledAttributeDialogs().askKeepPins;
    KeepDialogAnswer answer;
    if (!ask || !ask(answer)) return;
    KeepAttributesFromAnswer(answer, map);
}

// Only the cam kinds can set momentary; for the others it keeps the caller's value. Kinds 2, 4 and
// 9 take a fixed word and ask nothing, so their map always gets an entry.
void BuildAttributeMap(int kind, AttributeMap& map, bool& momentary) {
    switch (kind) {
    case 0:
    case 1:
        BuildCamAttributes(kind == 0, map, momentary);
        return;
    case 2:
        map["OPTION1"].push_back("PSW");
        return;
    case 4:
        map["OPTION1"].push_back("LSW");
        return;
    case 3:
    case 5:
        BuildButtonAttributes(kind == 3, map);
        return;
    case 6:
    case 7:
        BuildDelayAttributes(kind == 6, map);
        return;
    case 8:
        BuildKeepAttributes(map);
        return;
    case 9:
        map["OPTION1"].push_back("LIQUID-LEVEL");
        return;
    default:
        return;
    }
}

// ---------------------------------------------------------------------------
// The command
// ---------------------------------------------------------------------------
void SetSymbolAttributes(int kind) {
    if (!FindSetAtrKind(kind)) return;
    const bool single = FindModelSpaceEntityOfClass();
    // Tested before any dialog opens, so the user is not asked for an answer that could not be
    // written in this drawing.
    if (single && !IsButtonKind(kind)) {
        ShowResourceMessageBox(kTextOnlyButtonKinds, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    AttributeMap map;
    bool momentary = false;
    BuildAttributeMap(kind, map, momentary);
    if (!map.empty()) ApplyAttributeMap(kind, map, momentary, single);
}

void ApplyAttributeMap(int kind, const AttributeMap& map, bool momentary, bool singleSymbolDrawing) {
    // Repeats the checks of SetSymbolAttributes because this function can also be called directly
    // with a ready map; here a kind that does not fit returns without a message.
    const SetAtrKind* row = FindSetAtrKind(kind);
    if (!row) return;
    if (singleSymbolDrawing) {
        if (!IsButtonKind(kind)) return;
        const int result = EditSingleSymbolOption(kind, map);
        // Three outcomes: above 0 reports success, below 0 reports failure, and exactly 0 says
        // nothing.
        if (result > 0) ShowResourceMessageBox(kTextDefinitionWritten, MB_OK | MB_ICONINFORMATION);
        else if (result < 0) ShowResourceMessageBox(kTextDefinitionNotWritten, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Push buttons, limit switches and delays write the same map into many symbols, so they use a
    // selection. Kinds 0, 1, 8 and 9 go through the pick loop, which for a cam contact gives each
    // symbol its own position.
    const bool selects = kind >= 2 && kind <= 7;
    const bool written = selects ? SelectSymbolsAndWrite(row->prompt, map, row->coil, row->family)
                                 : PickOneSymbolAndWrite(row->prompt, map, row->coil, row->family, momentary);
    if (written) ShowResourceMessageBox(kTextWritten, MB_OK | MB_ICONINFORMATION);
}

// The map is taken by value because the loop removes positions from it; the caller's map stays
// whole.
bool PickOneSymbolAndWrite(unsigned prompt, AttributeMap map, bool coil, int family, bool momentary) {
    if (map.empty()) return false;
    const bool camContact = family == kFamilyCamSwitch && !coil;
    SpecialDeviceMap special;
    if (family == kFamilyDelay) FindSameNameSymbols(special);
    bool written = false;
    std::string text = PickPrompt(prompt, map, coil, family, momentary);
    // Runs until a write completes the job or the user ends it. With positions "1", "2" and "3", a
    // pick writes for "1", an empty input skips "2", and the next pick writes for "3" and empties
    // the map, which returns true.
    for (;;) {
        XqEntityName name;
        XqGePoint3d point;
        const int rc = XQCORE10_PickEntity(text.c_str(), name, point);
        // Returns written rather than false, so that positions placed before the cancel are still
        // reported.
        if (rc == RTCAN) return written;
        // RTERROR alone does not tell a missed pick from an empty input; ERRNO does. Any other
        // error falls through to the test for RTNORM and asks again.
        if (rc == RTERROR && ErrorNumber() == kXqErrnoEmptyInput) {
            if (!camContact || PositionCount(map) <= 1) return written;
            DropFirstPosition(map);
            text = PickPrompt(prompt, map, coil, family, momentary);
            continue;
        }
        if (rc != RTNORM) continue;
        AttributeCheckResult result;
        if (!CheckAndWriteObject(name, map, coil, family, special, result)) {
            PrintLine(LoadResourceText(kTextNotASymbol));
            continue;
        }
        // A refused symbol does not use up the position: the same prompt comes back for another
        // pick.
        if (result.code != kAttrWritten) {
            PrintLine(AttributeCheckMessage(result, true));
            continue;
        }
        written = true;
        if (!camContact) return true;
        DropFirstPosition(map);
        if (map.empty()) return true;
        text = PickPrompt(prompt, map, coil, family, momentary);
    }
}

bool SelectSymbolsAndWrite(unsigned prompt, const AttributeMap& map, bool coil, int family) {
    XqResultBuffer filter;
    filter.restype = 5020;
    filter.text = "INSERT";
    XqSelectionSet set;
    const std::string text = LoadResourceText(prompt);
    if (XQCORE10_SelectWithFilter(":$", text.c_str(), text.c_str(), &filter, set) != RTNORM) return false;
    int length = 0;
    // The selection set exists from here on, so this early return has to free it just as the
    // normal end does.
    if (XQCORE10_SelectionSetLength(set, length) != RTNORM || length <= 0) {
        XQCORE10_SelectionSetFree(set);
        return false;
    }
    SpecialDeviceMap special;
    // Gathered once before the loop and handed to each check; families other than the delay pass
    // an empty map.
    if (family == kFamilyDelay) FindSameNameSymbols(special);
    bool written = false;
    // Remembers the messages already shown, so that forty unsuitable symbols in one selection
    // print the same line once, not forty times.
    std::set<std::string> printed;
    auto printOnce = [&printed](const std::string& message) {
        if (printed.insert(message).second) PrintLine(message);
    };
    for (int i = 0; i < length; ++i) {
        XqEntityName name;
        if (XQCORE10_SelectionSetName(set, i, name) != RTNORM) continue;
        AttributeCheckResult result;
        if (!CheckAndWriteObject(name, map, coil, family, special, result)) {
            printOnce(LoadResourceText(kTextWrongKind));
            continue;
        }
        // One written symbol is enough for true, so the success message can appear along with
        // printed refusals of other symbols.
        if (result.code == kAttrWritten) written = true;
        else printOnce(AttributeCheckMessage(result, false));
    }
    XQCORE10_SelectionSetFree(set);
    return written;
}
