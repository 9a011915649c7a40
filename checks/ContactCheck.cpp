/*
 * Follows the wiring of the power sources, keeps the reached symbols whose PIN3 nothing accounts
 * for, and reports them one by one. RunContactCheck gathers the symbols, has them described as
 * texts in the same order, drops changeover contacts and terminals by those texts, and writes each
 * remaining symbol both as a reported fault and as a store item. The two stay linked by index, so
 * reporting and adding must advance together. The wiring must be followed before the symbols are
 * filtered, because the follows are what fill the list.
 */
#include "checks/ContactCheck.h"

#include "checks/CheckCallbacks.h"
#include "checks/CheckMessage.h"
#include "checks/CheckResultStore.h"
#include "checks/KindNameTable.h"
#include "checks/PinThruPartners.h"
#include "checks/SheetTitle.h"
#include "checks/SourceWiring.h"
#include "checks/SymbolBox.h"
#include "checks/SymbolQueries.h"
#include "extraction/PowerSource.h"
#include "extraction/SymbolAttributes.h"
#include "extraction/TextCompare.h"
#include "foundation/PinThruTable.h"
#include "foundation/ResourceText.h"
#include "platform/cad/core/XqWildcard.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/symbols/KarvoQuery.h"

#include <vector>

using tvkext::EqualsNoCase;

namespace {

// A timer kind that a contact's SETTING1 gives joins its prefix directly to
// the contact word ("オンディレイタイマA接点"), while the table writes a
// space between them: such a kind is looked up in the table's form, so a
// timer contact is not reported with an empty kind. A kind found in neither
// form keeps its empty entry for the rest of the evaluation.
const std::string& KindDisplay(std::map<std::string, std::string>& kinds, const std::string& kind) {
    if (const auto found = kinds.find(kind); found != kinds.end()) return found->second;
    for (const char* prefix : {"オンオフディレイタイマ", "オンディレイタイマ", "オフディレイタイマ"}) {
        const std::string p(prefix);
        if (kind.size() > p.size() && kind.compare(0, p.size(), p) == 0 && kind[p.size()] != ' ') {
            const auto spaced = kinds.find(p + " " + kind.substr(p.size()));
            if (spaced != kinds.end()) return spaced->second;
            // No prefix in the list begins with another one, so a kind can match only one of them
            // and the search may stop here.
            break;
        }
    }
    return kinds[kind];
}

constexpr std::size_t kMessageBufferSize = 256;

bool Attribute(const KarvoQueryItem& item, const char* tag, std::string& value) {
    return KARVOCMG_ItemAttributeByTag(item, tag, value);
}

} // namespace

// Walks the comma-separated fields by number until the splitter gives no more. "1:2,3:4" needs the
// attributes PIN1 to PIN4 on the symbol, while "1:1", "1" and "1:2:3" each fail the whole list at
// once.
bool ValidatePinThruList(const std::string& text, const EntityRef& symbol) {
    std::string field;
    for (int n = 0; ExtractDelimitedField(",", text, n, field); ++n) {
        const std::size_t colon = field.find(':');
        if (colon == std::string::npos || field.find(':', colon + 1) != std::string::npos) return false;
        const std::string a = field.substr(0, colon), b = field.substr(colon + 1);
        if (EqualsNoCase(a, b)) return false;
        std::string value;
        if (!GetSymbolAttribute(symbol, "PIN" + a, value) || !GetSymbolAttribute(symbol, "PIN" + b, value))
            return false;
    }
    return true;
}

bool IsPlainThreePinSymbol(const EntityRef& symbol, const std::map<std::string, std::string>& pinThruSymbols) {
    KarvoQueryItem item;
    if (!ResolveSymbolBlockRef(symbol, item)) return false;
    if (pinThruSymbols.count(GetSymbolNameUpper(item))) return false;
    std::string value;
    if (!Attribute(item, "PIN3", value)) return false;
    // The attribute alone does not excuse the symbol: with an invalid list the tests below still
    // decide.
    if (Attribute(item, "PIN_THRU", value) && ValidatePinThruList(value, symbol)) return false;
    if (Attribute(item, "OPTION2", value)) {
        // Placeholders are expanded first, so the pattern is compared with the resolved text and
        // not with the raw attribute.
        ExpandAttributePlaceholders(value, item);
        if (XQCORE10_WildcardMatch(value, "S(*:*), R(*:*)", true)) return false;
    }
    if (Attribute(item, "OPTION1", value)) {
        ExpandAttributePlaceholders(value, item);
        if (EqualsNoCase(value, "LIQUID-LEVEL")) return false;
    }
    return true;
}

void GatherThreePinSymbolsOnSources(EntityRefArray& symbols) {
    std::vector<PowerSourceTerminal> two, three;
    if (!LoadPowerSourceGroups(two, three)) return;
    ResetPointTolerance();
    EntityRefArray reached;
    // Poles come in twos, and the bound leaves out an incomplete last group: with 5 entries i
    // takes 0 and 2. The wiring map is new for each source, while reached collects over all
    // sources.
    for (std::size_t i = 0; i + 1 < two.size(); i += 2) {
        SourceWiringMap wiring;
        GatherSourceWiring2(two[i], two[i + 1], wiring, reached);
    }
    for (std::size_t i = 0; i + 2 < three.size(); i += 3) {
        SourceWiringMap wiring;
        GatherSourceWiring3(three[i], three[i + 1], three[i + 2], wiring, reached);
    }
    std::vector<int> none;
    // The output list is not read; the call is made for its effect, after the last source has been
    // followed, as in CollectSourceTerminalsAndWiring.
    GetPinThruPartners(EntityRef(), 0, none, true);
    std::map<std::string, std::string> pinThruSymbols;
    LoadPinThruSymbolMap(pinThruSymbols);
    for (const EntityRef& symbol : reached)
        if (IsPlainThreePinSymbol(symbol, pinThruSymbols)) symbols.append(symbol);
}

int RunContactCheck(CMyZoom& store) {
    if (!QBPRJ_ProjectIsOpen()) {
        PrintResourceMessage(kMsgNoProjectOpen);
        return 0;
    }
    EntityRefArray symbols;
    GatherThreePinSymbolsOnSources(symbols);
    std::vector<std::string> descriptions;
    DescribeSymbolKinds(symbols, descriptions);

    // The index the next fault is reported under must be that of its item. With 5 items already
    // stored the first fault gets 5, and skipped symbols leave no gap because next grows only
    // after an item is added.
    int next = store.GetSize();
    std::map<std::string, std::string> kinds;
    BuildKindNameTable(kinds);
    const std::string format = LoadResourceText(kMsgThreePinSymbol, kMessageBufferSize);
    int reported = 0;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        // The conditional gives a temporary string, which the reference keeps alive to the end of
        // the loop body.
        const std::string& description = i < descriptions.size() ? descriptions[i] : std::string();
        if (description.find("C接点") != std::string::npos || description.find(kKindTerminal) != std::string::npos)
            continue;
        // The text before the first slash is the NAME and the rest the kind: "CR1/A接点" gives "CR1"
        // and "A接点". Without a slash the whole text is the kind and the NAME stays empty.
        const std::size_t slash = description.find('/');
        const std::string name = slash == std::string::npos ? std::string() : description.substr(0, slash);
        const std::string kind = slash == std::string::npos ? description : description.substr(slash + 1);
        const std::string& display = KindDisplay(kinds, kind);
        const EntityRef& symbol = symbols[i];
        std::string zone;
        GetSheetZoneName(symbol, zone);
        const std::string message =
            FormatCheckMessage(format, {SheetTitleOfDrawing(symbol.drawingPath()), zone, name, display});
        QBDCK_ReportFault(symbol.drawingPath().c_str(), kCheckContact, message.c_str(), next, g_checkFramework);
        CChkDat item;
        item.symbol = symbol;
        item.reported = 1;
        SymbolBoxAroundInsertion(symbol, item);
        store.Add(item);
        ++next;
        ++reported;
    }
    // The slot is the distance of the check's id from kCheckSwitchOption. It is written for 0
    // faults too, so an earlier count does not survive a run.
    store.m_faultCounts[kCheckContact - kCheckSwitchOption] = reported;
    return reported;
}

int RunContactCheck() {
    CMyZoom* store = CheckResultStore();
    return store ? RunContactCheck(*store) : 0;
}

void EvaluateContactCheck(CMyZoom& store) { RunContactCheck(store); }
