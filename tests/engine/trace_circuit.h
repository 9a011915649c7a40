#pragma once
// What the element trace tests share: a test circuit that records one trace
// row per step, and the circuit and trace helpers under their short names.

#include "element_circuit.h"

#include <string>

namespace enginetest {

// A circuit and its trace; Record() writes the row of the step just made.
struct TracedCircuit {
    TracedCircuit() = default;
    TracedCircuit(const TracedCircuit&) = delete;
    TracedCircuit& operator=(const TracedCircuit&) = delete;
    virtual ~TracedCircuit() = default;

    virtual void Record() = 0;
    // Steps while something is pending, recording each step.
    void Run() {
        while (c.StepToNext()) Record();
    }
    // The head of a row: the step and the time.
    std::string StepAndTime() const { return std::to_string(g_currentStep) + " " + Fixed2(c.time); }

    Circuit c;
    Trace trace;
};

// Limit switch LS1 (drawn as a contact, it stays where it is put) -> coil K1;
// make contact a and break contact b of K1, each on a route of its own; the
// source switched on. The delays default to those of a plain relay.
struct RelayCircuit : TracedCircuit {
    explicit RelayCircuit(double coilOn = 0.01, double coilOff = 0.01, double contactOn = 0, double contactOff = 0) {
        ls = c.Add<CButtonCoil>("LS1", true, true, kButtonAsContact);
        k = c.Add<CCoil>("K1");
        k->onDelay = coilOn;
        k->offDelay = coilOff;
        a = c.AddContact("K1", 1, k);
        b = c.AddContact("K1", 0, k);
        for (CCont* contact : {a, b}) {
            contact->onDelay = contactOn;
            contact->offDelay = contactOff;
        }
        c.Route({ls, k});
        c.Route({a});
        c.Route({b});
        c.Start();
        c.PowerOn();
    }

    CButtonCoil* ls = nullptr;
    CCoil* k = nullptr;
    CCont* a = nullptr;
    CCont* b = nullptr;
};

} // namespace enginetest

using enginetest::Circuit;
using enginetest::Fixed2;
using enginetest::RelayCircuit;
using enginetest::GridPage;
using enginetest::Rows;
using enginetest::Trace;
using enginetest::TracedCircuit;
using enginetest::Word;
