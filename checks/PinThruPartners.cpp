/*
 * Finds which pins a symbol joins inside by asking its sources in a fixed order: the pin-through
 * table, PIN_THRU, OPTION2, then the changeover contact rule. The first three give texts that
 * ScanPinThruText reads. The table is loaded on first need and shared by all calls until one with
 * reset empties it.
 */
#include "checks/PinThruPartners.h"

#include "checks/SymbolQueries.h"
#include "extraction/SymbolAttributes.h"
#include "extraction/TextCompare.h"
#include "foundation/PinThruTable.h"
#include "platform/cad/core/XqWildcard.h"
#include "platform/product/symbols/KarvoQuery.h"

#include <algorithm>
#include <map>

namespace {

struct PinThruTableState {
    std::map<std::string, std::string> bySymbol; // upper-case symbol name -> pin-through text
    // Kept apart from the map so that a table that loads empty is not loaded again at each call.
    bool loaded = false;
};

PinThruTableState& Table() {
    static PinThruTableState table;
    return table;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

void ScanPinThruText(const std::string& text, int pin, std::vector<int>& partners) {
    const std::string n = std::to_string(pin);
    // For pin 2 in "1:2,2:3" the first hit has the colon before it and gives 1, the second has it
    // after it and gives 3.
    for (std::size_t m = text.find(n); m != std::string::npos; m = text.find(n, m + 1)) {
        const std::size_t after = m + n.size();
        char partner = '\0';
        if (after < text.size() && text[after] == ':') {
            if (after + 1 < text.size()) partner = text[after + 1];
        } else if (m >= 2 && text[m - 1] == ':') {
            partner = text[m - 2];
        }
        // A hit with no colon beside it leaves the partner at '\0', which is no digit and adds
        // nothing.
        if (IsDigit(partner)) partners.push_back(partner - '0');
    }
}

int GetPinThruPartners(const EntityRef& symbol, int pin, std::vector<int>& partners, bool reset) {
    PinThruTableState& table = Table();
    partners.clear();
    // A reset returns before the symbol is looked at, so any symbol will do for it.
    if (reset) {
        table.bySymbol.clear();
        table.loaded = false;
        return kPinThruNoPartner;
    }

    KarvoQueryItem item;
    if (!ResolveSymbolBlockRef(symbol, item)) return kPinThruNotPinThru;
    if (!table.loaded) {
        LoadPinThruSymbolMap(table.bySymbol);
        table.loaded = true;
    }

    std::string text;
    if (!table.bySymbol.empty()) {
        std::string name;
        if (KARVOCMG_ItemSymbolName(item, name)) {
            auto it = table.bySymbol.find(tvkext::UpperCase(name));
            if (it != table.bySymbol.end()) text = it->second;
        }
    }
    // PIN_THRU is read only when the table gave no text for the symbol name.
    if (text.empty()) {
        std::string value;
        if (KARVOCMG_ItemAttributeByTag(item, "PIN_THRU", value)) text = value;
    }
    if (!text.empty()) {
        ScanPinThruText(text, pin, partners);
        // A text that names no partner for this pin does not end the search; the sources below are
        // still tried.
        if (!partners.empty()) return kPinThruPartnersFound;
    }

    std::string option2;
    if (KARVOCMG_ItemAttributeByTag(item, "OPTION2", option2)) {
        ExpandAttributePlaceholders(option2, item);
        // Blanks go after the placeholders are expanded, as those may bring in more, and the scan
        // reads only the characters right beside a colon.
        option2.erase(std::remove(option2.begin(), option2.end(), ' '), option2.end());
        if (XQCORE10_WildcardMatch(option2, "S(*:*), R(*:*)", true)) {
            ScanPinThruText(option2, pin, partners);
            return kPinThruPartnersFound;
        }
    }

    if (GetPin3Attribute(symbol)) {
        if (IsChangeOverContact(symbol)) {
            if (pin == 3) partners = {2};
            else if (pin == 2) partners = {1, 3};
        }
        // A symbol with a third pin gives 0 here when no partner was found, not -1.
        return partners.empty() ? kPinThruNoPartner : kPinThruPartnersFound;
    }
    return kPinThruNotPinThru;
}
