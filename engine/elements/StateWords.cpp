/*
 * Turns state codes, operation codes and load modes into their display words, and a load-mode text
 * back into its mode. A code without a word gives an empty text instead of an error. Load-mode
 * texts are fetched from the resources at each call.
 */
#include "engine/elements/StateWords.h"

#include "extraction/TextCompare.h"
#include "foundation/ResourceText.h"

const unsigned kLoadModeTextIds[kLoadModeCount] = {7991, 7952, 7953, 7993, 7992, 8244, 8046};

std::string StateWord(int code) {
    switch (code) {
    case kStateOff: return "OFF";
    case kStateOn: return "ON";
    case kStateClose: return "CLOSE";
    case kStateOpen: return "OPEN";
    case kStateTrip: return "TRIP";
    default: return std::string();
    }
}

std::string OperationText(std::uint16_t code) {
    switch (code) {
    case kOpKeepClosed: return "CLOSEのまま維持";
    case kOpKeepOpen: return "OPENのまま維持";
    case kOpRestore: return "元に戻す";
    case kOpEnergiseMark: return "通電";
    case kOpDeEnergiseMark: return "元に戻す(COIL)";
    case kOpOvercurrentSet: return "過電流(SET)";
    case kOpOvercurrentReset: return "過電流(RESET)";
    default: return std::string();
    }
}

std::string LoadStateText(int mode) {
    // Keeps a negative mode, or one of 7 or more, from reading outside the table.
    if (mode < 0 || mode >= kLoadModeCount) return std::string();
    return LoadResourceText(kLoadModeTextIds[mode]);
}

int FindStateTextIndex(const std::string& text) {
    for (int i = 0; i < kLoadModeCount; ++i)
        if (tvkext::EqualsNoCase(LoadStateText(i), text)) return i;
    return -1;
}
