/*
 * Adds symbol names from the product's library to a set owned by the caller, keeping what the set
 * already holds. The classes are walked in order up to the first that passes
 * IsOrdinarySequenceClass; it is then opened by name and option to reach its items, which are
 * filtered by name and flags. The opened class is closed before the class list.
 */
#include "foundation/SequenceSymbolNames.h"

#include "platform/cad/core/XqWildcard.h"
#include "platform/os/OsString.h"
#include "platform/product/symbols/SymbolLibrary.h"

namespace {

constexpr unsigned kHiddenItem = 0x1000000;
constexpr unsigned kNumberedVariants = 0x10;

bool IsOrdinarySequenceClass(const WelkoSymbolClass* symbolClass) {
    if (!symbolClass) return false;
    if (lstrcmpiW(WELKOSM_SymbolKindText(symbolClass).c_str(), "SEQ") != 0) return false;
    if (lstrcmpiW(WELKOSM_ClassName(symbolClass).c_str(), "SQ") != 0) return false;
    // Only option 0 counts, and one whose text cannot be read is treated like an empty one.
    if (WELKOSM_OptionCount(symbolClass) > 0) {
        std::string option;
        if (WELKOSM_OptionText(symbolClass, 0, option) && !option.empty()) return false;
    }
    return true;
}

} // namespace

void LoadSequenceSymbolNames(std::set<std::string>& sequenceSymbolNames) {
    const WelkoSymbolLibrary* library = WELKOSM_OpenLibrary();
    if (!library) return;
    const int classCount = WELKOSM_ClassCount(library);
    for (int c = 0; c < classCount; ++c) {
        const WelkoSymbolClass* candidate = WELKOSM_ClassAt(library, c);
        if (!IsOrdinarySequenceClass(candidate)) continue;

        std::string option;
        if (WELKOSM_OptionCount(candidate) > 0) WELKOSM_OptionText(candidate, 0, option);
        const WelkoSymbolClass* opened = WELKOSM_OpenClass(WELKOSM_ClassName(candidate), option);
        if (opened) {
            const int itemCount = WELKOSM_SymbolCount(opened);
            for (int i = 0; i < itemCount; ++i) {
                const WelkoSymbolItem* item = WELKOSM_SymbolAt(opened, i);
                if (!item) continue;
                std::string name;
                if (!WELKOSM_SymbolName(item, name)) continue;
                const unsigned flags = WELKOSM_SymbolFlags(item);
                if (XQCORE10_WildcardMatch(name, "SPEC*", true) || (flags & kHiddenItem) != 0) continue;
                // An item "AB" flagged 0x10 goes in as "AB*".
                sequenceSymbolNames.insert((flags & kNumberedVariants) != 0 ? name + "*" : name);
            }
            WELKOSM_CloseClass(opened);
        }
        // The search ends at the first matching class even if it could not be opened; later ones
        // are not tried.
        break;
    }
    WELKOSM_CloseClassList(library);
}
