/*
 * Keeps one project current at a time and answers questions about its drawings, their loaded
 * databases, the views recorded for open documents and the product's folder lists.
 * WelkoProject::Load builds a project from its project file, WelkoProjectManager owns the current
 * one, and the free functions reach it through that singleton. Drawings belong to their project
 * and die with it, so closing or replacing the project ends pointers to them. Databases are
 * counted: a successful read or lookup takes a hold that KARVOPJT_ReleaseDatabase gives back.
 */
#include "platform/product/project/WelkoProject.h"

#include "platform/cad/db/XqApDocManager.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/cad/db/XqDbDatabase.h"
#include "platform/os/FileSystem.h"
#include "platform/os/IniFile.h"
#include "platform/os/OsString.h"
#include "platform/user/HostUser.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <unistd.h>

namespace {

// Text of the latest failure that wrote one, returned by KARVOPJT_LastError(). Success does not
// clear it and some false returns leave it alone, so it says nothing about whether the last call
// failed.
std::string g_lastError;

std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

std::string Combine(const std::string& folder, const std::string& file) {
    std::string out;
    PathCombineW(out, folder.c_str(), file.c_str());
    return out;
}

// A relative path is taken from the working directory, or from "/" when getcwd fails.
std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return Combine("/", path);
    char buffer[4096];
    const char* cwd = ::getcwd(buffer, sizeof buffer);
    return Combine(cwd ? cwd : "/", path);
}

// ".dwg" names the ".dxf" file of the same folder and stem.
std::string DxfPath(const std::string& path) {
    const char* ext = PathFindExtensionW(path.c_str());
    if (os::EqualsNoCase(ext, ".dwg")) {
        std::string out = path;
        PathRenameExtensionW(out, ".dxf");
        return out;
    }
    return path;
}

std::string FileTitle(const std::string& path) {
    std::string title;
    _wsplitpath(path.c_str(), nullptr, nullptr, &title, nullptr);
    return title;
}

// Pieces lose their outer spaces and tabs, and empty ones are dropped: " a ;;b" gives "a" and "b".
std::vector<std::string> SplitList(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        // After the last separator find() gives npos, which min() turns into the text's length;
        // start then becomes size + 1 and ends the loop.
        const std::size_t end = std::min(text.find(separator, start), text.size());
        const std::string piece = Trim(text.substr(start, end - start));
        if (!piece.empty()) out.push_back(piece);
        start = end + 1;
    }
    return out;
}

// Keyed by the document's serial, so a new view of the same document replaces its earlier one.
std::map<std::uint64_t, QbprjView>& Views() {
    static std::map<std::uint64_t, QbprjView> views;
    return views;
}
// Raised for each recorded view, so the view with the larger sequence is the later one, across
// documents too.
std::uint64_t g_viewSequence = 0;

// The corners may come in any order. The view keeps the box's centre and divides its half sizes by
// factor, which the callers have checked to be above 0. For x from 0 to 10, the centre is 5;
// factor 2 gives a half size of 2.5 and a view from 2.5 to 7.5, while factor 0.5 gives -5 to 15.
void RecordView(XqApDocument* document, XqGePoint3d a, XqGePoint3d b, double factor) {
    XqGePoint3d lo(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    XqGePoint3d hi(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    QbprjView view;
    view.boxMin = lo;
    view.boxMax = hi;
    view.factor = factor;
    const double cx = (lo.x + hi.x) / 2, cy = (lo.y + hi.y) / 2, cz = (lo.z + hi.z) / 2;
    const double hx = (hi.x - lo.x) / 2 / factor, hy = (hi.y - lo.y) / 2 / factor, hz = (hi.z - lo.z) / 2 / factor;
    view.viewMin = XqGePoint3d(cx - hx, cy - hy, cz - hz);
    view.viewMax = XqGePoint3d(cx + hx, cy + hy, cz + hz);
    view.sequence = ++g_viewSequence;
    Views()[document->serial()] = view;
}

// Reads the drawing to find its owner, so the pointer must belong to a project that still exists.
// A drawing of a project set aside by QBPRJ_ProjectHandleTest is refused while another is current.
bool IsCurrentProjectDrawing(const WelkoProjectDrawing* drawing) {
    const WelkoProject* current = WelkoProjectManager::instance().currentProject();
    return drawing && current && drawing->project() == current;
}

} // namespace

// ---------------------------------------------------------------------------
// WelkoProject
// ---------------------------------------------------------------------------
WelkoProject::~WelkoProject() {
    // The databases are freed after this body, when the members are destroyed, so each is first
    // withdrawn as a possible working database.
    for (auto& loaded : m_loaded) {
        if (loaded.database) XqForgetWorkingDatabase(loaded.database.get());
    }
}

// Takes either the project's folder or the project file itself. Throws WelkoProjectFileError when
// the file does not exist; nothing becomes current here, so a failed load leaves the manager as it
// was.
std::unique_ptr<WelkoProject> WelkoProject::Load(const std::string& folderOrFile) {
    std::unique_ptr<WelkoProject> project(new WelkoProject());
    const std::string given = AbsolutePath(folderOrFile);
    if (PathIsDirectoryW(given.c_str())) {
        project->m_folder = given;
        project->m_filePath = Combine(given, kWelkoProjectFileName);
    } else {
        project->m_filePath = given;
        project->m_folder = os::FolderOf(given);
    }
    // The folder is kept without a trailing slash, except for the root "/" itself.
    if (project->m_folder.size() > 1 && project->m_folder.back() == '/') project->m_folder.pop_back();
    if (!PathFileExistsW(project->m_filePath.c_str()))
        throw WelkoProjectFileError(project->m_filePath, 0, "no project file");
    project->m_data = WelkoReadProjectFile(project->m_filePath);
    int index = 0;
    for (const auto& record : project->m_data.drawings) {
        std::string path = Combine(project->m_folder, record.file);
        // Each drawing gets a raw pointer to its project. The project stays at one heap address
        // while its unique_ptr is passed around, so that pointer holds until the project is
        // destroyed. The index is the drawing's place in the project file, from 0.
        project->m_drawings.push_back(
            std::make_unique<WelkoProjectDrawing>(project.get(), record, std::move(path), index++));
    }
    return project;
}

std::string WelkoProject::name() const {
    if (!m_data.name.empty()) return m_data.name;
    return os::FileNameOf(m_folder);
}

std::string WelkoProject::settingsFolder() const { return Combine(m_folder, m_data.settingsFolder); }

// Tries the closest match first, ignoring case: full path, then the file as the project records
// it, then the bare file name, then the title without extension. For a drawing recorded as
// "plans/A1.dxf", "A1.dwg" is first turned into "A1.dxf" and matches by file name, while "A1"
// matches only by title. Within one stage the earlier drawing in the project wins.
WelkoProjectDrawing* WelkoProject::findDrawing(const std::string& name) const {
    if (name.empty()) return nullptr;
    const std::string wanted = DxfPath(name);
    const std::string wantedAbsolute = wanted[0] == '/' ? Combine("/", wanted) : std::string();
    for (const auto& d : m_drawings)
        if (!wantedAbsolute.empty() && os::EqualsNoCase(d->path(), wantedAbsolute)) return d.get();
    for (const auto& d : m_drawings)
        if (os::EqualsNoCase(DxfPath(d->record().file), wanted)) return d.get();
    // A name with a folder part must match by path; falling through to the bare file name could
    // pick a drawing from another folder.
    if (wanted.find('/') != std::string::npos) return nullptr;
    for (const auto& d : m_drawings)
        if (os::EqualsNoCase(os::FileNameOf(d->path()), wanted)) return d.get();
    for (const auto& d : m_drawings)
        if (os::EqualsNoCase(FileTitle(d->path()), name)) return d.get();
    return nullptr;
}

// ---------------------------------------------------------------------------
// Folder lists
// ---------------------------------------------------------------------------
WelkoFolderEntry::WelkoFolderEntry(std::string name, const std::vector<std::string>& folders)
    : m_name(std::move(name)) {
    // Items point back to this entry, so it must stay at one address. The manager holds entries by
    // unique_ptr, and moving those pointers between its lists does not move the entry.
    for (const auto& f : folders) m_items.push_back(std::make_unique<WelkoFolderItem>(this, f));
}

WelkoFolderEntry::~WelkoFolderEntry() = default;

// ---------------------------------------------------------------------------
// WelkoProjectManager
// ---------------------------------------------------------------------------
WelkoProjectManager& WelkoProjectManager::instance() {
    static WelkoProjectManager manager;
    return manager;
}

// Loads first and replaces afterwards, so a project file error leaves the current project open.
// Only WelkoProjectFileError is turned into false; other exceptions pass to the caller.
bool WelkoProjectManager::openProject(const std::string& folderOrFile, std::string* error) {
    try {
        std::unique_ptr<WelkoProject> project = WelkoProject::Load(folderOrFile);
        setCurrent(std::move(project));
        return true;
    } catch (const WelkoProjectFileError& e) {
        g_lastError = e.what();
        if (error) *error = e.what();
        return false;
    }
}

void WelkoProjectManager::closeProject() { setCurrent(nullptr); }

// The project held before is destroyed here, with its drawings and loaded databases; a caller that
// wants to keep it must take it out with takeCurrent() first.
void WelkoProjectManager::setCurrent(std::unique_ptr<WelkoProject> project) { m_current = std::move(project); }

// The folder set by the caller wins; otherwise it is the folder of the running executable, and
// empty when that link cannot be read.
std::string WelkoProjectManager::programFolder() const {
    if (!m_programFolder.empty()) return m_programFolder;
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return std::string();
    // readlink writes no terminating zero, so the string is built from the returned length.
    return os::FolderOf(std::string(buffer, static_cast<std::size_t>(n)));
}

// Looks at the path set by the caller, then at $TORVIK_PRODUCT_SETTINGS when it is not empty, then
// at product.ini in the program folder. Empty when none of these gives a path.
std::string WelkoProjectManager::productSettingsPath() const {
    if (!m_productSettings.empty()) return m_productSettings;
    if (const char* env = std::getenv("TORVIK_PRODUCT_SETTINGS"); env && *env) return env;
    const std::string folder = programFolder();
    return folder.empty() ? std::string() : Combine(folder, "product.ini");
}

// Reads the settings file afresh on each call, so a change to the file or its path shows at the
// next call. The returned reference is to the manager's own list, which the next call rebuilds; do
// not call this again while looping over it.
const std::vector<std::unique_ptr<WelkoFolderEntry>>& WelkoProjectManager::entries() {
    // Entries handed out earlier may still be in use as handles or in a folder walk, so they are
    // moved aside instead of freed and live until reset().
    for (auto& e : m_entries) m_retired.push_back(std::move(e));
    m_entries.clear();
    const std::string path = productSettingsPath();
    if (path.empty()) return m_entries;
    try {
        const os::IniFile ini = os::IniFile::Load(path);
        const std::string base = os::FolderOf(path);
        for (const auto& [name, value] : ini.Entries("FolderLists")) {
            std::vector<std::string> folders;
            // Folders in the list are relative to the settings file's own folder, not to the
            // working directory.
            for (const auto& f : SplitList(value, ';')) folders.push_back(Combine(base, f));
            m_entries.push_back(std::make_unique<WelkoFolderEntry>(name, folders));
        }
    } catch (const os::TextFileError& e) {
        // Loading comes before the first entry is added, so an unreadable file gives an empty
        // list.
        g_lastError = e.what();
    }
    return m_entries;
}

// Frees the retired entries as well, so folder entries, items and walks obtained before this call
// must not be used after it.
void WelkoProjectManager::reset() {
    m_available = true;
    m_current.reset();
    m_programFolder.clear();
    m_productSettings.clear();
    m_entries.clear();
    m_retired.clear();
}

// ===========================================================================
// QBPRJ
// ===========================================================================
bool QBPRJ_ProjectIsOpen() { return WelkoProjectManager::instance().currentProject() != nullptr; }

bool QBPRJ_OpenProject(const std::string& folderOrFile, std::string* error) {
    return WelkoProjectManager::instance().openProject(folderOrFile, error);
}

void QBPRJ_CloseProject() { WelkoProjectManager::instance().closeProject(); }

// Offers the files of the whole project as the default answer and returns the paths of the
// drawings the user named. Null means no project or an answer other than RTNORM; a list without
// names means that nothing typed matched a drawing. The caller owns the list and gives it to
// QBPRJ_FreeDrawingList.
QbprjDrawingList* QBPRJ_DrawingList(int kind, int multiple) {
    (void)kind;
    WelkoProject* project = KARVOPJT_CurrentProject();
    if (!project) return nullptr;
    std::string offered;
    for (const auto& d : project->drawings()) {
        if (!offered.empty()) offered += ";";
        offered += d->record().file;
    }
    xq::UserRequest request;
    request.kind = xq::UserRequestKind::GetString;
    request.caption = "Drawing list";
    request.prompt = "Drawings (separated by ';'): " + offered;
    request.defaultText = offered;
    request.allowSpaces = true;
    const xq::UserAnswer answer = xq::CurrentHostUser().answer(request);
    if (answer.code != RTNORM) return nullptr;
    std::vector<const WelkoProjectDrawing*> chosen;
    for (const auto& name : SplitList(answer.text, ';')) {
        const WelkoProjectDrawing* d = project->findDrawing(name);
        // Unknown names are skipped, and two spellings of one drawing, such as "A1" and "A1.dwg",
        // count once.
        if (d && std::find(chosen.begin(), chosen.end(), d) == chosen.end()) chosen.push_back(d);
    }
    std::sort(chosen.begin(), chosen.end(),
              [](const WelkoProjectDrawing* a, const WelkoProjectDrawing* b) { return a->index() < b->index(); });
    // Sorting came first, so a single choice is the drawing that stands earliest in the project,
    // not the one typed first: "C;A" gives A when A precedes C there.
    if (multiple == 0 && chosen.size() > 1) chosen.resize(1);
    auto* list = new QbprjDrawingList;
    for (const auto* d : chosen) list->names.push_back(d->path());
    return list;
}

void QBPRJ_FreeDrawingList(QbprjDrawingList* list) { delete list; }

std::vector<std::string> QBPRJ_DrawingListOfKind(int kind) {
    std::vector<std::string> out;
    const WelkoProject* project = KARVOPJT_CurrentProject();
    if (!project) return out;
    for (const auto& d : project->drawings()) {
        // Bit 1 of kind selects included drawings and bit 2 the others, so 3 gives both groups and
        // 0 none.
        if ((d->included() && (kind & 1)) || (!d->included() && (kind & 2))) out.push_back(d->path());
    }
    return out;
}

// Tries the name as a document path first, which also finds open documents outside the project;
// then the project resolves shorter names such as a bare title.
XqApDocument* QBPRJ_FindDrawingDocument(const std::string& drawing) {
    XqApDocManager& manager = XqApDocManager::instance();
    if (XqApDocument* doc = manager.findDocument(DxfPath(drawing))) return doc;
    if (const WelkoProject* project = KARVOPJT_CurrentProject())
        if (const WelkoProjectDrawing* d = project->findDrawing(drawing)) return manager.findDocument(d->path());
    return nullptr;
}

// Works only for drawings of the current project. One that is already open is made current instead
// of being opened a second time.
bool QBPRJ_OpenProjectDrawing(const std::string& drawing) {
    const WelkoProject* project = KARVOPJT_CurrentProject();
    const WelkoProjectDrawing* d = project ? project->findDrawing(drawing) : nullptr;
    if (!d) {
        g_lastError = drawing + ": no drawing of the current project";
        return false;
    }
    XqApDocManager& manager = XqApDocManager::instance();
    if (XqApDocument* doc = manager.findDocument(d->path()))
        return manager.setCurDocument(doc, true) == eOk;
    XqApDocument* doc = nullptr;
    if (manager.openDocument(d->path(), doc) != eOk) {
        g_lastError = manager.lastError();
        return false;
    }
    return true;
}

// An open document is accepted even when it is not in the project; one that is not open must be a
// drawing of the current project. The view is recorded for QBPRJ_DocumentView once the document is
// current, so a failure on the way records nothing.
bool QBPRJ_OpenDrawingZoomBox(const std::string& drawing, const XqGePoint3d& minPoint, const XqGePoint3d& maxPoint,
                              double factor) {
    // Written as a negation so that NaN is refused along with zero and negative factors.
    if (!(factor > 0)) return false;
    XqApDocument* doc = QBPRJ_FindDrawingDocument(drawing);
    if (doc) {
        if (XqApDocManager::instance().setCurDocument(doc, true) != eOk) return false;
    } else {
        if (!QBPRJ_OpenProjectDrawing(drawing)) return false;
        // QBPRJ_OpenProjectDrawing reports only success, so the document it opened has to be
        // looked up again.
        doc = QBPRJ_FindDrawingDocument(drawing);
        if (!doc) return false;
    }
    RecordView(doc, minPoint, maxPoint, factor);
    return true;
}

bool QBPRJ_OpenDrawingZoomBox(const std::string& drawing, const XqDbExtents& box, double factor) {
    if (box.isEmpty()) return false;
    return QBPRJ_OpenDrawingZoomBox(drawing, box.minPoint, box.maxPoint, factor);
}

// Records a view around one object of an open document. Unlike QBPRJ_OpenDrawingZoomBox it neither
// opens a document nor changes which one is current.
bool QBPRJ_ZoomExtents(XqDbObjectId id, double factor) {
    if (!(factor > 0) || !id.isValid()) return false;
    XqDbDatabase* database = id.database();
    XqApDocument* doc = XqApDocManager::instance().documentOfDatabase(database);
    if (!doc) return false;
    XqGePoint3d lo, hi;
    if (XQRX10_DatabaseMinPointA(database, id, lo) != eOk || XQRX10_DatabaseMaxPointA(database, id, hi) != eOk)
        return false;
    RecordView(doc, lo, hi, factor);
    return true;
}

// The manager is asked whether the document is open before serial() is read from it. False also
// when no view was recorded; view then keeps its old value.
bool QBPRJ_DocumentView(const XqApDocument* document, QbprjView& view) {
    if (!document || !XqApDocManager::instance().isOpen(document)) return false;
    const auto it = Views().find(document->serial());
    if (it == Views().end()) return false;
    view = it->second;
    return true;
}

// What QBPRJ_ReleaseProjectHandle needs to undo a swap. The flag is separate because previous is
// also null when no project was open before the swap, and that state has to be restored too.
struct QbprjProjectHandle {
    bool swapped = false;                 // a project was opened for the handle
    std::unique_ptr<WelkoProject> previous; // the project current before
};

// An empty name asks only whether a project is current and changes nothing. Any other name is
// loaded and becomes current until the handle is released; null means failure, with the former
// project still in place.
QbprjProjectHandle* QBPRJ_ProjectHandleTest(const std::string& project) {
    WelkoProjectManager& manager = WelkoProjectManager::instance();
    if (project.empty()) {
        if (!manager.currentProject()) return nullptr;
        return new QbprjProjectHandle;
    }
    std::unique_ptr<WelkoProject> opened;
    try {
        opened = WelkoProject::Load(project);
    } catch (const WelkoProjectFileError& e) {
        g_lastError = e.what();
        return nullptr;
    }
    auto* handle = new QbprjProjectHandle;
    handle->swapped = true;
    // Taking the former project out keeps it alive in the handle, with its drawings and loaded
    // databases; setCurrent alone would destroy it.
    handle->previous = manager.takeCurrent();
    manager.setCurrent(std::move(opened));
    return handle;
}

// Nested handles must be released in reverse order. If the first handle holds P0 and the second
// P1, while P2 is current, releasing the second and then the first brings back P1 and then P0; the
// other order ends with P1 current and P0 destroyed.
void QBPRJ_ReleaseProjectHandle(QbprjProjectHandle* handle) {
    if (!handle) return;
    if (handle->swapped) WelkoProjectManager::instance().setCurrent(std::move(handle->previous));
    delete handle;
}

// ===========================================================================
// KARVOPJT
// ===========================================================================
WelkoProject* KARVOPJT_CurrentProject() { return WelkoProjectManager::instance().currentProject(); }

WelkoProjectDrawing* KARVOPJT_DrawingAt(WelkoProject* project, int index) {
    if (!project || index < 0 || static_cast<std::size_t>(index) >= project->drawings().size()) return nullptr;
    return project->drawings()[static_cast<std::size_t>(index)].get();
}

WelkoProjectDrawing* KARVOPJT_DrawingByName(WelkoProject* project, const std::string& name) {
    return project ? project->findDrawing(name) : nullptr;
}

// The result says whether the question could be answered, and included carries the answer; it is
// left untouched for a drawing outside the current project.
bool KARVOPJT_DrawingIncluded(const WelkoProjectDrawing* drawing, bool& included) {
    if (!IsCurrentProjectDrawing(drawing)) return false;
    included = drawing->included();
    return true;
}

std::string KARVOPJT_DrawingSheetTitle(const WelkoProjectDrawing* drawing) {
    return drawing ? drawing->record().sheetTitle : std::string();
}

std::string KARVOPJT_DrawingTitle(const WelkoProjectDrawing* drawing) {
    return drawing ? drawing->record().drawingTitle : std::string();
}

// Property names match without regard to case and the first match wins; value is unchanged when
// none is found.
bool KARVOPJT_DrawingProperty(const WelkoProjectDrawing* drawing, const std::string& name, std::string& value) {
    if (!drawing) return false;
    for (const auto& [key, v] : drawing->record().properties) {
        if (os::EqualsNoCase(key, name)) {
            value = v;
            return true;
        }
    }
    return false;
}

namespace {

// Compares whole paths, so a bare title finds nothing here; a path ending in ".dwg" is looked up
// as ".dxf".
WelkoProject::LoadedDatabase* FindLoaded(WelkoProject* project, const std::string& path) {
    if (!project) return nullptr;
    const std::string wanted = DxfPath(path);
    for (auto& loaded : project->loadedDatabases())
        if (os::EqualsNoCase(loaded.path, wanted)) return &loaded;
    return nullptr;
}

// Matches by address without reading the database, and searches the current project only.
WelkoProject::LoadedDatabase* FindLoaded(const XqDbDatabase* database, WelkoProject** owner) {
    WelkoProject* project = KARVOPJT_CurrentProject();
    if (!project || !database) return nullptr;
    for (auto& loaded : project->loadedDatabases()) {
        if (loaded.database.get() == database) {
            if (owner) *owner = project;
            return &loaded;
        }
    }
    return nullptr;
}

} // namespace

XqDbDatabase* KARVOPJT_ReadDrawingDatabase(const WelkoProjectDrawing* drawing) {
    XqDbDatabase* database = nullptr;
    return KARVOPJT_ReadDrawingDatabase(drawing, database) ? database : nullptr;
}

// Refuses a drawing that is missing, foreign to the current project, not included, already loaded
// or without a file, and writes the reason to the shared error text. On failure database is null.
// Once a drawing is loaded, further users get it from KARVOPJT_LoadedDatabase, not by reading
// again.
bool KARVOPJT_ReadDrawingDatabase(const WelkoProjectDrawing* drawing, XqDbDatabase*& database) {
    database = nullptr;
    if (!drawing) {
        g_lastError = "no drawing";
        return false;
    }
    if (!IsCurrentProjectDrawing(drawing)) {
        g_lastError = drawing->path() + ": not a drawing of the current project";
        return false;
    }
    if (!drawing->included()) {
        g_lastError = drawing->path() + ": the project does not include the drawing";
        return false;
    }
    WelkoProject* project = drawing->project();
    if (FindLoaded(project, drawing->path())) {
        g_lastError = drawing->path() + ": the project library holds the drawing already";
        return false;
    }
    if (!PathFileExistsW(drawing->path().c_str())) {
        g_lastError = drawing->path() + ": the drawing file does not exist";
        return false;
    }
    auto read = std::make_unique<XqDbDatabase>(false, true);
    if (read->readDxfFile(drawing->path()) != eOk) {
        g_lastError = read->lastError().empty() ? drawing->path() + ": the drawing cannot be read" : read->lastError();
        return false;
    }
    read->setFileName(drawing->path());
    database = read.get();
    // Added only after the read succeeded, so the list holds no half-read database. The project
    // owns it, and the starting count of 1 is the caller's hold.
    project->loadedDatabases().push_back(WelkoProject::LoadedDatabase{drawing->path(), std::move(read), 1});
    return true;
}

// Adds a hold, so each non-null result needs its own KARVOPJT_ReleaseDatabase. It does not read
// the file: null means the drawing is not loaded.
XqDbDatabase* KARVOPJT_LoadedDatabase(const std::string& path) {
    WelkoProject::LoadedDatabase* loaded = FindLoaded(KARVOPJT_CurrentProject(), path);
    if (!loaded) return nullptr;
    ++loaded->holds;
    return loaded->database.get();
}

XqDbDatabase* KARVOPJT_LoadedDatabase(const WelkoProjectDrawing* drawing) {
    if (!IsCurrentProjectDrawing(drawing)) return nullptr;
    return KARVOPJT_LoadedDatabase(drawing->path());
}

// After a read (1) and one lookup (2), the first release leaves 1 and keeps the database; the
// second reaches 0 and frees it. A database that the current project does not hold is ignored.
void KARVOPJT_ReleaseDatabase(XqDbDatabase* database) {
    WelkoProject* project = nullptr;
    WelkoProject::LoadedDatabase* loaded = FindLoaded(database, &project);
    if (!loaded) return;
    if (--loaded->holds > 0) return;
    // Must come before the erase, which destroys the database.
    XqForgetWorkingDatabase(database);
    auto& list = project->loadedDatabases();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [database](const WelkoProject::LoadedDatabase& l) { return l.database.get() == database; }),
               list.end());
}

int KARVOPJT_DatabaseHoldCount(const XqDbDatabase* database) {
    const WelkoProject::LoadedDatabase* loaded = FindLoaded(database, nullptr);
    return loaded ? loaded->holds : 0;
}

const std::string& KARVOPJT_LastError() { return g_lastError; }

// ===========================================================================
// WELKOPJM
// ===========================================================================
int WELKOPJM_DrawingCount() { return WELKOPJM_DrawingCount(KARVOPJT_CurrentProject()); }

int WELKOPJM_DrawingCount(const WelkoProject* project) {
    return project ? static_cast<int>(project->drawings().size()) : 0;
}

WelkoProjectDrawing* WELKOPJM_DrawingAt(WelkoProject* project, int index) { return KARVOPJT_DrawingAt(project, index); }

// Needs an existing file that is not a folder, but does not look at included(), so a usable
// drawing can still be refused by KARVOPJT_ReadDrawingDatabase.
bool WELKOPJM_DrawingIsUsable(const WelkoProjectDrawing* drawing) {
    return IsCurrentProjectDrawing(drawing) && PathFileExistsW(drawing->path().c_str()) &&
           !PathIsDirectoryW(drawing->path().c_str());
}

std::string WELKOPJM_DrawingPath(const WelkoProjectDrawing* drawing) { return drawing ? drawing->path() : std::string(); }

std::string WELKOPJM_DrawingPathText(const WelkoProjectDrawing* drawing) { return WELKOPJM_DrawingPath(drawing); }

std::string WELKOPJM_ProjectFolder(const WelkoProject* project) {
    if (!project) return std::string();
    std::string folder = project->folder();
    PathAddBackslashW(folder);
    return folder;
}

// ===========================================================================
// WELKOPM
// ===========================================================================
WelkoProjectManager* WELKOPM_ProjectManagerInstance() { return &WelkoProjectManager::instance(); }

// The manager's own validity counts for every handle. The handle is then read, so it must still
// exist; a null one is refused first.
bool WELKOPM_HandleIsValid(const WelkoPmHandle* handle) {
    if (!handle || !WelkoProjectManager::instance().isValid()) return false;
    return handle->isValid();
}

WelkoProject* WELKOPM_CurrentProject(WelkoProjectManager* manager) {
    if (!WELKOPM_HandleIsValid(manager)) return nullptr;
    return manager->currentProject();
}

// The address is compared with the current project before anything is read through it, so the
// order of these tests matters for a pointer kept from a closed project.
bool WELKOPM_ProjectIsValid(const WelkoProject* project) {
    return project && project == KARVOPJT_CurrentProject() && WELKOPM_HandleIsValid(project);
}

// Chooses by the handle's actual type; a folder item answers with the name of its entry. Null, or
// a handle of another type such as the manager, gives an empty string.
std::string WELKOPM_ProjectName(const WelkoPmHandle* handle) {
    if (const auto* project = dynamic_cast<const WelkoProject*>(handle)) return project->name();
    if (const auto* entry = dynamic_cast<const WelkoFolderEntry*>(handle)) return entry->name();
    if (const auto* item = dynamic_cast<const WelkoFolderItem*>(handle)) return item->entry()->name();
    return std::string();
}

bool WELKOPM_ProjectSettingsFolder(const WelkoProject* project, WelkoPath& path) {
    if (!WELKOPM_ProjectIsValid(project)) return false;
    path.text = project->settingsFolder();
    path.known = true;
    return true;
}

bool WELKOPM_ProjectFolderToPath(const WelkoProject* project, WelkoPath& path) {
    if (!WELKOPM_ProjectIsValid(project)) return false;
    path.text = project->folder();
    path.known = true;
    return true;
}

bool WELKOPM_ProjectVersion(const WelkoProject* project, WelkoVersion& version) {
    if (!project) return false;
    return WELKOPM_VersionFromText(project->data().version, version);
}

// Splits at the dots into numbers: "1.02.3" becomes 1, 2, 3. The result is built aside and
// assigned at the end, so version is unchanged when the text is refused.
bool WELKOPM_VersionFromText(const std::string& text, WelkoVersion& version) {
    const std::string trimmed = Trim(text);
    if (!WelkoIsVersionText(trimmed)) return false;
    WelkoVersion v;
    std::size_t start = 0;
    while (start <= trimmed.size()) {
        const std::size_t end = std::min(trimmed.find('.', start), trimmed.size());
        const std::string part = trimmed.substr(start, end - start);
        // Leading zeros carry no weight; a very long number saturates.
        long value = 0;
        // Digits stop counting once value is above 100000000, so "12345678901" stays at 123456789.
        // The largest possible value is 1000000009, which fits a 32-bit long.
        for (char c : part) {
            value = value > 100000000L ? value : value * 10 + (c - '0');
        }
        v.parts.push_back(value);
        start = end + 1;
    }
    version = v;
    return true;
}

// True when a is lower than b. Parts compare as numbers and missing ones count as 0, so 1.9 is
// below 1.10, and 1.2 and 1.2.0 give false both ways round.
bool WELKOPM_VersionCompare(const WelkoVersion& a, const WelkoVersion& b) {
    const std::size_t n = std::max(a.parts.size(), b.parts.size());
    for (std::size_t i = 0; i < n; ++i) {
        const long x = i < a.parts.size() ? a.parts[i] : 0;
        const long y = i < b.parts.size() ? b.parts[i] : 0;
        if (x != y) return x < y;
    }
    return false;
}

// Gives the program folder, whichever project is open, and fails when that folder is unknown.
bool WELKOPM_ProjectPathTest(const WelkoProjectManager* manager, WelkoPath& path) {
    if (!WELKOPM_HandleIsValid(manager)) return false;
    const std::string folder = manager->programFolder();
    if (folder.empty()) return false;
    path.text = folder;
    path.known = true;
    return true;
}

std::string WELKOPM_PathText(const WelkoPath& path) { return path.known ? path.text : std::string(); }

bool WELKOPM_PathExists(const WelkoPath& path) { return path.known && WELKOPM_PathExists(path.text); }

bool WELKOPM_PathExists(const std::string& path) { return !path.empty() && PathFileExistsW(path.c_str()); }

void WELKOPM_PathReset(WelkoPath& path) {
    path.text.clear();
    path.known = false;
}

// Rereads the settings through entries(). The returned entry stays alive over later rereads, until
// reset(), but does not pick up their changes.
WelkoFolderEntry* WELKOPM_ProductFolderLists(WelkoProjectManager* manager, const std::string& name) {
    if (!WELKOPM_HandleIsValid(manager)) return nullptr;
    for (const auto& entry : manager->entries())
        if (os::EqualsNoCase(entry->name(), name)) return entry.get();
    return nullptr;
}

// Accepts a folder item or an entry; an entry stands for its first item and fails when it has
// none. The path is written only on success.
bool WELKOPM_ProjectFolder(const WelkoPmHandle* entryOrItem, WelkoPath& path) {
    if (!WELKOPM_HandleIsValid(entryOrItem)) return false;
    const WelkoFolderItem* item = dynamic_cast<const WelkoFolderItem*>(entryOrItem);
    if (!item) {
        const auto* entry = dynamic_cast<const WelkoFolderEntry*>(entryOrItem);
        if (!entry || entry->items().empty()) return false;
        item = entry->items().front().get();
    }
    if (!item->isValid()) return false;
    path.text = item->folder();
    path.known = true;
    return true;
}

// Collects the entries once, so later calls to entries() do not alter the walk. An invalid manager
// gives an empty walk, which is done at once.
WelkoFolderWalk WELKOPM_FileSearchBegin(WelkoProjectManager* manager) {
    WelkoFolderWalk walk;
    if (!WELKOPM_HandleIsValid(manager)) return walk;
    for (const auto& entry : manager->entries()) walk.handles.push_back(entry.get());
    return walk;
}

// Walks the items of one entry; any other kind of handle, or null, gives an empty walk.
WelkoFolderWalk WELKOPM_FileSearchBegin(const WelkoPmHandle* entry) {
    WelkoFolderWalk walk;
    if (const auto* e = dynamic_cast<const WelkoFolderEntry*>(entry))
        for (const auto& item : e->items()) walk.handles.push_back(item.get());
    return walk;
}

void WELKOPM_FolderWalkBegin(WelkoFolderWalk& walk) { walk.index = 0; }

bool WELKOPM_FolderWalkDone(const WelkoFolderWalk& walk) { return walk.index >= walk.handles.size(); }

// Null past the end, so a loop may test either this or WELKOPM_FolderWalkDone before moving on
// with WELKOPM_FolderWalkNext, which stays put once the end is reached.
const WelkoPmHandle* WELKOPM_FileSearchCurrent(const WelkoFolderWalk& walk) {
    return WELKOPM_FolderWalkDone(walk) ? nullptr : walk.handles[walk.index];
}

void WELKOPM_FolderWalkNext(WelkoFolderWalk& walk) {
    if (!WELKOPM_FolderWalkDone(walk)) ++walk.index;
}

std::string WELKOPM_ProgramFolder() { return WelkoProjectManager::instance().programFolder(); }

void WELKOPM_SetProgramFolder(const std::string& folder) { WelkoProjectManager::instance().setProgramFolder(folder); }

std::string WELKOPM_ProductSettingsPath() { return WelkoProjectManager::instance().productSettingsPath(); }

void WELKOPM_SetProductSettingsPath(const std::string& path) {
    WelkoProjectManager::instance().setProductSettingsPath(path);
}
