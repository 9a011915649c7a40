#pragma once
// A drawing that defines one symbol: its model space holds the attribute
// definitions of the symbol. The push-button and limit-switch commands edit
// the definition of "OPTION1" there instead of symbols.

#include "extraction/AttributeMap.h"

// Whether the current drawing's model space holds an attribute definition.
bool FindModelSpaceEntityOfClass();

// Writes the first "OPTION1" value of the map (kind 2 to 5; the contact
// kinds take the form from the library definition of a CONV symbol) into the
// drawing's "OPTION1" definition, made on the layer "PINOFF" when missing,
// and erases the "OPTION2" and "SETTING1" definitions. 1 written; 0 nothing
// written (no IDENT, a symbol of another kind, the user declined, or the
// write failed); -1 when the model space cannot be read or a definition
// cannot be opened for writing.
int EditSingleSymbolOption(int kind, const AttributeMap& map);
