/*
 * Offers a file's bytes as one shared read-only text, either mapped from the file or held in a
 * string. Map checks the opened file, maps it and records its device, inode, size and time of
 * change; where it cannot map, it hands the result of ReadWholeFile to Hold. Later, unchanged
 * compares the recorded values with the file now at the path.
 */
#include "platform/cad/dxf/DxfFileText.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/cad/dxf/DxfFile.h"
#include "platform/cad/dxf/DxfTag.h"
#include "platform/os/Descriptor.h"

namespace dxf {

namespace {

[[noreturn]] void CannotRead(const std::string& path, const std::string& why) {
    throw DxfError(path, 0, "cannot read: " + why);
}

// An absolute path lets unchanged find the file even after the working directory has changed. On
// an error the path is kept as given.
std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.string();
}

}  // namespace

std::shared_ptr<const FileText> FileText::Hold(std::string text) {
    std::shared_ptr<FileText> t(new FileText);
    t->held_ = std::move(text);
    // Taken from held_ after the move, not from text: a short string can store its bytes inside
    // the object, so the earlier pointer could go stale.
    t->data_ = t->held_.data();
    t->size_ = t->held_.size();
    return t;
}

std::shared_ptr<const FileText> FileText::Map(const std::string& path) {
    // Without O_NONBLOCK the open of a FIFO would wait for a writer.
    os::Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) CannotRead(path, std::strerror(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) CannotRead(path, std::strerror(errno));
    if (S_ISDIR(st.st_mode)) CannotRead(path, "is a folder");
    if (!S_ISREG(st.st_mode)) CannotRead(path, "is not a regular file");
    // mmap refuses a length of zero, so this case has to leave before it.
    if (st.st_size <= 0) return Hold(ReadWholeFile(path));
    const auto size = static_cast<std::size_t>(st.st_size);
    // The mapping stays valid after the descriptor is closed, so the descriptor need not be kept.
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd.get(), 0);
    if (p == MAP_FAILED) return Hold(ReadWholeFile(path));
    // The text is read from start to end once.
    ::madvise(p, size, MADV_SEQUENTIAL);
    std::shared_ptr<FileText> t(new FileText);
    t->mapping_ = p;
    t->data_ = static_cast<const char*>(p);
    t->size_ = size;
    t->path_ = AbsolutePath(path);
    t->device_ = static_cast<std::uint64_t>(st.st_dev);
    t->inode_ = static_cast<std::uint64_t>(st.st_ino);
    t->modifiedSeconds_ = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    t->modifiedNanoseconds_ = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return t;
}

FileText::~FileText() {
    // size_ doubles as the length of the mapping, so it must stay as Map set it. A held text has
    // no mapping to give back.
    if (mapping_) ::munmap(mapping_, size_);
}

bool FileText::unchanged() const {
    if (!mapping_) return true;
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return true;  // removed: the mapping keeps the bytes
    if (static_cast<std::uint64_t>(st.st_dev) != device_ || static_cast<std::uint64_t>(st.st_ino) != inode_)
        return true;  // another file under the name
    return static_cast<std::size_t>(st.st_size) == size_ &&
           static_cast<std::int64_t>(st.st_mtim.tv_sec) == modifiedSeconds_ &&
           static_cast<std::int64_t>(st.st_mtim.tv_nsec) == modifiedNanoseconds_;
}

}  // namespace dxf
