// The links between the elements of one device: coils and their contacts
// with their delays, the two halves of a keep relay, the contacts of a
// device without a coil, and the push buttons drawn as contacts.

#include "engine/modelbuild/ModelBuild.h"

#include "engine/modelbuild/GroupLinks.h"
#include "engine/routes/RouteSymbolIndex.h"
#include "engine/time/TimeParsing.h"
#include "extraction/ExtractionStore.h"

bool DelayTimesOf(const SymbolTexts* texts, double& on, double& off) {
    on = 0;
    off = 0;
    if (!texts) return false;
    const std::string& text = texts->setting1;
    if (text.empty() || text == "0") return false;
    ParseOnOffDelays(text, on, off);
    return true;
}

bool GetDelayTimes(BuildContext& context, const SymKey& key, double& on, double& off) {
    on = 0;
    off = 0;
    const CHelper* store = g_extractionStore;
    if (!store) return false;
    const SymbolTexts* texts = nullptr;
    if (context.symbolIndex && context.symbolIndex->Holds(RouteSymbolIndex::kElementFacts)) {
        texts = context.symbolIndex->Facts(key).texts;
    } else if (auto it = store->symbolTexts.find(key); it != store->symbolTexts.end()) {
        texts = &it->second;
    }
    return DelayTimesOf(texts, on, off);
}

void LinkCoilsAndContacts(BuildContext& context, const ElementMap& /*elements*/, const ElementGroups& groups,
                          CoilReplacementMap& replacements) {
    GroupLinker linker(replacements);
    for (const ElementGroups::Group& group : groups.Groups()) {
        const std::span<CSymbolState* const> members = groups.MembersOf(group);
        linker.Link(members, [&context, members](std::size_t m, double& on, double& off) {
            return GetDelayTimes(context, members[m]->key, on, off);
        });
    }
}
