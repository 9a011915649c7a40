#pragma once
// One whole conversion through an open iconv descriptor.

#include <iconv.h>

#include <string>
#include <string_view>

namespace os {

// Converts all of in through cd into out, from the initial state, with what
// the converter holds back at the end written out too (CP1258 and CP1255
// keep a letter until they know whether a combining mark follows). False when
// a byte sequence does not convert.
bool ConvertWhole(iconv_t cd, std::string_view in, std::string& out);

} // namespace os
