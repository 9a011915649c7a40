// The project file reader over any bytes, from a file; a project that reads
// is written out, and that text must read back to the same text.
#include "fuzz/FuzzSupport.h"
#include "platform/product/project/WelkoProjectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteScratchFile("project.tvkprj", data, size);
    WelkoProjectData project;
    try {
        project = WelkoReadProjectFile(path);
    } catch (const WelkoProjectFileError&) {
        return 0;
    }
    const std::string text = WelkoFormatProjectFile(project);
    try {
        const std::string again = WelkoFormatProjectFile(WelkoParseProjectFile(text, "written.tvkprj"));
        if (again != text) fuzz::Broken("a written project file reads back as another project");
    } catch (const WelkoProjectFileError& e) {
        fuzz::Broken(std::string("a written project file does not read back: ") + e.what());
    }
    return 0;
}
