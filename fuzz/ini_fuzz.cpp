// INI files over any bytes: the in-memory INI file (parse, change, write,
// parse again) and the private-profile calls on a file.
#include "fuzz/FuzzSupport.h"
#include "platform/os/IniFile.h"
#include "platform/os/PrivateProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteScratchFile("fuzz.ini", data, size);
    os::IniFile ini;
    try {
        ini = os::IniFile::Load(path);
    } catch (const os::TextFileError&) {
        return 0;
    }
    // Writing the text out and reading it in again gives the same text.
    const std::string text = ini.ToText();
    if (os::IniFile::Parse(text).ToText() != text) fuzz::Broken("an INI text does not read back as itself");

    for (const std::string& section : ini.SectionNames()) {
        for (const auto& [key, value] : ini.Entries(section)) (void)ini.Value(section, key);
        (void)ini.KeyNames(section);
    }
    std::string out;
    (void)GetPrivateProfileSectionNamesW(out, 256, path.c_str());
    for (const std::string& section : os::ProfileSectionNames(path)) {
        (void)GetPrivateProfileSectionW(section.c_str(), out, 128, path.c_str());
        for (const std::string& key : os::ProfileKeyNames(section, path)) {
            (void)GetPrivateProfileStringW(section.c_str(), key.c_str(), "", out, 64, path.c_str());
            (void)GetPrivateProfileIntW(section.c_str(), key.c_str(), 0, path.c_str());
        }
    }
    // A change keeps what it did not touch.
    const std::vector<std::string> sections = ini.SectionNames();
    if (!sections.empty()) ini.DeleteSection(sections.front());
    ini.Set("Fuzz", "Key", "value");
    const os::IniFile changed = os::IniFile::Parse(ini.ToText());
    if (changed.Value("Fuzz", "Key") != std::optional<std::string>("value")) fuzz::Broken("a value set is not read back");
    return 0;
}
