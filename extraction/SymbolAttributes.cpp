/*
 * Reads attribute texts of symbols and turns them into values other code can compare: expanded
 * placeholders, resolved references, push-button coils, lamp colours and delimited fields. Symbols
 * arrive either as query items or through a bound SymbolReader, and several operations exist in
 * both forms over one shared helper. The project walk feeds the reader walk, which falls back to
 * the model space of the working database and in turn feeds the push-button list. Readers are
 * bound afresh for each symbol and nothing is kept between calls. Failures come back as false, an
 * empty text or a reserved number, so callers must test for these.
 */
#include "extraction/SymbolAttributes.h"

#include "extraction/TextCompare.h"
#include "foundation/IncludedDrawings.h"
#include "platform/cad/core/XqWildcard.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/project/WelkoSettings.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/KarvoQuery.h"
#include "platform/product/symbols/SymbolReader.h"

#include <functional>
#include <utility>

using tvkext::EqualsNoCase;

namespace {

// Replaces every occurrence of what in text by with. False, with the text
// unchanged, when the result would be longer than an expanded text may grow.
bool ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    // An empty search text would be found at every position without moving start forward, so the
    // loop below could run without end.
    if (what.empty()) return true;
    std::string out;
    std::size_t start = 0;
    for (std::size_t pos; (pos = text.find(what, start)) != std::string::npos; start = pos + what.size()) {
        out.append(text, start, pos - start);
        out += with;
        // Testing inside the loop stops a growing result early. The work is done on a copy, so
        // leaving here keeps the caller's text as it was.
        if (out.size() > kMaxExpandedTextLength) return false;
    }
    out.append(text, start, std::string::npos);
    if (out.size() > kMaxExpandedTextLength) return false;
    text = std::move(out);
    return true;
}

std::string PlaceholderOf(const std::string& tag) { return "$" + tag + "$"; }

// The expansion loop shared by the item and the reader forms.
void ExpandWith(std::string& text, const std::function<std::string(const std::string&)>& lookup) {
    std::string tag;
    // Each pass takes the first placeholder and replaces all its occurrences, including those
    // brought in by earlier values. With A as "x$B$" and B as "1", "$A$-$B$" becomes "x$B$-$B$"
    // and then "x1-1". The loop ends when fewer than two "$" remain, when the passes are used up
    // or when a replacement is refused for its length.
    for (int pass = 0; pass < kMaxPlaceholderExpansions && ExtractBetweenDelimiters(text, '$', tag); ++pass)
        if (!ReplaceAll(text, PlaceholderOf(tag), lookup(tag))) return;
}

// Gives one part more than there are separators, so the result is never empty: "a,,b" gives "a",
// "" and "b", and an empty text gives one empty part.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t pos = text.find(separator, start);
        if (pos == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Symbol library and settings lists
// ---------------------------------------------------------------------------
bool GetSymbolKindName(const SymbolReader& reader, std::string& kind) {
    const WelkoSymbolItem* definition = KARVOSYT_LibraryDefinition(reader);
    if (!definition) return false;
    kind = WELKOSM_SymbolKindText(definition);
    return true;
}

// The text is extended, not replaced, and no separator is put before the first item, so a caller
// passing a text that already has content must end it with its own separator. Without the setting
// list the text stays unchanged.
void JoinUnitNames(std::string& text, char separator) {
    const WelkoSettingList* list = WELKOPSM_NamedList("QX7_UNIT");
    if (!list) return;
    const int count = WELKOPSM_ItemCount(list);
    for (int i = 0; i < count; ++i) {
        std::string item;
        WELKOPSM_ItemText(list, i, item, 256);
        if (i > 0) text += separator;
        text += item;
    }
}

// ---------------------------------------------------------------------------
// Attribute texts of a project-query item
// ---------------------------------------------------------------------------
std::string GetAttributeText(const KarvoQueryItem& item, std::string_view tag) {
    return std::string(AttributeView(item, tag));
}

void ExpandItemAttributeText(std::string& text, const KarvoQueryItem& item) {
    ExpandWith(text, [&item](const std::string& t) { return GetAttributeText(item, t); });
}

std::string GetPanelNoText(const KarvoQueryItem& item) {
    std::string text;
    // The buffer is used only when the call succeeds; a failed read gives an empty text, which
    // callers cannot tell from an empty number.
    return KARVOCMG_ItemPanelNumber(item, text) ? text : std::string();
}

std::string GetUnitNoText(const KarvoQueryItem& item) {
    std::string text;
    return KARVOCMG_ItemUnitNumber(item, text) ? text : std::string();
}

std::string GetDeviceNoText(const KarvoQueryItem& item) {
    std::string text;
    return KARVOCMG_ItemDeviceName(item, text) ? text : std::string();
}

std::string GetSymbolNameUpper(const KarvoQueryItem& item) {
    std::string name;
    if (!KARVOCMG_ItemSymbolName(item, name)) return std::string();
    return tvkext::UpperCase(name);
}

// ---------------------------------------------------------------------------
// Placeholder expansion
// ---------------------------------------------------------------------------
bool ExtractBetweenDelimiters(const std::string& text, char delimiter, std::string& out) {
    const std::size_t first = text.find(delimiter);
    if (first == std::string::npos) return false;
    // The search for the closing delimiter starts right after the first one, so "$$" succeeds with
    // an empty text. When either delimiter is missing, out keeps its old content.
    const std::size_t next = text.find(delimiter, first + 1);
    if (next == std::string::npos) return false;
    out.assign(text, first + 1, next - first - 1);
    return true;
}

void ExpandAttributeText(std::string& text, const SymbolReader& reader) {
    ExpandWith(text, [&reader](const std::string& tag) {
        std::string value;
        // An attribute that cannot be read yields an empty text, so its placeholder disappears
        // instead of being found again on the next pass.
        return KARVOSYT_AttributeByTag(reader, tag, value) ? value : std::string();
    });
}

void ExpandAttributePlaceholders(std::string& text, const KarvoQueryItem& item) {
    // One budget serves all fields together; a budget per field would let values that bring in new
    // commas and placeholders prolong the work.
    int budget = kMaxPlaceholderExpansions;
    for (int i = 0;; ++i) {
        std::string field;
        if (!ExtractDelimitedField(",", text, i, field)) return;
        std::string tag;
        // Both "$" must lie in the same field: in "a$b,c$d" neither field holds a pair, so nothing
        // is replaced, whereas ExpandWith would take "b,c" as a tag.
        while (budget > 0 && ExtractBetweenDelimiters(field, '$', tag)) {
            --budget;
            if (!ReplaceAll(text, PlaceholderOf(tag), GetAttributeText(item, tag))) return;
            // The replacement changed the whole text, so the field is cut out again. A value may
            // bring its own commas: with A as "1,2", "$A$,x" becomes "1,2,x", field 0 is now "1",
            // and "2" is handled as field 1.
            if (!ExtractDelimitedField(",", text, i, field)) return;
        }
    }
}

// ---------------------------------------------------------------------------
// Symbol references
// ---------------------------------------------------------------------------
bool ResolveSymbolBlockRef(const EntityRef& ref, KarvoQueryItem& item) {
    if (KARVOACS_EntityRefIsNull(ref)) return false;
    EntityRefArray refs = KARVOACS_EntityRefArrayConstruct();
    KARVOACS_EntityRefArrayAppend(refs, ref);
    KarvoQueryResultList result;
    if (!KARVOCMG_ItemOpenSymbol(refs, result)) return false;
    // The array holds just one reference, so the first entry of the result is the one wanted.
    return KARVOCMG_QueryItemWrapBlockRef(KARVOCMG_QueryListItem(result, 0), item);
}

EntityRef MakeSymbolRef(const SymbolRecord& record) {
    return KARVOACS_EntityRefFromPathHandle(record.drawingPath, KARVOACS_HandleFromText(record.handle));
}

bool ResolveRecordBlockRef(const SymbolRecord& record, KarvoQueryItem& item) {
    return ResolveSymbolBlockRef(MakeSymbolRef(record), item);
}

bool GetSymbolAttribute(const EntityRef& ref, const std::string& tag, std::string& text) {
    KarvoQueryItem item;
    if (!ResolveSymbolBlockRef(ref, item)) return false;
    std::string value;
    bool read = false;
    // An empty panel number counts as not read, so the plain attribute of the same tag is tried
    // below; the device name is treated alike.
    if (EqualsNoCase(tag, "BAN_NO")) read = KARVOCMG_ItemPanelNumber(item, value) && !value.empty();
    else if (EqualsNoCase(tag, "NAME")) read = KARVOCMG_ItemDeviceName(item, value) && !value.empty();
    if (!read) read = KARVOCMG_ItemAttributeByTag(item, tag, value);
    if (!read) return false;
    // The caller's text is written only here, after a successful read, so it keeps its former
    // value on every failure.
    text = value;
    return true;
}

bool CollectCrossRefSymbols(const EntityRefArray& refs, EntityRefArray& out) {
    // Cleared before refs is read, so the two arrays must not be the same object.
    out.clear();
    for (const EntityRef& ref : refs) {
        std::string ident;
        // A reference that does not resolve, or has no IDENT, is passed over without ending the
        // search.
        if (GetSymbolAttribute(ref, "IDENT", ident) && EqualsNoCase(ident, "NXFR")) out.append(ref);
    }
    return !out.empty();
}

// ---------------------------------------------------------------------------
// Push-button coils
// ---------------------------------------------------------------------------
bool IsPushButtonCoil(SymbolReader& reader, std::string& identity, std::string& name) {
    bool result = false;
    const std::optional<std::string> relay = KARVOSYT_AttributeByTagVariant(reader, "RELAY");
    if (relay && EqualsNoCase(*relay, "COIL")) {
        std::optional<std::string> option1 = KARVOSYT_AttributeByTagVariant(reader, "OPTION1");
        if (option1) {
            std::string text = *option1;
            // Expansion has to come before the comparison, since OPTION1 may only point to another
            // attribute that holds "PSW" or "LSW". Unlike RELAY, the expanded text is compared
            // with case.
            ExpandAttributeText(text, reader);
            if (text == "PSW" || text == "LSW") {
                identity = tvkext::CutUtf8(KARVOSYT_DeviceIdentity(reader), 255);
                name = tvkext::CutUtf8(KARVOSYT_AttributeByTagOrDefault(reader, "NAME", std::string()), 255);
                result = true;
            }
        }
    }
    // All paths meet here so that the reader is closed once, after the last attribute has been
    // read. Callers must not read from it afterwards; identity and name are set only when the
    // result is true.
    KARVOSYT_CloseReader(reader);
    return result;
}

bool ForEachIncludedProjectSymbol(WelkoProject* project, const std::function<void(const KarvoQueryItem&)>& visit) {
    for (WelkoProjectDrawing* drawing : IncludedProjectDrawings(project)) {
        KarvoQueryResultList result;
        // Symbols of earlier drawings have already been visited when a later query fails, so a
        // false result means a partial walk, not an untouched visitor.
        if (!KARVOCMG_QuerySymbols(project, kKarvoQueryDrawingSymbols, WELKOPJM_DrawingPath(drawing), "*", "*", result))
            return false;
        for (const KarvoQueryItem& item : result) visit(item);
    }
    return true;
}

void ForEachSymbolOfCurrentDrawings(const std::function<void(SymbolReader&)>& visit) {
    WelkoProject* project = KARVOPJT_CurrentProject();
    if (QBPRJ_ProjectIsOpen() && project) {
        ForEachIncludedProjectSymbol(project, [&visit](const KarvoQueryItem& item) {
            SymbolReader reader;
            if (KARVOSYT_BindToQueryItem(reader, item, "*")) visit(reader);
        });
        // With an open project the model space is not read as well, even if the project walk found
        // nothing or stopped early.
        return;
    }
    XqDbDatabase* database = XQRX10_WorkingDatabase();
    if (!database) return;
    XqDbBlockTable* table = nullptr;
    if (XQRX10_BlockTable(database, XqOpenMode::kForRead, table) != eOk) return;
    XqDbBlockTableRecord* model = nullptr;
    if (XQRX10_SymbolTableOpenRecord(table, "*Model_Space", XqOpenMode::kForRead, model) == eOk) {
        XqDbBlockIterator* it = XQRX10_NewBlockEntityIterator(model);
        for (; it && !XQRX10_ObjectIteratorDone(it); XQRX10_ObjectIteratorStep(it)) {
            // The reader lives for one step only, so a visitor must copy what it wants to keep.
            SymbolReader reader;
            if (KARVOSYT_BindToBlockRefId(reader, XQRX10_ObjectIteratorObjectId(it), "*")) visit(reader);
        }
        if (it) XQRX10_DeleteObject(it);
        XQRX10_CloseObject(model);
    }
    // The table is closed outside the block above because it is open even when the model space
    // record could not be opened.
    XQRX10_CloseObject(table);
}

void ListPushButtonCoils(std::vector<std::string>& out) {
    ForEachSymbolOfCurrentDrawings([&out](SymbolReader& reader) {
        std::string identity, name;
        if (IsPushButtonCoil(reader, identity, name)) out.push_back(identity + "-" + name);
    });
}

// ---------------------------------------------------------------------------
// Lamp colour
// ---------------------------------------------------------------------------
int MatchSymbolFilter(const KarvoQueryItem& item, const std::set<std::string>& lampSymbolPatterns,
                      const std::map<std::string, int>& lampColourCodes,
                      const std::set<std::string>& sequenceSymbolNames) {
    // Both pattern lists are built anew on each call; a loop over many symbols should build them
    // once and use the other overload.
    return MatchSymbolFilter(item, WildcardPatternList(lampSymbolPatterns), lampColourCodes,
                             WildcardPatternList(sequenceSymbolNames));
}

namespace {

// The colour index of a lamp's first recognised colour code, 256 without one:
// the code of an attribute is its value upper-cased without the brackets
// around it; attributes without a name or value, or named as a sequence
// symbol, give none. forEach(visit) calls visit(name, value) for the lamp's
// attributes in file order until it gives true.
template <class ForEach>
int LampColourIn(ForEach forEach, const std::map<std::string, int>& lampColourCodes,
                 const WildcardPatternList& sequenceSymbolNames) {
    int result = 256;
    std::string code;
    forEach([&](const std::string& name, const std::string& value) {
        // False moves on to the next attribute and true ends the search, so the first usable code
        // wins.
        if (value.empty() || name.empty()) return false;
        // The code is looked up first: the name is matched against the
        // patterns only for a value that is a colour code.
        const std::size_t first = value.find_first_not_of('(');
        if (first == std::string::npos) return false;
        const std::size_t last = value.find_last_not_of(')');
        // Guards values made of brackets only: for "()" first is 1 and last is 0, which would make
        // the length below wrong. "(rd)" gives first 1 and last 2, hence "rd", which is then
        // upper-cased to "RD".
        if (last == std::string::npos || last < first) return false;
        code.assign(value, first, last + 1 - first);
        for (char& c : code) c = tvkext::UpperAscii(c);
        // The code is upper-cased by now, so a table key with lower-case ASCII letters would not
        // be found.
        auto it = lampColourCodes.find(code);
        if (it == lampColourCodes.end()) return false;
        if (sequenceSymbolNames.matchesAny(name)) return false;
        result = it->second;
        return true;
    });
    return result;
}

int LampColourOf(const SymbolReader& reader, const std::map<std::string, int>& lampColourCodes,
                 const WildcardPatternList& sequenceSymbolNames) {
    return LampColourIn([&reader](auto visit) { reader.forEachDefinition(visit); }, lampColourCodes,
                        sequenceSymbolNames);
}

} // namespace

int MatchSymbolFilter(const KarvoQueryItem& item, const WildcardPatternList& lampSymbolPatterns,
                      const std::map<std::string, int>& lampColourCodes,
                      const WildcardPatternList& sequenceSymbolNames) {
    // Without patterns or colour codes the answer is -1 for any symbol, before its name is read.
    if (lampSymbolPatterns.empty() || lampColourCodes.empty()) return -1;
    std::string symbolName;
    if (!KARVOCMG_ItemSymbolName(item, symbolName) || symbolName.empty()) return -1;
    if (!lampSymbolPatterns.matchesAny(symbolName)) return -1;
    const int colour = LampColourOf(item, lampColourCodes, sequenceSymbolNames);
    // The name has already matched a lamp pattern, and -1 would tell the caller that the symbol is
    // no lamp.
    return colour < 0 ? 256 : colour; // a lamp whose attributes cannot be read has no code
}

int LampColourOf(const KarvoQueryItem& item, const std::map<std::string, int>& lampColourCodes,
                 const WildcardPatternList& sequenceSymbolNames) {
    // An indexed symbol's attributes are read from its index: the live ones
    // in file order, as a reader bound to every attribute lists them.
    if (const SymAttributeIndex* index = item.attributeIndex(); index && item.isValid()) {
        auto forEach = [index](auto visit) {
            index->forEach([&visit](const XqDbAttribute& a) { return visit(a.tag(), a.textString()); });
        };
        return LampColourIn(forEach, lampColourCodes, sequenceSymbolNames);
    }
    SymbolReader reader;
    if (!KARVOSYT_BindToQueryItem(reader, item, "*")) return -1;
    const int result = LampColourOf(reader, lampColourCodes, sequenceSymbolNames);
    // This reader was bound here and is closed here; the overload that takes a reader leaves
    // closing to its caller.
    KARVOSYT_CloseReader(reader);
    return result;
}

int MatchSymbolFilter(const SymbolReader& reader, std::string_view symbolName,
                      const WildcardPatternList& lampSymbolPatterns,
                      const std::map<std::string, int>& lampColourCodes,
                      const WildcardPatternList& sequenceSymbolNames) {
    if (lampSymbolPatterns.empty() || lampColourCodes.empty()) return -1;
    if (symbolName.empty() || !lampSymbolPatterns.matchesAny(symbolName)) return -1;
    return LampColourOf(reader, lampColourCodes, sequenceSymbolNames);
}

// ---------------------------------------------------------------------------
// Text operations
// ---------------------------------------------------------------------------
bool ExtractDelimitedField(const std::string& delimiter, const std::string& text, int n, std::string& field) {
    // Cleared before text is read, so field and text must be different strings.
    field.clear();
    if (n < 0 || delimiter.empty()) return false;
    std::size_t start = 0;
    for (int i = 0; i < n; ++i) {
        std::size_t pos = text.find(delimiter, start);
        // A trailing delimiter still opens a field: for "a," field 1 is empty with true, and field
        // 2 gives false. Callers can thus walk n upwards until the first false.
        if (pos == std::string::npos) return false;
        start = pos + delimiter.size();
    }
    std::size_t end = text.find(delimiter, start);
    field = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
}

std::uint16_t IndexInDelimitedList(const std::string& list, const std::string& word, char separator) {
    const std::vector<std::string> items = SplitAt(list, separator);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (EqualsNoCase(items[i], word)) return static_cast<std::uint16_t>(i);
    // The value lies one past the count, not at it: for "A,B" a missing word gives 3. A caller
    // testing for a miss must compare with more than the last index.
    return static_cast<std::uint16_t>(items.size() + 1);
}

bool MatchesAnyPattern(const std::string& name, const std::vector<std::string>& patterns) {
    for (const std::string& pattern : patterns)
        if (XQCORE10_WildcardMatch(name, pattern, true)) return true;
    return false;
}

bool MatchesPatternSet(const std::set<std::string>& patterns, const std::string& name) {
    for (const std::string& pattern : patterns)
        if (XQCORE10_WildcardMatch(name, pattern, true)) return true;
    return false;
}

// ---------------------------------------------------------------------------
// Project version
// ---------------------------------------------------------------------------
bool IsProjectVersionAtLeast(const char* versionText) {
    WelkoProjectManager* manager = WELKOPM_ProjectManagerInstance();
    if (!WELKOPM_HandleIsValid(manager)) return false;
    WelkoProject* project = WELKOPM_CurrentProject(manager);
    if (!WELKOPM_ProjectIsValid(project)) return false;
    WelkoVersion version;
    if (!WELKOPM_ProjectVersion(project, version)) return false;
    WelkoVersion wanted;
    if (!WELKOPM_VersionFromText(versionText, wanted)) return false;
    // A true comparison is taken as the project's version being below the wanted one, hence the
    // negation.
    return !WELKOPM_VersionCompare(version, wanted);
}

bool IsProjectVersion21OrLater() { return IsProjectVersionAtLeast("21.0"); }
