/*
 * Builds the text that lists linked pairs and takes it apart again. PinSide and TerminalSide give
 * the sides, JoinPinThruPairs makes one text of the finished pairs, and SplitPinThruPairs turns
 * such a text into two lists of equal length. IsPinSideUnique and IsPairableTerminalText tell
 * beforehand whether a side survives that round trip. The functions work on their arguments alone
 * and share no state.
 */
#include "extraction/PinThruPairs.h"

#include "extraction/TextCompare.h"
#include "platform/os/OsString.h"

#include <algorithm>

namespace {

// The pieces of the text at the character, empty ones kept.
std::vector<std::string> SplitKeepingEmpty(const std::string& text, char at) { return os::SplitAt(text, at); }

} // namespace

bool SplitPinThruPairs(std::vector<std::string>& firstSides, std::vector<std::string>& secondSides,
                       const std::string& text) {
    firstSides.clear();
    secondSides.clear();
    if (text.empty()) return false;
    std::vector<std::string> pieces = SplitKeepingEmpty(text, ',');
    // A repeat is emptied, not removed, so the indices stay valid. Without a ":" it then drops out
    // in the loop below: "1:2,1:2,3:4" leaves 1:2 and 3:4.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t k = 0; k < i; ++k)
            if (!pieces[k].empty() && tvkext::EqualsNoCase(pieces[i], pieces[k])) {
                pieces[i].clear();
                break;
            }
    for (const std::string& piece : pieces) {
        if (piece.find(':') == std::string::npos) continue;
        // The piece holds a ":", so there are at least two parts and parts[1] exists. "1:" gives a
        // pair with an empty second side.
        const std::vector<std::string> parts = SplitKeepingEmpty(piece, ':');
        firstSides.push_back(parts[0]);
        secondSides.push_back(parts[1]);
    }
    return !firstSides.empty();
}

void SplitToArray(std::vector<std::string>& pieces, const std::string& text, const std::string& separator) {
    pieces.clear();
    // An empty separator would be found at each start without moving on, and the loop below would
    // not end.
    if (separator.empty()) return;
    // The added separator closes the last piece, so the tail needs no case of its own. An empty
    // text gives one empty piece.
    const std::string all = text + separator;
    std::size_t start = 0;
    for (std::size_t end; (end = all.find(separator, start)) != std::string::npos; start = end + separator.size())
        pieces.push_back(all.substr(start, end - start));
}

std::string JoinPinThruPairs(const std::vector<std::string>& pairTexts) {
    std::string value;
    std::vector<std::string> taken;
    for (const std::string& pair : pairTexts) {
        if (std::find(taken.begin(), taken.end(), pair) != taken.end()) continue;
        taken.push_back(pair);
        value += pair + ",";
    }
    while (!value.empty() && value.back() == ',') value.pop_back();
    return value;
}

std::string TerminalSide(const std::string& cnName, const std::string& pin1, char separator) {
    return cnName.empty() ? pin1 : cnName + separator + pin1;
}

bool IsPairableTerminalText(const std::string& cnName, const std::string& pin1, char separator) {
    const auto clean = [separator](const std::string& text) {
        return text.find_first_of(std::string(",:") + separator) == std::string::npos;
    };
    return !pin1.empty() && clean(cnName) && clean(pin1);
}

std::string PinSide(const std::string& pinName) {
    return pinName.empty() ? std::string() : pinName.substr(pinName.size() - 1);
}

// The list may hold the pin itself, since entries of the same name are passed over.
bool IsPinSideUnique(const std::string& pinName, const std::vector<std::string>& pinNames) {
    if (pinName.empty()) return false;
    const char last = pinName.back();
    if (last == ',' || last == ':') return false;
    for (const std::string& other : pinNames)
        if (!other.empty() && tvkext::UpperAscii(other.back()) == tvkext::UpperAscii(last) &&
            !tvkext::EqualsNoCase(other, pinName))
            return false;
    return true;
}
