/*
 * Finds contact and coil symbols whose delay setting is zero or unusable and reports them as
 * faults. The scan files each symbol by device key and then by name in one of two indices. The
 * judgement compares each contact group with the coils of the same key and name and collects the
 * doubtful symbols under their message text. Finally each collected symbol is reported and stored
 * in the shared result store. Since the judgement starts from the contacts, a coil without a
 * matching contact is not reported.
 */
#include "checks/CoilSettingCheck.h"

#include "checks/CheckCallbacks.h"
#include "checks/CheckResultStore.h"
#include "checks/SymbolBox.h"
#include "engine/time/TimeParsing.h"
#include "extraction/SymbolAttributes.h"
#include "extraction/TextCompare.h"
#include "foundation/ModelSpaceEntities.h"
#include "foundation/ResourceText.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/KarvoQuery.h"
#include "platform/product/symbols/SymbolReader.h"

namespace {

using tvkext::EqualsNoCase;

constexpr UINT kTextUnusable = 8022;
constexpr UINT kTextZero = 8023;
constexpr UINT kTextNoCoil = 8024;

bool IsZeroOrUnusable(CoilDelayKind kind) { return kind == kDelayZero || kind == kDelayUnusable; }

bool IsIgnoredContactForm(const std::string& relay) {
    // The whole RELAY text must match, so "-26" is left out but "-26A" is still indexed.
    for (const char* form : {"-26", "-27", "-N", "-PLC"})
        if (EqualsNoCase(relay, form)) return true;
    return false;
}

// Expects entries already filtered by ZeroOrUnusable: every kind other than zero lands under the
// unusable text.
void File(const std::vector<CoilIndexEntry>& entries, const std::string& unusable, const std::string& zero,
          CoilResultMap& result) {
    for (const CoilIndexEntry& e : entries) result[e.kind == kDelayZero ? zero : unusable].append(e.symbol);
}

std::vector<CoilIndexEntry> ZeroOrUnusable(const std::vector<CoilIndexEntry>& entries) {
    std::vector<CoilIndexEntry> out;
    for (const CoilIndexEntry& e : entries)
        if (IsZeroOrUnusable(e.kind)) out.push_back(e);
    return out;
}

bool AnyOf(const std::vector<CoilIndexEntry>& entries, CoilDelayKind kind) {
    for (const CoilIndexEntry& e : entries)
        if (e.kind == kind) return true;
    return false;
}

void ScanModelSpace(CoilSymbolIndex& contacts, CoilSymbolIndex& coils) {
    // The references first: reading a symbol opens it again.
    std::vector<EntityRef> refs;
    ForEachModelSpaceEntity(XQRX10_WorkingDatabase(), [&refs](XqDbEntity* entity) {
        EntityRef ref = KARVOACS_EntityRefFromEntity(entity);
        if (!KARVOACS_EntityRefIsNull(ref)) refs.push_back(ref);
    });
    for (const EntityRef& ref : refs) ReadCoilSymbol(ref, contacts, coils);
}

} // namespace

CoilDelayKind DelayKindOfSetting(const std::string& setting1) {
    // Only an empty text or exactly "0" is zero. Any other text needs one parsed delay above 0: on
    // 0 with off 5 is positive, while 0 and 0 is unusable, which is also the outcome when the
    // parser leaves both start values alone.
    if (setting1.empty() || setting1 == "0") return kDelayZero;
    double on = 0.0, off = 0.0;
    ParseOnOffDelays(setting1, on, off);
    return on > 0.0 || off > 0.0 ? kDelayPositive : kDelayUnusable;
}

void ReadCoilSymbol(const EntityRef& symbol, CoilSymbolIndex& contacts, CoilSymbolIndex& coils) {
    KarvoQueryItem item;
    if (!ResolveSymbolBlockRef(symbol, item)) return;
    SymbolReader reader;
    if (!KARVOSYT_BindToQueryItem(reader, item, "*")) return;
    const std::string kind = WELKOSM_SymbolKindText(reader);
    CoilSymbolIndex* index = nullptr;
    if (EqualsNoCase(kind, "COIL")) {
        index = &coils;
    } else if (EqualsNoCase(kind, "CONV")) {
        std::string relay;
        if (KARVOSYT_AttributeByTag(reader, "RELAY", relay) && IsIgnoredContactForm(relay)) return;
        index = &contacts;
    } else {
        return;
    }
    const std::string key = KARVOSYT_DeviceIdentity(reader);
    std::string name;
    KARVOSYT_AttributeByTag(reader, "NAME", name);
    CoilIndexEntry entry;
    entry.symbol = symbol;
    std::string setting1;
    if (KARVOSYT_AttributeByTag(reader, "SETTING1", setting1)) {
        // The expansion needs the reader still bound, and the kind must be judged from the
        // expanded text.
        ExpandAttributeText(setting1, reader);
        entry.kind = DelayKindOfSetting(setting1);
    }
    KARVOSYT_CloseReader(reader);
    (*index)[key][name].push_back(entry);
}

void ScanCoilSymbols(CoilSymbolIndex& contacts, CoilSymbolIndex& coils) {
    WelkoProject* project = KARVOPJT_CurrentProject();
    // Without an open project only the model space of the working database is scanned.
    if (!QBPRJ_ProjectIsOpen() || !project) {
        ScanModelSpace(contacts, coils);
        return;
    }
    ForEachIncludedProjectSymbol(project, [&](const KarvoQueryItem& item) {
        EntityRef ref;
        if (KARVOCMG_ItemEntityRef(item, ref)) ReadCoilSymbol(ref, contacts, coils);
    });
}

// Judges each contact group as a whole, since one contact's setting decides how the others are
// read. Results are added to the map, which is not cleared first.
void JudgeCoilContactIndex(const CoilSymbolIndex& contacts, const CoilSymbolIndex& coils,
                           const std::string& unusable, const std::string& zero, const std::string& noCoil,
                           CoilResultMap& result) {
    for (const auto& [key, names] : contacts) {
        const auto coilKey = coils.find(key);
        for (const auto& [name, group] : names) {
            const std::vector<CoilIndexEntry>* coilGroup = nullptr;
            if (coilKey != coils.end()) {
                const auto found = coilKey->second.find(name);
                if (found != coilKey->second.end()) coilGroup = &found->second;
            }
            std::vector<CoilIndexEntry> listed = ZeroOrUnusable(group);
            if (!coilGroup) {
                // With no coil to compare, only zero or unusable contacts are listed; a contact
                // with a positive delay passes silently.
                for (const CoilIndexEntry& e : listed) result[noCoil].append(e.symbol);
                continue;
            }
            // A positive or unusable contact means the group is judged by its own settings,
            // whatever the coil holds: with kinds positive and zero, the zero contact is listed
            // even beside a positive coil.
            if (AnyOf(group, kDelayPositive) || AnyOf(group, kDelayUnusable)) {
                File(listed, unusable, zero, result);
            } else if (listed.empty()) {
                // No contact here is positive, unusable or zero, so the coils themselves are
                // judged and listed.
                File(ZeroOrUnusable(*coilGroup), unusable, zero, result);
            } else if (!AnyOf(*coilGroup, kDelayPositive)) {
                // Only zero contacts can be left to list here; one positive coil in the group is
                // enough to excuse them all.
                File(listed, unusable, zero, result);
            }
        }
    }
}

void BuildCoilContactIndex(CoilResultMap& result) {
    const std::string noCoil = LoadResourceText(kTextNoCoil, 256);
    const std::string unusable = LoadResourceText(kTextUnusable, 256);
    const std::string zero = LoadResourceText(kTextZero, 256);
    CoilSymbolIndex contacts, coils;
    ScanCoilSymbols(contacts, coils);
    JudgeCoilContactIndex(contacts, coils, unusable, zero, noCoil, result);
}

int RunCoilCheck(CMyZoom& store) {
    CoilResultMap result;
    BuildCoilContactIndex(result);
    int faults = 0;
    for (const auto& [message, symbols] : result) {
        for (const EntityRef& symbol : symbols) {
            // The size before Add is the index the item is about to get, so the report and the Add
            // below must stay paired, with no other Add between them.
            QBDCK_ReportFault(KARVOACS_EntityRefDrawingPath(symbol).c_str(), kCheckCoil, message.c_str(),
                              store.GetSize(), g_checkFramework);
            CChkDat item;
            item.symbol = symbol;
            SymbolBoxAroundInsertion(symbol, item);
            item.reported = 1;
            store.Add(item);
            ++faults;
        }
    }
    // The count replaces the slot's earlier value rather than adding to it; the slot is the
    // check's distance from the first check number.
    store.m_faultCounts[kCheckCoil - kCheckSwitchOption] = faults;
    return faults;
}

int RunCoilCheck() {
    CMyZoom* store = CheckResultStore();
    // Without a store nothing is scanned or reported, and the result is 0 faults.
    return store ? RunCoilCheck(*store) : 0;
}

// The returned count can be dropped because the run has already left it in the store.
void EvaluateCoilCheck(CMyZoom& store) { RunCoilCheck(store); }
