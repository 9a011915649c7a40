#pragma once
// How the product's symbol services reach a drawing and read a symbol in it
// (docs/drawing-conventions.md, docs/product-symbols.md): a drawing is taken
// from its open document, else from the project library, else read from its
// file into a database that lives as long as something uses it.

#include "platform/cad/db/XqDbApi.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A drawing held for the symbol services.
struct SymDrawingHold {
    XqDbDatabase* database = nullptr;
    std::string path;     // the drawing path reported (the real file's path)
    bool ownsDatabase = false; // read from the file for the symbol services
    bool releaseThroughProject = false; // lent by the project library
    ~SymDrawingHold();
};
using SymDrawing = std::shared_ptr<SymDrawingHold>;

// The drawing of a path (".dwg" names the ".dxf"); null when it cannot be
// had. A file read is shared by every caller while one of them holds it (the
// last few files read stay loaded), and read again when the file has
// changed on disk. error (may be null) gets the reader's
// "file:line: reason" on failure.
SymDrawing SymOpenDrawing(const std::string& drawingPath, std::string* error = nullptr);
// A drawing read from its file was saved by the symbol services: the file
// read is still the drawing's.
void SymNoteDrawingSaved(const SymDrawing& drawing);
// Drops the drawings kept loaded (tests; a host that closes a project).
void SymForgetReadDrawings();
// The drawing that holds a database (its document's path or file name).
SymDrawing SymDrawingOfDatabase(XqDbDatabase* database);

// ---- symbols ----
// A live (not erased) model-space block reference, or null.
const XqDbBlockReference* SymBlockRef(XqDbObjectId id);
// A symbol: a model-space INSERT of a named (not anonymous) block that
// carries an IDENT attribute.
bool SymIsSymbol(const XqDbBlockReference* ref);
// The same without the look for IDENT: a live model-space INSERT of a named
// block.
bool SymIsNamedModelSpaceInsert(const XqDbBlockReference* ref);
// The first live ATTRIB whose tag equals the tag ignoring case.
const XqDbAttribute* SymFindAttribute(const XqDbBlockReference* ref, std::string_view tag);
bool SymAttributeText(const XqDbBlockReference* ref, const std::string& tag, std::string& text);
// The live ATTRIBs in file order.
std::vector<const XqDbAttribute*> SymAttributes(const XqDbBlockReference* ref);
// The device key of a symbol: NAME formatted with BAN_NO and UNIT_NO
// ("CP1/K1", "CP1/U2/K1", "/U2/K1", "K1").
std::string SymFormatDeviceKey(const std::string& device, const std::string& panel, const std::string& unit);

// Equal ignoring case byte by byte: the ASCII letters (as std::tolower folds
// them in the C and UTF-8 locales the host runs in), every other byte as it
// is.
bool SymEqualIgnoringCase(std::string_view a, std::string_view b);

// The word arithmetic of SymAttributeIndex, inline so that a look-up of a
// tag written in the code folds its tag's word where it is compiled.
namespace symattr {

// The first eight bytes of a text (zero past its end) as one word, read in
// at most two loads of the text's own bytes (which overlap, and are OR-ed
// where they do, for a text shorter than eight).
inline std::uint64_t HeadOf(std::string_view text) {
    const char* p = text.data();
    const std::size_t n = text.size();
    if constexpr (std::endian::native != std::endian::little) {
        char bytes[8] = {};
        for (std::size_t i = 0; i < n && i < 8; ++i) bytes[i] = p[i];
        std::uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    } else {
        auto load = [p]<class Word>(Word, std::size_t at) {
            Word word;
            std::memcpy(&word, p + at, sizeof word);
            return static_cast<std::uint64_t>(word);
        };
        if (n >= 8) return load(std::uint64_t{}, 0);
        if (n >= 4) return load(std::uint32_t{}, 0) | load(std::uint32_t{}, n - 4) << (8 * (n - 4));
        if (n >= 2) return load(std::uint16_t{}, 0) | load(std::uint16_t{}, n - 2) << (8 * (n - 2));
        return n ? load(std::uint8_t{}, 0) : 0;
    }
}

// The word with the ASCII letters of its bytes upper-cased, all eight at
// once. A byte is a lower-case letter when its high bit is clear and its
// low seven bits lie from 'a' to 'z'; no sum below carries out of its byte.
inline std::uint64_t FoldWord(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x80 * kOnes;
    const std::uint64_t low = word & (0x7F * kOnes);
    const std::uint64_t fromA = low + (0x80 - 'a') * kOnes;
    const std::uint64_t pastZ = low + (0x80 - 'z' - 1) * kOnes;
    const std::uint64_t lower = fromA & ~pastZ & ~word & kHigh;
    return word ^ (lower >> 2); // clears 0x20 of each lower-case letter
}

inline char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace symattr

// The live ATTRIBs of a reference, indexed once by their tags with the ASCII
// letters upper-cased (the folding of SymEqualIgnoringCase): find gives what
// SymFindAttribute gave when the index was made (the first of a tag in file
// order), without going through the attributes again. For a reference whose
// attributes (and their tags) do not change while the index is used: a tag
// without a lower-case letter is read where the attribute keeps it.
class SymAttributeIndex {
public:
    SymAttributeIndex() = default;
    explicit SymAttributeIndex(const XqDbBlockReference* ref);
    SymAttributeIndex(SymAttributeIndex&&) noexcept = default;
    SymAttributeIndex& operator=(SymAttributeIndex&&) noexcept = default;
    SymAttributeIndex(const SymAttributeIndex&) = delete;
    SymAttributeIndex& operator=(const SymAttributeIndex&) = delete;
    // Indexes another reference's attributes (none for null) in the room
    // this index has: a walk that reads symbol after symbol makes one index.
    void assign(const XqDbBlockReference* ref);

    // What the index keeps of a tag: its head upper-cased, its length, and
    // its text where that needs no upper-casing (null where it does).
    struct TagFacts {
        std::uint64_t head;
        const char* text;
        std::size_t length;
    };
    static TagFacts FactsOf(std::string_view tag);
    // The facts of the tags met, kept by the numbers of their names: for a
    // walk that indexes symbol after symbol of a drawing that does not
    // change meanwhile, so that a name's number keeps the text it had (an
    // attribute of the drawing holds it). Most drawings use a few tags, met
    // again and again.
    class TagMemo {
    public:
        const TagFacts& of(const XqDbName& tag) {
            const std::uint32_t number = tag.number();
            Slot& slot = m_slots[number % kSlots];
            if (slot.key != std::uint64_t{number} + 1) {
                slot.key = std::uint64_t{number} + 1;
                slot.facts = FactsOf(tag.str());
            }
            return slot.facts;
        }

    private:
        static constexpr std::size_t kSlots = 64;
        struct Slot {
            std::uint64_t key = 0; // the name's number plus one; 0: empty
            TagFacts facts{};
        };
        Slot m_slots[kSlots];
    };
    // assign(ref), the tags' facts taken from the memo.
    void assign(const XqDbBlockReference* ref, TagMemo& memo);
    const XqDbAttribute* find(std::string_view tag) const {
        // The tag's head is folded once; the bytes past it only where an
        // entry's head and length are the tag's.
        const std::uint64_t head = symattr::FoldWord(symattr::HeadOf(tag));
        const std::size_t n = tag.size();
        for (const Entry& e : m_entries) {
            if (e.head != head || e.length != n) continue;
            std::size_t i = 8;
            while (i < n && e.tag[i] == symattr::UpperAscii(tag[i])) ++i;
            if (i >= n) return e.attribute;
        }
        return nullptr;
    }
    // Calls visit(attribute) for each attribute indexed, in file order (a
    // repeated tag each time), until it gives true.
    template <class Visit>
    void forEach(Visit visit) const {
        for (const Entry& entry : m_entries)
            if (visit(*entry.attribute)) return;
    }
    // The number of distinct tags.
    std::size_t size() const;

private:
    template <class Facts>
    void assignWith(const XqDbBlockReference* ref, Facts factsOf);

    struct Entry {
        // Left unset: the room made for a reference's attributes is written
        // entry by entry before it is read, so it is not cleared first.
        Entry() {}
        Entry(std::uint64_t head, const char* tag, const XqDbAttribute* attribute, std::size_t length)
            : head(head), tag(tag), attribute(attribute), length(length) {}
        // The tag's first eight bytes upper-cased (zero past its end), in
        // one word: most tags are told apart, and most found, by it alone.
        std::uint64_t head;
        const char* tag; // upper-cased: the attribute's own text, or in m_upper
        const XqDbAttribute* attribute;
        std::size_t length;
    };
    // The tags with a lower-case letter, upper-cased one after the other (a
    // vector: its text stays where it is when the index is moved).
    std::vector<char> m_upper;
    std::vector<Entry> m_entries; // in file order, a repeated tag after its first
    // Where each lower-case tag's text begins in m_upper while the index is
    // made (kept for its room).
    std::vector<std::size_t> m_upperAt;
};
