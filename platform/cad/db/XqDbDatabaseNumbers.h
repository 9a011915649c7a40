#pragma once
// The databases alive, each by a number of 4 bytes: an object of a drawing
// (hundreds of thousands of them in one) keeps its database's number where
// it kept a pointer. Number 0 is no database. A number freed with its
// database may be given to a later one.

#include <cstdint>

class XqDbDatabase;

class XqDbDatabaseNumbers {
public:
    // A number for the database, until give() returns it.
    static std::uint32_t take(XqDbDatabase* database);
    static void give(std::uint32_t number);
    // The database of a number taken and not given back; null for 0.
    static XqDbDatabase* of(std::uint32_t number) { return s_databases[number]; }

private:
    // Every number's database (null for free ones and 0), set as the table grows.
    static inline XqDbDatabase* const s_none = nullptr;
    static inline XqDbDatabase* const* s_databases = &s_none;
};
