#pragma once
// Reading of delay settings.
//
// A delay is written in a symbol's SETTING1 attribute as an on time,
// optionally followed by a comma and an off time. Each time is a number of
// seconds ("5", "0.5") or a minutes form: "2m" (120 s), "1m30" (90 s),
// "10s1m" (70 s); the minutes unit is "m" (any case), the full-width "ｍ" or
// the product's minutes text (resource 7913).

#include <string>

// The seconds of the time at the front of `text` (the part before the first
// ","); the caller reads an off time after the comma separately. A text that
// does not start with a number and has no minutes unit gives 0.
void ParseTimeWithUnits(std::string text, double& value);

// The on time (before the first ",") and the off time (after it; 0 without
// one) of a delay text.
void ParseOnOffDelays(const std::string& text, double& on, double& off);
