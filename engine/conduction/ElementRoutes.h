#pragma once
// What an element tells the route blocking counts when it opens or closes,
// and the redraw of its unchanged routes when it is restored. Without a route
// state table (an element used on its own) these do nothing.

class CSpreadSheet;
class CSymbolState;

// The element opened: each of its routes gets one more blocking element.
void BlockElementRoutes(const CSymbolState& element);
// The element closed: each of its routes gets one blocking element fewer.
void UnblockElementRoutes(const CSymbolState& element);
// The routes of the element whose conduction did not change since the last
// step are applied to their coils and loads again.
void RefreshElementRoutes(const CSymbolState& element, CSpreadSheet* grid);
