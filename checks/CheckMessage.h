#pragma once
// Fault messages of the drawing checks: a resource text with "%s" inserts.

#include <string>
#include <vector>

// The text with each "%s" replaced by the next insert (by "" when the
// inserts have run out) and "%%" by "%"; any other "%" stands as it is, so
// a text of unexpected form is never used as a format.
std::string FormatCheckMessage(const std::string& text, const std::vector<std::string>& inserts);
