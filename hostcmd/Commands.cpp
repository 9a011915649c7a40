// The module's nineteen commands: one static record each, in the order below,
// each forwarding to one ordinal of torvikcore. The records link themselves
// into the command list in this order, so the list (and the registration)
// runs from the last to the first. The binding hooks are installed after them.

#include "hostcmd/CommandRecord.h"
#include "hostcmd/CoreBinding.h"

#include "platform/cad/core/XqHostModule.h"
#include "platform/gui/Resource.h"
#include "platform/product/base/QcBase.h"

CommandRecord* g_commandListHead = nullptr;

namespace {

// Puts the host's resource instance back as the current resource handle when
// the forwarded call ends, however it ends, so that the host's later look-ups
// are not left on the library's or the product's module.
class HostResourceRestore {
public:
    HostResourceRestore() = default;
    HostResourceRestore(const HostResourceRestore&) = delete;
    HostResourceRestore& operator=(const HostResourceRestore&) = delete;
    ~HostResourceRestore() { AfxSetResourceHandle(XQCORE10_ModuleResourceInstance()); }
};

template <unsigned Ordinal>
void ForwardCommand() {
    HostResourceRestore restore;
    CallCoreOrdinal(Ordinal);
}

constexpr std::int32_t kFlagsCommand = 0x1;
constexpr std::int32_t kFlagsUtil = 0x800001;

#define TVKM_COMMAND(var, name, flags, ordinal)                                                                   \
    CommandRecord var{kCommandGroup, name, name, flags, &ForwardCommand<ordinal>, nullptr, -1, nullptr, nullptr, \
                      nullptr};                                                                                  \
    const CommandListLink var##Link(var)

TVKM_COMMAND(g_cmdCheck, "WELKO_TORVIK_CHECK", kFlagsCommand, 1000);
TVKM_COMMAND(g_cmdDo, "WELKO_TORVIK_DO", kFlagsCommand, 1001);
TVKM_COMMAND(g_cmdClose, "WELKO_TORVIK_CLOSE", kFlagsCommand, 1002);
TVKM_COMMAND(g_cmdPs, "WELKO_TORVIK_PS", kFlagsCommand, 1003);
TVKM_COMMAND(g_cmdSetAtrCamCoil, "WELKO_TORVIK_SETATR_CAM_COIL", kFlagsCommand, 1004);
TVKM_COMMAND(g_cmdSetAtrCamCont, "WELKO_TORVIK_SETATR_CAM_CONT", kFlagsCommand, 1005);
TVKM_COMMAND(g_cmdSetAtrPbCoil, "WELKO_TORVIK_SETATR_PB_COIL", kFlagsCommand, 1006);
TVKM_COMMAND(g_cmdSetAtrPbCont, "WELKO_TORVIK_SETATR_PB_CONT", kFlagsCommand, 1007);
TVKM_COMMAND(g_cmdSetAtrLsCoil, "WELKO_TORVIK_SETATR_LS_COIL", kFlagsCommand, 1008);
TVKM_COMMAND(g_cmdSetAtrLsCont, "WELKO_TORVIK_SETATR_LS_CONT", kFlagsCommand, 1009);
TVKM_COMMAND(g_cmdSetAtrDlyCoil, "WELKO_TORVIK_SETATR_DLY_COIL", kFlagsCommand, 1010);
TVKM_COMMAND(g_cmdSetAtrDlyCont, "WELKO_TORVIK_SETATR_DLY_CONT", kFlagsCommand, 1011);
TVKM_COMMAND(g_cmdSetAtrFltCoil, "WELKO_TORVIK_SETATR_FLT_COIL", kFlagsCommand, 1012);
TVKM_COMMAND(g_cmdSetAtrKpCoil, "WELKO_TORVIK_SETATR_KP_COIL", kFlagsCommand, 1013);
TVKM_COMMAND(g_cmdAddPinThru, "WELKO_TORVIK_ADDPINTHRU", kFlagsCommand, 1018);
TVKM_COMMAND(g_cmdDrawPinThru, "WELKO_TORVIK_DRAWPINTHRU", kFlagsCommand, 1019);
TVKM_COMMAND(g_cmdClearPinThru, "WELKO_TORVIK_CLEARPINTHRU", kFlagsCommand, 1020);
TVKM_COMMAND(g_cmdUtil, "WELKO_TORVIK_UTIL", kFlagsUtil, 1021);
TVKM_COMMAND(g_cmdCheckRetry, "WELKO_TORVIK_CHECK_RETRY", kFlagsCommand, 1022);

#undef TVKM_COMMAND

// After the records: the product's base-module hook hears every binding
// notice and every failure.
struct HookInstall {
    HookInstall(DeferredBindingHook& slot, DeferredBindingHook hook) { slot = hook; }
};
const HookInstall g_installNotifyHook(g_coreBindingHooks.notify, &QCBASE_DelayLoadHook);
const HookInstall g_installFailureHook(g_coreBindingHooks.failure, &QCBASE_DelayLoadHook);

} // namespace
