/*
 * Runs one complete iconv conversion: it resets the descriptor, converts into a buffer that
 * doubles on demand, flushes what the converter held back and trims the result.
 */
#include "platform/os/IconvConvert.h"

#include <cerrno>

namespace os {

bool ConvertWhole(iconv_t cd, std::string_view in, std::string& out) {
    constexpr std::size_t kFailed = static_cast<std::size_t>(-1);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.assign(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    auto grow = [&] {
        // resize may move the storage, so dst is kept as an offset and rebuilt afterwards.
        std::size_t used = static_cast<std::size_t>(dst - out.data());
        out.resize(out.size() * 2);
        dst = out.data() + used;
        dstLeft = out.size() - used;
    };
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != kFailed)
            break;
        // E2BIG only means that the output is full. The pointers have already advanced, so the
        // next round continues where this one stopped.
        if (errno != E2BIG)
            return false;
        grow();
    }
    while (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == kFailed) {
        if (errno != E2BIG)
            return false;
        grow();
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return true;
}

} // namespace os
