/*
 * Maps ".dwg" paths to ".dxf", orders paths under that same mapping without building new strings,
 * and cuts a path down to its file stem.
 */
#include "platform/product/symbols/ProductPaths.h"

#include <cctype>

namespace {

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    std::string_view tail = text.substr(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != std::tolower(static_cast<unsigned char>(suffix[i])))
            return false;
    return true;
}

// The lower-case character i of the path as ProductDrawingPath would give it.
int EffectiveChar(std::string_view path, bool dwg, std::size_t i) {
    // Needs a path known to end in ".dwg". For "a.dwg" (size 5), index 2 gives 2 + 3 - 5 = 0, so
    // 'd', and index 4 gives 'f'.
    if (dwg && i + 3 >= path.size()) return "dxf"[i + 3 - path.size()];
    return std::tolower(static_cast<unsigned char>(path[i]));
}

} // namespace

std::string ProductDrawingPath(const std::string& path) {
    if (!EndsWithIgnoringCase(path, ".dwg")) return path;
    return path.substr(0, path.size() - 4) + ".dxf";
}

int CompareDrawingPaths(std::string_view a, std::string_view b) {
    // Compare as if every ".dwg" ending were ".dxf", ignoring case.
    bool dwgA = EndsWithIgnoringCase(a, ".dwg"), dwgB = EndsWithIgnoringCase(b, ".dwg");
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        int ca = EffectiveChar(a, dwgA, i), cb = EffectiveChar(b, dwgB, i);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // Both endings are equally long, so the raw sizes can decide once the common part is equal:
    // "a" sorts before "a.dwg".
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string DrawingFileStem(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.find_last_of('.');
    // Only the last extension goes ("a.b.dxf" gives "a.b"), and a name whose only dot comes first
    // is kept whole.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}
