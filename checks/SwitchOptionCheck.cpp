#include "checks/SwitchOptionCheck.h"

#include "checks/CheckCallbacks.h"
#include "checks/CheckResultStore.h"
#include "checks/SheetTitle.h"
#include "checks/SymbolQueries.h"
#include "extraction/SymbolAttributes.h"
#include "extraction/TextCompare.h"
#include "foundation/ResourceText.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/SymbolReader.h"

#include <initializer_list>

namespace {

using tvkext::EqualsNoCase;

constexpr UINT kTextNoName = 7888;      // unformatted
constexpr UINT kTextNoPosition = 7889;  // sheet title, zone, NAME
constexpr UINT kTextNotAPosition = 7890; // sheet title, zone, NAME, OPTION1

constexpr int kKindBody = 0;
constexpr int kKindContact = 1;
constexpr double kBoxHalfSide = 2.5;

// The text with each "%s" replaced by the next insert ("" when they run
// out) and "%%" by "%"; any other "%" stands as it is.
std::string FormatInserts(const std::string& format, std::initializer_list<std::string> inserts) {
    std::string out;
    auto next = inserts.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            if (next != inserts.end()) out += *next++;
            ++i;
        } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// The attribute's value with its placeholders expanded; false when the
// symbol has no such attribute.
bool ExpandedAttribute(const SymbolReader& reader, const char* tag, std::string& text) {
    text.clear();
    if (!KARVOSYT_AttributeByTag(reader, tag, text)) return false;
    ExpandAttributeText(text, reader);
    return true;
}

bool IsSwitchBodyForm(const std::string& option1) {
    for (const char* form : {"ALT", "MOM", "ALT_BBM", "ALT_MBB"})
        if (EqualsNoCase(option1, form)) return true;
    return false;
}

// Positions "a,b,...": at least one "," that is not the last character.
bool HasPositionList(const std::string& option2) {
    const std::size_t comma = option2.find(',');
    return comma != std::string::npos && comma + 1 < option2.size();
}

bool ListsPosition(const std::string& positions, const std::string& position) {
    std::string field;
    for (int n = 0; ExtractDelimitedField(",", positions, n, field); ++n)
        if (EqualsNoCase(field, position)) return true;
    return false;
}

// Whether a switch body of the store lists the contact's position. A body
// whose form or positions cannot serve is marked excluded for the rest of
// the evaluation.
bool HasMatchingBody(CMyZoom& store, int contactIndex, const CChkDat& contact) {
    for (int i = 0; i < store.GetSize(); ++i) {
        if (i == contactIndex) continue;
        CChkDat& body = *store.ItemAt(i);
        if (body.kind == kKindContact || body.reported || body.excluded) continue;
        if (!IsSwitchBodyForm(body.option1) || !HasPositionList(body.option2)) {
            body.excluded = 1;
            continue;
        }
        if (body.deviceKey != contact.deviceKey || body.name != contact.name) continue;
        if (ListsPosition(body.option2, contact.option1)) return true;
    }
    return false;
}

std::string ZoneOf(const EntityRef& symbol) {
    std::string zone;
    GetSheetZoneName(symbol, zone);
    return zone;
}

// The fault message of a contact; "" when it is in order.
std::string JudgeContact(CMyZoom& store, int index, const CChkDat& contact) {
    if (contact.option1.empty()) {
        return FormatInserts(LoadResourceText(kTextNoPosition),
                             {SheetTitleOfSymbol(contact.symbol), ZoneOf(contact.symbol), contact.name});
    }
    if (contact.name.empty()) return LoadResourceText(kTextNoName);
    if (HasMatchingBody(store, index, contact)) return std::string();
    return FormatInserts(LoadResourceText(kTextNotAPosition),
                         {SheetTitleOfSymbol(contact.symbol), ZoneOf(contact.symbol), contact.name, contact.option1});
}

} // namespace

bool RecordSwitchCheckItem(CMyZoom& store, XqDbEntity* entity, const std::string& drawingPath) {
    XqDbBlockReference* ref = XQRX10_CastBlockReference(entity);
    if (!ref) return false;
    SymbolReader reader;
    if (!KARVOSYT_BindToOpenBlockRef(reader, ref, "*")) return false;
    if (!KARVOSYT_LibraryDefinition(reader)) return false;
    std::string kind = WELKOSM_SymbolKindText(reader);
    std::string relay;
    const bool hasRelay = KARVOSYT_AttributeByTag(reader, "RELAY", relay);
    if (hasRelay && EqualsNoCase(relay, "SW")) kind = "COIL";
    const bool body = EqualsNoCase(kind, "COIL");
    if (!body && !EqualsNoCase(kind, "CONV")) return false;
    if (!body && hasRelay && !EqualsNoCase(relay, "-27") && !EqualsNoCase(relay, "-N")) return false;

    CChkDat item;
    item.kind = body ? kKindBody : kKindContact;
    KARVOSYT_AttributeByTag(reader, "NAME", item.name);
    item.deviceKey = KARVOSYT_DeviceKeyText(reader);
    if (!ExpandedAttribute(reader, "OPTION1", item.option1)) item.missingAttributes |= 1;
    if (!ExpandedAttribute(reader, "OPTION2", item.option2)) item.missingAttributes |= 2;
    // The box of side 5 about the insertion point, taken from the entity
    // itself (a block reference without IDENT is no symbol to the queries).
    const XqGePoint3d at = XQRX10_BlockRefPosition(ref);
    const double centre[3] = {at.x, at.y, at.z};
    for (int i = 0; i < 3; ++i) {
        const double half = i < 2 ? kBoxHalfSide : 0.0;
        item.extMin[i] = centre[i] - half;
        item.extMax[i] = centre[i] + half;
    }
    item.symbol = KARVOACS_EntityRefFromPathHandle(drawingPath, XQRX10_ObjectHandle(entity));
    KARVOSYT_CloseReader(reader);
    store.Add(item);
    return true;
}

void RecordSwitchItem(CMyZoom& store, XqDbEntity* entity, const std::string& drawingPath) {
    RecordSwitchCheckItem(store, entity, drawingPath);
}

int RunSwitchOptionCheck(CMyZoom& store) {
    // Each evaluation searches every body afresh.
    for (int i = 0; i < store.GetSize(); ++i) store.ItemAt(i)->excluded = 0;
    int faults = 0;
    for (int i = 0; i < store.GetSize(); ++i) {
        CChkDat& contact = *store.ItemAt(i);
        if (contact.kind != kKindContact) continue;
        const std::string message = JudgeContact(store, i, contact);
        contact.reported = message.empty() ? 0 : 1;
        if (message.empty()) continue;
        QBDCK_ReportFault(KARVOACS_EntityRefDrawingPath(contact.symbol).c_str(), kCheckSwitchOption,
                          message.c_str(), i, g_checkFramework);
        ++faults;
    }
    store.m_faultCounts[0] = faults; // the count of check 7001
    return faults;
}

int RunSwitchOptionCheck() {
    CMyZoom* store = CheckResultStore();
    return store ? RunSwitchOptionCheck(*store) : 0;
}

void EvaluateSwitchOptionCheck(CMyZoom& store) { RunSwitchOptionCheck(store); }
