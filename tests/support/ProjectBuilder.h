#pragma once
// Test helper: writes a project folder (project file and drawings) in a few
// lines. Header-only, so that the tests of every area can use it by
// including "support/ProjectBuilder.h" and linking product_project and the
// CAD database.
//
//   TempFolder tmp("proj");
//   ProjectBuilder b(tmp.path());
//   b.version("21.0").setting("QX7_IOTANSHI_II", "IN_");
//   b.drawing("sheet1.dxf").sheetTitle("Power");
//   b.drawing("sheet2.dxf").included(false);
//   b.drawing("ghost.dxf").noFile();          // listed, never written
//   b.drawing("s3.dxf").database();           // add entities before write()
//   b.write();                                // DXF files and project.tvkprj
//   QBPRJ_OpenProject(tmp.path());

#include "platform/cad/db/XqDbDatabase.h"
#include "platform/os/FileSystem.h"
#include "platform/product/project/WelkoProjectFile.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace torvik_test {

// A fresh folder under the temporary folder, removed with everything in it
// when the object goes.
class TempFolder {
public:
    explicit TempFolder(const std::string& stem = "tvk") {
        std::string pattern = os::TempFolder() + stem + "-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!::mkdtemp(buffer.data())) throw std::runtime_error("cannot make a temporary folder " + pattern);
        m_path = buffer.data();
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return os::CombinePath(m_path, name); }

private:
    std::string m_path;
};

class ProjectBuilder {
public:
    class Drawing {
    public:
        explicit Drawing(std::string file) { m_record.file = std::move(file); }
        Drawing& included(bool on) { m_record.included = on; return *this; }
        Drawing& sheetTitle(std::string t) { m_record.sheetTitle = std::move(t); return *this; }
        Drawing& drawingTitle(std::string t) { m_record.drawingTitle = std::move(t); return *this; }
        Drawing& property(std::string name, std::string value) {
            m_record.properties.emplace_back(std::move(name), std::move(value));
            return *this;
        }
        // The drawing is listed in the project file but its file is not written.
        Drawing& noFile() { m_writeFile = false; return *this; }
        // The file is written with this text instead of a drawing (e.g. a
        // broken DXF).
        Drawing& rawText(std::string text) { m_rawText = std::move(text); m_raw = true; return *this; }
        // The drawing's database (a default drawing), written by write().
        XqDbDatabase& database() {
            if (!m_database) m_database = std::make_unique<XqDbDatabase>(true, false);
            return *m_database;
        }
        const WelkoDrawingRecord& record() const { return m_record; }

    private:
        friend class ProjectBuilder;
        WelkoDrawingRecord m_record;
        std::unique_ptr<XqDbDatabase> m_database;
        bool m_writeFile = true;
        bool m_raw = false;
        std::string m_rawText;
    };

    explicit ProjectBuilder(std::string folder) : m_folder(std::move(folder)) {}

    ProjectBuilder& name(std::string n) { m_data.name = std::move(n); return *this; }
    ProjectBuilder& version(std::string v) { m_data.version = std::move(v); return *this; }
    // Relative to the project folder; made by write().
    ProjectBuilder& settingsFolder(std::string f) { m_data.settingsFolder = std::move(f); return *this; }
    ProjectBuilder& setting(const std::string& n, const std::string& value) {
        m_data.setSetting(n, value);
        return *this;
    }
    ProjectBuilder& list(const std::string& n, std::vector<std::string> items) {
        m_data.list(n).items = std::move(items);
        return *this;
    }
    ProjectBuilder& wiring(const std::string& n, unsigned flags) {
        m_data.wiring.push_back(WelkoWiringRecord{n, flags});
        return *this;
    }
    // Adds a drawing at the end of the project order.
    Drawing& drawing(const std::string& file) {
        m_drawings.push_back(std::make_unique<Drawing>(file));
        return *m_drawings.back();
    }

    const std::string& folder() const { return m_folder; }
    std::string path(const std::string& file) const { return os::CombinePath(m_folder, file); }
    std::string projectFile() const { return path(kWelkoProjectFileName); }

    // Writes the drawings and the project file; returns the project folder.
    std::string write() {
        if (!os::CreateFolders(m_folder)) throw std::runtime_error("cannot make " + m_folder);
        if (!m_data.settingsFolder.empty() && m_data.settingsFolder != ".")
            os::CreateFolders(path(m_data.settingsFolder));
        WelkoProjectData data = m_data;
        data.drawings.clear();
        for (auto& d : m_drawings) {
            data.drawings.push_back(d->m_record);
            if (!d->m_writeFile) continue;
            const std::string file = path(d->m_record.file);
            os::CreateFolders(os::FolderOf(file));
            if (d->m_raw) {
                FILE* f = std::fopen(file.c_str(), "wb");
                if (!f) throw std::runtime_error("cannot write " + file);
                std::fwrite(d->m_rawText.data(), 1, d->m_rawText.size(), f);
                std::fclose(f);
                continue;
            }
            XqDbDatabase& db = d->database();
            if (db.saveAs(file) != eOk) throw std::runtime_error("cannot write " + file + ": " + db.lastError());
        }
        WelkoWriteProjectFile(data, projectFile());
        return m_folder;
    }

private:
    std::string m_folder;
    WelkoProjectData m_data;
    std::vector<std::unique_ptr<Drawing>> m_drawings;
};

} // namespace torvik_test
