#pragma once
// Renders a drawing's model space to SVG, as the host's display would show
// it: lines, polylines (lightweight and old-style, straight segments and the
// arcs of their bulges, with their widths), circles, arcs, ellipses and
// their arcs, texts, multi-line texts, points, and block references drawn
// from their definitions with their transforms (position, rotation, scale,
// mirroring by a negative scale; and their visible attributes), everything in
// world coordinates. Colours come from the colour-index palette (BYLAYER from
// the layer, BYBLOCK from the reference; index 7 is drawn black on the white
// sheet). Entities on layers that are off or frozen are left out on purpose;
// entities of other types (HATCH, SPLINE...) cannot be drawn and are counted
// as not drawn. Every mark of the system (extended data "DWG_CHECK") carries
// class="mark", and every model-space entity its handle as data-handle.

#include <map>
#include <ostream>
#include <string>

class XqDbDatabase;

namespace host {

// The entities a rendering could not draw, by type as the drawing file names
// it ("HATCH", "SPLINE"...): how often each is missing from the picture (an
// entity of a block is missing once for every reference that shows it).
using SvgNotDrawn = std::map<std::string, int>;

void RenderDrawingSvg(const XqDbDatabase& database, std::ostream& out, SvgNotDrawn* notDrawn = nullptr);
std::string RenderDrawingSvg(const XqDbDatabase& database, SvgNotDrawn* notDrawn = nullptr);
// Writes the SVG to a file; false (with the reason) when it cannot be written.
bool WriteDrawingSvg(const XqDbDatabase& database, const std::string& path, std::string& error,
                     SvgNotDrawn* notDrawn = nullptr);

// The command line's note of what a rendering left out, the most frequent
// first: "svg: not drawn: 2 HATCH, 1 SPLINE"; empty when nothing was.
std::string NotDrawnLine(const SvgNotDrawn& notDrawn);

} // namespace host
