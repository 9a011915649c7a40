#include "platform/cad/db/XqDbDatabaseNumbers.h"

#include <new>
#include <vector>

namespace {
struct NumberTable {
    std::vector<XqDbDatabase*> databases{nullptr}; // by number; 0 stays null
    std::vector<std::uint32_t> free;                // numbers given back
};
// Made once and never destroyed, so that databases destroyed at the
// program's exit still give their numbers back.
NumberTable& Table() {
    static auto& table = *new NumberTable;
    return table;
}
} // namespace

std::uint32_t XqDbDatabaseNumbers::take(XqDbDatabase* database) {
    NumberTable& table = Table();
    std::uint32_t number;
    if (!table.free.empty()) {
        number = table.free.back();
        table.free.pop_back();
    } else {
        if (table.databases.size() > UINT32_MAX) throw std::bad_alloc();
        number = static_cast<std::uint32_t>(table.databases.size());
        table.databases.push_back(nullptr);
        s_databases = table.databases.data();
    }
    table.databases[number] = database;
    return number;
}

void XqDbDatabaseNumbers::give(std::uint32_t number) {
    if (number == 0) return;
    NumberTable& table = Table();
    table.databases[number] = nullptr;
    table.free.push_back(number);
}
