// The symbol library reader over any bytes, from a file as the product
// opens it, and the lookups of a library that reads.
#include "fuzz/FuzzSupport.h"
#include "platform/product/symbols/SymbolLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteScratchFile("symbol-library.tsv", data, size);
    std::shared_ptr<WelkoSymbolLibrary> library;
    try {
        library = WelkoSymbolLibrary::load(path);
    } catch (const WelkoSymbolLibraryError&) {
        return 0;
    }
    for (const WelkoSymbolItem& item : library->items()) {
        if (!library->definitionOfBlock(item.name)) fuzz::Broken("an item of the library is not found by its name");
        (void)library->definitionOfBlock(item.name + "12");
    }
    for (const WelkoSymbolClass& cls : library->classes())
        (void)WELKOSM_SymbolDefinition(&cls, cls.name, cls.option);
    return 0;
}
