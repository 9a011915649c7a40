// Numbers in DXF values, and the kind of value each group code carries.
#pragma once

#include <string>
#include <string_view>

namespace dxf {

// Shortest text that reads back to the same double: plain decimals for
// magnitudes from 1E-4 to below 1E16 ("0.1", "1000000.0"), otherwise the
// exponent form ("1.0E+20", "1.5E-07"). Integral values keep a decimal point
// ("10.0"); negative zero is "-0.0".
std::string FormatReal(double v);

// The whole text, spaces and tabs around allowed, must be a number; a leading
// '+' is accepted. On failure v is left unchanged and false returned.
bool ParseReal(std::string_view text, double& v);
bool ParseInt(std::string_view text, long long& v);

// Kind of value by group-code range, as the DXF reference gives it.
enum GroupValueType : int {
    ValueUnknown = 0,  // code outside every documented range (read it as a string)
    ValueString,       // text: 0-4, 6-9, 100, 102, 300-309, 410-419, 430-439, 470-479, 999, 1000-1003, 1006-1009
    ValueReal,         // double: 40-59, 140-149, 460-469, 1040-1059
    ValuePoint,        // coordinate of a point or vector: 10-39, 110-139, 210-239, 1010-1039
    ValueInt16,        // 60-79, 170-179, 270-289, 370-389, 400-409, 1060-1070
    ValueInt32,        // 90-99, 420-429, 440-459, 1071
    ValueInt64,        // 160-169
    ValueBool,         // 290-299
    ValueHandle,       // hex handle: 5, 105, 320-369, 390-399, 480-481, 1005
    ValueBinary,       // hex binary chunk: 310-319, 1004
};

int GroupCodeValueType(int code);

// Whether the value of this kind is a number (real, point coordinate, integer or bool).
inline bool IsRealValueType(int type) { return type == ValueReal || type == ValuePoint; }
inline bool IsIntValueType(int type) {
    return type == ValueInt16 || type == ValueInt32 || type == ValueInt64 || type == ValueBool;
}

}  // namespace dxf
