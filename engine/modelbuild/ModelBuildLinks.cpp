// The links between the elements of one device: coils and their contacts
// with their delays, the two halves of a keep relay, the contacts of a
// device without a coil, and the push buttons drawn as contacts.

#include "engine/modelbuild/ModelBuild.h"

#include "engine/elements/ButtonCoil.h"
#include "engine/elements/Coil.h"
#include "engine/elements/Contact.h"
#include "engine/elements/KeepCoil.h"
#include "engine/routes/RouteSymbolIndex.h"
#include "engine/time/Round2.h"
#include "engine/time/TimeParsing.h"
#include "extraction/ExtractionStore.h"

#include <algorithm>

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
    if (!texts) return false;
    const std::string& text = texts->setting1;
    if (text.empty() || text == "0") return false;
    ParseOnOffDelays(text, on, off);
    return true;
}

void LinkCoilsAndContacts(BuildContext& context, const ElementMap& /*elements*/, const ElementGroups& groups,
                          CoilReplacementMap& replacements) {
    // The lists of one group, their room kept from group to group.
    std::vector<CCoil*> coilLike;
    std::vector<CButtonCoil*> buttons;
    std::vector<CCont*> contacts;
    for (const auto& [name, members] : groups) {
        CCoil* mainCoil = nullptr;
        CCoil* secondCoil = nullptr;
        CKeepCoil* setHalf = nullptr;
        CKeepCoil* resetHalf = nullptr;
        bool lastIsPlainCoil = false;
        coilLike.clear();
        buttons.clear();
        contacts.clear();

        for (CSymbolState* e : members) {
            if (e->kind & kKindMaskCoilLike) {
                auto* coil = static_cast<CCoil*>(e);
                coilLike.push_back(coil);
                if (e->kind == kKindKeepCoil) {
                    auto* half = static_cast<CKeepCoil*>(e);
                    if (half->isSet) {
                        setHalf = half;
                        mainCoil = coil;
                    } else {
                        resetHalf = half;
                        secondCoil = coil;
                    }
                } else {
                    mainCoil = coil;
                }
                lastIsPlainCoil = e->kind == kKindCoil;
                if (e->kind == kKindButton) {
                    auto* button = static_cast<CButtonCoil*>(e);
                    if (button->subKind & kButtonOnRouteMask) buttons.push_back(button);
                }
            } else if (e->kind == kKindContact) {
                contacts.push_back(static_cast<CCont*>(e));
            }
        }

        if (mainCoil) mainCoil->contacts = contacts;
        if (secondCoil) secondCoil->contacts = contacts;
        if (setHalf) setHalf->partner = resetHalf;
        if (secondCoil && resetHalf) resetHalf->partner = setHalf;

        if (lastIsPlainCoil && mainCoil)
            for (CCoil* coil : coilLike)
                if (coil != mainCoil) replacements[coil] = mainCoil;

        // A contact's own delays are read while no contact of the group has
        // given one yet.
        double on = 0, off = 0;
        for (CCont* contact : contacts) {
            if (lastIsPlainCoil && on <= 0 && off <= 0) {
                GetDelayTimes(context, contact->key, on, off);
                contact->onDelay = round2(on);
                contact->offDelay = round2(off);
            }
            if (!mainCoil && !secondCoil) {
                contact->linked.clear();
                for (CCont* other : contacts)
                    if (other != contact) contact->linked.push_back(other);
            }
            contact->coil = mainCoil;
            contact->coil2 = secondCoil;
        }

        if (lastIsPlainCoil && !contacts.empty()) {
            double coilOn = 0, coilOff = 0;
            GetDelayTimes(context, mainCoil->key, coilOn, coilOff);
            coilOn = round2(coilOn);
            coilOff = round2(coilOff);
            double onMin = coilOn, offMin = coilOff;
            for (const CCont* contact : contacts) {
                onMin = std::min(onMin, contact->onDelay);
                offMin = std::min(offMin, contact->offDelay);
            }
            for (CCont* contact : contacts) {
                if (contact->onDelay == 0 && contact->offDelay == 0) {
                    contact->onDelay = coilOn;
                    contact->offDelay = coilOff;
                }
            }
            if (onMin > 0) mainCoil->onDelay = round2(onMin);
            if (offMin > 0) mainCoil->offDelay = round2(offMin);
        }

        for (CButtonCoil* button : buttons) {
            button->linked.clear();
            for (CButtonCoil* other : buttons)
                if (other != button) button->linked.push_back(other);
        }
    }
}
