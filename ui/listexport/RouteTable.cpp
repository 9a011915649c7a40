/*
 * Turns described routes into the lines of one route list, separated by commas or TABs.
 * WriteRouteTable sizes the title by the longest route, then writes one line per route, finding
 * each element's text by its id and its numbers by its symbol key. Each value goes through
 * RouteListField, so a separator inside a text cannot shift the columns. The texts have to be
 * filled by DescribeRouteElements beforehand; routes and store are only read here.
 */
#include "ui/listexport/RouteTable.h"

#include "extraction/TextCompare.h"
#include "platform/os/FileSystem.h"

#include <algorithm>
#include <cstdio>

namespace {

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The file title of a drawing path: no folder, no extension.
std::string FileTitle(const char* path) {
    std::string title;
    _wsplitpath(path, nullptr, nullptr, &title, nullptr);
    return title;
}

// One argument list serves both title formats, since printf ignores surplus arguments. The page
// part uses two number and separator pairs and so ends in a separator; the main part uses five
// numbers with four separators between them.
std::string Numbered(const char* format, int c, char separator) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, c, separator, c, separator, c, separator, c, separator, c);
    return buffer;
}

} // namespace

// Coil and drawing labels must match as a whole, contact labels may stand anywhere in the text. A
// label that matches none, an empty one included, gives OPEN.
std::string RouteElementState(const std::string& kindLabel) {
    if (tvkext::EqualsNoCase(kindLabel, "コイル") || tvkext::EqualsNoCase(kindLabel, "電気図")) return "OFF";
    if (Contains(kindLabel, "B接点") || Contains(kindLabel, "押しボタンB")) return "CLOSE";
    return "OPEN";
}

std::string RouteListField(const std::string& text, RouteListKind kind) {
    if (kind == RouteListKind::Tab) {
        std::string out = text;
        for (char& c : out)
            if (c == '\t' || c == '\r' || c == '\n') c = ' ';
        return out;
    }
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    // For example a"b becomes "a""b" here, and a,b becomes "a,b".
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

void WriteRouteTable(const CHelper& store, std::vector<std::string>& lines, const RouteLists& routes,
                     const RouteElementTexts& texts, RouteListKind kind, bool pageColumns) {
    const char separator = kind == RouteListKind::Comma ? ',' : '\t';
    std::size_t longest = 0;
    for (const Route* route : routes) longest = std::max(longest, route->size());
    std::string title = ";";
    for (int c = 1; c <= static_cast<int>(longest); ++c) {
        if (c > 1) title += separator;
        if (pageColumns) title += Numbered("ページ%d%cハンドル%d%c", c, separator);
        title += Numbered("盤No%d%c装置ユニットNo%d%c器具番号%d%c種別%d%c状態%d", c, separator);
    }
    lines.push_back(title);
    // Used for an element without a description: its kind stays empty and its state comes out as
    // OPEN.
    static const RouteElementText kNone;
    for (const Route* route : routes) {
        std::string line;
        for (std::size_t i = 0; i < route->size(); ++i) {
            const RouteElement& e = (*route)[i];
            auto it = texts.find(RouteElementId(e));
            const RouteElementText& text = it == texts.end() ? kNone : it->second;
            std::string shownKind = store.bypassSymbols.count(e.key) ? "指標" : text.kindLabel;
            const std::string state = RouteElementState(text.kindLabel);
            // A momentary or alternate contact shows the part of OPTION2 before the first comma,
            // or all of it without a comma. The state was taken from the kind label before and
            // stays OPEN.
            if (state == "OPEN" && (Contains(text.option1, "(MOM") || Contains(text.option1, "(ALT")) &&
                !store.bypassSymbols.count(e.key))
                shownKind = text.option2.substr(0, text.option2.find(','));
            std::vector<std::string> fields;
            if (pageColumns) {
                fields.push_back(e.key.drawingPath ? FileTitle(e.key.drawingPath) : std::string());
                fields.push_back(e.key.handle ? e.key.handle : "");
            }
            fields.push_back(GetSymbolPanelNo(e.key));
            fields.push_back(GetSymbolUnitNo(e.key));
            fields.push_back(GetSymbolDeviceNo(e.key));
            fields.push_back(shownKind);
            fields.push_back(state);
            for (std::size_t f = 0; f < fields.size(); ++f) {
                // No separator before the first field of a line, so none is left over at its end
                // either.
                if (i > 0 || f > 0) line += separator;
                line += RouteListField(fields[f], kind);
            }
        }
        lines.push_back(line);
    }
}
