#pragma once
// The links of one device's group of elements (see LinkCoilsAndContacts):
// its main and second coil drive its contacts, the keep halves become
// partners, coils replaced by the main coil are noted, the delays are read
// and the push buttons drawn as contacts are linked together. A group's
// links touch no other group, so groups may be linked in any order.
//
// The delays of a member's symbol come from the caller (delaysOf), by the
// member's place in the group, as GetDelayTimes gives them: the model build
// hands over what it read when it made the element, rather than looking the
// symbol up again.

#include "engine/elements/ButtonCoil.h"
#include "engine/elements/Coil.h"
#include "engine/elements/Contact.h"
#include "engine/elements/KeepCoil.h"
#include "engine/modelbuild/ModelBuild.h"
#include "engine/time/Round2.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class GroupLinker {
public:
    explicit GroupLinker(CoilReplacementMap& replacements) : m_replacements(replacements) {}

    // delaysOf(std::size_t member, double& on, double& off) -> bool, as
    // GetDelayTimes for the symbol of members[member].
    template <class Delays>
    void Link(std::span<CSymbolState* const> members, Delays&& delaysOf) {
        CCoil* mainCoil = nullptr;
        CCoil* secondCoil = nullptr;
        CKeepCoil* setHalf = nullptr;
        CKeepCoil* resetHalf = nullptr;
        std::size_t mainCoilMember = 0;
        bool lastIsPlainCoil = false;
        m_coilLike.clear();
        m_buttons.clear();
        m_contacts.clear();
        m_contactMembers.clear();

        for (std::size_t m = 0; m < members.size(); ++m) {
            CSymbolState* e = members[m];
            if (e->kind & kKindMaskCoilLike) {
                auto* coil = static_cast<CCoil*>(e);
                m_coilLike.push_back(coil);
                if (e->kind == kKindKeepCoil) {
                    auto* half = static_cast<CKeepCoil*>(e);
                    if (half->isSet) {
                        setHalf = half;
                        mainCoil = coil;
                        mainCoilMember = m;
                    } else {
                        resetHalf = half;
                        secondCoil = coil;
                    }
                } else {
                    mainCoil = coil;
                    mainCoilMember = m;
                }
                lastIsPlainCoil = e->kind == kKindCoil;
                if (e->kind == kKindButton) {
                    auto* button = static_cast<CButtonCoil*>(e);
                    if (button->subKind & kButtonOnRouteMask) m_buttons.push_back(button);
                }
            } else if (e->kind == kKindContact) {
                m_contacts.push_back(static_cast<CCont*>(e));
                m_contactMembers.push_back(m);
            }
        }

        if (mainCoil) mainCoil->contacts.assign(m_contacts.begin(), m_contacts.end());
        if (secondCoil) secondCoil->contacts.assign(m_contacts.begin(), m_contacts.end());
        if (setHalf) setHalf->partner = resetHalf;
        if (secondCoil && resetHalf) resetHalf->partner = setHalf;

        if (lastIsPlainCoil && mainCoil)
            for (CCoil* coil : m_coilLike)
                if (coil != mainCoil) m_replacements[coil] = mainCoil;

        // A contact's own delays are read while no contact of the group has
        // given one yet.
        double on = 0, off = 0;
        for (std::size_t c = 0; c < m_contacts.size(); ++c) {
            CCont* contact = m_contacts[c];
            if (lastIsPlainCoil && on <= 0 && off <= 0) {
                delaysOf(m_contactMembers[c], on, off);
                contact->onDelay = round2(on);
                contact->offDelay = round2(off);
            }
            if (!mainCoil && !secondCoil) {
                contact->linked.clear();
                for (CCont* other : m_contacts)
                    if (other != contact) contact->linked.push_back(other);
            }
            contact->coil = mainCoil;
            contact->coil2 = secondCoil;
        }

        if (lastIsPlainCoil && !m_contacts.empty()) {
            double coilOn = 0, coilOff = 0;
            delaysOf(mainCoilMember, coilOn, coilOff);
            coilOn = round2(coilOn);
            coilOff = round2(coilOff);
            double onMin = coilOn, offMin = coilOff;
            for (const CCont* contact : m_contacts) {
                onMin = std::min(onMin, contact->onDelay);
                offMin = std::min(offMin, contact->offDelay);
            }
            for (CCont* contact : m_contacts) {
                if (contact->onDelay == 0 && contact->offDelay == 0) {
                    contact->onDelay = coilOn;
                    contact->offDelay = coilOff;
                }
            }
            if (onMin > 0) mainCoil->onDelay = round2(onMin);
            if (offMin > 0) mainCoil->offDelay = round2(offMin);
        }

        for (CButtonCoil* button : m_buttons) {
            button->linked.clear();
            for (CButtonCoil* other : m_buttons)
                if (other != button) button->linked.push_back(other);
        }
    }

private:
    CoilReplacementMap& m_replacements;
    // The lists of one group, their room kept from group to group.
    std::vector<CCoil*> m_coilLike;
    std::vector<CButtonCoil*> m_buttons;
    std::vector<CCont*> m_contacts;
    std::vector<std::size_t> m_contactMembers; // each contact's place in the group
};
