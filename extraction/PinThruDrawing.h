#pragma once
// What the through-pin commands do in a drawing: their layers, the lines
// between linked pins, the "PIN_THRU" attribute, and the block references
// of the model space.

#include "platform/cad/db/XqDbApi.h"

#include <string>

constexpr const char* kPinThruPathLayer = "PIN_THRU_PATH"; // the lines; colour 2, thawed
constexpr int kPinThruPathColour = 2;
constexpr const char* kPinThruLayer = "PIN_THRU";          // the attributes; colour 5, frozen
constexpr int kPinThruColour = 5;
constexpr const char* kPinThruTag = "PIN_THRU";

// The model space of the database opened for the mode; null when it cannot
// be had.
XqDbBlockTableRecord* OpenModelSpace(XqDbDatabase* database, XqOpenMode mode);

// Erases every entity of the list that opens for write.
void EraseEntities(const XqObjectIdArray& ids);

// The text with every separator character removed (names of a device
// compare so).
std::string WithoutSeparators(std::string text, char separator);
// The text without the separator characters at its end (a NAME as read).
std::string TrimTrailingSeparators(std::string text, char separator);

// Whether the database's layer table holds the name.
bool LayerExists(XqDbDatabase* database, const std::string& name);

// A line from start to end on the layer, appended to the model space; its
// id. False (nothing made) when the points are no more than the point
// tolerance apart, when the layer does not exist or the line cannot be
// appended.
bool AddPinThruLine(XqDbDatabase* database, const XqGePoint3d& start, const XqGePoint3d& end,
                    const std::string& layer, XqDbObjectId& lineId);

// Writes the text into the symbol's "PIN_THRU" attribute (the first whose
// tag matches ignoring case), height 1.0 on the layer "PIN_THRU"; a symbol
// without one gets a new invisible attribute at its insertion point. False
// when the attribute cannot be written or added.
bool WritePinThruAttribute(XqDbObjectId symbol, const std::string& text);

// The ids of every block reference of the model space, in model-space
// order. False when the model space cannot be had.
bool CollectModelSpaceBlockRefs(XqDbDatabase* database, XqObjectIdArray& ids);

// The insertion point of a block reference; false when the id opens as none.
bool OpenBlockReference(XqDbObjectId id, XqGePoint3d& position);

// The point of the first pin of the symbol whose name is not empty and whose
// last character equals the side ignoring case (a side of more than one
// character finds none).
bool FindPinPosition(const XqDbBlockReference* symbol, XqGePoint3d& point, const std::string& side);
