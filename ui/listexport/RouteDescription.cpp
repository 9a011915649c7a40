/*
 * Finds the texts that describe the elements of the routes and edits the routes on the way.
 * DescribeRouteElements runs one Describer over all routes: Describe adjusts the symbol-wide text
 * from BasicTexts to the element's pins, and the result goes into the texts map under its
 * RouteElementId. Terminals are taken out of their routes, and the operator of a cam switch or
 * button enters the list as a route of its own.
 */
#include "ui/listexport/RouteDescription.h"

#include "extraction/SymbolKinds.h"
#include "extraction/TextCompare.h"
#include "platform/os/OsString.h"

#include <algorithm>

using tvkext::EqualsNoCase;

// The pins are sorted, so a symbol passed from 2 to 3 and from 3 to 2 has one id and one text.
RouteElementId::RouteElementId(const RouteElement& e)
    : key(e.key), lowPin(std::min(e.entryPin, e.exitPin)), highPin(std::max(e.entryPin, e.exitPin)) {}

namespace {

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

void ReplaceFirst(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
}

template <class Map>
std::string Lookup(const Map& map, const SymKey& key) {
    auto it = map.find(key);
    return it == map.end() ? std::string() : it->second;
}

class Describer {
public:
    Describer(const CHelper& store, RouteLists& routes, RouteElementTexts& texts)
        : m_store(store), m_routes(routes), m_texts(texts) {}

    void Run() {
        // The size is read anew on each pass, since BasicTexts can insert routes. The list holds
        // pointers, so the route reference below survives an insertion.
        for (std::size_t r = 0; r < m_routes.size(); ++r) {
            Route& route = *m_routes[r];
            for (std::size_t i = 0; i < route.size();) {
                const RouteElement element = route[i];
                const RouteElementId id(element);
                if (m_texts.count(id)) {
                    ++i;
                    continue;
                }
                RouteElementText text;
                if (!Describe(element, text, r)) {
                    // A terminal: the route goes on without it.
                    route.erase(route.begin() + static_cast<std::ptrdiff_t>(i));
                    // i stays, as the next element has moved into this place.
                    continue;
                }
                m_texts.emplace(id, std::move(text));
                ++i;
            }
        }
    }

private:
    // False for a terminal, which is not described. An operator's route
    // inserted ahead of route r moves r on by one.
    bool Describe(const RouteElement& element, RouteElementText& text, std::size_t& r) {
        const SymKey& key = element.key;
        // The pins decide, in either direction: the stored pair is the set coil, any other pair
        // the reset coil. This comes before the symbol cache, because one symbol can have both
        // labels.
        if (auto keep = m_store.keepSetPins.find(key); keep != m_store.keepSetPins.end()) {
            const KeepSetPins& set = keep->second;
            const bool isSet = (element.entryPin == set.first && element.exitPin == set.second) ||
                               (element.entryPin == set.second && element.exitPin == set.first);
            text.kindLabel = isSet ? "コイル(KeepS)" : "コイル(KeepR)";
            return true;
        }
        const std::string relay = Lookup(m_store.relayValues, key);
        // The cache holds the text before the pin adjustment below, so every pin pair of a symbol
        // starts from the same label.
        if (auto known = m_symbolTexts.find(key); known != m_symbolTexts.end()) {
            text = known->second;
        } else {
            text = BasicTexts(key, relay, r);
            m_symbolTexts.emplace(key, text);
        }
        // On a change-over contact pins 2 and 3 are the break side (B接点), any other pair the make
        // side (A接点). A label "カムスイッチ/A接点" passed from 3 to 2 becomes "カムスイッチ/B接点".
        if (IsCContactSuffix(relay)) {
            const bool breakPins = (element.entryPin == 2 && element.exitPin == 3) ||
                                   (element.entryPin == 3 && element.exitPin == 2);
            if (Contains(text.kindLabel, "C接点")) ReplaceFirst(text.kindLabel, "C接点", breakPins ? "B接点" : "A接点");
            else if (breakPins) ReplaceFirst(text.kindLabel, "A接点", "B接点");
            else ReplaceFirst(text.kindLabel, "B接点", "A接点");
        }
        return !EqualsNoCase(text.kindLabel, "端子");
    }

    RouteElementText BasicTexts(const SymKey& key, const std::string& relay, std::size_t& r) {
        RouteElementText text;
        if (auto t = m_store.symbolTexts.find(key); t != m_store.symbolTexts.end()) {
            text.option1 = t->second.option1;
            text.option2 = t->second.option2;
        }
        const std::string ident = Lookup(m_store.identValues, key);
        std::string& kind = text.kindLabel;
        // The first match wins, so a TB symbol is a terminal even when its relay value is COIL;
        // the device and option checks below can still replace the label.
        if (os::WildcardMatchNoCase("TB*", ident)) kind = "端子";
        else if (EqualsNoCase(relay, "COIL")) kind = EqualsNoCase(text.option1, "LIQUID-LEVEL") ? "液面リレー" : "コイル";
        else if (!EqualsNoCase(ident, "SQ") || relay.empty()) kind = "電気図";
        else kind = ContactKindFromSuffix(relay);

        auto nameIt = m_store.displayNames.find(key);
        const char* device = nameIt == m_store.displayNames.end() ? nullptr : nameIt->second;
        if (device) {
            if (auto cam = m_store.camSwitches.find(device); cam != m_store.camSwitches.end()) {
                const SymbolSetting& own = cam->second;
                // insert reports true only for the first symbol of this operator, so the
                // operator's route is added once per Describer.
                if (m_operators.insert(own.key).second) {
                    if (Contains(text.option1, "A接点") || Contains(text.option1, "B接点")) kind = "カムスイッチ";
                    kind += "/" + text.option1;
                    InsertOperatorRoute(own.key, r);
                } else if (own.option1.rfind(text.option1, 0) == 0) {
                    kind = "カムスイッチ/" + text.option1 + "/";
                } else {
                    kind = "カムスイッチ" + text.option1;
                }
                return text;
            }
            if (auto button = m_store.buttonsWithContacts.find(device); button != m_store.buttonsWithContacts.end()) {
                // The last letter decides: "PSWB" gives B接点, "PSW" and "LSWA" give A接点.
                if (Contains(text.option1, "LSW") || Contains(text.option1, "PSW"))
                    kind = !text.option1.empty() && text.option1.back() == 'B' ? "B接点" : "A接点";
                if (m_operators.insert(button->second.key).second) InsertOperatorRoute(button->second.key, r);
                return text;
            }
            if (auto coil = m_store.coilSettings.find(device); coil != m_store.coilSettings.end()) {
                if (!coil->second.setting1.empty()) {
                    text.timerSetting = coil->second.setting1;
                    AppendTimerKind(text.timerSetting, kind);
                }
                return text;
            }
        }
        // Reached only when no device table claimed the symbol; here the options must match
        // exactly.
        if (text.option1 == "PSW" || text.option1 == "PSWA") kind = "押しボタンA";
        else if (text.option1 == "PSWB") kind = "押しボタンB";
        else if (text.option1 == "LSW" || text.option1 == "LSWA") kind = "リミットスイッチA";
        else if (text.option1 == "LSWB") kind = "リミットスイッチB";
        return text;
    }

    // The operator alone, both pins 0, as a route just ahead of route r.
    void InsertOperatorRoute(const SymKey& operatorKey, std::size_t& r) {
        // The list takes over the new route, so it is the caller's FreeRouteLists that has to free
        // it.
        auto* route = new Route{RouteElement{operatorKey, 0, 0}};
        m_routes.insert(m_routes.begin() + static_cast<std::ptrdiff_t>(r), route);
        // Points back at the route being walked; the inserted one is not visited.
        ++r;
    }

    const CHelper& m_store;
    RouteLists& m_routes;
    RouteElementTexts& m_texts;
    std::map<SymKey, RouteElementText> m_symbolTexts;
    std::set<SymKey> m_operators;
};

} // namespace

void DescribeRouteElements(const CHelper& store, RouteLists& routes, RouteElementTexts& texts) {
    Describer(store, routes, texts).Run();
}
