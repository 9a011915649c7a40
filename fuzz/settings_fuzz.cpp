// The settings readers over any bytes: "MerixTorvik.ini" of a project's
// settings folder ([Lamp], [CheckShort]) and the product's "TvkPinThru.ini",
// read as the start of a simulation reads them.
#include "foundation/PinThruTable.h"
#include "foundation/ProjectSettings.h"
#include "foundation/SettingsFileReport.h"
#include "fuzz/FuzzSupport.h"
#include "platform/cad/core/XqCommandLine.h"
#include "platform/os/FileSystem.h"
#include "platform/product/project/WelkoProject.h"

#include <map>
#include <set>
#include <vector>

namespace {

void Write(const std::string& path, std::string_view text) {
    fuzz::WriteScratchFile(path.substr(fuzz::ScratchFolder().size() + 1),
                           reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// A project "fuzz" whose settings folder is conf/, and a product settings
// file whose list "MERIX-TORVIK" names the folder merix/.
bool OpenProject() {
    const std::string& folder = fuzz::ScratchFolder();
    os::CreateFolders(folder + "/project/conf");
    os::CreateFolders(folder + "/merix");
    Write(folder + "/project/project.tvkprj", "[Project]\nName=fuzz\nSettingsFolder=conf\n");
    Write(folder + "/product.ini", "[FolderLists]\nMERIX-TORVIK=merix\n");
    WELKOPM_SetProductSettingsPath(folder + "/product.ini");
    XqSetCommandLineSink([](std::string_view) {});
    std::string error;
    if (!QBPRJ_OpenProject(folder + "/project", &error)) fuzz::Broken("the fuzz project does not open: " + error);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool opened = OpenProject();
    (void)opened;
    fuzz::WriteScratchFile("project/conf/MerixTorvik.ini", data, size);
    fuzz::WriteScratchFile("merix/TvkPinThru.ini", data, size);

    std::set<std::string> patterns;
    std::map<std::string, int> colours;
    (void)ReadLampSettings(patterns, colours);
    std::vector<std::string> symbols, names, layers;
    (void)ReadShortCheckSettings(symbols, names, layers);
    std::map<std::string, std::string> pins;
    LoadPinThruSymbolMap(pins);
    ReportUnreadableSettingsFiles();
    return 0;
}
