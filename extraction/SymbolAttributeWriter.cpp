/*
 * Checks a symbol against the device family and role it is to get, then writes a map of tags and
 * values into its attributes. ValidateAndWriteSymbolAttributes reads the symbol, adjusts a copy of
 * the map, returns a code at the first refusal and otherwise hands the copy to WriteAttributes.
 * Writing takes three passes: a trial that changes no text, an update of existing attributes that
 * takes each used tag out of the map, and an append of what is left. FindSameNameSymbols must have
 * filled its map beforehand, since the delay check looks names up there.
 */
#include "extraction/SymbolAttributeWriter.h"

#include "extraction/PowerSource.h"
#include "extraction/ResourceFormat.h"
#include "extraction/SymbolAttributes.h"
#include "extraction/SymbolKinds.h"
#include "extraction/TextCompare.h"
#include "platform/cad/core/XqWildcard.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/product/symbols/SymbolReader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

using tvkext::EqualsNoCase;

namespace {

// Numbers of the resource texts. 8034 and 8038 are formatted with an argument; for 8034 that is
// the text 7903 or 7902.
constexpr UINT kTextWrongKind = 8033;
constexpr UINT kTextCoilHasPin1 = 8034;
constexpr UINT kTextPicked = 7903;
constexpr UINT kTextSelected = 7902;
constexpr UINT kTextContactNoDelay = 8035;
constexpr UINT kTextCoilNoDelay = 8036;
constexpr UINT kTextKeepNoPin3 = 8037;
constexpr UINT kTextKeepMissingPin = 8038;
constexpr UINT kTextNotChangeover = 8246;
constexpr UINT kTextWriteFailed = 8249;

// The keep relay's pins as the commands write them, the comma literal (a
// bare "," would separate two alternative patterns).
constexpr const char* kKeepPattern = "S(*:*)`,R(*:*)";

bool HasAttribute(const SymbolReader& reader, const std::string& tag) {
    std::string ignored;
    return KARVOSYT_AttributeByTag(reader, tag, ignored);
}

std::string AttributeOrEmpty(const SymbolReader& reader, const std::string& tag) {
    std::string value;
    if (!KARVOSYT_AttributeByTag(reader, tag, value)) value.clear();
    return value;
}

// The map's entry for a tag compared ignoring case.
AttributeMap::const_iterator FindTagNoCase(const AttributeMap& map, const std::string& tag) {
    // The whole map is walked, so if two tags differ only in case, the first in map order is
    // taken.
    return std::find_if(map.begin(), map.end(), [&](const auto& entry) { return EqualsNoCase(entry.first, tag); });
}

// The text without the blanks that follow a comma.
std::string WithoutBlanksAfterCommas(const std::string& text) {
    std::string out;
    bool afterComma = false;
    for (char c : text) {
        // The flag stays set through a run of blanks, so "S(1:2),  R(3:4)" becomes
        // "S(1:2),R(3:4)"; blanks before a comma are kept.
        if (afterComma && (c == ' ' || c == '\t')) continue;
        afterComma = c == ',';
        out += c;
    }
    return out;
}

void ReplaceEvery(std::string& text, const std::string& what, const std::string& with) {
    // The search resumes behind each replacement, so inserted text is not replaced again. The text
    // looked for must not be empty, or the loop would not end.
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
        text.replace(at, what.size(), with);
}

// Whether a device cannot take a delay on its contact.
bool IsUndelayableRelay(const std::string& relay) {
    // The whole value must match: "PLC" counts, "PLC1" does not.
    for (const char* value : {"-26", "-27", "PLC", "-N"})
        if (EqualsNoCase(relay, value)) return true;
    return false;
}

// Writes the tags left in the map as new attributes of the reference (open
// for read or write): on the frozen layer "PINOFF" when it can be had, with
// the reference's normal and position and the height 1.0. False when one of
// them could not be appended.
bool AppendNewAttributes(XqDbBlockReference* reference, const AttributeMap& map) {
    // Tags with an empty value list are not written. If no others are left, the reference is not
    // opened for writing and the call succeeds.
    bool any = false;
    for (const auto& [tag, values] : map)
        if (!values.empty()) any = true;
    if (!any) return true;
    XqDbDatabase* database = XQRX10_ObjectDatabase(reference);
    const bool layer = EnsureLayer(kHiddenAttributeLayer, kHiddenAttributeLayerColor, true, database);
    if (XQRX10_UpgradeOpen(reference) != eOk) return false;
    bool allAppended = true;
    for (const auto& [tag, values] : map) {
        if (values.empty()) continue;
        XqDbAttribute* attribute = XQRX10_AttributeConstruct();
        XQRX10_EntitySetDatabaseDefaults(attribute, database);
        if (layer) XQRX10_EntitySetLayer(attribute, kHiddenAttributeLayer);
        XQRX10_TextSetString(attribute, values.front());
        XQRX10_AttributeSetTag(attribute, tag);
        XQRX10_TextSetHeight(attribute, 1.0);
        XQRX10_TextSetNormal(attribute, XQRX10_BlockRefVectorValue(reference));
        XQRX10_TextSetPosition(attribute, XQRX10_BlockRefPosition(reference));
        XqDbObjectId id;
        if (XQRX10_BlockRefAppendAttribute(reference, attribute, id) == eOk) {
            XQRX10_CloseObject(attribute);
        } else {
            // An attribute the reference did not take is still held here and is deleted instead of
            // closed; the loop goes on with the remaining tags.
            XQRX10_DeleteObject(attribute);
            allAppended = false;
        }
    }
    return allAppended;
}

// Whether applying the map would change the attribute (see
// UpdateExistingAttributes); the tag it takes from the map, if any.
bool WouldChange(const XqDbAttribute* attribute, const AttributeMap& map, std::string& takenTag) {
    const std::string& tag = XQRX10_AttributeTag(attribute);
    // The tag is handed back in the map's own spelling, so that callers can find or erase it by
    // key. It stays empty when the map has no value for the attribute, yet the answer is still
    // true for an OPTION2 holding text, since that text is to be emptied.
    takenTag.clear();
    const auto entry = FindTagNoCase(map, tag);
    if (entry != map.end() && !entry->second.empty()) takenTag = entry->first;
    return !takenTag.empty() || (EqualsNoCase(tag, "OPTION2") && !XQRX10_TextString(attribute).empty());
}

// Whether every attribute that the map changes, and the reference when
// attributes are to be added, can be opened for writing: a symbol is written
// whole or not at all.
bool CanWriteAll(XqDbBlockReference* reference, AttributeMap map) {
    // The map is a copy because the trial uses it up as the real write does: a tag taken by one
    // attribute is gone for the next, and what remains at the end would have to be appended.
    bool ok = true;
    XqDbAttributeIterator* it = XQRX10_BlockRefAttributeIterator(reference);
    for (; ok && it && !XQRX10_ObjectIteratorDone(it); XQRX10_ObjectIteratorStep(it)) {
        XqDbAttribute* attribute = nullptr;
        if (XQRX10_OpenAttribute(XQRX10_ObjectIteratorObjectId(it), kForRead, attribute) != eOk || !attribute) {
            ok = false;
            break;
        }
        std::string taken;
        if (WouldChange(attribute, map, taken)) {
            // The attribute is opened for writing only to learn whether that works, and is closed
            // again with its text unchanged.
            ok = XQRX10_UpgradeOpen(attribute) == eOk;
            if (!taken.empty()) map.erase(taken);
        }
        XQRX10_CloseObject(attribute);
    }
    if (it) XQRX10_DeleteObject(it);
    const bool appends = std::any_of(map.begin(), map.end(), [](const auto& e) { return !e.second.empty(); });
    if (ok && appends) {
        // Appending needs the reference itself open for writing; this tries it and goes back to
        // read, leaving the real upgrade to AppendNewAttributes.
        ok = XQRX10_UpgradeOpen(reference) == eOk;
        if (ok) XQRX10_DowngradeOpen(reference);
    }
    return ok;
}

// Writes the map into the reference: existing attributes first, then the
// tags left as new ones. False, with nothing written, when the symbol cannot
// be written; false also when a write failed on the way.
bool WriteAttributes(XqDbBlockReference* reference, AttributeMap map) {
    if (!CanWriteAll(reference, map)) return false;
    bool ok = true;
    XqDbAttributeIterator* it = XQRX10_BlockRefAttributeIterator(reference);
    for (; it && !XQRX10_ObjectIteratorDone(it); XQRX10_ObjectIteratorStep(it)) {
        XqDbAttribute* attribute = nullptr;
        if (XQRX10_OpenAttribute(XQRX10_ObjectIteratorObjectId(it), kForRead, attribute) != eOk || !attribute) {
            // A failure here no longer stops the write: the other attributes are still handled and
            // the result reports it.
            ok = false;
            continue;
        }
        if (!UpdateExistingAttributes(attribute, map)) ok = false;
        XQRX10_CloseObject(attribute);
    }
    if (it) XQRX10_DeleteObject(it);
    // The append stands first in the condition so that it runs even when an update has failed.
    return AppendNewAttributes(reference, map) && ok;
}

} // namespace

// A code without a case, success included, gives an empty text. The flag only chooses the word put
// into the PIN1 message, and the missing pin is named from the result, such as "Pin4" for pin 4.
std::string AttributeCheckMessage(const AttributeCheckResult& result, bool picked) {
    switch (result.code) {
    case kAttrWrongKind:
        return LoadResourceText(kTextWrongKind);
    case kAttrCoilHasPin1:
        return FormatResourceText(kTextCoilHasPin1, LoadResourceText(picked ? kTextPicked : kTextSelected));
    case kAttrContactNoDelay:
        return LoadResourceText(kTextContactNoDelay);
    case kAttrCoilNoDelay:
        return LoadResourceText(kTextCoilNoDelay);
    case kAttrKeepNoPin3:
        return LoadResourceText(kTextKeepNoPin3);
    case kAttrKeepMissingPin:
        return FormatResourceText(kTextKeepMissingPin, "Pin" + std::to_string(result.pin));
    case kAttrNotChangeover:
        return LoadResourceText(kTextNotChangeover);
    case kAttrWriteFailed:
        return LoadResourceText(kTextWriteFailed);
    default:
        return std::string();
    }
}

// Applies the map to one attribute and takes the used tag out of it, so that AppendNewAttributes
// does not add the tag a second time. An attribute the map does not concern is left alone and
// counts as success.
bool UpdateExistingAttributes(XqDbAttribute* attribute, AttributeMap& map) {
    std::string taken;
    if (!WouldChange(attribute, map, taken)) return true;
    const auto entry = taken.empty() ? map.end() : map.find(taken);
    const bool setValue = entry != map.end();
    // This is read before anything is written. An old OPTION2 text is emptied even when the map
    // brings no new one, so that it does not outlive the change of options.
    const bool emptyOption2 = EqualsNoCase(XQRX10_AttributeTag(attribute), "OPTION2") &&
                              !XQRX10_TextString(attribute).empty();
    if (XQRX10_UpgradeOpen(attribute) != eOk) return false;
    bool ok = true;
    if (emptyOption2 && XQRX10_TextSetString(attribute, std::string()) != eOk) ok = false;
    if (setValue) {
        if (XQRX10_TextSetString(attribute, entry->second.front()) != eOk) ok = false;
        // The tag goes even if setting the text failed; otherwise a second attribute with the same
        // tag would be appended.
        map.erase(entry);
    }
    return ok;
}

// Derives OPTION1 from the contact form at the end of RELAY: a limit switch with a B contact gets
// "LSWB", a push button "PSWB". A suffix that is neither C nor B gives the A form, and without a
// RELAY attribute the map stays as it is.
void ButtonOptionFromRelay(const SymbolReader& reader, int family, AttributeMap& map) {
    std::string relay;
    if (!KARVOSYT_AttributeByTag(reader, "RELAY", relay)) return;
    const bool limit = family == kFamilyLimitSwitch;
    std::string value = limit ? "LSWA" : "PSWA";
    if (IsCContactSuffix(relay)) value = limit ? "LSWC" : "PSWC";
    else if (IsBContactSuffix(relay)) value = limit ? "LSWB" : "PSWB";
    // The entry is created when missing; otherwise only its first value is replaced.
    std::vector<std::string>& values = map["OPTION1"];
    if (values.empty()) values.push_back(value);
    else values.front() = value;
}

// Blanks after commas are dropped first, so "S(1:2), R(3:4)" matches as well.
bool MatchesKeepPinsPattern(const std::string& option2) {
    return XQCORE10_WildcardMatch(WithoutBlanksAfterCommas(option2), kKeepPattern, true);
}

// Returns the highest pin number named in OPTION2, or 0 when the text does not have the keep form.
// "S(1:2),R(3:4)" gives 4.
int ParseKeepPinsOption(const AttributeMap& map) {
    const std::string option2 = FirstAttributeValue(map, "OPTION2");
    if (!MatchesKeepPinsPattern(option2)) return 0;
    // "S(a:b),R(c:d)" becomes "a:b:c:d": the middle first, so that removing
    // the brackets does not take its ")" away.
    std::string text = tvkext::UpperCase(WithoutBlanksAfterCommas(option2));
    // For "S(1:2),R(3:4)" the three steps give "S(1:2:3:4)", "1:2:3:4)" and "1:2:3:4".
    ReplaceEvery(text, "),R(", ":");
    ReplaceEvery(text, "S(", "");
    ReplaceEvery(text, ")", "");
    int highest = 0;
    std::size_t start = 0;
    // At most four parts are read, and the loop ends earlier when no colon follows. A number too
    // large for an int is held at INT_MAX.
    for (int i = 0; i < 4; ++i) {
        const std::size_t colon = text.find(':', start);
        const std::string part = text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        const long pin = tvkext::LeadingInteger(part);
        if (pin > highest) highest = pin > INT_MAX ? INT_MAX : static_cast<int>(pin);
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return highest;
}

// Name and identity are filled in whatever the answer. True marks a symbol whose OPTION1 is
// LIQUID-LEVEL or PSW, or KEEP together with an OPTION2 in the keep form.
bool ReadNameAndOptions(const SymbolReader& reader, std::string& name, std::string& identity) {
    identity = KARVOSYT_DeviceIdentity(reader);
    name = AttributeOrEmpty(reader, "NAME");
    const std::string option1 = AttributeOrEmpty(reader, "OPTION1");
    if (EqualsNoCase(option1, "LIQUID-LEVEL") || EqualsNoCase(option1, "PSW")) return true;
    return EqualsNoCase(option1, "KEEP") && MatchesKeepPinsPattern(AttributeOrEmpty(reader, "OPTION2"));
}

// Collects the identities of the marked symbols under their names. Several symbols may share a
// name, so each is added to a list and repeats are kept.
void FindSameNameSymbols(SpecialDeviceMap& special) {
    ForEachSymbolOfCurrentDrawings([&special](SymbolReader& reader) {
        std::string name, identity;
        if (ReadNameAndOptions(reader, name, identity)) special[name].push_back(identity);
    });
}

AttributeCheckResult ValidateAndWriteSymbolAttributes(XqDbBlockReference* reference, const AttributeMap& map,
                                                      bool coil, int family, const SpecialDeviceMap& special) {
    // OPTION1 may be rewritten below, so the work is done on a copy and the caller's map stays as
    // it was for the next symbol.
    AttributeMap copy = map;
    SymbolReader reader;
    if (KARVOSYT_BindToOpenBlockRef(reader, reference, "*")) {
        const bool button = family == kFamilyPushButton || family == kFamilyLimitSwitch;
        std::string kind;
        if (!GetSymbolKindName(reader, kind)) kind.clear();
        std::string relay;
        // RELAY is read only for a contact of kind CONV; in other cases it stays empty for the
        // checks below.
        if (!coil && EqualsNoCase(kind, "CONV")) relay = AttributeOrEmpty(reader, "RELAY");
        // For a button family, a symbol with RELAY "SW" passes as a coil whatever its own kind.
        if (coil && button && EqualsNoCase(AttributeOrEmpty(reader, "RELAY"), "SW")) kind = "COIL";
        // A SEQ symbol with PIN2 but no PIN3 is accepted as a button contact in place of CONV.
        const bool twoPinSequence = EqualsNoCase(kind, "SEQ") && HasAttribute(reader, "PIN2") &&
                                    !HasAttribute(reader, "PIN3");
        // Each refusal goes through here, so that the reader is closed before returning.
        auto fail = [&reader](int code, int pin = 0) {
            KARVOSYT_CloseReader(reader);
            return AttributeCheckResult{code, pin};
        };
        if (!EqualsNoCase(kind, coil ? "COIL" : "CONV") && !(button && !coil && twoPinSequence))
            return fail(kAttrWrongKind);
        if (coil && (button || family == kFamilyCamSwitch) && HasAttribute(reader, "PIN1"))
            return fail(kAttrCoilHasPin1);
        if (button && !coil) {
            const std::string form = FirstAttributeValue(copy, "OPTION1");
            // A requested form ending in C, such as "PSWC", is kept but needs a relay with a C
            // contact. Other forms give way to the one derived from RELAY, except on a two-pin
            // sequence symbol, which keeps the form asked for.
            if (!form.empty() && (form.back() == 'C' || form.back() == 'c')) {
                if (!IsCContactSuffix(relay)) return fail(kAttrNotChangeover);
            } else if (!twoPinSequence) {
                ButtonOptionFromRelay(reader, family, copy);
            }
        }
        if (family == kFamilyKeepRelay && coil) {
            if (!HasAttribute(reader, "PIN3")) return fail(kAttrKeepNoPin3);
            const int highest = ParseKeepPinsOption(copy);
            // PIN3 is known to exist by now, so only a higher number is looked up: "S(1:2),R(3:4)"
            // requires PIN4. An OPTION2 not in the keep form gives 0 and asks for nothing more.
            if (highest > 3 && !HasAttribute(reader, "PIN" + std::to_string(highest)))
                return fail(kAttrKeepMissingPin, highest);
        }
        if (family == kFamilyDelay) {
            const std::string identity = KARVOSYT_DeviceIdentity(reader);
            const std::string name = AttributeOrEmpty(reader, "NAME");
            if (!coil && IsUndelayableRelay(relay)) return fail(kAttrContactNoDelay);
            // The name only narrows the search; the refusal needs an equal identity too, so
            // another device of the same name may still take a delay.
            const auto listed = special.find(name);
            if (listed != special.end()) {
                for (const std::string& other : listed->second)
                    if (EqualsNoCase(other, identity)) return fail(coil ? kAttrCoilNoDelay : kAttrContactNoDelay);
            }
        }
        KARVOSYT_CloseReader(reader);
    }
    // The checks have written nothing up to here, so a refused symbol keeps its attributes.
    if (!WriteAttributes(reference, std::move(copy))) return AttributeCheckResult{kAttrWriteFailed, 0};
    return AttributeCheckResult{};
}
