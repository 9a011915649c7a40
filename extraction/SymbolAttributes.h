#pragma once
// Reading symbols and their attribute texts: attribute values with their
// placeholders expanded, name parts, references resolved to query items,
// the push-button coil list, the lamp colour filter, delimited fields,
// pattern lists, the symbol library kind and the project's data version.
//
// A placeholder is "$", the tag of another attribute of the same symbol and
// "$"; expansion replaces it by that attribute's value ("" when the symbol has
// none). A value that refers to itself, directly or through other
// attributes, is expanded a bounded number of times, so such a text ends
// with the remaining placeholders unexpanded.

#include "extraction/WildcardPatternList.h"
#include "platform/product/symbols/EntityRef.h"
#include "platform/product/symbols/KarvoQuery.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class SymbolReader;
class WelkoProject;

// The most placeholder replacements one expansion makes, and the longest
// text it makes: a replacement that would make the text longer is not made
// and the expansion stops there (a text such as "$A$$A$" held by A would
// double with every pass).
constexpr int kMaxPlaceholderExpansions = 64;
constexpr std::size_t kMaxExpandedTextLength = 4096;

// ---- symbol library and settings lists ----
// The kind text of the symbol's library definition; false when it has none.
bool GetSymbolKindName(const SymbolReader& reader, std::string& kind);
// Appends the items of the "QX7_UNIT" setting list, the separator between them.
void JoinUnitNames(std::string& text, char separator);

// ---- attribute texts of a project-query item ----
std::string GetAttributeText(const KarvoQueryItem& item, std::string_view tag);
// The same text without a copy ("" when absent), valid while the attribute
// lives unchanged.
inline std::string_view AttributeView(const KarvoQueryItem& item, std::string_view tag) {
    const std::string* text = item.attributeText(tag);
    return text ? std::string_view(*text) : std::string_view();
}
// Expands the placeholders of the text against the item's attributes.
void ExpandItemAttributeText(std::string& text, const KarvoQueryItem& item);
// The value of the tag with its placeholders expanded.
inline std::string GetAttributeTextParts(const KarvoQueryItem& item, std::string_view tag) {
    std::string text(AttributeView(item, tag));
    // A text without "$" has no placeholder to expand.
    if (text.find('$') != std::string::npos) ExpandItemAttributeText(text, item);
    return text;
}
std::string GetPanelNoText(const KarvoQueryItem& item);
std::string GetUnitNoText(const KarvoQueryItem& item);
std::string GetDeviceNoText(const KarvoQueryItem& item);
std::string GetSymbolNameUpper(const KarvoQueryItem& item);

// ---- placeholder expansion ----
// The text between the first delimiter and the next one; false when either
// is missing.
bool ExtractBetweenDelimiters(const std::string& text, char delimiter, std::string& out);
// Expands the placeholders of the text against the reader's attributes.
void ExpandAttributeText(std::string& text, const SymbolReader& reader);
// Expands the placeholders of each comma-separated item of the text against
// the item's attributes.
void ExpandAttributePlaceholders(std::string& text, const KarvoQueryItem& item);

// ---- symbol references ----
struct SymbolRecord {
    std::string drawingPath;
    std::string handle; // as text
};
bool ResolveSymbolBlockRef(const EntityRef& ref, KarvoQueryItem& item);
bool ResolveRecordBlockRef(const SymbolRecord& record, KarvoQueryItem& item);
EntityRef MakeSymbolRef(const SymbolRecord& record);
// Tag "BAN_NO" is read as the panel number, "NAME" as the device name (each
// falling back to the attribute); any other tag as the attribute.
bool GetSymbolAttribute(const EntityRef& ref, const std::string& tag, std::string& text);
// The references (in order) that resolve to a symbol with IDENT "NXFR".
bool CollectCrossRefSymbols(const EntityRefArray& refs, EntityRefArray& out);

// ---- the symbols of a project ----
// Hands every symbol of the project's included drawings, in project order
// and drawing order, to the visitor. A drawing whose symbols cannot be
// queried ends the walk: false.
bool ForEachIncludedProjectSymbol(WelkoProject* project, const std::function<void(const KarvoQueryItem&)>& visit);

// ---- push-button coils ----
// RELAY "COIL" (ignoring case) and OPTION1, expanded, exactly "PSW" or "LSW":
// the device identity and NAME (each cut to 255 characters). The reader is
// closed before returning, whatever the result.
bool IsPushButtonCoil(SymbolReader& reader, std::string& identity, std::string& name);
// Appends "identity-name" for every push-button coil of the included
// project drawings, or of the current drawing without a project.
void ListPushButtonCoils(std::vector<std::string>& out);
// Calls visit with a reader bound (all attributes) to every symbol of the
// included project drawings, through the product's symbol query (the walk
// stops at the first drawing whose query fails), or, without a project, to
// every block reference of the current drawing's model space.
void ForEachSymbolOfCurrentDrawings(const std::function<void(SymbolReader&)>& visit);

// ---- lamp colour ----
// -1 when the symbol is no lamp, 256 for a lamp without a recognised colour
// code, else the colour index of its code.
int MatchSymbolFilter(const KarvoQueryItem& item, const std::set<std::string>& lampSymbolPatterns,
                      const std::map<std::string, int>& lampColourCodes,
                      const std::set<std::string>& sequenceSymbolNames);
// The same with the pattern lists read once.
int MatchSymbolFilter(const KarvoQueryItem& item, const WildcardPatternList& lampSymbolPatterns,
                      const std::map<std::string, int>& lampColourCodes,
                      const WildcardPatternList& sequenceSymbolNames);
// The colour of a symbol known to be a lamp: 256 without a recognised colour
// code, else the colour index of its code; -1 when the item is no live
// symbol whose attributes can be read.
int LampColourOf(const KarvoQueryItem& item, const std::map<std::string, int>& lampColourCodes,
                 const WildcardPatternList& sequenceSymbolNames);
// The same for a reader bound (all attributes) to the symbol of that block
// name, which stays bound.
int MatchSymbolFilter(const SymbolReader& reader, std::string_view symbolName,
                      const WildcardPatternList& lampSymbolPatterns,
                      const std::map<std::string, int>& lampColourCodes,
                      const WildcardPatternList& sequenceSymbolNames);

// ---- text operations ----
// Field n (from 0) of the text split at the delimiter; "" and false when the
// text has fewer than n delimiters.
bool ExtractDelimitedField(const std::string& delimiter, const std::string& text, int n, std::string& field);
// Index of the first item equal to the word ignoring case; the item count + 1
// when none. An empty list is one empty item.
std::uint16_t IndexInDelimitedList(const std::string& list, const std::string& word, char separator);
// Host wildcard match (ignoring case) against each pattern in order.
bool MatchesAnyPattern(const std::string& name, const std::vector<std::string>& patterns);
bool MatchesPatternSet(const std::set<std::string>& patterns, const std::string& name);

// ---- project version ----
// True when the current project's data version does not compare below the
// given one ("20.0"); false whenever the project manager, the project or its
// version cannot be had.
bool IsProjectVersionAtLeast(const char* versionText);
// The same for "21.0".
bool IsProjectVersion21OrLater();
