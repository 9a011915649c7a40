#pragma once
// What a drawing holds, as text for a person: its layers with their states,
// its block definitions with their attribute definitions, and the entities
// of model space with what matters of each.

#include <ostream>
#include <string>

class XqDbDatabase;

namespace host {

enum ListingPart : unsigned {
    kListLayers = 1,
    kListBlocks = 2,
    kListEntities = 4,
    kListAll = 7,
};

// title: the drawing's name as the listing shows it.
void ListDrawing(std::ostream& out, const XqDbDatabase& database, const std::string& title, unsigned parts);

// A number as the listing writes it: shortest form, no "-0".
std::string ListingNumber(double value);

} // namespace host
