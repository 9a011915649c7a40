#pragma once
// Geometry values of the CAD host: points, vectors, segments, extents and the
// tolerance every comparison takes.

#include <vector>

struct XqGeTol;

struct XqGeVector2d {
    double x = 0.0, y = 0.0;
    XqGeVector2d() = default;
    XqGeVector2d(double x_, double y_) : x(x_), y(y_) {}
    double length() const;
    // Angle from the positive X axis, in [0, 2*pi).
    double angle() const;
};

struct XqGeVector3d {
    double x = 0.0, y = 0.0, z = 0.0;
    XqGeVector3d() = default;
    XqGeVector3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    static const XqGeVector3d kZAxis;
    double length() const;
};

struct XqGePoint2d {
    double x = 0.0, y = 0.0;
    XqGePoint2d() = default;
    XqGePoint2d(double x_, double y_) : x(x_), y(y_) {}
    XqGeVector2d operator-(const XqGePoint2d& o) const { return {x - o.x, y - o.y}; }
    XqGePoint2d operator+(const XqGeVector2d& v) const { return {x + v.x, y + v.y}; }
    double distanceTo(const XqGePoint2d& o) const;
    // The host's own point comparison: within the default tolerance
    // (XQRX10_DefaultTolerance), or within the given one.
    bool isEqualTo(const XqGePoint2d& o) const;
    bool isEqualTo(const XqGePoint2d& o, const XqGeTol& tol) const;
};

struct XqGePoint3d {
    double x = 0.0, y = 0.0, z = 0.0;
    XqGePoint3d() = default;
    XqGePoint3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    XqGePoint2d to2d() const { return {x, y}; }
    XqGeVector3d operator-(const XqGePoint3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
    XqGePoint3d operator+(const XqGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    double distanceTo(const XqGePoint3d& o) const;
    bool isEqualTo(const XqGePoint3d& o) const;
    bool isEqualTo(const XqGePoint3d& o, const XqGeTol& tol) const;
};

using XqGePoint2dArray = std::vector<XqGePoint2d>;

// Tolerance: two points within equalPoint of each other are equal; two
// vectors within equalVector (by difference of unit vectors) are parallel.
struct XqGeTol {
    double equalPoint = 1e-10;
    double equalVector = 1e-12;
    XqGeTol() = default;
    XqGeTol(double point, double vector) : equalPoint(point), equalVector(vector) {}
};

struct XqGeLineSeg2d {
    XqGePoint2d start, end;
    XqGeLineSeg2d() = default;
    XqGeLineSeg2d(const XqGePoint2d& s, const XqGePoint2d& e) : start(s), end(e) {}
    double length() const { return (end - start).length(); }
    bool isOn(const XqGePoint2d& p, const XqGeTol& tol) const;
    bool intersectWith(const XqGeLineSeg2d& other, XqGePoint2d& at, const XqGeTol& tol) const;
};

// Axis-aligned box; empty until the first point is added.
struct XqDbExtents {
    XqGePoint3d minPoint{1e300, 1e300, 1e300};
    XqGePoint3d maxPoint{-1e300, -1e300, -1e300};
    bool isEmpty() const { return minPoint.x > maxPoint.x; }
    void addPoint(const XqGePoint3d& p);
    void addExtents(const XqDbExtents& e);
    void expandBy(const XqGeVector3d& v); // grows both corners outward by v
};
