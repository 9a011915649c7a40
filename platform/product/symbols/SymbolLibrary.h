#pragma once
// The product's symbol library (WELKOSM): classes of library items, each
// item naming a block, with the class's kind text ("SEQ", "COIL", "CONV",
// "TB...", "BAN"...), options and flags. Loaded from the library file
// (docs/drawing-conventions.md, section 5; where it is found:
// docs/product-symbols.md).

#include <deque>
#include <memory>
#include <unordered_map>
#include <stdexcept>
#include <string>
#include <vector>

class WelkoSymbolClass;

// One item of a class: the library definition of a block.
struct WelkoSymbolItem {
    std::string name;    // block name
    unsigned flags = 0;  // 0x10: name stands for "name*"; 0x1000000: hidden
    std::string ident;   // the IDENT the item is drawn with
    std::string relay;   // the RELAY of the item (its definition text)
    int line = 0;        // line of the library file
    const WelkoSymbolClass* symbolClass = nullptr;
};

class WelkoSymbolClass {
public:
    std::string name;
    std::string kind;
    std::string option;  // the class's first option; empty for the ordinary class
    std::vector<const WelkoSymbolItem*> items;
};

class WelkoSymbolLibrary {
public:
    // Parses a library text; throws WelkoSymbolLibraryError naming the file
    // (path) and line.
    static std::shared_ptr<WelkoSymbolLibrary> parse(const std::string& text, const std::string& path);
    static std::shared_ptr<WelkoSymbolLibrary> load(const std::string& path);

    const std::string& path() const { return m_path; }
    const std::deque<WelkoSymbolClass>& classes() const { return m_classes; }
    const std::deque<WelkoSymbolItem>& items() const { return m_items; }
    // The library definition of a block: the first item whose name equals
    // the block name ignoring case, or, with flag 0x10, whose name followed by
    // "*" matches it; null when none. Each block name is looked up once per
    // library; the answer is kept.
    const WelkoSymbolItem* definitionOfBlock(const std::string& blockName) const;
    // Every item in file order, as one class named "*".
    const WelkoSymbolClass& allItems() const { return m_all; }

private:
    WelkoSymbolClass m_all;
    std::string m_path;
    std::deque<WelkoSymbolClass> m_classes;
    std::deque<WelkoSymbolItem> m_items;
    mutable std::unordered_map<std::string, const WelkoSymbolItem*> m_definitionByBlock;
};

class WelkoSymbolLibraryError : public std::runtime_error {
public:
    WelkoSymbolLibraryError(const std::string& path, int line, const std::string& reason);
};

constexpr unsigned kWelkoSymbolNumberedVariants = 0x10;
constexpr unsigned kWelkoSymbolHidden = 0x1000000;

// ---- where the library is found ----
// The library file the stand-in uses in place of every other rule; empty
// goes back to the rules (docs/product-symbols.md).
void WELKOSM_SetLibraryPath(const std::string& path);
// The library file the product uses now; empty when none is found.
std::string WELKOSM_LibraryPath();

// ---- the calls ----
// The product's library; null when no library file is found or it cannot be
// read (WELKOSM_LastError tells why, with file and line). The library stays
// valid for the life of the process.
const WelkoSymbolLibrary* WELKOSM_OpenLibrary();
// While one lives, WELKOSM_OpenLibrary gives what it gave when the first
// of the living holds was made, without looking at the library file again
// (for a walk over many symbols); a library path set meanwhile is used once
// the last hold is gone.
class WelkoSymbolLibraryHold {
public:
    WelkoSymbolLibraryHold();
    ~WelkoSymbolLibraryHold();
    WelkoSymbolLibraryHold(const WelkoSymbolLibraryHold&) = delete;
    WelkoSymbolLibraryHold& operator=(const WelkoSymbolLibraryHold&) = delete;
};
const std::string& WELKOSM_LastError();
int WELKOSM_ClassCount(const WelkoSymbolLibrary* library);
const WelkoSymbolClass* WELKOSM_ClassAt(const WelkoSymbolLibrary* library, int index);
std::string WELKOSM_ClassName(const WelkoSymbolClass* symbolClass);
void WELKOSM_CloseClassList(const WelkoSymbolLibrary* library);
// Options of a class: one (its option text, possibly empty).
int WELKOSM_OptionCount(const WelkoSymbolClass* symbolClass);
bool WELKOSM_OptionText(const WelkoSymbolClass* symbolClass, int index, std::string& text);
// The class of that name and first option (both ignoring case) of the
// product's library; the name "*" opens every item of the library as one
// class (for lookups by IDENT and RELAY). Null when there is none.
const WelkoSymbolClass* WELKOSM_OpenClass(const std::string& className, const std::string& option);
void WELKOSM_CloseClass(const WelkoSymbolClass* symbolClass);
int WELKOSM_SymbolCount(const WelkoSymbolClass* symbolClass);
const WelkoSymbolItem* WELKOSM_SymbolAt(const WelkoSymbolClass* symbolClass, int index);
unsigned WELKOSM_SymbolFlags(const WelkoSymbolItem* item);
bool WELKOSM_SymbolName(const WelkoSymbolItem* item, std::string& name);
// The item of a class with that IDENT and RELAY (both ignoring case; an
// empty RELAY matches an item without one); null when none.
const WelkoSymbolItem* WELKOSM_SymbolDefinition(const WelkoSymbolClass* symbolClass, const std::string& ident,
                                                const std::string& relay);
// The library definition behind a definition object (the same item).
const WelkoSymbolItem* WELKOSM_SymbolDefinition(const WelkoSymbolItem* definitionObject);
// Kind text of a class or of an item's class; "" for null.
std::string WELKOSM_SymbolKindText(const WelkoSymbolClass* symbolClass);
std::string WELKOSM_SymbolKindText(const WelkoSymbolItem* item);
// The item's RELAY text; "" for null.
std::string WELKOSM_DefinitionText(const WelkoSymbolItem* item);
