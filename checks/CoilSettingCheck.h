#pragma once
// The timer-setting check (check 7004): the delay settings (SETTING1) of
// the coils and contacts of one device (same device identity and NAME)
// must agree. A contact or coil whose SETTING1 is present but empty, "0" or
// unusable is reported where the device shows that a delay is missing;
// symbols without SETTING1 are no delay devices and are never reported.

#include "platform/product/symbols/EntityRef.h"

#include <map>
#include <string>
#include <vector>

class CMyZoom;

// What SETTING1 tells of one symbol.
enum CoilDelayKind : int {
    kDelayNoSetting = -1,  // no SETTING1 attribute
    kDelayZero = 0,        // SETTING1 empty or exactly "0"
    kDelayPositive = 1,    // on time or off time above 0
    kDelayUnusable = 2,    // set, but neither "0" nor a positive delay
};
// The kind of a SETTING1 text ("3", "0,2", "0,0", ...) that exists.
CoilDelayKind DelayKindOfSetting(const std::string& setting1);

struct CoilIndexEntry {
    EntityRef symbol;
    CoilDelayKind kind = kDelayNoSetting;
};
// Device identity -> NAME -> the symbols in scan order (ordinal order of
// both texts).
using CoilSymbolIndex = std::map<std::string, std::map<std::string, std::vector<CoilIndexEntry>>>;
// Message text -> the symbols to report under it, ordered by the text.
using CoilResultMap = std::map<std::string, EntityRefArray>;

// Files one coil (library kind "COIL") or contact (library kind "CONV",
// except the RELAY forms "-26", "-27", "-N" and "-PLC") in its index; any
// other symbol, or one that cannot be read, is left out.
void ReadCoilSymbol(const EntityRef& symbol, CoilSymbolIndex& contacts, CoilSymbolIndex& coils);
// Every symbol of the included project drawings (in project order), or of
// the current drawing without a project, offered to ReadCoilSymbol. A
// drawing whose symbols cannot be queried ends the scan.
void ScanCoilSymbols(CoilSymbolIndex& contacts, CoilSymbolIndex& coils);
// Scans and judges: every symbol to report under its message.
void BuildCoilContactIndex(CoilResultMap& result);
// The judgement of the indexes alone, with the three message texts.
void JudgeCoilContactIndex(const CoilSymbolIndex& contacts, const CoilSymbolIndex& coils,
                           const std::string& unusable, const std::string& zero, const std::string& noCoil,
                           CoilResultMap& result);

// Reports every symbol of the result map, grouped by message in text order,
// and appends one item per symbol; gives the number reported (also the
// store's 7004 count).
int RunCoilCheck(CMyZoom& store);
// The same over the run's shared store; 0 without one.
int RunCoilCheck();
// The check's evaluator as the check callbacks install it.
void EvaluateCoilCheck(CMyZoom& store);
