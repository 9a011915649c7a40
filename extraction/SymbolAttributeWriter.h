#pragma once
// The check of one symbol against what an attribute-setting command expects,
// and the writing of the command's attributes into it: existing attributes
// get the new value, missing ones are added on the frozen layer "PINOFF".

#include "extraction/AttributeMap.h"

#include <map>
#include <string>
#include <vector>

class SymbolReader;
class XqDbAttribute;
class XqDbBlockReference;

// NAME of a symbol -> the device identities of the symbols of that NAME that
// already are liquid-level relays, push buttons with contacts or keep relays.
using SpecialDeviceMap = std::map<std::string, std::vector<std::string>>;

// Result codes of the check.
enum AttributeCheckCode : int {
    kAttrWritten = 0,
    kAttrWrongKind = 1,          // not a symbol of the expected kind (message 8033)
    kAttrCoilHasPin1 = 2,        // a cam, push-button or limit-switch coil with "PIN1" (8034)
    kAttrContactNoDelay = 4,     // a delay contact on a device that cannot take a delay (8035)
    kAttrCoilNoDelay = 8,        // a delay coil on such a device (8036)
    kAttrKeepNoPin3 = 16,        // a keep-relay coil without "PIN3" (8037)
    kAttrKeepMissingPin = 32,    // a keep-relay coil without the "PIN%d" of its highest pin (8038)
    kAttrNotChangeover = 64,     // form C for a contact that is no changeover contact (8246)
    kAttrWriteFailed = 128,      // the symbol could not be written (8249)
};

// The code, and for kAttrKeepMissingPin the pin whose attribute is missing
// (kept apart from the code, so that no pin number reads as another code).
struct AttributeCheckResult {
    int code = kAttrWritten;
    int pin = 0;
};

// The message of a result (not kAttrWritten) for the command line; picked
// tells a single pick from a selection (in the text of kAttrCoilHasPin1).
std::string AttributeCheckMessage(const AttributeCheckResult& result, bool picked);

// Checks the block reference (open for read) and, when it passes, writes the
// map into it. The reference is upgraded to write only when an attribute has
// to be appended.
AttributeCheckResult ValidateAndWriteSymbolAttributes(XqDbBlockReference* reference, const AttributeMap& map,
                                                      bool coil, int family, const SpecialDeviceMap& special);

// Applies the map to one attribute of a symbol (open for read): an "OPTION2"
// attribute is first emptied; an attribute whose tag the map holds (ignoring
// case) with a value gets the first value, and the tag leaves the map. False
// when a change could not be written.
bool UpdateExistingAttributes(XqDbAttribute* attribute, AttributeMap& map);

// Replaces the first "OPTION1" value by the form the symbol's "RELAY" gives:
// "LSWA"/"PSWA", "LSWC"/"PSWC" for a changeover, "LSWB"/"PSWB" for a break
// contact. Without a "RELAY" attribute the value stays.
void ButtonOptionFromRelay(const SymbolReader& reader, int family, AttributeMap& map);

// The highest pin named by the first "OPTION2" value in the form
// "S(a:b),R(c:d)"; 0 when it has not that form.
int ParseKeepPinsOption(const AttributeMap& map);

// Whether a keep relay's OPTION2 has the form "S(a:b),R(c:d)" (ignoring
// case), also with blanks after the comma.
bool MatchesKeepPinsPattern(const std::string& option2);

// The symbols of the current drawings that already are liquid-level relays,
// push buttons with contacts or keep relays, by NAME.
void FindSameNameSymbols(SpecialDeviceMap& special);

// Reads the device identity and "NAME" of a symbol; true when its "OPTION1"
// is "LIQUID-LEVEL" or "PSW", or "KEEP" with a keep-relay OPTION2.
bool ReadNameAndOptions(const SymbolReader& reader, std::string& name, std::string& identity);

// The layer of added attributes and definitions: frozen, colour 6.
inline constexpr const char* kHiddenAttributeLayer = "PINOFF";
inline constexpr int kHiddenAttributeLayerColor = 6;
