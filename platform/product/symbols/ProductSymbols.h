#pragma once
// Every symbol service of the product in one include: references
// (KARVOACS), symbol queries (KARVOCMG), the symbol reader and attribute
// definitions (KARVOSYT, KARVOATT), the symbol library (WELKOSM), pins and
// point picks (QBUIT, QBUNT), sheet data (KARVOZWT) and model-space support
// (QBSUP).

#include "platform/product/symbols/EntityRef.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/KarvoQuery.h"
#include "platform/product/symbols/ModelSpace.h"
#include "platform/product/symbols/PinPick.h"
#include "platform/product/symbols/ProductPaths.h"
#include "platform/product/symbols/SheetData.h"
#include "platform/product/symbols/SymbolLibrary.h"
#include "platform/product/symbols/SymbolPins.h"
#include "platform/product/symbols/SymbolReader.h"
