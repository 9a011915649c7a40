#pragma once
// The host's geometry functions on points, segments, vectors and extents.
//
// Every comparison takes a tolerance: two points are equal when their distance
// is at most tol.equalPoint; a point lies on a segment when its distance from
// the segment is at most tol.equalPoint. Calls without a tolerance use the
// host's default tolerance (XQRX10_DefaultTolerance).

#include "platform/cad/core/XqGeometry.h"

#include <span>

// ---- tolerance ------------------------------------------------------------
// The host's default tolerance: equalPoint 1e-10, equalVector 1e-12 unless a
// test changed it with XqSetDefaultTolerance.
XqGeTol XQRX10_DefaultTolerance();
void XqSetDefaultTolerance(const XqGeTol& tol);
void XqResetDefaultTolerance();

// ---- points ---------------------------------------------------------------
bool XQRX10_PointsEqual(const XqGePoint2d& a, const XqGePoint2d& b);
bool XQRX10_PointsEqual(const XqGePoint2d& a, const XqGePoint2d& b, const XqGeTol& tol);
bool XQRX10_PointsEqual(const XqGePoint3d& a, const XqGePoint3d& b);
bool XQRX10_PointsEqual(const XqGePoint3d& a, const XqGePoint3d& b, const XqGeTol& tol);

double XQRX10_PointDistance(const XqGePoint2d& a, const XqGePoint2d& b);
double XQRX10_PointDistance(const XqGePoint3d& a, const XqGePoint3d& b);

// True when the array holds a point equal to p (default tolerance, or tol).
bool XQRX10_PointArrayContains(std::span<const XqGePoint2d> points, const XqGePoint2d& p);
bool XQRX10_PointArrayContains(std::span<const XqGePoint2d> points, const XqGePoint2d& p, const XqGeTol& tol);

// ---- segments -------------------------------------------------------------
XqGePoint2d XQRX10_CurveStartPoint(const XqGeLineSeg2d& segment);
XqGePoint2d XQRX10_CurveEndPoint(const XqGeLineSeg2d& segment);

// Distance from p to the nearest point of the segment (a degenerate segment
// is its start point).
double XqSegmentDistance(const XqGeLineSeg2d& segment, const XqGePoint2d& p);

// True when p lies on the segment (ends included) within tol.equalPoint.
bool XQRX10_PointOnCurve(const XqGePoint2d& p, const XqGeLineSeg2d& segment, const XqGeTol& tol);

// The single common point of two segments, within the tolerance:
//  - crossing segments: their crossing point;
//  - touching segments (an end lies on the other segment, T-junctions, end to
//    end, also at a shallow angle): the common point;
//  - parallel segments (directions within tol.equalVector) on one line that
//    share only an end point (overlap of at most tol.equalPoint): that end;
//  - parallel segments that overlap over a longer stretch have no single
//    intersection point: false (use XQRX10_SegmentPairTest to ask whether
//    they meet at all);
//  - a degenerate segment (length within tol.equalPoint) is its start point.
// `at` is written only when the result is true.
bool XQRX10_SegmentIntersection(const XqGeLineSeg2d& a, const XqGeLineSeg2d& b, const XqGeTol& tol,
                                XqGePoint2d& at);

// True when the two segments have a common point within tol.equalPoint:
// they cross, touch, or overlap (collinear overlap counts).
bool XQRX10_SegmentPairTest(const XqGeLineSeg2d& a, const XqGeLineSeg2d& b, const XqGeTol& tol);

// ---- vectors --------------------------------------------------------------
// Angle of the vector from the positive X axis, counter-clockwise, in
// radians in [0, 2*pi); 0 for the zero vector.
double XQRX10_Vector2dAngle(const XqGeVector2d& v);

// ---- extents --------------------------------------------------------------
// Sets the box to the two corners, ordered per coordinate, so the box is the
// same whichever corner comes first.
void XQRX10_ExtentsSet(XqDbExtents& extents, const XqGePoint3d& a, const XqGePoint3d& b);
void XQRX10_ExtentsSet(XqDbExtents& extents, const XqGePoint2d& a, const XqGePoint2d& b);
