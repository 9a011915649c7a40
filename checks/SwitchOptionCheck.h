#pragma once
// The selector-switch contact check (check 7001). The scan of a run's
// drawings keeps every switch body (a COIL symbol, or any symbol whose RELAY
// is "SW") and every switch contact (a CONV symbol whose RELAY is "-27",
// "-N" or missing) in the result store; the evaluation judges each contact:
// it must carry a position (OPTION1) and a NAME, and a switch body of the
// same device key and NAME must list that position among its positions
// (OPTION2, "," between them).
//
// Each evaluation, the first and every re-run, judges all contacts again
// under the indexes they have in the store, so that each lists the faults
// the drawings have.

#include <string>

class CMyZoom;
class XqDbEntity;

// Stores the entity of the drawing as a switch body or contact when it is
// one; true when stored. An entity that is no block reference, has no
// library definition or is neither is left alone.
bool RecordSwitchCheckItem(CMyZoom& store, XqDbEntity* entity, const std::string& drawingPath);
// The same as the check callbacks install it.
void RecordSwitchItem(CMyZoom& store, XqDbEntity* entity, const std::string& drawingPath);

// Judges every switch contact of the store and reports the faulty ones;
// gives the number reported (also the store's 7001 count).
int RunSwitchOptionCheck(CMyZoom& store);
// The same over the run's shared store; 0 without one.
int RunSwitchOptionCheck();
// The check's evaluator as the check callbacks install it.
void EvaluateSwitchOptionCheck(CMyZoom& store);
