#pragma once
// The product's project and drawing services: the project manager with its
// current project, the project's drawings in project order, the drawing
// databases that the project library reads and lends out, opening and
// zooming project drawings in the host, and the product's folder lists.
//
// A project is a folder holding the project file "project.tvkprj"
// (WelkoProjectFile.h). At most one project is current; without one
// ("no project") the system works on the current drawing alone.
//
// Paths use '/'. Drawing paths are absolute: the project folder joined with
// the file the project file names. A path given to a lookup whose extension
// is ".dwg" names the ".dxf" file of the same folder and stem.

#include "platform/cad/core/XqCoreTypes.h"
#include "platform/cad/core/XqGeometry.h"
#include "platform/product/project/WelkoProjectFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class XqApDocument;
class XqDbDatabase;
class WelkoProject;

// Every object that the project manager hands out (the manager itself, the
// entries of its folder lists and their items, projects) is a handle that
// WELKOPM_HandleIsValid can test.
class WelkoPmHandle {
public:
    virtual ~WelkoPmHandle() = default;
    virtual bool isValid() const = 0;
};

// One drawing of a project.
class WelkoProjectDrawing {
public:
    WelkoProjectDrawing(WelkoProject* project, WelkoDrawingRecord record, std::string path, int index)
        : m_project(project), m_record(std::move(record)), m_path(std::move(path)), m_index(index) {}
    WelkoProject* project() const { return m_project; }
    const WelkoDrawingRecord& record() const { return m_record; }
    const std::string& path() const { return m_path; } // absolute
    int index() const { return m_index; }              // position in project order, from 0
    bool included() const { return m_record.included; }
private:
    WelkoProject* m_project;
    WelkoDrawingRecord m_record;
    std::string m_path;
    int m_index;
};

// A project: its folder, its project file's contents and its drawings.
class WelkoProject : public WelkoPmHandle {
public:
    // Reads the project of a folder (or of a project file's path); throws
    // WelkoProjectFileError.
    static std::unique_ptr<WelkoProject> Load(const std::string& folderOrFile);
    ~WelkoProject() override;
    bool isValid() const override { return true; }

    const std::string& folder() const { return m_folder; }     // without trailing '/'
    const std::string& filePath() const { return m_filePath; }
    const WelkoProjectData& data() const { return m_data; }
    std::string name() const;                                   // Name, else the folder's name
    std::string settingsFolder() const;                         // absolute
    const std::vector<std::unique_ptr<WelkoProjectDrawing>>& drawings() const { return m_drawings; }
    // The drawing of a path, a file as the project names it, a file name or
    // a file title (each ignoring case, ".dwg" standing for ".dxf"); null
    // when the project has none of that name.
    WelkoProjectDrawing* findDrawing(const std::string& name) const;

    // ---- databases the project library holds ----
    struct LoadedDatabase {
        std::string path;
        std::unique_ptr<XqDbDatabase> database;
        int holds = 0;
    };
    std::vector<LoadedDatabase>& loadedDatabases() { return m_loaded; }

private:
    WelkoProject() = default;
    std::string m_folder;
    std::string m_filePath;
    WelkoProjectData m_data;
    std::vector<std::unique_ptr<WelkoProjectDrawing>> m_drawings;
    std::vector<LoadedDatabase> m_loaded;
};

// A path as the project manager gives it; "known" is false until a service
// has filled it.
struct WelkoPath {
    std::string text;
    bool known = false;
};

// A data version: its numbers, e.g. {21, 0} for "21.0".
struct WelkoVersion {
    std::vector<long> parts;
};

// One entry of the project manager's list: a named list of folders (the
// product's folder lists, e.g. "MERIX-TORVIK"). Its items are its folders.
class WelkoFolderItem;
class WelkoFolderEntry : public WelkoPmHandle {
public:
    WelkoFolderEntry(std::string name, const std::vector<std::string>& folders);
    ~WelkoFolderEntry() override;
    bool isValid() const override { return !m_name.empty(); }
    const std::string& name() const { return m_name; }
    const std::vector<std::unique_ptr<WelkoFolderItem>>& items() const { return m_items; }
private:
    std::string m_name;
    std::vector<std::unique_ptr<WelkoFolderItem>> m_items;
};

class WelkoFolderItem : public WelkoPmHandle {
public:
    WelkoFolderItem(const WelkoFolderEntry* entry, std::string folder) : m_entry(entry), m_folder(std::move(folder)) {}
    bool isValid() const override { return !m_folder.empty(); }
    const WelkoFolderEntry* entry() const { return m_entry; }
    const std::string& folder() const { return m_folder; } // absolute
private:
    const WelkoFolderEntry* m_entry;
    std::string m_folder;
};

// A walk over the manager's entries or over one entry's items.
struct WelkoFolderWalk {
    std::vector<const WelkoPmHandle*> handles;
    std::size_t index = 0;
};

class WelkoProjectManager : public WelkoPmHandle {
public:
    static WelkoProjectManager& instance();
    bool isValid() const override { return m_available; }
    // Tests: an unavailable manager fails every HandleIsValid test.
    void setAvailable(bool on) { m_available = on; }

    // Opens the project of a folder or project file as the current project,
    // closing the one current before. False (and the current project kept)
    // when it cannot be read; error then names file and line.
    bool openProject(const std::string& folderOrFile, std::string* error = nullptr);
    void closeProject();
    WelkoProject* currentProject() const { return m_current.get(); }
    // Swaps the current project out (for a project handle of a batch run).
    std::unique_ptr<WelkoProject> takeCurrent() { return std::move(m_current); }
    void setCurrent(std::unique_ptr<WelkoProject> project);

    // The program folder: the folder of the running program, unless set.
    std::string programFolder() const;
    void setProgramFolder(const std::string& folder) { m_programFolder = folder; }
    // The product settings file (folder lists, marker block files): the one
    // set, else $TORVIK_PRODUCT_SETTINGS, else "<program folder>/product.ini".
    std::string productSettingsPath() const;
    void setProductSettingsPath(const std::string& path) { m_productSettings = path; }

    // The entries of the folder lists, read again from the product settings
    // file; earlier entries stay valid until reset().
    const std::vector<std::unique_ptr<WelkoFolderEntry>>& entries();
    // Back to the state of a fresh start (tests): no project, defaults.
    void reset();

private:
    WelkoProjectManager() = default;
    bool m_available = true;
    std::unique_ptr<WelkoProject> m_current;
    std::string m_programFolder;
    std::string m_productSettings;
    std::vector<std::unique_ptr<WelkoFolderEntry>> m_entries;
    std::vector<std::unique_ptr<WelkoFolderEntry>> m_retired;
};

// ===========================================================================
// QBPRJ: project state, drawing lists, opening and zooming drawings
// ===========================================================================
bool QBPRJ_ProjectIsOpen();
// Opens / closes the current project (the host program opens the project
// folder it is given).
bool QBPRJ_OpenProject(const std::string& folderOrFile, std::string* error = nullptr);
void QBPRJ_CloseProject();

// The drawing picker: the user chooses drawings of the current project.
// kind 16 offers every drawing of the project, multiple 1 lets the user
// choose several. Null when cancelled or when no project is open.
struct QbprjDrawingList {
    std::vector<std::string> names; // the chosen drawings' paths, in project order
};
QbprjDrawingList* QBPRJ_DrawingList(int kind, int multiple);
void QBPRJ_FreeDrawingList(QbprjDrawingList* list);
// The paths of the current project's drawings of a kind, in project order:
// 1 the included drawings, 2 the excluded ones, 3 all. Empty without a project.
std::vector<std::string> QBPRJ_DrawingListOfKind(int kind);

// The open document of a drawing (path, ".dwg" standing for ".dxf", or a
// project drawing's name); null when it is not open.
XqApDocument* QBPRJ_FindDrawingDocument(const std::string& drawing);
// Opens a drawing of the current project as a document and makes it
// current and active (an open one is made current). False when it is no
// drawing of the current project or cannot be read.
bool QBPRJ_OpenProjectDrawing(const std::string& drawing);
// Opens or activates the drawing (a project drawing, or any open document)
// and zooms its view to the box: the view is the box scaled about its
// centre by 1 / factor (factor 1.0 shows the box itself, 0.9 a little more).
// False when the drawing cannot be opened or the factor is not positive.
bool QBPRJ_OpenDrawingZoomBox(const std::string& drawing, const XqDbExtents& box, double factor);
bool QBPRJ_OpenDrawingZoomBox(const std::string& drawing, const XqGePoint3d& minPoint,
                              const XqGePoint3d& maxPoint, double factor);
// Zooms the view of the entity's document to the entity's extents scaled
// by 1 / factor. False when the entity has no extents or its drawing is no
// open document.
bool QBPRJ_ZoomExtents(XqDbObjectId id, double factor);

// The view a zoom left on a document.
struct QbprjView {
    XqGePoint3d boxMin, boxMax;   // the box asked for
    double factor = 1.0;
    XqGePoint3d viewMin, viewMax; // what the view shows
    std::uint64_t sequence = 0;   // rises with every zoom of any document
};
// False when the document was never zoomed.
bool QBPRJ_DocumentView(const XqApDocument* document, QbprjView& view);

// A project handle for a batch run: an empty argument is the current
// project; a project folder or file opens that project as the current one
// until the handle is released (the project current before comes back).
// Null when no project is open or the argument names no readable project.
struct QbprjProjectHandle;
QbprjProjectHandle* QBPRJ_ProjectHandleTest(const std::string& project);
void QBPRJ_ReleaseProjectHandle(QbprjProjectHandle* handle);

// ===========================================================================
// KARVOPJT: the project library's project object and drawing databases
// ===========================================================================
WelkoProject* KARVOPJT_CurrentProject();
// The drawing at an index in project order; null outside the list.
WelkoProjectDrawing* KARVOPJT_DrawingAt(WelkoProject* project, int index);
// The drawing of a path or name (WelkoProject::findDrawing); null when none.
WelkoProjectDrawing* KARVOPJT_DrawingByName(WelkoProject* project, const std::string& name);
// False for a null drawing or one of a project that is no longer current.
bool KARVOPJT_DrawingIncluded(const WelkoProjectDrawing* drawing, bool& included);
// The project file's titles and properties of a drawing ("" / false when
// not given).
std::string KARVOPJT_DrawingSheetTitle(const WelkoProjectDrawing* drawing);
std::string KARVOPJT_DrawingTitle(const WelkoProjectDrawing* drawing);
bool KARVOPJT_DrawingProperty(const WelkoProjectDrawing* drawing, const std::string& name, std::string& value);

// Reads an included drawing's file into a database that the project
// library holds for the drawing's path, with one hold for the caller.
// Fails (null, KARVOPJT_LastError says why) for a null or excluded drawing,
// a drawing of a project that is not current, a missing or unreadable file,
// and a drawing that the library holds already: that one is had through
// KARVOPJT_LoadedDatabase. A database stays held until its holds are given
// back (KARVOPJT_ReleaseDatabase) or the project closes.
XqDbDatabase* KARVOPJT_ReadDrawingDatabase(const WelkoProjectDrawing* drawing);
bool KARVOPJT_ReadDrawingDatabase(const WelkoProjectDrawing* drawing, XqDbDatabase*& database);
// The database the library holds for a path (or drawing), with one more
// hold; null when it holds none.
XqDbDatabase* KARVOPJT_LoadedDatabase(const std::string& path);
XqDbDatabase* KARVOPJT_LoadedDatabase(const WelkoProjectDrawing* drawing);
// Gives one hold back; the last one frees the database. A database the
// library does not hold is left alone.
void KARVOPJT_ReleaseDatabase(XqDbDatabase* database);
// The holds on a database of the library; 0 when it does not hold it.
int KARVOPJT_DatabaseHoldCount(const XqDbDatabase* database);
const std::string& KARVOPJT_LastError();

// ===========================================================================
// WELKOPJM: the project's drawing list and folder
// ===========================================================================
int WELKOPJM_DrawingCount();                            // of the current project; 0 without one
int WELKOPJM_DrawingCount(const WelkoProject* project);
WelkoProjectDrawing* WELKOPJM_DrawingAt(WelkoProject* project, int index);
// Whether the drawing can be used: a drawing of the current project whose
// file exists.
bool WELKOPJM_DrawingIsUsable(const WelkoProjectDrawing* drawing);
std::string WELKOPJM_DrawingPath(const WelkoProjectDrawing* drawing);     // "" for null
std::string WELKOPJM_DrawingPathText(const WelkoProjectDrawing* drawing); // the same
// The project folder with a trailing '/', so that a file name can follow
// directly; "" for null.
std::string WELKOPJM_ProjectFolder(const WelkoProject* project);

// ===========================================================================
// WELKOPM: the project manager
// ===========================================================================
WelkoProjectManager* WELKOPM_ProjectManagerInstance();
bool WELKOPM_HandleIsValid(const WelkoPmHandle* handle);
WelkoProject* WELKOPM_CurrentProject(WelkoProjectManager* manager);
bool WELKOPM_ProjectIsValid(const WelkoProject* project);
// The name of a project, of a folder-list entry, or of an item's entry.
std::string WELKOPM_ProjectName(const WelkoPmHandle* handle);
// The project's settings folder (where "MerixTorvik.ini" lies), known
// whether or not it exists.
bool WELKOPM_ProjectSettingsFolder(const WelkoProject* project, WelkoPath& path);
// The project's folder.
bool WELKOPM_ProjectFolderToPath(const WelkoProject* project, WelkoPath& path);
// The project's data version; false when the project file gives none.
bool WELKOPM_ProjectVersion(const WelkoProject* project, WelkoVersion& version);
// A version from its text ("21.0"); false when it is no version text.
bool WELKOPM_VersionFromText(const std::string& text, WelkoVersion& version);
// True when a compares below b: number by number, a missing number being 0
// ("9.5" < "21.0", "21" == "21.0").
bool WELKOPM_VersionCompare(const WelkoVersion& a, const WelkoVersion& b);

// The program path: true and the program folder when the manager knows it.
bool WELKOPM_ProjectPathTest(const WelkoProjectManager* manager, WelkoPath& path);
std::string WELKOPM_PathText(const WelkoPath& path);
bool WELKOPM_PathExists(const WelkoPath& path);
bool WELKOPM_PathExists(const std::string& path);
void WELKOPM_PathReset(WelkoPath& path);

// The folder-list entry of that name (ignoring case); null when none.
WelkoFolderEntry* WELKOPM_ProductFolderLists(WelkoProjectManager* manager, const std::string& name);
// The folder of an item, or the first folder of an entry; false when none.
bool WELKOPM_ProjectFolder(const WelkoPmHandle* entryOrItem, WelkoPath& path);
// Walks: over the manager's entries, or over an entry's items (any other
// handle gives an empty walk).
WelkoFolderWalk WELKOPM_FileSearchBegin(WelkoProjectManager* manager);
WelkoFolderWalk WELKOPM_FileSearchBegin(const WelkoPmHandle* entry);
void WELKOPM_FolderWalkBegin(WelkoFolderWalk& walk);            // back to the first
bool WELKOPM_FolderWalkDone(const WelkoFolderWalk& walk);       // past the last
const WelkoPmHandle* WELKOPM_FileSearchCurrent(const WelkoFolderWalk& walk); // null when done
void WELKOPM_FolderWalkNext(WelkoFolderWalk& walk);

// Program folder and product settings (for the host program and tests).
std::string WELKOPM_ProgramFolder();
void WELKOPM_SetProgramFolder(const std::string& folder);  // "" goes back to the program's folder
std::string WELKOPM_ProductSettingsPath();
void WELKOPM_SetProductSettingsPath(const std::string& path); // "" goes back to the default
