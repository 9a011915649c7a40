#pragma once
// The drawings of a project that take part in its work: those marked
// included, in project order.

#include <vector>

class WelkoProject;
class WelkoProjectDrawing;

// The included drawings of the project in project order; none for no project.
std::vector<WelkoProjectDrawing*> IncludedProjectDrawings(WelkoProject* project);
