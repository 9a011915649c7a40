#include "engine/time/TimeParsing.h"

#include "foundation/ResourceText.h"

#include <cstddef>

namespace {

constexpr unsigned kMinutesUnitText = 7913;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The leading decimal number of a text (spaces, a sign, digits, a point and
// more digits); 0 when the text does not start with one.
double LeadingDecimal(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    double value = 0;
    bool digits = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && IsDigit(text[i]); ++i, scale /= 10) {
            value += (text[i] - '0') * scale;
            digits = true;
        }
    }
    if (!digits) return 0;
    return negative ? -value : value;
}

// The leading whole number of a text (spaces, a sign and digits); 0 when none.
double LeadingWhole(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    double value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

// ASCII letters and the full-width Latin capitals (U+FF21..U+FF3A, UTF-8
// EF BC A1..BA) become lower case; everything else stays.
void ToLower(std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char& c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (static_cast<unsigned char>(c) == 0xEF && i + 2 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) == 0xBC) {
            const unsigned char third = static_cast<unsigned char>(text[i + 2]);
            if (third >= 0xA1 && third <= 0xBA) {
                // U+FF41..U+FF5A are EF BD 81..9A.
                text[i + 1] = static_cast<char>(0xBD);
                text[i + 2] = static_cast<char>(third - 0xA1 + 0x81);
            }
            i += 2;
        }
    }
}

} // namespace

void ParseTimeWithUnits(std::string text, double& value) {
    value = LeadingDecimal(text);
    const std::size_t comma = text.find(',');
    if (comma != std::string::npos) text.erase(comma);
    ToLower(text);

    const std::string units[] = {"m", "\xEF\xBD\x8D" /* full-width m */, LoadResourceText(kMinutesUnitText)};
    for (const std::string& unit : units) {
        if (unit.empty()) continue;
        const std::size_t at = text.find(unit);
        if (at == std::string::npos) continue;
        const std::string before = text.substr(0, at);
        // The last character of `before` that is not a digit. The scan runs
        // over bytes: a character of several bytes is found by its last
        // byte, so what follows it is the same, and what precedes it only
        // feeds a leading whole number.
        std::size_t k = before.size();
        while (k > 0 && IsDigit(before[k - 1])) --k;
        if (k > 0) {
            const std::size_t mark = k - 1;
            value = LeadingWhole(before.substr(mark + 1)) * 60 + LeadingWhole(before.substr(0, mark));
            return;
        }
        const std::size_t from = at + unit.size();
        const std::size_t next = text.find(unit, from);
        const std::string seconds = text.substr(from, next == std::string::npos ? std::string::npos : next - from);
        value = LeadingWhole(before) * 60 + LeadingWhole(seconds);
    }
}

void ParseOnOffDelays(const std::string& text, double& on, double& off) {
    on = 0;
    off = 0;
    ParseTimeWithUnits(text, on);
    if (const std::size_t comma = text.find(','); comma != std::string::npos)
        ParseTimeWithUnits(text.substr(comma + 1), off);
}
