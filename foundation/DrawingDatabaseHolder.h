#pragma once
// Access to the database of a drawing file whichever way it can be had: the
// database of its open document, the one the project library lends, or the
// file read into a database of the holder's own.

class XqDbDatabase;

#include <string>

struct DrawingDatabaseHolder {
    XqDbDatabase* database = nullptr; // null when none could be had
    bool releaseThroughProject = false; // lent by the project library, given back to it
    bool owned = false;                 // read from the file by this holder, deleted with it

    DrawingDatabaseHolder() = default;
    // Gives back whatever the holder still holds.
    ~DrawingDatabaseHolder();
    DrawingDatabaseHolder(const DrawingDatabaseHolder&) = delete;
    DrawingDatabaseHolder& operator=(const DrawingDatabaseHolder&) = delete;
};

// Fills the holder with the database of the drawing file at path (what it
// held before is released first):
//   - the database of the open document of that file (neither deleted nor
//     given back);
//   - with a project open: only a drawing that the project includes, read
//     by the project library, or else the database the library holds for
//     the path; both are given back to the library on release. A drawing
//     the project does not include (or does not know) gives no database;
//   - otherwise the file read into a new database that the holder owns.
// The holder stays empty when none of these gives a database.
void OpenDrawingDatabase(DrawingDatabaseHolder& holder, const std::string& path);

// Deletes an owned database, gives a lent one back to the project library,
// and empties the holder. A database of an open document is left alone.
void ReleaseDrawingDatabase(DrawingDatabaseHolder& holder);
