#pragma once
// The lines of one power source's route list: a title line, then one line
// per route with a group of fields per element (page and handle when asked
// for, panel, unit and device numbers, kind, state).

#include "ui/listexport/RouteDescription.h"

#include <string>
#include <vector>

enum class RouteListKind { Comma = 1, Tab = 2 };

// The normal state an element of that kind label has: "OFF", "CLOSE" or "OPEN".
std::string RouteElementState(const std::string& kindLabel);

// A field of the list: the separator and line breaks cannot stand inside
// it. The comma form quotes such a field (a quote doubled inside it); the
// TAB form turns TABs and line breaks into blanks.
std::string RouteListField(const std::string& text, RouteListKind kind);

// The list's lines (no line ends) from the described routes.
void WriteRouteTable(const CHelper& store, std::vector<std::string>& lines, const RouteLists& routes,
                     const RouteElementTexts& texts, RouteListKind kind, bool pageColumns);
