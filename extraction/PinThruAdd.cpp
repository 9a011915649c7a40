// The linking command: one symbol, its pin or terminal pairs, its
// "PIN_THRU" attribute.

#include "extraction/EntityPick.h"
#include "extraction/NetConnectivity.h"
#include "extraction/PinThruCommands.h"
#include "extraction/PinThruDrawing.h"
#include "extraction/PinThruPairs.h"
#include "extraction/PowerSource.h"
#include "extraction/TextCompare.h"
#include "foundation/AutoVar.h"
#include "foundation/CadPrintf.h"
#include "foundation/LayerState.h"
#include "foundation/ResourceText.h"
#include "platform/cad/core/XqGeometryOps.h"
#include "platform/cad/core/XqWildcard.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/product/project/WelkoServices.h"
#include "platform/product/symbols/PinPick.h"
#include "platform/product/symbols/SymbolReader.h"

namespace {

constexpr DWORD kMessageBufferSize = 1024;
constexpr const char* kTerminalKinds = "TBO,TBI,TBC,TBE,TERM";

// The message of that number formatted with one insert (%1).
std::string Message(unsigned id, const std::string& insert) {
    std::string text;
    FormatResourceMessage(text, kMessageBufferSize, id, insert);
    return text;
}

void PrintMessage(unsigned id, const std::string& insert) { CadPrintf("%s", Message(id, insert).c_str()); }

// One picked object, with snapping off: false when cancelled or answered
// with an empty input.
bool PickEntityNoSnap(XqDbObjectId& id, const std::string& prompt) {
    CAutoVar snap("SNAPMODE", 0);
    CAutoVar osnap("OSMODE", 0);
    return PickOneEntity(prompt, id);
}

// One point of the pin library's point pick, with snapping off.
int PickPinPoint(const std::string& prompt, XqGePoint3d& point) {
    CAutoVar snap("SNAPMODE", 0);
    CAutoVar osnap("OSMODE", 0);
    return QBUIT_GetPoint(prompt.c_str(), point);
}

struct SymbolIdentity {
    std::string name;     // NAME, trailing separators trimmed
    std::string identity; // the device identity
};

struct TerminalText {
    SymbolIdentity symbol;
    std::string cnName;
    std::string pin1;
};

// A terminal symbol: its library kind is one of the terminal kinds.
bool ReadTerminalSymbol(XqDbObjectId id, TerminalText& terminal, char separator) {
    SymbolReader reader;
    if (!KARVOSYT_BindToBlockRefId(reader, id, "NAME*,BAN_NO,CN_NAME,PIN1")) return false;
    if (!KARVOSYT_SymbolDefinitionObject(reader) ||
        !XQCORE10_WildcardMatch(WELKOSM_SymbolKindText(reader), kTerminalKinds, true))
        return false;
    terminal.symbol.name =
        TrimTrailingSeparators(KARVOSYT_AttributeByTagOrDefault(reader, "NAME", separator), separator);
    terminal.cnName = KARVOSYT_AttributeByTagOrDefault(reader, "CN_NAME", std::string());
    terminal.symbol.identity = KARVOSYT_DeviceIdentity(reader);
    terminal.pin1 = KARVOSYT_AttributeByTagOrDefault(reader, "PIN1", std::string());
    return true;
}

// The lines and pair texts made while one symbol is linked.
struct LinkWork {
    XqObjectIdArray lines;
    std::vector<std::string> pairs;
};

// The pin of the symbol at the point: the first pin of a name within the
// point tolerance. The names of every pin are given too.
bool PinAtPoint(const QbuitPinList* pins, const XqGePoint3d& point, std::string& pinName) {
    for (int i = 0; i < QBUIT_PinCount(pins); ++i) {
        const std::string name = QBUIT_PinName(pins, i);
        if (!name.empty() && XQRX10_PointDistance(QBUIT_PinPoint(pins, i), point) <= g_pointTolerance) {
            pinName = name;
            return true;
        }
    }
    return false;
}

// Asks for a pin until one is given that can be written: 0 given, -1 the
// linking ends. `first` is the side of the pair's first pin, "" while the
// first pin is asked for.
int AskPin(const QbuitPinList* pins, const std::vector<std::string>& pinNames, unsigned promptId,
           const std::string& symbolName, const std::string& first, XqGePoint3d& point, std::string& side) {
    const std::string prompt = Message(promptId, symbolName);
    for (;;) {
        if (PickPinPoint(prompt, point) != RTNORM) return -1;
        std::string pinName;
        if (!PinAtPoint(pins, point, pinName)) {
            PrintMessage(kMsgNoPinThere, symbolName);
            continue;
        }
        side = PinSide(pinName);
        if (!first.empty() && tvkext::EqualsNoCase(side, first)) {
            PrintResourceMessage(kMsgSamePinAgain);
            continue;
        }
        // A side that names another pin too would be read back as that one.
        if (!IsPinSideUnique(pinName, pinNames)) {
            PrintMessage(kMsgPinSideNotUnique, pinName);
            continue;
        }
        return 0;
    }
}

void LinkPinPair(LinkWork& work, const XqDbBlockReference* symbol, const std::string& symbolName) {
    QbuitPinList* pins = QBUIT_PinList(symbol);
    std::vector<std::string> pinNames;
    for (int i = 0; i < QBUIT_PinCount(pins); ++i) pinNames.push_back(QBUIT_PinName(pins, i));
    XqDbDatabase* database = XQRX10_ObjectDatabase(symbol);
    QBUIT_BeginPointPick();
    for (;;) {
        XqGePoint3d firstPoint, secondPoint;
        std::string first, second;
        if (AskPin(pins, pinNames, kMsgPickFirstPin, symbolName, "", firstPoint, first) != 0) break;
        if (AskPin(pins, pinNames, kMsgPickSecondPin, symbolName, first, secondPoint, second) != 0) break;
        work.pairs.push_back(first + ":" + second);
        XqDbObjectId line;
        if (AddPinThruLine(database, firstPoint, secondPoint, kPinThruPathLayer, line)) work.lines.push_back(line);
    }
    QBUIT_EndPointPick();
    QBUIT_FreePinList(pins);
}

// Asks for a terminal of the unit until one is given: false ends the
// linking. `first` is the object of the pair's first terminal, null while
// the first is asked for.
bool AskTerminal(unsigned promptId, const SymbolIdentity& unit, char separator, XqDbObjectId first,
                 XqDbObjectId& id, TerminalText& terminal) {
    std::string prompt = Message(promptId, unit.name);
    for (;;) {
        if (!PickEntityNoSnap(id, prompt)) return false;
        if (!ReadTerminalSymbol(id, terminal, separator)) {
            PrintResourceMessage(kMsgNotATerminal);
            continue;
        }
        if (WithoutSeparators(terminal.symbol.name, separator) != WithoutSeparators(unit.name, separator) ||
            terminal.symbol.identity != unit.identity) {
            prompt = Message(kMsgTerminalOfOtherDevice, unit.name);
            CadPrintf("%s", prompt.c_str());
            continue;
        }
        if (XQRX10_IdIsValid(first) && id == first) {
            PrintResourceMessage(kMsgSamePinAgain);
            continue;
        }
        // Texts that would split the pair list, or the side, when read back.
        if (!IsPairableTerminalText(terminal.cnName, terminal.pin1, separator)) {
            PrintResourceMessage(kMsgTerminalTextNotPairable);
            continue;
        }
        return true;
    }
}

void LinkTerminalPair(LinkWork& work, XqDbDatabase* database, const SymbolIdentity& unit, char separator) {
    for (;;) {
        XqDbObjectId firstId, secondId;
        TerminalText first, second;
        if (!AskTerminal(kMsgPickFirstTerminal, unit, separator, XqDbObjectId(), firstId, first)) return;
        if (!AskTerminal(kMsgPickSecondTerminal, unit, separator, firstId, secondId, second)) return;
        work.pairs.push_back(TerminalSide(first.cnName, first.pin1, separator) + ":" +
                             TerminalSide(second.cnName, second.pin1, separator));
        XqGePoint3d from, to;
        XqDbObjectId line;
        if (OpenBlockReference(firstId, from) && OpenBlockReference(secondId, to) &&
            AddPinThruLine(database, from, to, kPinThruPathLayer, line))
            work.lines.push_back(line);
    }
}

// Links the pairs of the symbol: true when at least one line was drawn.
bool ChooseLinkMode(LinkWork& work, XqDbObjectId symbolId, const SymbolIdentity& symbol, bool unit) {
    XqDbObject* object = nullptr;
    if (XQRX10_OpenObject(symbolId, kForRead, object) != eOk || !object) return false;
    const XqDbBlockReference* reference = XQRX10_CastBlockReference(object);
    if (reference) {
        if (unit) LinkTerminalPair(work, XQRX10_ObjectDatabase(reference), symbol, WELKOUIM_NameSeparator());
        else LinkPinPair(work, reference, symbol.name);
    }
    XQRX10_CloseObject(object);
    return !work.lines.empty();
}

void RunAddPinThruLoop() {
    XqDbObjectId symbolId;
    const std::string prompt = LoadResourceText(kMsgPickSymbol, kMessageBufferSize);
    SymbolIdentity symbol;
    bool unit = false;
    for (;;) {
        if (!PickEntityNoSnap(symbolId, prompt)) return;
        XqDbObject* object = nullptr;
        if (XQRX10_OpenObject(symbolId, kForRead, object) != eOk || !object) {
            PrintResourceMessage(kMsgNotABlockReference);
            continue;
        }
        const XqDbBlockReference* reference = XQRX10_CastBlockReference(object);
        if (!reference) {
            XQRX10_CloseObject(object);
            PrintResourceMessage(kMsgNotABlockReference);
            continue;
        }
        const char separator = WELKOUIM_NameSeparator();
        SymbolReader reader;
        const bool bound = KARVOSYT_BindToOpenBlockRef(reader, reference, "NAME*,BAN_NO");
        if (bound) {
            symbol.name =
                TrimTrailingSeparators(KARVOSYT_AttributeByTagOrDefault(reader, "NAME", separator), separator);
            if (!KARVOSYT_DeviceIdentity(reader, symbol.identity)) symbol.name.clear();
        }
        KARVOSYT_CloseReader(reader);
        XQRX10_CloseObject(object);
        if (!bound || symbol.name.empty()) return;
        unit = QBUNT_UnitFlagTest(symbolId);
        break;
    }

    LinkWork work;
    if (!ChooseLinkMode(work, symbolId, symbol, unit)) return;
    EraseEntities(work.lines);
    if (WritePinThruAttribute(symbolId, JoinPinThruPairs(work.pairs))) PrintMessage(kMsgPinThruWritten, symbol.name);
    // The lines are gone already: the user must know that the pairs are not
    // in the drawing.
    else PrintMessage(kMsgPinThruNotWritten, symbol.name);
}

} // namespace

void AddPinThru() {
    XqApDocument* document = XQRX10_CurrentDocument(XQRX10_DocumentManager());
    XqDbDatabase* database = XQRX10_DocumentDatabase(document);
    if (!database) return;
    XqDocLock lock(document);
    if (!LayerExists(database, kPinThruPathLayer)) EnsureLayer(kPinThruPathLayer, kPinThruPathColour, false, database);
    if (!LayerExists(database, kPinThruLayer)) EnsureLayer(kPinThruLayer, kPinThruColour, true, database);
    CLayerStateList layers;
    SaveLayerStates(layers, database);
    UnlockAllLayers(layers, false);
    RunAddPinThruLoop();
    RestoreLayerStates(layers);
}
