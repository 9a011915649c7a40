/*
 * Builds the text from live window data. DumpWindow writes the window's own line and lets
 * dumpChildren walk the tree depth first, and both take the description from DescribeWindow.
 */
#include "platform/gui/Dump.h"
#include "platform/gui/Afx.h"
#include "platform/gui/Window.h"

namespace xq::gui {

std::string DescribeWindow(HWND h) {
    if (!IsWindow(h)) return "(no window)";
    // A window class may supply its own description; without one, the class name and quoted text
    // are used.
    std::string out = (h->cls && h->cls->describe) ? h->cls->describe(h) : (h->className + " \"" + h->text + "\"");
    if (!h->visible()) out += " hidden";
    if (!h->enabled()) out += " disabled";
    if (h->style & WS_MAXIMIZE) out += " maximized";
    if (h->style & WS_MINIMIZE) out += " minimized";
    return out;
}

namespace {
void dumpChildren(HWND h, const DumpOptions& options, int depth, std::string& out) {
    for (HWND c : h->children) {
        // Skipping a hidden control drops its whole subtree.
        if (!options.hiddenControls && !c->visible()) continue;
        // Depth starts at 1 for direct children, which gives two spaces.
        std::string line(static_cast<size_t>(depth) * 2, ' ');
        line += std::to_string(c->id) + " " + DescribeWindow(c);
        if (options.rectangles) line += " " + RectText(c->rect);
        out += line + "\n";
        dumpChildren(c, options, depth + 1, out);
    }
}
} // namespace

std::string DumpWindow(HWND h, const DumpOptions& options) {
    if (!IsWindow(h)) return "(no window)\n";
    std::string out = DescribeWindow(h);
    out += FormatText(" %dx%d", static_cast<int>(h->rect.right - h->rect.left), static_cast<int>(h->rect.bottom - h->rect.top));
    if (options.rectangles) out += " " + RectText(h->rect);
    out += "\n";
    dumpChildren(h, options, 1, out);
    return out;
}

} // namespace xq::gui
