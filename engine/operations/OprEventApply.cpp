/*
 * Applies one recorded operation event to the current run. A power source event goes to the source
 * of that name. Any other event is matched to elements by drawing and handle or, when no such key
 * is known, by device name, and is offered to them in order until one takes it. Taking an event
 * ends the search even when nothing changes, for example on an unknown text or a switch that is
 * still moving.
 */
#include "engine/operations/OprEventApply.h"

#include "engine/elements/ButtonCoil.h"
#include "engine/elements/CamSwitch.h"
#include "engine/elements/Coil.h"
#include "engine/elements/Contact.h"
#include "engine/elements/Dengen.h"
#include "engine/elements/Load.h"
#include "engine/elements/StateWords.h"
#include "engine/operations/ElementOperations.h"
#include "engine/operations/OperationLogging.h"
#include "engine/run/RunState.h"
#include "engine/run/RunWindow.h"
#include "extraction/ExtractionStore.h"
#include "ui/operationfile/ErrorMgr.h"
#include "ui/operationfile/OprEvent.h"

#include "platform/cad/core/XqWildcard.h"
#include "platform/os/OsString.h"

#include <memory>

namespace {

bool EndsWithSeparator(const std::string& folder) {
    return !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
}

// The drawing of the event: folder, page name and ".dwg"; empty when either
// part is missing. The separator added is the one the folder uses.
std::string EventDrawingPath(const OprEvent& event) {
    if (event.folder.empty() || event.pageName.empty()) return {};
    std::string path = event.folder;
    if (!EndsWithSeparator(path)) {
        // A forward slash is added only when the folder has forward slashes and no backslash:
        // "jobs/a" with page "p1" gives "jobs/a/p1.dwg", while plain "jobs" gets a backslash.
        const bool slashes = path.find('/') != std::string::npos && path.find('\\') == std::string::npos;
        path += slashes ? '/' : '\\';
    }
    return path + event.pageName + ".dwg";
}

// The key of a drawing and a handle as the current store holds them; a
// half the store does not know stays null (nothing new is filed).
SymKey KnownSymKey(const std::string& drawingPath, const std::string& handle) {
    // Symbol keys are compared by the addresses of their pooled texts, so both halves have to come
    // from the store's own pools; an equal text held elsewhere would match nothing.
    SymKey key;
    if (!g_extractionStore) return key;
    key.drawingPath = g_extractionStore->pathPool.Lookup(CString(drawingPath));
    key.handle = g_extractionStore->handlePool.Lookup(CString(handle));
    return key;
}

bool ApplySourceEvent(RunState& state, RunWindow& window, const OprEvent& event, ErrorMgr* errors) {
    for (CDengen* source : state.sources) {
        if (!source || !os::EqualsNoCase(source->name, event.sourceDefinition)) continue;
        const bool wantOn = os::EqualsNoCase(event.state, "ON");
        // A source already in the wanted state, or with a switch pending, is left alone, since a
        // further request could withdraw the pending one. Any state text other than "ON" counts as
        // off.
        if (source->switchPending != 1 && wantOn != (source->on != 0))
            source->RequestSourceSwitch(window.MainGrid());
        return true;
    }
    if (errors) errors->Add(std::make_unique<NoSuchPowerSource>(0, event.sourceDefinition));
    return false;
}

// Contact codes of the state texts.
std::uint16_t ContactCodeOfText(const std::string& text) {
    // Case matters here, unlike for coil texts. The two marks are included and the overcurrent
    // codes are not.
    for (std::uint16_t code : {kOpKeepClosed, kOpKeepOpen, kOpRestore, kOpDeEnergiseMark, kOpEnergiseMark})
        if (text == OperationText(code)) return code;
    return 0;
}

// The load codes of the state texts: keep closed, keep open, restore.
std::uint16_t LoadCodeOfText(const std::string& text) {
    for (std::uint16_t code : {kOpKeepClosed, kOpKeepOpen, kOpRestore})
        if (text == OperationText(code)) return code;
    return 0;
}

// Applies the event to an accepted element; false when its kind takes no
// events (the search goes on).
bool ApplyToElement(CSymbolState& element, CSpreadSheet* grid, const OprEvent& event) {
    switch (element.kind) {
    case kKindContact: {
        auto* contact = dynamic_cast<CCont*>(&element);
        if (!contact) return false;
        // An unknown text requests nothing, but the contact still takes the event and the search
        // ends.
        if (const std::uint16_t code = ContactCodeOfText(event.state)) contact->RequestOperation(grid, code);
        return true;
    }
    case kKindCoil: {
        auto* coil = dynamic_cast<CCoil*>(&element);
        if (!coil) return false;
        OperationCodeFromText(*coil, grid, event.state, false);
        return true;
    }
    case kKindCamSwitch: {
        auto* cam = dynamic_cast<CCamSwitch*>(&element);
        if (!cam) return false;
        // Not while the switch is moving.
        if (cam->GetElapsed() > 0 || cam->transition != kCamIdle) return true;
        const int position = cam->FindPosition(event.state);
        if (position < 0 || position == cam->requested) return true;
        cam->requested = static_cast<std::int16_t>(position);
        // From position 2, an event naming position 3 sets kCamRequested, and further events are
        // then swallowed by the check above until the switch is idle again. Naming the present
        // position needs no movement and leaves it idle.
        cam->transition = position != cam->position ? kCamRequested : kCamIdle;
        return true;
    }
    case kKindButton: {
        auto* button = dynamic_cast<CButtonCoil*>(&element);
        if (!button) return false;
        // Plain "CLOSE" and "OPEN" are not operation texts, so they act as a click on the button's
        // cell, and only in the phase that pairs with them.
        if ((button->phase == 5 && os::EqualsNoCase(event.state, "CLOSE")) ||
            (button->phase == 4 && os::EqualsNoCase(event.state, "OPEN")))
            button->ApplyKeepTypeCellClick(grid);
        // The phase is read again after the possible click. In phases other than 4 and 5 the
        // operation texts are ignored.
        if (button->phase == 4 || button->phase == 5) OperationCodeFromText(*button, grid, event.state, true);
        return true;
    }
    case kKindLoad: {
        auto* load = dynamic_cast<CFuka*>(&element);
        if (!load) return false;
        // For a load the event's kind is a mode text, not a fixed kind name. An unknown mode ends
        // the search without a change.
        const int mode = FindStateTextIndex(event.kind);
        if (mode < 0) return true;
        // The state text counts only when the load already has this mode requested. Otherwise the
        // event changes the mode, provided no time is elapsing on the load, and its state text is
        // not used.
        if (mode == load->requestedMode) {
            if (const std::uint16_t code = LoadCodeOfText(event.state)) load->RequestOperation(grid, code);
        } else if (load->GetElapsed() <= 0) {
            std::uint16_t chosen = static_cast<std::uint16_t>(mode);
            load->ApplyComboSelectionToSymbol(chosen);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace

bool ApplyOprEvent(RunState& state, RunWindow& window, const OprEvent& event, ErrorMgr* errors) {
    if (os::EqualsNoCase(event.kind, kPowerSourceKindText)) return ApplySourceEvent(state, window, event, errors);

    CSpreadSheet* grid = window.MainGrid();
    const std::string path = EventDrawingPath(event);
    SymKey key;
    if (!event.handle.empty() && !path.empty()) {
        // A page name that already ends in .dwg is used as the whole drawing path, because the
        // built path would carry the folder and the extension a second time.
        const bool pageIsPath = XQCORE10_WildcardMatch(event.pageName, "*.dwg", true);
        key = KnownSymKey(pageIsPath ? event.pageName : path, event.handle);
    }
    // The elements of the symbol, else those of the device name, in element
    // order.
    const bool keyMatches = !key.isNull();
    // The choice is final: a known key with no elements does not fall back to the device name.
    const std::vector<std::uint32_t>& candidates = keyMatches ? state.elementIndex.WithKey(state.elements, key)
                                                              : state.elementIndex.Named(state.elements, event.deviceName);
    for (std::uint32_t place : candidates) {
        CSymbolState* element = state.elements[place];
        // Elements sharing a device name are told apart by their first kind cell. Loads skip that
        // test, because an event may name a mode other than the one shown.
        const bool accepted = keyMatches || element->kind == kKindLoad ||
                              os::EqualsNoCase(FirstKindCellText(*element, grid), event.kind);
        if (!accepted) continue;
        if (ApplyToElement(*element, grid, event)) return true;
    }
    // Unlike an unknown power source, an event that no element takes adds nothing to errors; the
    // caller learns of it only from this false.
    return false;
}
