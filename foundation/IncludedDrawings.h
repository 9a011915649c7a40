#pragma once
// The drawings of a project that take part in its work: those marked
// included, in project order.

#include <string>
#include <vector>

class WelkoProject;
class WelkoProjectDrawing;

// The included drawings of the project in project order; none for no project.
std::vector<WelkoProjectDrawing*> IncludedProjectDrawings(WelkoProject* project);

// The drawing of that path or name (".dwg" standing for ".dxf") of the
// current project when the project includes it; null without a project or
// for a drawing it does not include.
WelkoProjectDrawing* IncludedProjectDrawing(const std::string& drawing);
