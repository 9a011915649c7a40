// The elements of the simulation, made from the routes: which element class
// each route element becomes, the sharing of one element among the routes
// that pass the same symbol through the same pins, and the rows of the cam
// switches and push buttons with separate contacts.

#include "engine/modelbuild/ModelBuild.h"

#include "engine/elements/ButtonCoil.h"
#include "engine/elements/BypassSymbol.h"
#include "engine/elements/CamSwitch.h"
#include "engine/elements/Coil.h"
#include "engine/elements/Contact.h"
#include "engine/elements/ElementPrefetch.h"
#include "engine/elements/IOTerminal.h"
#include "engine/elements/KeepCoil.h"
#include "engine/elements/Load.h"
#include "engine/elements/Terminal.h"
#include "engine/modelbuild/GroupLinks.h"
#include "engine/routes/RouteSymbolIndex.h"
#include "extraction/ExtractionStore.h"
#include "extraction/PooledTextTable.h"
#include "extraction/SymbolAttributes.h"
#include "extraction/SymbolKinds.h"
#include "extraction/TextCompare.h"
#include "foundation/StringListUtil.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <span>
#include <utility>

namespace {

using tvkext::EqualsNoCase;

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }
bool EndsWith(const std::string& text, char c) { return !text.empty() && text.back() == c; }

// Cam-switch mode of an OPTION1 text.
std::int32_t CamModeOf(const std::string& option1) {
    if (EqualsNoCase(option1, "MOM")) return kCamMomentary;
    if (EqualsNoCase(option1, "ALT")) return kCamAlternate;
    return kCamMakeBeforeBreak;
}

// What the making of one element gave: the element, and whether it is an
// actuator that takes a row of its own.
struct MadeElement {
    CSymbolState* element = nullptr;
    bool actuator = false;
};

class ElementMaker {
public:
    ElementMaker(CHelper& store, ModelBuildMaps& maps, const RouteSymbolIndex& index)
        : m_store(store), m_maps(maps), m_index(index) {}

    MadeElement Make(const RouteElement& step) {
        const SymKey& key = step.key;
        const RouteSymbolFacts& facts = m_index.FactsNear(m_cursor, key);
        static const std::string kNoText;
        const std::string& relay = facts.relay ? *facts.relay : kNoText;
        const char* pooledName = facts.displayName;
        m_lastPooledName = pooledName;
        m_lastTexts = facts.texts;
        // Moved into the one element made.
        std::string name = pooledName ? pooledName : "";
        static const SymbolTexts kNoTexts;
        const SymbolTexts& texts = facts.texts ? *facts.texts : kNoTexts;
        const std::string& option1 = texts.option1;
        const std::string& option2 = texts.option2;
        const int entry = step.entryPin, exit = step.exitPin;

        // A contact of a cam or selector switch.
        if (pooledName) {
            if (auto cam = m_store.camSwitches.find(pooledName); cam != m_store.camSwitches.end()) {
                SymbolSetting& setting = cam->second;
                if (m_maps.actuatorNames.insert(pooledName).second) {
                    const std::int32_t mode = CamModeOf(setting.option1);
                    // A momentary switch returns to N: N stands first in its list, once.
                    if (mode == kCamMomentary) MoveNToFront('\t', setting.option2);
                    return {new CCamSwitch(std::move(name), setting.key, mode, setting.option2), true};
                }
                return {new CCont(std::move(name), key, IndexInDelimitedList(setting.option2, option1, '\t'), kContactOrdinary),
                        false};
            }
            // A contact of a push button or limit switch with separate contacts.
            if (auto button = m_store.buttonsWithContacts.find(pooledName);
                button != m_store.buttonsWithContacts.end()) {
                if (m_maps.actuatorNames.insert(pooledName).second)
                    return {new CButtonCoil(std::move(name), button->second.key, true, false, kButtonWithContacts), true};
                std::uint16_t form = 0;
                if (Contains(option1, "LSW") || Contains(option1, "PSW")) {
                    form = EndsWith(option1, 'B') ? 0 : 1;
                } else if (IsCContactSuffix(relay)) {
                    bool coilPair = false;
                    IsCoilPinPair(coilPair, entry, exit);
                    form = coilPair ? 1 : 0;
                } else {
                    form = IsAContactSuffix(relay) ? 1 : 0;
                }
                return {new CCont(std::move(name), key, form, kContactOrdinary), false};
            }
        }
        if (facts.ioInput || facts.ioOutput) return {new CIOTerm(std::move(name), key), false};

        std::uint16_t form = 1;
        bool liquidLevel = false, coil = false, conv = false, terminal = false;
        if (EqualsNoCase(relay, "COIL") || EqualsNoCase(relay, "SW")) {
            if (EqualsNoCase(option1, "LIQUID-LEVEL")) liquidLevel = true;
            else coil = true;
        } else if (facts.conv) {
            form = IsAContactSuffix(relay) ? 1 : 0;
            conv = true;
        } else if (facts.terminal) {
            terminal = true;
        }
        // The keep half of a latching relay.
        bool keepHalf = false;
        int isSet = kKeepRoleSet;
        if (IsCContactSuffix(relay)) {
            bool coilPair = false;
            IsCoilPinPair(coilPair, entry, exit);
            form = coilPair ? 1 : 0;
        } else if (facts.keepSet && EqualsNoCase(option1, "KEEP")) {
            keepHalf = GetKeepPinRole(isSet, entry, exit, option2);
        }

        if (liquidLevel) return {new CButtonCoil(std::move(name), key, true, true, kButtonLiquidLevel), false};
        if (coil) {
            if (keepHalf) return {new CKeepCoil(std::move(name), key, isSet == kKeepRoleSet), false};
            return {new CCoil(std::move(name), key), false};
        }
        if (facts.unitThroughLinks) return {new CFuka(std::move(name), key), false};
        if (terminal) return {new CTerm(std::move(name), key), false};
        if (!option1.empty() && (Contains(option1, "PSW") || Contains(option1, "LSW"))) {
            if (EndsWith(option1, 'B')) form = 0;
            else if (!EndsWith(option1, 'C')) form = 1;
            return {new CButtonCoil(std::move(name), key, form != 0, !Contains(option1, "PSW"), kButtonAsContact), false};
        }
        if (conv) {
            const bool auxiliary = IsMcbAuxiliarySuffix(relay);
            if (auxiliary || IsMcbAlarmSuffix(relay)) {
                // A breaker contact whose device has no coil acts by itself.
                if (!pooledName || !m_store.coilSettings.count(pooledName))
                    return {new CButtonCoil(std::move(name), key, form != 0, true,
                                            auxiliary ? kButtonBreakerAux : kButtonBreakerAlarm),
                            false};
                return {new CCont(std::move(name), key, form, auxiliary ? kContactBreakerAux : kContactBreakerAlarm), false};
            }
            return {new CCont(std::move(name), key, form, kContactOrdinary), false};
        }
        if (facts.bypass) return {new CByPassSymbol(std::move(name), key), false};
        return {new CFuka(std::move(name), key), false};
    }

    // The pooled display name of the symbol last made, of which the
    // element's name was made (null: the name is empty).
    const char* LastPooledName() const { return m_lastPooledName; }
    // The texts of the symbol last made (null: it has none).
    const SymbolTexts* LastTexts() const { return m_lastTexts; }

private:
    CHelper& m_store;
    ModelBuildMaps& m_maps;
    const RouteSymbolIndex& m_index;
    std::uint32_t m_cursor = 0; // the record of the symbol last made
    const char* m_lastPooledName = nullptr;
    const SymbolTexts* m_lastTexts = nullptr;
};

// The groups of a build gathered by the pooled display name their members'
// names are made of (a pointer, so that gathering compares no text), each
// group's members chained in the order they were made. At the end the
// groups are filed in the build's groups in name order, each laid out once
// in their one member array with its members' texts beside, and then each
// is linked (GroupLinker) in the order the groups were first made, which is
// near the order their elements lie in memory.
// Names are sorted on their first sixteen bytes, read as two words when
// their group is made (the element's name has just been copied from the
// text), and on the rest only where those are alike; a name pooled twice is
// one group, its members in the order they were made.
class GroupGathering {
public:
    // Room for this many members without growing. The name table gets room
    // for as many groups as members: a device's elements often stand in
    // groups of one (a coil whose contacts no route passes), and a table
    // that grew would take its room twice.
    void Reserve(std::size_t members) {
        m_order.reserve(members);
        m_groups.reserve(members);
        m_keys.reserve(members);
        m_byName.Reserve(members);
    }

    void Add(const char* pooled, CSymbolState* element, const SymbolTexts* texts) {
        if (pooled && *pooled == '\0') pooled = nullptr; // an empty name is the empty name
        std::uint32_t group = m_unnamed;
        if (pooled) {
            const std::uint32_t* known = m_byName.Find(pooled);
            group = known ? *known : kNone;
        }
        if (group == kNone) {
            group = static_cast<std::uint32_t>(m_groups.size());
            m_groups.push_back(Group{pooled, kNone, kNone, 0});
            m_keys.push_back(SortKeyOf(pooled ? pooled : ""));
            if (pooled) m_byName.File(pooled, group);
            else m_unnamed = group;
        }
        const auto at = static_cast<std::uint32_t>(m_order.size());
        m_order.push_back(Member{element, texts, group, kNone});
        Group& g = m_groups[group];
        if (g.last == kNone) g.first = at;
        else m_order[g.last].next = at;
        g.last = at;
        ++g.count;
    }

    // Links every group and files it in groups, which must be empty.
    void LinkAndFileInto(ElementGroups& groups, CoilReplacementMap& replacements) {
        SortNames();
        Lay(groups);
        GroupLinker linker(replacements);
        const std::vector<ElementGroups::Group>& filed = groups.Groups();
        // The members have gone cold since they were made: those of the
        // group kLinkAhead groups on, and their texts, start coming into
        // the cache while a group is linked.
        const bool ahead = m_order.size() >= kColdMembers;
        for (std::uint32_t g = 0; g < m_groups.size(); ++g) {
            if (ahead && g + kLinkAhead < m_groups.size()) FetchRun(groups, m_runOf[g + kLinkAhead]);
            const std::uint32_t run = m_runOf[g];
            if (m_runs[run].firstGroup != g) continue; // linked with its run
            const std::span<CSymbolState* const> members = groups.MembersOf(filed[run]);
            const std::span<const SymbolTexts* const> texts(m_texts.data() + filed[run].begin, members.size());
            linker.Link(members, [texts](std::size_t m, double& on, double& off) {
                return DelayTimesOf(texts[m], on, off);
            });
        }
    }

    // Files every group in groups (joined to a group of the same name
    // filed there already), unlinked.
    void FileInto(ElementGroups& groups) {
        SortNames();
        ElementGroups own;
        Lay(own);
        groups.Merge(own);
    }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // Groups ahead of the linking walk whose members it fetches, and the
    // members from which they outgrow a core's own cache.
    static constexpr std::uint32_t kLinkAhead = 4;
    static constexpr std::size_t kColdMembers = 4096;
    struct Member {
        CSymbolState* element;
        const SymbolTexts* texts; // those the element was made from
        std::uint32_t group;
        std::uint32_t next; // the group's next member; kNone after its last
    };
    struct Group {
        const char* name; // pooled; null for the empty name
        std::uint32_t first, last, count;
    };
    // A name's first sixteen bytes as two words, the first byte the
    // highest, zeros past its end.
    struct SortKey {
        std::uint64_t head, next;
    };
    struct Entry {
        SortKey key;
        const char* text;
        std::uint32_t group;
    };
    // The groups of one name: entries [begin, end) of m_entries.
    struct Run {
        std::uint32_t begin, end;
        std::uint32_t firstGroup; // the first made of its groups
        std::uint32_t count;      // the members of its groups
    };

    // The text's first eight bytes, the first the highest, zeros past its end.
    static std::uint64_t PrefixOf(const char* text) {
        std::uint64_t prefix = 0;
        int i = 0;
        for (; i < 8 && text[i] != '\0'; ++i) prefix = (prefix << 8) | static_cast<unsigned char>(text[i]);
        return i == 0 ? 0 : prefix << (8 * (8 - i));
    }
    static SortKey SortKeyOf(const char* text) {
        const std::uint64_t head = PrefixOf(text);
        // A text shorter than eight bytes has its end in the first word.
        const bool more = (head & 0xFF) != 0;
        return SortKey{head, more ? PrefixOf(text + 8) : 0};
    }
    // Unsigned bytes, a shorter text before a longer one it begins: the
    // order of std::string. Alike in both words, the texts are equal when
    // they end within them, else they go on from the seventeenth byte.
    static bool Less(const Entry& a, const Entry& b) {
        if (a.key.head != b.key.head) return a.key.head < b.key.head;
        if (a.key.next != b.key.next) return a.key.next < b.key.next;
        if ((a.key.next & 0xFF) == 0) return false;
        return std::strcmp(a.text + 16, b.text + 16) < 0;
    }

    // The groups in name order, in runs of one name.
    void SortNames() {
        m_entries.clear();
        m_entries.reserve(m_groups.size());
        for (std::uint32_t g = 0; g < m_groups.size(); ++g) {
            const char* text = m_groups[g].name ? m_groups[g].name : "";
            m_entries.push_back(Entry{m_keys[g], text, g});
        }
        std::sort(m_entries.begin(), m_entries.end(), Less);
        m_runs.clear();
        m_runOf.assign(m_groups.size(), 0);
        for (std::size_t i = 0; i < m_entries.size();) {
            std::size_t j = i + 1;
            while (j < m_entries.size() && !Less(m_entries[i], m_entries[j])) ++j;
            Run run{static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), m_entries[i].group, 0};
            for (std::size_t k = i; k < j; ++k) {
                m_runOf[m_entries[k].group] = static_cast<std::uint32_t>(m_runs.size());
                run.firstGroup = std::min(run.firstGroup, m_entries[k].group);
                run.count += m_groups[m_entries[k].group].count;
            }
            m_runs.push_back(run);
            i = j;
        }
    }

    // Starts fetching the members of a run filed in groups and the delay
    // texts they were made from (only fetches). Forced inline: g++ drops a
    // call of a function that only prefetches.
    [[gnu::always_inline]] void FetchRun(const ElementGroups& groups, std::uint32_t run) const {
        const ElementGroups::Group& group = groups.Groups()[run];
        const std::span<CSymbolState* const> members = groups.MembersOf(group);
        for (std::size_t m = 0; m < members.size(); ++m) {
            PrefetchElement(members[m]);
            if (const SymbolTexts* texts = m_texts[group.begin + m]) __builtin_prefetch(&texts->setting1);
        }
    }

    // The runs filed in groups, which must be empty, in name order, and
    // their members' texts laid out alike in m_texts.
    void Lay(ElementGroups& groups) {
        groups.Reserve(m_runs.size(), m_order.size());
        m_texts.assign(m_order.size(), nullptr);
        std::size_t at = 0;
        for (const Run& run : m_runs) {
            const std::span<CSymbolState*> members = groups.Append(m_entries[run.begin].text, run.count);
            Collect(run, members, std::span<const SymbolTexts*>(m_texts.data() + at, run.count));
            at += run.count;
        }
    }

    // The run's members and their texts, in the order they were made.
    void Collect(const Run& run, std::span<CSymbolState*> members, std::span<const SymbolTexts*> texts) const {
        std::size_t n = 0;
        if (run.end == run.begin + 1) {
            const Group& group = m_groups[m_entries[run.begin].group];
            for (std::uint32_t at = group.first; at != kNone; at = m_order[at].next, ++n) {
                members[n] = m_order[at].element;
                texts[n] = m_order[at].texts;
            }
            return;
        }
        // One name pooled twice: the members of its groups as they were made.
        std::vector<bool> inRun(m_groups.size(), false);
        for (std::uint32_t k = run.begin; k < run.end; ++k) inRun[m_entries[k].group] = true;
        for (const Member& m : m_order) {
            if (!inRun[m.group]) continue;
            members[n] = m.element;
            texts[n] = m.texts;
            ++n;
        }
    }

    std::vector<Group> m_groups; // in the order they were first made
    std::vector<SortKey> m_keys; // by group: its name's
    PooledTextTable<std::uint32_t> m_byName;
    std::uint32_t m_unnamed = kNone;
    std::vector<Member> m_order; // every member in the order it was made
    // What SortNames makes of them.
    std::vector<Entry> m_entries;
    std::vector<Run> m_runs;
    std::vector<std::uint32_t> m_runOf; // by group
    std::vector<const SymbolTexts*> m_texts; // laid out as the members filed
};

// The routes' symbols lie apart in memory and have gone cold since the
// search: while the build works on one route, the element half of the
// index records of the route kRecordsAhead routes on starts coming into the
// cache, and what the records of the route kTextsAhead on point at (relay
// value, texts, display name), those records having been fetched a few
// routes before. Only fetches: what the build reads stays as it is (a route
// inserted for an actuator only shifts what is fetched by one route). A
// small model's records stay in the cache from the search on: nothing is
// fetched for it.
class SymbolFactsAhead {
public:
    SymbolFactsAhead(const RouteSymbolIndex& index, const RouteLists& routes)
        : m_index(index), m_routes(routes), m_on(index.Size() >= kColdFrom) {
        if (!m_on) return;
        for (std::size_t g = 0; g < kRecordsAhead; ++g) FetchRecords(g);
        for (std::size_t g = 0; g < kTextsAhead; ++g) FetchTexts(g);
    }

    // The build is at route g.
    void At(std::size_t g) {
        if (!m_on) return;
        FetchRecords(g + kRecordsAhead);
        FetchTexts(g + kTextsAhead);
    }

private:
    static constexpr std::size_t kRecordsAhead = 4, kTextsAhead = 2;
    // Symbols from which their records (128 bytes each) and what they point
    // at outgrow a core's own cache.
    static constexpr std::size_t kColdFrom = 8192;

    // The record numbers of a route's elements, kept from the fetch of the
    // records to that of their texts.
    std::vector<std::uint32_t>& NumbersOf(std::size_t g) { return m_numbers[g % kRecordsAhead]; }

    void FetchRecords(std::size_t g) {
        std::vector<std::uint32_t>& numbers = NumbersOf(g);
        numbers.clear();
        if (g >= m_routes.size()) return;
        for (const RouteElement& step : *m_routes[g]) {
            const std::uint32_t symbol = m_index.SymbolNumberNear(m_cursor, step.key);
            numbers.push_back(symbol);
            if (symbol != RouteSymbolIndex::kNoSymbol)
                __builtin_prefetch(&m_index.FactsAt(symbol).unitThroughLinks); // the element half
        }
    }
    // Forced inline: g++ drops a call of a function that only prefetches.
    [[gnu::always_inline]] void FetchTexts(std::size_t g) {
        if (g >= m_routes.size()) return;
        for (const std::uint32_t symbol : NumbersOf(g)) {
            if (symbol == RouteSymbolIndex::kNoSymbol) continue;
            const RouteSymbolFacts& facts = m_index.FactsAt(symbol);
            if (facts.relay) __builtin_prefetch(facts.relay);
            if (facts.displayName) __builtin_prefetch(facts.displayName);
            if (const SymbolTexts* texts = facts.texts) {
                __builtin_prefetch(&texts->option1);
                __builtin_prefetch(&texts->setting1);
            }
        }
    }

    const RouteSymbolIndex& m_index;
    const RouteLists& m_routes;
    const bool m_on;
    std::uint32_t m_cursor = 0;
    std::vector<std::uint32_t> m_numbers[kRecordsAhead];
};

} // namespace

void BuildSymbolStates(BuildContext& context, RouteLists& routes, RouteHighlightLists& highlights, RouteRows& rows,
                       std::vector<PowerSourceRoutes>& records, ModelBuildMaps& maps) {
    CHelper* store = g_extractionStore;
    if (!store) return;
    // The index the routes were traced with, when the start kept it.
    const RouteSymbolIndexScope symbolIndex(context, *store, RouteSymbolIndex::kElementFacts);
    const RouteSymbolIndex& index = symbolIndex.Index();
    ElementMaker maker(*store, maps, index);
    std::uint32_t cursor = 0; // the record of the symbol last looked up
    GroupGathering groups;
    groups.Reserve(index.Size()); // about one element a symbol
    SymbolFactsAhead ahead(index, routes);

    std::size_t g = 0;
    while (g < routes.size()) {
        ahead.At(g);
        const Route& route = *routes[g];
        std::vector<CSymbolState*> row(route.size(), nullptr);
        CSymbolState* actuator = nullptr;
        for (std::size_t i = 0; i < route.size(); ++i) {
            const RouteElement& step = route[i];
            const ElementPinKey pinKey(step.key, step.entryPin, step.exitPin);
            // A symbol of the index is looked up by its record's number, in
            // the order of the symbols in their drawings; its further pin
            // pairs, and any other symbol, in the ordered maps.
            const std::uint32_t symbol = index.SymbolNumberNear(cursor, step.key);
            SymbolElements* own = nullptr;
            if (symbol != RouteSymbolIndex::kNoSymbol) {
                if (maps.bySymbol.size() < index.Size()) maps.bySymbol.resize(index.Size());
                own = &maps.bySymbol[symbol];
                if (own->element && own->lowPin == pinKey.lowPin && own->highPin == pinKey.highPin) {
                    row[i] = own->element;
                    continue;
                }
            }
            // One descent each: the place found is where a new element goes
            // (making one files nothing in either map).
            auto elementPlace = maps.elements.end();
            if (!own || own->element) {
                elementPlace = maps.elements.lower_bound(pinKey);
                if (elementPlace != maps.elements.end() && !(pinKey < elementPlace->first)) {
                    row[i] = elementPlace->second;
                    continue;
                }
            }
            if (own && own->load) {
                row[i] = own->load;
                continue;
            }
            auto loadPlace = maps.loads.end();
            if (!own) {
                loadPlace = maps.loads.lower_bound(step.key);
                if (loadPlace != maps.loads.end() && !(step.key < loadPlace->first)) {
                    row[i] = loadPlace->second;
                    continue;
                }
            }
            const MadeElement made = maker.Make(step);
            CSymbolState* element = made.element;
            // The texts of the element's own symbol (an actuator's may be
            // another's than the contact it was made of).
            const SymbolTexts* texts =
                element->key == step.key ? maker.LastTexts() : index.Facts(element->key).texts;
            if (made.actuator) {
                // The actuator stands in its own group, not under the
                // contact's pins: the contact is made when the route is
                // built again.
                groups.Add(maker.LastPooledName(), element, texts);
                actuator = element;
                break;
            }
            if (element->kind == kKindLoad) {
                if (own) own->load = element;
                else maps.loads.emplace_hint(loadPlace, step.key, element);
            } else if (own && !own->element) {
                own->element = element;
                own->lowPin = pinKey.lowPin;
                own->highPin = pinKey.highPin;
            } else {
                maps.elements.emplace_hint(elementPlace, pinKey, element);
            }
            if (element->kind != kKindIOTerm) groups.Add(maker.LastPooledName(), element, texts);
            row[i] = element;
        }
        if (actuator) {
            // The actuator's row goes before this route, inside its page;
            // the route is built again one index later.
            rows.push_back({actuator});
            ShiftRouteRanges(records, static_cast<std::int32_t>(g));
            routes.insert(routes.begin() + static_cast<std::ptrdiff_t>(g), new Route);
            if (g <= highlights.size())
                highlights.InsertEmpty(g);
            ++g;
            continue;
        }
        rows.push_back(std::move(row));
        ++g;
    }

    if (maps.groups.empty()) {
        groups.LinkAndFileInto(maps.groups, maps.replacements);
    } else {
        // Groups of an earlier build are linked again with the new members.
        groups.FileInto(maps.groups);
        LinkCoilsAndContacts(context, maps.elements, maps.groups, maps.replacements);
    }
    if (maps.replacements.empty()) return;
    for (auto& row : rows)
        for (CSymbolState*& place : row)
            if (auto it = maps.replacements.find(place); it != maps.replacements.end()) place = it->second;
    // A replaced element stands in no row now; a RESET keep half may still
    // drive contacts as their second coil, so it lives on with the caller.
    for (const ElementGroups::Group& group : maps.groups.Groups())
        for (CSymbolState* e : maps.groups.MembersOf(group))
            if (maps.replacements.count(e)) maps.unplaced.push_back(e);
}
