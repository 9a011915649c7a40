#pragma once
// Test helper: a temporary folder with a symbol library and product settings
// of the test's own, which the platform reads while the object lives.
//
//   "symbol-library.tsv"          the library text given (class, kind,
//                                 option, name, flags, ident, relay)
//   "product/product.ini"         folder list MERIX-TORVIK = "pinthru"
//   "product/pinthru/TvkPinThru.ini"
//                                 RELAY3P passes pin 1 to 4 and 2 to 3
//
// The library and product settings paths point into the folder until the
// object goes; then they go back to the defaults.

#include "support/ProjectBuilder.h"
#include "support/TextFiles.h"

#include "platform/os/FileSystem.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/symbols/SymbolLibrary.h"

#include <string>

namespace torvik_test {

class SymbolSettingsFolder : public TempFolder {
public:
    SymbolSettingsFolder(const std::string& stem, const std::string& library) : TempFolder(stem) {
        WriteText(file("symbol-library.tsv"), library);
        WELKOSM_SetLibraryPath(file("symbol-library.tsv"));
        os::CreateFolders(file("product/pinthru"));
        WriteText(file("product/product.ini"), "[FolderLists]\nMERIX-TORVIK=pinthru\n");
        WriteText(file("product/pinthru/TvkPinThru.ini"), "[Symbol]\nRELAY3P=(1:4),(2:3)\n");
        WELKOPM_SetProductSettingsPath(file("product/product.ini"));
    }
    ~SymbolSettingsFolder() {
        WELKOSM_SetLibraryPath("");
        WELKOPM_SetProductSettingsPath("");
    }
};

} // namespace torvik_test
