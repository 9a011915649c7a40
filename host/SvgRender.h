#pragma once
// Renders a drawing's model space to SVG, as the host's display would show
// it: lines, lightweight polylines (straight segments, with their widths),
// texts, multi-line texts, points, and block references drawn from their
// definitions with their transforms (and their visible attributes). Colours
// come from the colour-index palette (BYLAYER from the layer, BYBLOCK from
// the reference; index 7 is drawn black on the white sheet). Entities on
// layers that are off or frozen are left out. Every mark of the system
// (extended data "DWG_CHECK") carries class="mark", and every model-space
// entity its handle as data-handle.

#include <ostream>
#include <string>

class XqDbDatabase;

namespace host {

void RenderDrawingSvg(const XqDbDatabase& database, std::ostream& out);
std::string RenderDrawingSvg(const XqDbDatabase& database);
// Writes the SVG to a file; false (with the reason) when it cannot be written.
bool WriteDrawingSvg(const XqDbDatabase& database, const std::string& path, std::string& error);

} // namespace host
