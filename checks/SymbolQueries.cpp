/*
 * Answers questions about single symbols by resolving each reference to its block reference and
 * reading its attributes. Queries that need several attributes share a reader that closes itself,
 * while the simpler ones fetch one attribute directly. The zone query instead works on the
 * drawing's database, or on its path when no database is open, and compares the insertion point
 * with the sheet's bounds. The description texts are chosen by symbol kind first, then refined by
 * attributes and by a list of push-button coils gathered once per call.
 */
#include "checks/SymbolQueries.h"

#include "extraction/SymbolAttributes.h"
#include "extraction/SymbolKinds.h"
#include "extraction/TextCompare.h"
#include "foundation/DrawingDatabaseHolder.h"
#include "platform/cad/core/XqWildcard.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/product/project/WelkoServices.h"
#include "platform/product/symbols/KarvoQuery.h"
#include "platform/product/symbols/SheetData.h"
#include "platform/product/symbols/SymbolReader.h"

#include <algorithm>
#include <array>

using tvkext::EqualsNoCase;

namespace {

constexpr double kDefaultSheetWidth = 420.0;
constexpr double kDefaultSheetHeight = 297.0;

// A reader bound to the symbol behind the reference, closed when it goes.
class BoundReader {
public:
    // The && keeps the bind from running on an item that was not resolved; m_bound records whether
    // both steps succeeded. Callers test bound() before reading attributes.
    explicit BoundReader(const EntityRef& ref) {
        KarvoQueryItem item;
        m_bound = ResolveSymbolBlockRef(ref, item) && KARVOSYT_BindToQueryItem(m_reader, item, "*");
    }
    ~BoundReader() {
        if (m_bound) KARVOSYT_CloseReader(m_reader);
    }
    // A copy would carry the same m_bound and close the reader a second time, so copying is ruled
    // out.
    BoundReader(const BoundReader&) = delete;
    BoundReader& operator=(const BoundReader&) = delete;
    bool bound() const { return m_bound; }
    const SymbolReader& reader() const { return m_reader; }
    bool attribute(const std::string& tag, std::string& value) const {
        return KARVOSYT_AttributeByTag(m_reader, tag, value);
    }
    // The attribute with its placeholders expanded.
    bool expanded(const std::string& tag, std::string& value) const {
        if (!attribute(tag, value)) return false;
        ExpandAttributeText(value, m_reader);
        return true;
    }

private:
    SymbolReader m_reader;
    bool m_bound = false;
};

// The edges count as inside and z is ignored: with bounds (0, 0) to (420, 297), x = 420 is in and
// x = 421 is out.
bool InBounds(const XqGePoint3d& p, const XqGePoint3d& min, const XqGePoint3d& max) {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
}

bool IsOneOf(const std::string& value, std::initializer_list<const char*> list, bool ignoreCase) {
    return std::any_of(list.begin(), list.end(), [&](const char* item) {
        return ignoreCase ? EqualsNoCase(value, item) : value == item;
    });
}

} // namespace

void GetSheetZoneName(const EntityRef& symbol, std::string& text) {
    DrawingDatabaseHolder holder;
    OpenDrawingDatabase(holder, symbol.drawingPath());
    const XqDbDatabase* database = holder.database;

    // From here on a null database switches the zones, the sheet name and the bounds together to
    // the lookup by drawing path.
    KarvoSheetZonesPtr zones = database ? KARVOZWT_ZonesOfDatabase(database)
                                        : KARVOZWT_ZonesOfDrawingPath(symbol.drawingPath());
    WelkoSheetSize* sheetSize = nullptr;
    std::string sheetName;
    if (database ? KARVOZWT_SheetName(database, sheetName) : KARVOZWT_SheetName(symbol.drawingPath(), sheetName))
        sheetSize = WELKOZM_SheetSizeByName(sheetName);

    XqGePoint3d min, max;
    if (database) {
        min = XQRX10_DatabaseMinPointB(database);
        max = XQRX10_DatabaseMaxPointB(database);
    } else {
        // The default size is set before the call, which takes both values by reference; the
        // result becomes the upper corner of the bounds.
        double width = kDefaultSheetWidth, height = kDefaultSheetHeight;
        WELKOZM_SheetSize(sheetSize, width, height);
        max = XqGePoint3d(width, height, 0.0);
    }

    XqGePoint3d at;
    KarvoQueryItem item;
    if (!ResolveSymbolBlockRef(symbol, item) || !KARVOCMG_ItemInsertionPoint(item, at)) at = XqGePoint3d();
    if (InBounds(at, min, max)) {
        std::string zone;
        text = KARVOZWT_ZoneNameAtPoint(zones.get(), sheetSize, at, zone) && !zone.empty() ? zone : "??";
    }

    // There is no early return above, so the sheet size, the zones and the holder are released on
    // every normal path. A return added earlier would have to release them too.
    WELKOZM_ReleaseSheetSize(sheetSize);
    KARVOZWT_ReleaseZones(zones);
    ReleaseDrawingDatabase(holder);
}

bool GetPartnerAttribute(const EntityRef& symbol, std::string& text) {
    return GetSymbolAttribute(symbol, "NXPARTNER", text);
}

bool GetPin3Attribute(const EntityRef& symbol) {
    std::string value;
    return GetSymbolAttribute(symbol, "PIN3", value);
}

bool IsChangeOverContact(const EntityRef& symbol) {
    BoundReader reader(symbol);
    if (!reader.bound()) return false;
    std::string kind;
    if (!GetSymbolKindName(reader.reader(), kind) || !EqualsNoCase(kind, "CONV")) return false;
    std::string relay;
    if (!reader.attribute("RELAY", relay)) return false;
    // The kind was compared ignoring case, but RELAY must match exactly: "-TGC" passes and "-tgc"
    // does not.
    return IsOneOf(relay, {"-3", "-6", "-9", "-TGC", "-KC", "-XC", "-AC", "-25"}, false);
}

// Null and unresolvable references are skipped, so they do not end the search; found is written
// only on a hit.
bool FindCrossRefSymbol(const EntityRefArray& symbols, EntityRef& found) {
    for (const EntityRef& ref : symbols) {
        if (ref.isNull()) continue;
        KarvoQueryItem item;
        if (!ResolveSymbolBlockRef(ref, item)) continue;
        std::string ident;
        if (KARVOCMG_ItemAttributeByTag(item, "IDENT", ident) && EqualsNoCase(ident, "NXFR")) {
            found = ref;
            return true;
        }
    }
    return false;
}

namespace {

// Builds "name/description" for one symbol. A missing NAME leaves the part before the slash empty,
// and a kind that no branch handles leaves the part after it empty, so a readable symbol still
// yields at least "/".
std::string DescribeOne(const EntityRef& ref, const std::vector<std::string>& pushButtonCoils) {
    if (ref.isNull()) return std::string();
    BoundReader reader(ref);
    if (!reader.bound()) return std::string();

    std::string name;
    if (!reader.attribute("NAME", name)) name.clear();
    std::string kind;
    if (!GetSymbolKindName(reader.reader(), kind)) kind.clear();

    std::string d;
    if (XQCORE10_WildcardMatch(kind, "TB*")) {
        d = kKindTerminal;
    } else if (XQCORE10_WildcardMatch(kind, "COIL")) {
        d = kKindCoil;
        std::string option1;
        // The plain coil text stands unless the expanded OPTION1 names a liquid level.
        if (reader.expanded("OPTION1", option1) && EqualsNoCase(option1, "LIQUID-LEVEL")) d = kKindLiquidLevel;
    } else if (XQCORE10_WildcardMatch(kind, "CONV")) {
        std::string relay;
        if (reader.attribute("RELAY", relay)) {
            d = ContactKindFromSuffix(relay);
            std::string setting1;
            // The timer kind goes into d before OPTION1 is added, so the option stays the last
            // part, after its own slash.
            if (reader.expanded("SETTING1", setting1)) AppendTimerKind(setting1, d);
            std::string option1;
            if (reader.expanded("OPTION1", option1) && !option1.empty()) d = d + "/" + option1;
        }
    } else if (XQCORE10_WildcardMatch(kind, "SEQ")) {
        std::string option1;
        if (!reader.expanded("OPTION1", option1)) d = kKindOther;
        else if (IsOneOf(option1, {"PSW", "PSWA", "LSW", "LSWA"}, true)) d = std::string(kKindPushButton) + "A";
        else if (IsOneOf(option1, {"PSWB", "LSWB"}, true)) d = std::string(kKindPushButton) + "B";
        else d = kKindOther;
    }

    // Only a description that is exactly the "other" text gets this second chance. With device
    // identity "K1" and NAME "PB2" the key is "K1-PB2"; if the coil list holds it in any letter
    // case, the symbol becomes a push button of form A.
    if (d == kKindOther) {
        const std::string key = KARVOSYT_DeviceIdentity(reader.reader()) + "-" + name;
        if (std::any_of(pushButtonCoils.begin(), pushButtonCoils.end(),
                        [&](const std::string& coil) { return EqualsNoCase(coil, key); }))
            d = std::string(kKindPushButton) + "A";
    }
    return name + "/" + d;
}

} // namespace

void DescribeSymbolKinds(const EntityRefArray& symbols, std::vector<std::string>& texts) {
    // The list is fetched once and shared by all symbols. Texts are appended without clearing, so
    // positions match the symbol list only if the caller passes an empty vector.
    std::vector<std::string> pushButtonCoils;
    ListPushButtonCoils(pushButtonCoils);
    for (const EntityRef& ref : symbols) texts.push_back(DescribeOne(ref, pushButtonCoils));
}
