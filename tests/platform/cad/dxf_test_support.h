// Helpers of the DXF file tests: fixture paths, a scratch folder, whole-file
// reads and lookups in a database read from a file.
#pragma once

#include "platform/cad/db/XqDbDatabase.h"
#include "platform/cad/db/XqDbDictionary.h"
#include "platform/cad/db/XqDbEntities.h"
#include "platform/cad/db/XqDbSymbolTables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace dxftest {

inline std::string Fixture(const std::string& name) {
    return std::string(TORVIK_SOURCE_DIR) + "/tests/fixtures/dxf/" + name;
}

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void Spit(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A fresh folder per test, removed at the end.
class ScratchDir {
public:
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("torvik_dxf_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }
private:
    std::filesystem::path path_;
};

template <class T>
T* ByHandle(XqDbDatabase& db, std::uint64_t handle) {
    return T::cast(db.objectFromHandle(XqDbHandle(handle)));
}

// The first live attribute with that tag and text in model space.
inline XqDbAttribute* FindAttribute(XqDbDatabase& db, const std::string& tag, const std::string& text) {
    for (const XqDbObjectId& id : db.modelSpace()->entityIds()) {
        auto* ref = XqDbBlockReference::cast(id.object());
        if (!ref || ref->isErased()) continue;
        for (const XqDbObjectId& aid : ref->attributeIds()) {
            auto* a = XqDbAttribute::cast(aid.object());
            if (a && !a->isErased() && a->tag() == tag && a->textString() == text) return a;
        }
    }
    return nullptr;
}

inline XqDbLayerTableRecord* Layer(XqDbDatabase& db, const std::string& name) {
    XqDbObjectId id;
    return db.layerTable()->getIdAt(name, id) ? XqDbLayerTableRecord::cast(id.object()) : nullptr;
}

// Saves db to path and reads the file back into back. A save must never
// write a drawing that cannot be read again: every test that saves checks so.
inline ::testing::AssertionResult SavedAndReadBack(XqDbDatabase& db, const std::string& path, XqDbDatabase& back) {
    if (db.saveAs(path) != eOk) return ::testing::AssertionFailure() << "save of " << path << " failed: " << db.lastError();
    if (back.readDxfFile(path) != eOk) return ::testing::AssertionFailure() << "saved file does not read back: " << back.lastError();
    return ::testing::AssertionSuccess();
}

// The same, when the test needs nothing of the drawing read back.
inline ::testing::AssertionResult SavedReadably(XqDbDatabase& db, const std::string& path) {
    XqDbDatabase back(false);
    return SavedAndReadBack(db, path, back);
}

// Every object's tags as read, by handle (objects made by the read itself left out).
inline std::map<std::uint64_t, std::string> RawByHandle(const XqDbDatabase& db) {
    std::map<std::uint64_t, std::string> out;
    for (const auto& o : db.objects())
        if (!o->raw().empty()) out[o->handle().value()] = std::string(o->raw().text());
    return out;
}

} // namespace dxftest
