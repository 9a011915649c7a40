#include "platform/grid/XlsWriter.h"

#include "platform/os/OsString.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// ---------------------------------------------------------------------------
// Little-endian building blocks

void Put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void PutDouble(std::string& out, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Put32(out, static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
    Put32(out, static_cast<std::uint32_t>(bits >> 32));
}

void Set32(std::string& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// UTF-16 units of a UTF-8 text, cut to at most `limit` units (never inside a
// surrogate pair).
std::u16string Utf16(const std::string& text, std::size_t limit) {
    std::u16string out;
    for (char32_t c : os::Utf8ToCodePoints(text)) {
        if (c >= 0x10000) {
            if (out.size() + 2 > limit) break;
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            if (out.size() + 1 > limit) break;
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

void PutUnits(std::string& out, const std::u16string& units, std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i) Put16(out, units[i]);
}

void Record(std::string& stream, unsigned type, const std::string& body) {
    Put16(stream, type);
    Put16(stream, static_cast<unsigned>(body.size()));
    stream += body;
}

constexpr std::size_t kMaxRecordBody = 8224;
constexpr std::size_t kMaxCellText = 32767;   // the format's limit for a cell

// ---------------------------------------------------------------------------
// Records

constexpr unsigned kBof = 0x0809, kEof = 0x000A, kCodePage = 0x0042, kWindow1 = 0x003D, kFont = 0x0031,
                   kXf = 0x00E0, kStyle = 0x0293, kBoundSheet = 0x0085, kSst = 0x00FC, kContinue = 0x003C, kExtSst = 0x00FF,
                   kDimensions = 0x0200, kWindow2 = 0x023E, kLabelSst = 0x00FD, kNumber = 0x0203;
constexpr unsigned kCellXf = 15;   // the first cell format after the 15 style formats

std::string Bof(unsigned kind) {
    std::string b;
    Put16(b, 0x0600);   // BIFF8
    Put16(b, kind);     // 0x0005 workbook globals, 0x0010 worksheet
    Put16(b, 0x0DBB);
    Put16(b, 0x07CC);
    Put32(b, 0);
    Put32(b, 6);
    return b;
}

std::string Font() {
    std::string b;
    Put16(b, 200);      // height in twips: 10 points
    Put16(b, 0);        // attributes
    Put16(b, 0x7FFF);   // colour: the window text
    Put16(b, 400);      // weight: normal
    Put16(b, 0);        // escapement
    b += '\0';          // underline
    b += '\0';          // family
    b += '\0';          // character set
    b += '\0';
    const std::u16string name = u"Arial";
    b += static_cast<char>(name.size());
    b += '\x01';
    PutUnits(b, name, 0, name.size());
    return b;
}

std::string Xf(bool style) {
    std::string b;
    Put16(b, 0);                             // font 0
    Put16(b, 0);                             // number format 0 (General)
    Put16(b, style ? 0xFFF5 : 0x0001);       // style XF / cell XF of the Normal style, locked
    Put16(b, 0x0020);                        // alignment: general, bottom
    Put16(b, 0);                             // indent, rotation
    Put16(b, style ? 0xF400 : 0x0000);       // used-attribute flags
    Put32(b, 0);                             // borders
    Put32(b, 0);
    Put16(b, 0x20C0);                        // pattern colours: automatic
    return b;
}

// The shared-string table as SST and CONTINUE records: a text that does
// not fit goes on in a CONTINUE record, whose first byte repeats the
// text's option flags. Then EXTSST, which tells readers where the first
// text of every bucket starts (its stream offset and its offset in its
// record).
void SharedStrings(std::string& stream, const std::vector<std::u16string>& texts, std::uint32_t total) {
    // At most 128 buckets of at least 8 texts, so that EXTSST stays one record.
    const std::size_t bucket = std::max<std::size_t>(8, (texts.size() + 127) / 128);
    std::vector<std::string> bodies(1);
    std::vector<std::pair<std::size_t, std::size_t>> starts;   // record, offset in its body
    Put32(bodies[0], total);
    Put32(bodies[0], static_cast<std::uint32_t>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::u16string& t = texts[i];
        // The text's header and its first character stay together.
        if (bodies.back().size() + 3 + 2 > kMaxRecordBody) bodies.emplace_back();
        if (i % bucket == 0) starts.emplace_back(bodies.size() - 1, bodies.back().size());
        Put16(bodies.back(), static_cast<unsigned>(t.size()));
        bodies.back() += '\x01';   // 16-bit characters
        std::size_t done = 0;
        while (done < t.size()) {
            std::size_t room = (kMaxRecordBody - bodies.back().size()) / 2;
            if (room == 0) {
                bodies.emplace_back();
                bodies.back() += '\x01';
                room = (kMaxRecordBody - 1) / 2;
            }
            const std::size_t n = std::min(room, t.size() - done);
            PutUnits(bodies.back(), t, done, n);
            done += n;
        }
    }
    std::vector<std::size_t> recordAt;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        recordAt.push_back(stream.size());
        Record(stream, i == 0 ? kSst : kContinue, bodies[i]);
    }
    std::string ext;
    Put16(ext, static_cast<unsigned>(bucket));
    for (const auto& [record, offset] : starts) {
        Put32(ext, static_cast<std::uint32_t>(recordAt[record] + 4 + offset));
        Put16(ext, static_cast<unsigned>(4 + offset));
        Put16(ext, 0);
    }
    Record(stream, kExtSst, ext);
}

std::string Sheet(const XlsSheet& sheet, bool active, const std::map<std::u16string, std::uint32_t>& index) {
    std::string s;
    Record(s, kBof, Bof(0x0010));
    std::vector<const XlsCell*> cells;
    for (const XlsCell& c : sheet.cells) cells.push_back(&c);
    std::stable_sort(cells.begin(), cells.end(), [](const XlsCell* a, const XlsCell* b) {
        return a->row != b->row ? a->row < b->row : a->col < b->col;
    });
    std::string d;
    int lastRow = -1, lastCol = -1;
    for (const XlsCell* c : cells) {
        lastRow = std::max(lastRow, c->row);
        lastCol = std::max(lastCol, c->col);
    }
    Put32(d, 0);
    Put32(d, static_cast<std::uint32_t>(lastRow + 1));
    Put16(d, 0);
    Put16(d, static_cast<unsigned>(lastCol + 1));
    Put16(d, 0);
    Record(s, kDimensions, d);
    for (const XlsCell* c : cells) {
        std::string b;
        Put16(b, static_cast<unsigned>(c->row));
        Put16(b, static_cast<unsigned>(c->col));
        Put16(b, kCellXf);
        if (c->isNumber) {
            PutDouble(b, c->number);
            Record(s, kNumber, b);
        } else {
            Put32(b, index.at(Utf16(c->text, kMaxCellText)));
            Record(s, kLabelSst, b);
        }
    }
    std::string w;
    Put16(w, active ? 0x06B6 : 0x00B6);   // grid lines, headers, zeros, outline; selected and shown when active
    Put16(w, 0);                          // top row
    Put16(w, 0);                          // left column
    Put16(w, 0x40);                       // grid-line colour: automatic
    Put16(w, 0);
    Put16(w, 0);                          // zoom of the page-break preview: default
    Put16(w, 0);                          // zoom of the normal view: default
    Put32(w, 0);
    Record(s, kWindow2, w);
    Record(s, kEof, std::string());
    return s;
}

// The workbook stream: the globals, then each sheet.
bool WorkbookStream(const XlsBook& book, std::string& stream) {
    std::vector<std::u16string> texts;
    std::map<std::u16string, std::uint32_t> index;
    std::uint32_t total = 0;
    for (const XlsSheet& sheet : book.sheets)
        for (const XlsCell& c : sheet.cells) {
            if (c.row < 0 || c.row >= kXlsMaxRows || c.col < 0 || c.col >= kXlsMaxCols) return false;
            if (c.isNumber) continue;
            ++total;
            std::u16string t = Utf16(c.text, kMaxCellText);
            if (index.emplace(t, static_cast<std::uint32_t>(texts.size())).second) texts.push_back(std::move(t));
        }
    const int active = std::clamp(book.activeSheet, 0, static_cast<int>(book.sheets.size()) - 1);
    Record(stream, kBof, Bof(0x0005));
    std::string cp;
    Put16(cp, 1200);   // texts in UTF-16
    Record(stream, kCodePage, cp);
    std::string w1;
    Put16(w1, 0);
    Put16(w1, 0);
    Put16(w1, 0x4000);
    Put16(w1, 0x2000);
    Put16(w1, 0x0038);   // horizontal and vertical scroll bars, sheet tabs
    Put16(w1, static_cast<unsigned>(active));
    Put16(w1, 0);        // first tab shown
    Put16(w1, 1);        // tabs selected
    Put16(w1, 600);      // tab bar width ratio
    Record(stream, kWindow1, w1);
    // Font 4 does not exist in the format's numbering; four fonts are enough.
    for (int i = 0; i < 4; ++i) Record(stream, kFont, Font());
    for (int i = 0; i < 15; ++i) Record(stream, kXf, Xf(true));
    Record(stream, kXf, Xf(false));
    std::string style;
    Put16(style, 0x8000);   // built-in style of format 0
    style += '\0';          // Normal
    style += '\xFF';
    Record(stream, kStyle, style);
    std::vector<std::size_t> offsetAt;
    for (const XlsSheet& sheet : book.sheets) {
        std::string b;
        offsetAt.push_back(stream.size() + 4);
        Put32(b, 0);     // the sheet's BOF, set below
        b += '\0';       // visible
        b += '\0';       // worksheet
        const std::u16string name = Utf16(sheet.name, 31);
        b += static_cast<char>(name.size());
        b += '\x01';
        PutUnits(b, name, 0, name.size());
        Record(stream, kBoundSheet, b);
    }
    SharedStrings(stream, texts, total);
    Record(stream, kEof, std::string());
    for (std::size_t i = 0; i < book.sheets.size(); ++i) {
        Set32(stream, offsetAt[i], static_cast<std::uint32_t>(stream.size()));
        stream += Sheet(book.sheets[i], static_cast<int>(i) == active, index);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Compound file (version 3, 512-byte sectors) holding one stream "Workbook"

constexpr std::uint32_t kFreeSect = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD,
                        kNoStream = 0xFFFFFFFF;
constexpr std::size_t kSector = 512;
constexpr std::size_t kMiniStreamCutoff = 4096;
constexpr std::size_t kHeaderFatEntries = 109;

void DirectoryEntry(std::string& out, const std::u16string& name, unsigned type, std::uint32_t child,
                    std::uint32_t start, std::uint32_t size) {
    std::string e;
    PutUnits(e, name, 0, name.size());
    e.resize(64, '\0');
    Put16(e, name.empty() ? 0 : static_cast<unsigned>((name.size() + 1) * 2));
    e += static_cast<char>(type);
    e += static_cast<char>(type == 0 ? 0 : 1);   // black
    Put32(e, kNoStream);                         // left sibling
    Put32(e, kNoStream);                         // right sibling
    Put32(e, child);
    e.append(16, '\0');                          // class id
    Put32(e, 0);                                 // state bits
    e.append(16, '\0');                          // creation and modification times
    Put32(e, start);
    Put32(e, size);
    Put32(e, 0);
    out += e;
}

bool CompoundFile(std::string stream, std::string& out) {
    // A stream below the cutoff would belong in the mini stream: padding
    // after the last record keeps it in ordinary sectors.
    if (stream.size() < kMiniStreamCutoff) stream.resize(kMiniStreamCutoff, '\0');
    const std::size_t streamSize = stream.size();
    stream.resize((streamSize + kSector - 1) / kSector * kSector, '\0');
    const std::size_t dataSectors = stream.size() / kSector;
    const std::size_t dirSectors = 1;
    std::size_t fatSectors = 1;
    while (fatSectors * (kSector / 4) < dataSectors + dirSectors + fatSectors) ++fatSectors;
    if (fatSectors > kHeaderFatEntries) return false;
    const auto dirStart = static_cast<std::uint32_t>(dataSectors);
    const auto fatStart = static_cast<std::uint32_t>(dataSectors + dirSectors);

    std::string header;
    header += "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    header.append(16, '\0');
    Put16(header, 0x003E);
    Put16(header, 0x0003);
    Put16(header, 0xFFFE);
    Put16(header, 9);          // 512-byte sectors
    Put16(header, 6);          // 64-byte mini sectors
    header.append(6, '\0');
    Put32(header, 0);          // directory sectors (0 in version 3)
    Put32(header, static_cast<std::uint32_t>(fatSectors));
    Put32(header, dirStart);
    Put32(header, 0);
    Put32(header, static_cast<std::uint32_t>(kMiniStreamCutoff));
    Put32(header, kEndOfChain);   // no mini FAT
    Put32(header, 0);
    Put32(header, kEndOfChain);   // no extra FAT allocation sectors
    Put32(header, 0);
    for (std::size_t i = 0; i < kHeaderFatEntries; ++i)
        Put32(header, i < fatSectors ? fatStart + static_cast<std::uint32_t>(i) : kFreeSect);

    std::string directory;
    DirectoryEntry(directory, u"Root Entry", 5, 1, kEndOfChain, 0);
    DirectoryEntry(directory, u"Workbook", 2, kNoStream, 0, static_cast<std::uint32_t>(streamSize));
    DirectoryEntry(directory, u"", 0, kNoStream, 0, 0);
    DirectoryEntry(directory, u"", 0, kNoStream, 0, 0);

    std::string fat;
    for (std::size_t i = 0; i < dataSectors; ++i)
        Put32(fat, i + 1 < dataSectors ? static_cast<std::uint32_t>(i + 1) : kEndOfChain);
    Put32(fat, kEndOfChain);   // the directory's one sector
    for (std::size_t i = 0; i < fatSectors; ++i) Put32(fat, kFatSect);
    while (fat.size() < fatSectors * kSector) Put32(fat, kFreeSect);

    out = header + stream + directory + fat;
    return true;
}

} // namespace

bool BuildXlsFile(const XlsBook& book, std::string& out) {
    out.clear();
    if (book.sheets.empty()) return false;
    std::string stream;
    if (!WorkbookStream(book, stream)) return false;
    std::string file;
    if (!CompoundFile(std::move(stream), file)) return false;
    out = std::move(file);
    return true;
}
