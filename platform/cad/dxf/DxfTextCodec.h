// Conversion of DXF text values between the file's encoding and UTF-8.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace dxf {

// Internal text is UTF-8. Files of R2007 and later (AC1021+) are UTF-8; older
// ones are in the code page named by $DWGCODEPAGE ("ANSI_1252", "ANSI_932",
// ...; missing = ANSI_1252) and hold \U+XXXX escapes for characters the code
// page cannot hold, and sometimes \M+nXXXX escapes (a double-byte character of
// an Asian code page: n = 1 ANSI_932, 2 ANSI_950, 3 ANSI_949, 4 ANSI_1361,
// 5 ANSI_936). Conversion runs through iconv.
class TextCodec {
public:
    static TextCodec utf8();
    // An empty or unknown name gives ANSI_1252. "UTF8"/"UTF-8" gives utf8().
    static TextCodec forCodePage(std::string_view dwgCodePage);
    // Whether forCodePage() knows the name (empty counts as known).
    static bool knowsCodePage(std::string_view dwgCodePage);

    // File -> UTF-8, \U+XXXX (and \M+nXXXX) expanded. Bytes the code page
    // does not define (or invalid UTF-8 in a UTF-8 file) become U+FFFD.
    std::string decode(std::string_view fileText) const;
    // UTF-8 -> file; in a code page, \U+XXXX for each character it lacks or
    // would not read back as itself (CP932's yen sign, em dash and the like;
    // two escapes, a surrogate pair, above U+FFFF). A UTF-8 file gets the
    // text unchanged.
    std::string encode(std::string_view utf8) const;

    bool isUtf8() const { return charset_ == "UTF-8"; }
    // The iconv name of the file's encoding ("UTF-8", "CP1252", "CP932", ...).
    const std::string& charset() const { return charset_; }

private:
    struct Converters;
    explicit TextCodec(std::string charset);

    std::string charset_;
    std::shared_ptr<Converters> conv_;
};

}  // namespace dxf
