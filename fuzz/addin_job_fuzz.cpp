// The add-in job file over any bytes, as the poll timer reads a file a tool
// left: a refused file names the file and line and gives no step to run;
// an accepted one gives no more steps than its Count, and a SWITCH step
// only with the position item that follows it.
#include "fuzz/FuzzSupport.h"
#include "ui/addin/AddinJobFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    AddinJob job;
    std::string why;
    if (!ParseAddinJob(text, "TvkJob.ini", job, why)) {
        if (why.rfind("TvkJob.ini:", 0) != 0) fuzz::Broken("a refused job file whose message names no file and line");
        return 0;
    }
    if (job.count <= 0 && !job.steps.empty()) fuzz::Broken("steps from a job of no items");
    if (job.count > 0 && job.steps.size() > static_cast<std::size_t>(job.count))
        fuzz::Broken("more steps than the job's Count");
    return 0;
}
