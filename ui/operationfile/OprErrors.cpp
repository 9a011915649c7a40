/*
 * Builds the message text of each operation-file error by filling a printf-style format with the
 * stored line number and value.
 */
#include "ui/operationfile/OprErrors.h"

#include "platform/os/LineExcerpt.h"

#include <cstdio>

namespace {
template <class... Args>
std::string Format(const char* format, Args... args) {
    // The first call only measures. The buffer gets one extra char for the terminator snprintf
    // writes, and the resize drops it again.
    const int n = std::snprintf(nullptr, 0, format, args...);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, args...);
    out.resize(static_cast<std::size_t>(n));
    return out;
}
} // namespace

std::string InvalidOprFormat::GetMessage() const {
    return Format("oprの定義が不正です(%d行目)", static_cast<int>(m_line));
}

std::string InvalidOprDefPowerSourceFormat::GetMessage() const {
    return Format("opr電源定義部で電源ID,相,線番のいずれかが空です(%d行目)", static_cast<int>(m_line));
}

std::string InvalidInterval::GetMessage() const {
    return Format("oprの操作間隔の値が不正(%f)です(%d行目)", m_value, static_cast<int>(m_line));
}

std::string NoSuchPowerSource::GetMessage() const {
    // A line above 0 comes from reading the file, so it is named; the replay has no line to show.
    if (m_line > 0) return Format("電源定義部に定義のない電源ID(%s)です(%d行目)", os::LineExcerpt(m_source).c_str(), static_cast<int>(m_line));
    return Format("oprで参照されている電源(%s)が存在しません", os::LineExcerpt(m_source).c_str());
}
