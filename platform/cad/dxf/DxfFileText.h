// The bytes of a drawing file as one text, mapped from the file rather than
// copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace dxf {

// A read-only text: the pages of a regular file mapped into memory, or a text
// held in memory. The drawing database keeps it while the drawing is open:
// the parts of the drawing it does not change are written back from it.
class FileText {
public:
    // Maps the regular file at path. A folder, a device, a FIFO or a socket
    // is refused at once. A file that the system reports empty is read
    // instead of mapped (some report a size of 0 for files with bytes), and
    // so is one that cannot be mapped. Throws DxfError(path, 0,
    // "cannot read: <why>").
    static std::shared_ptr<const FileText> Map(const std::string& path);
    // Holds text in memory.
    static std::shared_ptr<const FileText> Hold(std::string text);

    ~FileText();
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {data_, size_}; }
    bool isMapped() const { return mapping_ != nullptr; }

    // Whether the bytes still are what was read. A mapped file that was
    // changed in place since (its size or time of change differ) no longer
    // holds them; one replaced by another file (a save through a temporary
    // file and a rename) or removed still does. A held text always does.
    bool unchanged() const;

private:
    FileText() = default;

    const char* data_ = nullptr;
    std::size_t size_ = 0;
    void* mapping_ = nullptr;
    std::string held_;
    // The mapped file: its absolute path and what identifies its state.
    std::string path_;
    std::uint64_t device_ = 0, inode_ = 0;
    std::int64_t modifiedSeconds_ = 0, modifiedNanoseconds_ = 0;
};

}  // namespace dxf
