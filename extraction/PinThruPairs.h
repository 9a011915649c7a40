#pragma once
// The text of a symbol's through-pin pairs (the "PIN_THRU" attribute): items
// separated by "," (no blanks), each the first side, ":" and the second
// side. A side is, for a symbol of pins (pin mode), the last character of a
// pin's name ("P1" and "P2" linked give 1:2); for a unit of terminal symbols
// (terminal mode), a terminal's PIN1 when its CN_NAME is empty, else its
// CN_NAME, the name separator and its PIN1.

#include <string>
#include <vector>

// The pairs of a text: the first and the second sides, in order. The text is
// split at "," keeping empty pieces; a piece equal (ignoring case) to an
// earlier non-empty one is passed over, as is one without ":". A piece is
// split at ":": the first two parts are the sides (further parts are
// ignored, nothing is trimmed). False when no pair was taken (both outputs
// empty).
bool SplitPinThruPairs(std::vector<std::string>& firstSides, std::vector<std::string>& secondSides,
                       const std::string& text);

// The pieces of a text that end before an occurrence of the separator,
// empty pieces included ("A-B" gives A and B, "A-" gives A and an empty
// piece). An empty separator gives nothing.
void SplitToArray(std::vector<std::string>& pieces, const std::string& text, const std::string& separator);

// The PIN_THRU text of the pairs made: each pair text once, in the order
// made (exact comparison), joined by ",".
std::string JoinPinThruPairs(const std::vector<std::string>& pairTexts);

// The side of a terminal: PIN1 when CN_NAME is empty, else CN_NAME, the
// separator and PIN1.
std::string TerminalSide(const std::string& cnName, const std::string& pin1, char separator);

// Whether a terminal's texts can stand in a pair text: neither CN_NAME nor
// PIN1 may hold ",", ":" or the name separator (they would split the pair
// list or the side when it is read back), and PIN1 must not be empty.
bool IsPairableTerminalText(const std::string& cnName, const std::string& pin1, char separator);

// The side of a pin: the last character of its name; "" for an empty name.
std::string PinSide(const std::string& pinName);

// Whether a pin can be written as a side: its name's last character is not
// "," or ":", and no other pin of the symbol (by name, ignoring case) ends
// in the same character ignoring case -- otherwise the side would name the
// first of them when read back (P1 and P11 both give 1).
bool IsPinSideUnique(const std::string& pinName, const std::vector<std::string>& pinNames);
