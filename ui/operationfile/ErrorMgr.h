#pragma once
// The collector of the errors of one operation-file reading and of its
// replay. It owns the errors. Every error added is also printed on the
// host's command line at once, after the name of the file it belongs to, so
// that none goes unseen.

#include "ui/operationfile/OprErrors.h"

#include <list>
#include <memory>
#include <string>

class ErrorMgr {
public:
    ErrorMgr() = default;
    ~ErrorMgr() { Clear(); }
    ErrorMgr(const ErrorMgr&) = delete;
    ErrorMgr& operator=(const ErrorMgr&) = delete;

    // Appends the error (taking it) and prints it. A null error is ignored.
    void Add(std::unique_ptr<ErrorBase> error);
    // Deletes every error; the file name stays.
    void Clear() { m_errors.clear(); }

    const std::list<std::unique_ptr<ErrorBase>>& errors() const { return m_errors; }
    bool empty() const { return m_errors.empty(); }
    std::size_t size() const { return m_errors.size(); }

    // The operation file the errors belong to (set by the reader); "" when
    // none. A printed error reads "<file>: <message>", or the message alone.
    std::string fileName;

private:
    std::list<std::unique_ptr<ErrorBase>> m_errors;
};

// The error collector of the library: cleared before each new main window
// and handed to it.
ErrorMgr& TheErrorMgr();
