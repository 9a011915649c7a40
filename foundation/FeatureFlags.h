#pragma once
// Machine-wide feature switches and the product's from-to wiring switch.
//
// The switches are DWORD values under HKEY_LOCAL_MACHINE, key
// "SOFTWARE\Tervane\Parameters\BypassVerChk": "ChkElShort",
// "ChkElMawaricomi", "TvkUseOPC", "TvkAutoFromTo", "TvkSaveTimechart".
// Callers combine the first four with the project's data-version test; the
// reader here gives the registry half alone.

constexpr const char* kFeatureFlagKey = "SOFTWARE\\Tervane\\Parameters\\BypassVerChk";

// True when the value can be read as a DWORD and equals 1; a missing key or
// value, a value of another type or any other number is off.
bool ReadFeatureFlag(const char* valueName);

// The product's wiring settings object "FROMTO" of the current project:
// bit value 2 of its flags; false when there is none.
bool IsFromToEnabled();
