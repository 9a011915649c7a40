#pragma once
// An annotation of the drawing marks: its multi-line text given a background
// and put into one anonymous group with its arrow.

#include "platform/cad/core/XqCoreTypes.h"

// The text gets a background fill of the colour (scale 1.5); text and arrow
// become one anonymous group of the text's database.
XqStatus MakeAnnotationGroup(XqDbObjectId textId, XqDbObjectId arrowId, int colorIndex);
