// A stand-in for the library torvikcore, for the tests of the host command
// module: it exports only a few of the library's numbered entries, counts
// their calls and leaves another resource module current, as a library
// command may. Entry 1001 also throws after that.

#include "platform/gui/Resource.h"

#include <map>
#include <stdexcept>

namespace {
std::map<unsigned, int>& Calls() {
    static std::map<unsigned, int> calls;
    return calls;
}
HINSTANCE StandInModule() { return xq::gui::ResourceModuleNamed("torvikcore-stand-in"); }
} // namespace

extern "C" {

__attribute__((visibility("default"))) int StandInCallCount(unsigned ordinal) { return Calls()[ordinal]; }

__attribute__((visibility("default"))) void StandInResetCalls() { Calls().clear(); }

__attribute__((visibility("default"))) HINSTANCE StandInResourceModule() { return StandInModule(); }

__attribute__((visibility("default"))) void TorvikOrdinal1000() {
    ++Calls()[1000];
    AfxSetResourceHandle(StandInModule());
}

__attribute__((visibility("default"))) void TorvikOrdinal1001() {
    ++Calls()[1001];
    AfxSetResourceHandle(StandInModule());
    throw std::runtime_error("the stand-in's entry 1001 failed");
}

__attribute__((visibility("default"))) void TorvikOrdinal1022() { ++Calls()[1022]; }

} // extern "C"
