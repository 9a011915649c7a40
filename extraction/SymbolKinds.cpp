/*
 * Sorts relay suffix texts such as "-1" or "-KC" into A, B and C contacts and MCB auxiliary or
 * alarm contacts, and looks up their Japanese kind label. The suffix tests and the lookup compare
 * the whole text without regard to letter case. Two further helpers work on pin numbers, and one
 * rewrites a kind label from timer settings. No function keeps state between calls, so they can be
 * called in any order.
 */
#include "extraction/SymbolKinds.h"

#include "extraction/TextCompare.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace {

// The table's texts as views: their lengths are known when compiled, and a
// relay value of another length is passed over without reading it.
bool InTable(const std::string& relay, std::initializer_list<std::string_view> table) {
    for (std::string_view value : table)
        if (tvkext::EqualsNoCase(relay, value)) return true;
    return false;
}

// The labels stand apart from the suffix tests below, so a new contact suffix needs an entry here
// and in the matching test.
const std::pair<const char*, const char*> kContactKinds[] = {
    {"-1", "A接点"},
    {"-2", "B接点"},
    {"-3", "C接点"},
    {"-4", "オンディレイタイマ A接点"},
    {"-5", "オンディレイタイマ B接点"},
    {"-6", "オンディレイタイマ C接点"},
    {"-7", "オフディレイタイマ A接点"},
    {"-8", "オフディレイタイマ B接点"},
    {"-9", "オフディレイタイマ C接点"},
    {"-TGA", "オンオフディレイタイマ A接点"},
    {"-TGB", "オンオフディレイタイマ B接点"},
    {"-TGC", "オンオフディレイタイマ C接点"},
    {"-KA", "残留A接点"},
    {"-KB", "残留B接点"},
    {"-KC", "残留C接点"},
    {"-11", "MCB補助A接点"},
    {"-12", "MCB補助B接点"},
    {"-XC", "MCB補助C接点"},
    {"-13", "MCB警報A接点"},
    {"-14", "MCB警報B接点"},
    {"-AC", "MCB警報C接点"},
    {"-15", "主接点A接点"},
    {"-16", "主接点B接点"},
    {"-17", "2極主接点A接点"},
    {"-18", "2極主接点B接点"},
    {"-19", "3極主接点A接点"},
    {"-20", "3極主接点B接点"},
    {"-21", "4極主接点A接点"},
    {"-23", "切替スイッチA接点"},
    {"-24", "切替スイッチB接点"},
    {"-25", "切替スイッチC接点"},
    {"-26", "切替スイッチ(ランプ)"},
    {"-27", "切替スイッチ(多段)"},
    {"-N", "カムスイッチ"},
    {"PLC", "カムスイッチ"},
};

// The leading decimal number of a text (0 when there is none).
double LeadingNumber(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

} // namespace

bool IsAContactSuffix(const std::string& relay) {
    return InTable(relay, {"-1", "-4", "-7", "-TGA", "-KA", "-11", "-13", "-15", "-17", "-19", "-21", "-23"});
}

bool IsCContactSuffix(const std::string& relay) {
    // "-3", "-6", "-9", "-KC", "-XC", "-AC" or "-TGC" (letters in either
    // case), told apart by length and characters: the model build asks this
    // of every element.
    const std::size_t n = relay.size();
    // The length check comes first so that the indexing here and below stays inside the text, even
    // for an empty relay.
    if (n < 2 || n > 4 || relay[0] != '-') return false;
    const char last = tvkext::UpperAscii(relay[n - 1]);
    switch (n) {
    case 2: return last == '3' || last == '6' || last == '9';
    case 3: {
        const char first = tvkext::UpperAscii(relay[1]);
        return last == 'C' && (first == 'K' || first == 'X' || first == 'A');
    }
    default: return last == 'C' && tvkext::UpperAscii(relay[1]) == 'T' && tvkext::UpperAscii(relay[2]) == 'G';
    }
}

bool IsBContactSuffix(const std::string& relay) {
    return InTable(relay, {"-2", "-5", "-8", "-TGB", "-KB", "-12", "-14", "-16", "-18", "-20", "-24"});
}

// Overlaps the contact tests: "-11" is also an A contact, "-12" a B contact and "-XC" a C contact.
bool IsMcbAuxiliarySuffix(const std::string& relay) { return InTable(relay, {"-11", "-12", "-XC"}); }

bool IsMcbAlarmSuffix(const std::string& relay) { return InTable(relay, {"-13", "-14", "-AC"}); }

std::string ContactKindFromSuffix(const std::string& relay) {
    for (const auto& [suffix, kind] : kContactKinds)
        if (tvkext::EqualsNoCase(relay, suffix)) return kind;
    // An unknown suffix gives an empty label, not an error.
    return std::string();
}

// Replaces the whole label, keeping only its contact word: "A接点" with setting "5,3" becomes
// "オンオフディレイタイマA接点", and with "0,3" "オフディレイタイマA接点".
void AppendTimerKind(const std::string& setting1, std::string& kind) {
    const char* word = nullptr;
    for (const char* candidate : {"A接点", "B接点", "C接点"}) {
        if (kind.find(candidate) != std::string::npos) {
            word = candidate;
            break;
        }
    }
    if (!word) return;
    const double on = LeadingNumber(setting1);
    double off = 0;
    const std::size_t comma = setting1.find(',');
    // The off delay counts only when there is exactly one comma; "5,3,1" leaves it at 0.
    if (comma != std::string::npos && comma == setting1.rfind(',')) off = LeadingNumber(setting1.substr(comma + 1));
    if (!(on > 0) && !(off > 0)) return;
    const char* prefix = (on > 0 && off > 0) ? "オンオフディレイタイマ" : (on > 0 ? "オンディレイタイマ" : "オフディレイタイマ");
    kind = std::string(prefix) + word;
}

// For pins 4 and 3 in "S(1:2)R(3:4)", the swapped pair "(3:4)" is found at index 7 and the R
// before it gives the reset role.
bool GetKeepPinRole(int& role, int a, int b, const std::string& option2) {
    char pair[64];
    std::size_t pos = std::string::npos;
    std::snprintf(pair, sizeof pair, "(%d:%d)", a, b);
    // Searching from index 1 guarantees a character before the match for the role letter.
    pos = option2.find(pair, 1);
    if (pos == std::string::npos) {
        std::snprintf(pair, sizeof pair, "(%d:%d)", b, a);
        pos = option2.find(pair, 1);
    }
    // A pair that is not listed returns true with role untouched, so the caller must set role
    // beforehand.
    if (pos == std::string::npos) return true;
    const char letter = option2[pos - 1];
    if (letter == 'S' || letter == 's') role = kKeepRoleSet;
    else if (letter == 'R' || letter == 'r') role = kKeepRoleReset;
    else return false;
    return true;
}

void IsCoilPinPair(bool& flag, int p, int q) { flag = (p == 1 && q == 2) || (p == 2 && q == 1); }
