#pragma once
// Small string and list functions.

#include "platform/gui/Afx.h"

#include <string>
#include <string_view>
#include <vector>

// Whether the array holds the value.
bool UIntArrayContains(UINT value, const CUIntArray& array);
bool UIntArrayContains(unsigned value, const std::vector<unsigned>& array);

// Whether the array holds the text, compared ignoring case.
bool StringInArrayNoCase(const char* text, const CStringArray& array);
bool StringInArrayNoCase(const std::string& text, const std::vector<std::string>& array);

// The full device name: "panel/unit/device" when panel and unit are both
// non-empty, "panel/device" with the panel only, "/unit/device" with the
// unit only, the device alone without either.
std::string FormatDeviceName(const std::string& device, const std::string& panel, const std::string& unit);
// The same text made in out (its room kept from call to call).
void FormatDeviceNameInto(std::string& out, std::string_view device, std::string_view panel, std::string_view unit);

// Puts the position N first in a list of fields: a list whose first field
// is N (ignoring case) stays as it is; otherwise every field N is removed
// and "N" and the separator go in front of the rest ("L,N,R" -> "N,L,R",
// "L,R" -> "N,L,R", "" -> "N,").
void MoveNToFront(char separator, std::string& list);
