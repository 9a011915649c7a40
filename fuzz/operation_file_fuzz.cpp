// The operation file reader over any bytes, read from a file as the main
// window reads it (code page, UTF-16 mark, lines in pieces).
#include "fuzz/FuzzSupport.h"
#include "platform/cad/core/XqCommandLine.h"
#include "ui/operationfile/ErrorMgr.h"
#include "ui/operationfile/OperationFile.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (XqSetCommandLineSink([](std::string_view) {}), true);
    (void)quiet;
    const std::string path = fuzz::WriteScratchFile(kOprFileName, data, size);
    OprEventQueue queue;
    ErrorMgr errors;
    const OprReadResult result = ReadOprFile(path, fuzz::ScratchFolder(), queue, errors);
    for (const OprEvent& event : queue)
        if (event.operationInterval < 0 || !std::isfinite(event.operationInterval))
            fuzz::Broken("an event with an interval that time cannot reach");
    if (result.hasEvents != !queue.empty()) fuzz::Broken("hasEvents does not match the queue");
    for (const auto& error : errors.errors()) (void)error->GetMessage();
    return 0;
}
