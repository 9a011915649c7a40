#pragma once
// The batch route-list export (library entry 1016): for every power source of
// a project a folder named after its poles, inside the output folder, with
// one list of its routes; "torvik_err.txt" holds the run's last failure and
// "torvik_rlx2csv.txt" the folders made. Nothing is shown on screen: the
// result and the error file are all the caller gets.

#include "engine/modelbuild/BuildContext.h"
#include "extraction/SourceTerminalRecords.h"
#include "ui/listexport/RouteTable.h"

#include <map>
#include <string>
#include <vector>

inline constexpr const char* kRouteErrorFileName = "torvik_err.txt";
inline constexpr const char* kRouteFolderListFileName = "torvik_rlx2csv.txt";

// The line-number texts of the source's poles, in pole order, joined by "-".
std::string JoinNamesWithDash(const PowerSourceDefinition& source);

// A folder name made from texts of the drawings that stays one name inside
// the output folder: separators, ":" and every ".." become "_", and an empty
// name becomes "_".
std::string CleanFolderName(const std::string& name);

// The folder name for a source: the cleaned name, with " (2)", " (3)" ...
// when an earlier source of the run took it already (names compared
// ignoring case).
std::string UniqueFolderName(const std::string& name, const std::vector<std::string>& taken);

// route file path -> its lines
using RouteFileMap = std::map<std::string, std::vector<std::string>>;

struct RouteExportRun {
    std::string outputFolder;   // ends with '/'
    std::string fileName;
    std::string errorFile;
    RouteListKind kind = RouteListKind::Comma;
    bool overwrite = false;
    bool pageColumns = false;
    std::vector<std::string> folderNames;
    RouteFileMap files;
};

// Writes the message as the error file's whole content; false when it
// cannot be written.
bool WriteRouteErrorFile(const std::string& errorFile, const std::string& message);

// One source: its routes described into a list of lines in the file map,
// under its own folder (made here). False only when the folder cannot be
// made (the message is in the error file then).
bool ExportPowerSourceRoutes(BuildContext& context, RouteExportRun& run, const PowerSourceDefinition& source);

// Every source of the current project. True when every source's folder was
// made and at least one source has routes; otherwise the error file says why.
bool ExportRouteList(BuildContext& context, RouteExportRun& run, const std::string& project, bool showProgress);

// Writes each line followed by "\n" (CR LF in the file) in the user's code
// page; false when the file cannot be written.
bool WriteLinesToFile(const std::string& path, const std::vector<std::string>& lines);

// The whole run; true when it FAILED (the error file says why).
bool RunBatchRouteExport(const std::string& project, const std::string& outputFolder, const std::string& fileName,
                         int overwrite, int pageColumns, bool showProgress);

// The entry's body: 1 when the run succeeded, else 0.
int CmdBatchRouteExport(const char* project, const char* outputFolder, const char* fileName, int overwrite,
                        int pageColumns);
