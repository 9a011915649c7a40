/*
 * Sorts the symbols of the drawings into the routing groups of the context. The scan binds a
 * reader to each symbol and classifies it; what depends on a second symbol, such as jump partners
 * and unit terminals, goes into temporary tables shared by all drawings. Only after the last
 * drawing does the link step resolve those tables, because a partner may be scanned later or lie
 * in another drawing. The link step also takes terminals joined by a unit out of the plain
 * terminal list, so it relies on classification having filled that list.
 */
#include "checks/RoutingScan.h"

#include "extraction/SymbolAttributes.h"
#include "extraction/TextCompare.h"
#include "foundation/IncludedDrawings.h"
#include "platform/cad/core/XqWildcard.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/os/FileSystem.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/KarvoQuery.h"
#include "platform/product/symbols/SymbolReader.h"

#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

// A missing attribute and an empty one both come back as ""; where the difference counts,
// HasAttribute is used.
std::string Attribute(const SymbolReader& reader, const std::string& tag) {
    std::string value;
    GetAttributeIndirect(reader, tag, value);
    return value;
}

bool HasAttribute(const SymbolReader& reader, const std::string& tag) {
    std::string value;
    const bool found = KARVOSYT_AttributeByTag(reader, tag, value);
    KARVOSYT_FreeText(value);
    return found;
}

// NAME, device identity and second name part, each "" when missing.
void DeviceParts(const SymbolReader& reader, std::string& name, std::string& identity, std::string& second) {
    name = KARVOSYT_AttributeByTagOrDefault(reader, "NAME", std::string());
    identity = KARVOSYT_DeviceIdentity(reader);
    second = KARVOSYT_SecondNamePart(reader);
}

// The value of "a:b" as two integers read as 16-bit values.
ThroughPinPair PairOf(const std::string& item) {
    // Expects a colon, which the callers check first: "2:3" gives 2 and 3. Text that is no number
    // becomes 0, which the caller's test for positive pins can then drop.
    const std::size_t colon = item.find(':');
    ThroughPinPair pair;
    pair.fromPin = static_cast<short>(std::atoi(item.substr(0, colon).c_str()));
    pair.toPin = static_cast<short>(std::atoi(item.substr(colon + 1).c_str()));
    return pair;
}

// Keeps empty pieces: "1:2,,3:4" gives three items and an empty text gives one empty item. The
// callers skip pieces without a colon.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        items.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return items;
}

const char* const kChangeoverRelays[] = {"-3", "-6", "-9", "-TGC", "-KC", "-XC", "-AC"};

} // namespace

bool GetAttributeIndirect(const SymbolReader& reader, const std::string& tag, std::string& out) {
    std::string value;
    if (!KARVOSYT_AttributeByTag(reader, tag, value)) {
        KARVOSYT_FreeText(value);
        return false;
    }
    out = value;
    KARVOSYT_FreeText(value);
    // Followed as a loop over the tags met, so that a ring of "$" values
    // ends and a long chain takes no stack.
    std::set<std::string> followed{tvkext::UpperCase(tag)};
    // With A = "$B" and B = "24V", asking for A yields "24V". If a referred tag is missing, or was
    // already followed, the last value stays with its "$" and the result is still true.
    while (out.size() > 1 && out[0] == '$') {
        const std::string next = out.substr(1);
        if (!followed.insert(tvkext::UpperCase(next)).second) break;
        std::string referred;
        const bool found = KARVOSYT_AttributeByTag(reader, next, referred);
        if (found) out = referred;
        KARVOSYT_FreeText(referred);
        if (!found) break;
    }
    return true;
}

// Tests run in a fixed order and the first match decides: terminal, jump, IO, unit, through pairs,
// relay, and "other" for what is left. A symbol whose reference or block cannot be resolved is
// left out.
void ClassifySymbolForRouting(RouteSearchContext& context, const std::vector<ThroughPinPair>& defaultPairs,
                              const SymbolReader& reader, RoutingScanTables& tables) {
    const EntityRef ref = KARVOACS_EntityRefFromId(reader.blockRefId());
    if (ref.isNull()) return;
    const std::string ident = Attribute(reader, "IDENT");

    if (XQCORE10_WildcardMatch(ident, "TB*", true)) {
        const std::string cnName = Attribute(reader, "CN_NAME");
        const std::string pin1 = Attribute(reader, "PIN1");
        if (!pin1.empty()) {
            std::string name, identity, second;
            DeviceParts(reader, name, identity, second);
            // Name U1, identity A, second part B and pin 3 give "U1/A/B/3", or "U1/A/B/X1^3" with
            // CN_NAME X1. The part up to the third slash must be built just like the unit key
            // below, since the link step joins that key and a pin text to find the terminal. A
            // later symbol with the same key replaces the earlier one.
            const std::string key = cnName.empty() ? name + "/" + identity + "/" + second + "/" + pin1
                                                   : name + "/" + identity + "/" + second + "/" + cnName + "^" + pin1;
            tables.terminalKeys[key] = ref;
        }
        context.terminals.append(ref);
        return;
    }
    if (tvkext::EqualsNoCase(ident, "NXFR")) {
        // Only the partner text is kept for now, since the NXTO symbol may not have been scanned
        // yet.
        tables.nxfrPartners[ref] = Attribute(reader, "NXPARTNER");
        return;
    }
    if (tvkext::EqualsNoCase(ident, "NXTO")) {
        tables.nxtoPartners[ref] = Attribute(reader, "NXPARTNER");
        return;
    }
    if (tvkext::EqualsNoCase(ident, "IO")) return;

    KarvoQueryItem item;
    if (!ResolveSymbolBlockRef(ref, item)) return;
    const std::string block = GetSymbolNameUpper(item);
    auto pinThru = context.pinThruBySymbol.find(block);
    // The loaded table takes precedence; the symbol's own PIN_THRU attribute is read only when the
    // block name has no entry.
    const std::string pins = pinThru != context.pinThruBySymbol.end() ? pinThru->second : Attribute(reader, "PIN_THRU");

    // A unit only leaves its pin list under its device key; it gets no through pairs of its own
    // and is not listed as "other".
    if (!pins.empty() && XQCORE10_WildcardMatch(block, context.unitPatterns, true)) {
        std::string name, identity, second;
        DeviceParts(reader, name, identity, second);
        tables.unitPins[name + "/" + identity + "/" + second + "/"] = pins;
        return;
    }
    // Without a PIN3 attribute the symbol ends here, neither conducting nor listed as "other". An
    // empty PIN3 is enough to go on.
    if (!HasAttribute(reader, "PIN3")) return;

    std::vector<ThroughPinPair> pairs;
    for (const std::string& piece : SplitAt(pins, ',')) {
        if (piece.find(':') == std::string::npos) continue;
        const ThroughPinPair pair = PairOf(piece);
        // "1:2,x:3" leaves just the pair 1-2, because x reads as 0. If no pair is left, the symbol
        // goes on to the relay tests.
        if (pair.fromPin > 0 && pair.toPin > 0) pairs.push_back(pair);
    }
    if (!pairs.empty()) {
        context.throughPairs[ref] = pairs;
        return;
    }
    if (HasAttribute(reader, "RELAY") && ident == "SQ") {
        const std::string relay = Attribute(reader, "RELAY");
        for (const char* form : kChangeoverRelays) {
            if (relay == form) {
                // The relay forms are compared exactly, including case. A match gets the pairs 2-3
                // and 2-1 set up by the scan, so pin 2 connects to both others.
                context.throughPairs[ref] = defaultPairs;
                return;
            }
        }
        if (tvkext::EqualsNoCase(relay, "Coil")) {
            const std::string option1 = Attribute(reader, "OPTION1");
            const std::string option2 = Attribute(reader, "OPTION2");
            if (option1 == "KEEP") {
                if (XQCORE10_WildcardMatch(option2, "S(*:*), R(*:*)", true)) {
                    // The first and the last parentheses are taken: "S(1:2), R(3:4)" gives the
                    // pairs 1-2 and 3-4.
                    const std::size_t o1 = option2.find('('), c1 = option2.find(')');
                    const std::size_t o2 = option2.rfind('('), c2 = option2.rfind(')');
                    context.throughPairs[ref] = {PairOf(option2.substr(o1 + 1, c1 - o1 - 1)),
                                                 PairOf(option2.substr(o2 + 1, c2 - o2 - 1))};
                }
                return; // a keep coil is never "other"
            }
        }
    }
    context.otherSymbols.append(ref);
}

void LinkScannedSymbols(RouteSearchContext& context, const RoutingScanTables& tables, const std::string& folder) {
    for (const auto& [from, partner] : tables.nxfrPartners) {
        // Added before the partner is checked, so a jump without a usable partner still counts as
        // a jump symbol.
        context.jumpSymbols.append(from);
        const std::size_t colon = partner.find(':');
        if (colon == std::string::npos) continue;
        // The partner text is drawing name and handle: "P2:1A" means handle 1A in P2.dwg of the
        // folder. The link is made only if the scan met an NXTO symbol there.
        const std::string path = os::CombinePath(folder, partner.substr(0, colon) + ".dwg");
        const EntityRef to = KARVOACS_EntityRefFromPathHandle(path, KARVOACS_HandleFromText(partner.substr(colon + 1)));
        if (to.isNull() || !tables.nxtoPartners.count(to)) continue;
        context.jumpPartner[from] = to;
        // The back link comes from the NXFR side alone. If two NXFR symbols name the same NXTO,
        // both keep their forward link and the back link leads to the one handled last.
        context.jumpBack[to] = from;
    }
    for (const auto& [to, partner] : tables.nxtoPartners) context.jumpSymbols.append(to);

    for (const auto& [unit, pins] : tables.unitPins) {
        for (const std::string& piece : SplitAt(pins, ',')) {
            const std::size_t colon = piece.find(':');
            if (colon == std::string::npos) continue;
            // For unit "U1/A/B/" the piece "1 : 2" looks up "U1/A/B/1" and "U1/A/B/2". Both
            // terminals must have been scanned, otherwise the piece is skipped.
            auto a = tables.terminalKeys.find(unit + tvkext::Trim(piece.substr(0, colon)));
            auto b = tables.terminalKeys.find(unit + tvkext::Trim(piece.substr(colon + 1)));
            if (a == tables.terminalKeys.end() || b == tables.terminalKeys.end()) continue;
            EntityRefArray& linksOfA = context.unitTerminalLinks[a->second];
            // Links are entered in both directions, and the test keeps a repeated pair such as
            // "1:2,2:1" from listing a terminal twice.
            if (!linksOfA.contains(b->second)) linksOfA.append(b->second);
            EntityRefArray& linksOfB = context.unitTerminalLinks[b->second];
            if (!linksOfB.contains(a->second)) linksOfB.append(a->second);
            // A joined terminal leaves the plain list and is then found through the unit links; a
            // terminal in no resolved pair stays in it.
            context.terminals.removeFirst(a->second);
            context.terminals.removeFirst(b->second);
        }
    }
}

void ScanDrawingsForRouting(RouteSearchContext& context) {
    const std::string folder = GetDrawingFolder();
    const std::vector<ThroughPinPair> defaultPairs{{2, 3}, {2, 1}};
    // One set of tables serves the whole scan, which is what lets jumps and units be linked across
    // drawings.
    RoutingScanTables tables;

    if (QBPRJ_ProjectIsOpen()) {
        WelkoProject* project = KARVOPJT_CurrentProject();
        if (!project) return;
        for (const WelkoProjectDrawing* drawing : IncludedProjectDrawings(project)) {
            KarvoQueryResultList items;
            if (!KARVOCMG_QuerySymbols(project, kKarvoQueryDrawingSymbols, WELKOPJM_DrawingPath(drawing), "*", "*",
                                       items))
                return; // a drawing that cannot be read ends the scan before the link step
            for (const KarvoQueryItem& item : items) {
                SymbolReader reader;
                // A symbol that cannot be bound is skipped without ending the scan; a bound reader
                // is closed before the next one is opened.
                if (!KARVOSYT_BindToQueryItem(reader, item, "*")) continue;
                ClassifySymbolForRouting(context, defaultPairs, reader, tables);
                KARVOSYT_CloseReader(reader);
            }
        }
    } else {
        std::vector<XqDbObjectId> ids;
        if (!CurrentModelSpaceIds(ids)) return; // nothing classified, no link step
        for (XqDbObjectId id : ids) {
            SymbolReader reader;
            if (!KARVOSYT_BindToBlockRefId(reader, id, "*")) continue;
            ClassifySymbolForRouting(context, defaultPairs, reader, tables);
            KARVOSYT_CloseReader(reader);
        }
    }
    LinkScannedSymbols(context, tables, folder);
}
