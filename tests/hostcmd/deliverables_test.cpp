// The two deliverables as built: the plug-in does not depend on the library
// at load time and exports its module entry alone; the library exports its
// named and numbered entries; and each command of the plug-in reaches the
// library's entry of the same command.

#include "module_fixture.h"

#include "platform/cad/core/XqCommandLine.h"
#include "platform/product/ui/WelkoResources.h"
#include "platform/user/HostUser.h"

#include <cstdio>
#include <map>
#include <memory>
#include <set>

namespace hostcmd_test {
namespace {

// The NEEDED entries of a shared object's dynamic section, as readelf shows them.
std::set<std::string> NeededLibraries(const std::string& path) {
    std::set<std::string> needed;
    const std::string command = "readelf -d '" + path + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return needed;
    char line[1024];
    while (fgets(line, sizeof line, pipe.get())) {
        const std::string text = line;
        if (text.find("(NEEDED)") == std::string::npos) continue;
        const std::size_t open = text.find('['), close = text.find(']');
        if (open != std::string::npos && close != std::string::npos && close > open)
            needed.insert(text.substr(open + 1, close - open - 1));
    }
    return needed;
}

TEST(Deliverables, ThePlugInHasNoLoadTimeDependencyOnTheLibrary) {
    const auto needed = NeededLibraries(kModulePath);
    // The dynamic section was read: the plug-in does need the platform.
    ASSERT_TRUE(needed.count("libtorvikplatform.so")) << "readelf -d " << kModulePath << " gave no NEEDED entries";
    for (const auto& library : needed) EXPECT_EQ(library.find("torvikcore"), std::string::npos) << library;
    // The library itself, by contrast, is a shared object with its own needs.
    EXPECT_TRUE(NeededLibraries(kCoreLibraryPath).count("libtorvikplatform.so"));
}

TEST(Deliverables, ThePlugInExportsItsModuleEntryAlone) {
    void* module = dlopen(kModulePath, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    EXPECT_NE(dlsym(module, "xqrxEntryPoint"), nullptr);
    for (const char* inner : {"g_moduleApp", "g_commandListHead", "g_coreBindingHooks", "_Z15CallCoreOrdinalj"})
        EXPECT_EQ(dlsym(module, inner), nullptr) << inner;
    dlclose(module);
}

TEST(Deliverables, TheLibraryExportsItsNamedAndNumberedEntries) {
    void* library = dlopen(kCoreLibraryPath, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_NE(dlsym(library, "WelkoInitApplication"), nullptr);
    EXPECT_NE(dlsym(library, "WelkoUnloadApplication"), nullptr);
    for (unsigned ordinal = 1000; ordinal <= 1022; ++ordinal) {
        const std::string symbol = "TorvikOrdinal" + std::to_string(ordinal);
        EXPECT_NE(dlsym(library, symbol.c_str()), nullptr) << symbol;
    }
    EXPECT_EQ(dlsym(library, "TorvikOrdinal999"), nullptr);
    EXPECT_EQ(dlsym(library, "TorvikOrdinal1023"), nullptr);
    dlclose(library);
}

// A person who cancels whatever is asked, noting the first request.
class CancellingUser : public xq::HostUser {
public:
    xq::UserAnswer answer(const xq::UserRequest& request) override {
        if (!asked) first = request;
        asked = true;
        xq::UserAnswer a;
        a.code = request.kind == xq::UserRequestKind::ModalDialog || request.kind == xq::UserRequestKind::MessageBox
                     ? 2 /* IDCANCEL */
                     : -5002;
        return a;
    }
    bool asked = false;
    xq::UserRequest first;
};

// What each attribute-setting command asks first: its dialog (template and
// caption), its selection or its pick (prompt).
struct FirstQuestion {
    xq::UserRequestKind kind;
    std::string prompt;
    unsigned caption;  // string number of the dialog's caption; 0 for none
};

const std::map<std::string, FirstQuestion>& AttributeCommandQuestions() {
    using K = xq::UserRequestKind;
    static const std::map<std::string, FirstQuestion> questions = {
        {"WELKO_TORVIK_SETATR_CAM_COIL", {K::ModalDialog, "dialog 1866", 7898}},
        {"WELKO_TORVIK_SETATR_CAM_CONT", {K::ModalDialog, "dialog 1866", 7899}},
        {"WELKO_TORVIK_SETATR_PB_COIL", {K::SelectObjects, WELKORES_LoadString(8026), 0}},
        {"WELKO_TORVIK_SETATR_PB_CONT", {K::ModalDialog, "dialog 1872", 8008}},
        {"WELKO_TORVIK_SETATR_LS_COIL", {K::SelectObjects, WELKORES_LoadString(8028), 0}},
        {"WELKO_TORVIK_SETATR_LS_CONT", {K::ModalDialog, "dialog 1872", 8009}},
        {"WELKO_TORVIK_SETATR_DLY_COIL", {K::ModalDialog, "dialog 1867", 7896}},
        {"WELKO_TORVIK_SETATR_DLY_CONT", {K::ModalDialog, "dialog 1867", 7897}},
        {"WELKO_TORVIK_SETATR_FLT_COIL", {K::PickEntity, WELKORES_LoadString(8031), 0}},
        {"WELKO_TORVIK_SETATR_KP_COIL", {K::ModalDialog, "dialog 1868", 0}},
        // The time-chart marks command asks for its flag index first.
        {"WELKO_TORVIK_UTIL", {K::GetInteger, "\nフラグインデックス：", 0}},
    };
    return questions;
}

TEST_F(ModuleTest, EveryCommandReachesTheLibrarysEntryOfTheSameCommand) {
    LoadModuleCopy();
    PlaceLibrary(kCoreLibraryPath);
    ASSERT_EQ(entry(1, nullptr), 0);
    for (const char* name : kDeclarationOrder) {
        const std::string command = name;
        if (command == "WELKO_TORVIK_CHECK" || command == "WELKO_TORVIK_CHECK_RETRY" ||
            command == "WELKO_TORVIK_DO" || command == "WELKO_TORVIK_CLOSE" || command == "WELKO_TORVIK_PS" ||
            command == "WELKO_TORVIK_ADDPINTHRU" || command == "WELKO_TORVIK_DRAWPINTHRU" ||
            command == "WELKO_TORVIK_CLEARPINTHRU")
            continue;
        SCOPED_TRACE(command);
        const auto question = AttributeCommandQuestions().find(command);
        if (question != AttributeCommandQuestions().end()) {
            // The attribute commands ask their own question first; cancelled,
            // they print nothing.
            CancellingUser user;
            xq::ScopedHostUser scoped(user);
            XqCommandLineCapture capture;
            ASSERT_TRUE(XqRunCommand(command));
            EXPECT_EQ(capture.text(), "");
            ASSERT_TRUE(user.asked);
            EXPECT_EQ(user.first.kind, question->second.kind);
            EXPECT_EQ(user.first.prompt, question->second.prompt);
            if (question->second.caption) {
                EXPECT_EQ(user.first.caption, WELKORES_LoadString(question->second.caption));
            }
            EXPECT_EQ(AfxGetResourceHandle(), hostResources);
            continue;
        }
        ADD_FAILURE() << "the command's first question is not listed";
    }
    // Without a checker context the two check commands do nothing; with no
    // drawing open the start finds nothing to simulate, the power-source and
    // through-pin commands have no drawing to work in, and with no simulator
    // open the close has nothing to close.
    for (const char* command :
         {"WELKO_TORVIK_CHECK", "WELKO_TORVIK_CHECK_RETRY", "WELKO_TORVIK_DO", "WELKO_TORVIK_CLOSE",
          "WELKO_TORVIK_PS", "WELKO_TORVIK_ADDPINTHRU", "WELKO_TORVIK_DRAWPINTHRU", "WELKO_TORVIK_CLEARPINTHRU"}) {
        XqCommandLineCapture capture;
        ASSERT_TRUE(XqRunCommand(command));
        EXPECT_EQ(capture.text(), "");
    }
    EXPECT_EQ(CountNotices(kDeferredBeforeLoad), 1);
    EXPECT_EQ(CountNotices(kDeferredEnd), 19);
}

} // namespace
} // namespace hostcmd_test
