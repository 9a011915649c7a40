#include "platform/cad/core/XqCoreTypes.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Bytes (all below 0x80) of the word from lo to hi, inclusive: their high
// bits. Adding 0x80 - lo sets a byte's high bit when it is lo or more,
// adding 0x7F - hi when it is more than hi; no sum carries into the next byte.
constexpr std::uint64_t BytesBetween(std::uint64_t word, unsigned lo, unsigned hi) {
    return (word + (0x80 - lo) * kEveryByte) & ~(word + (0x7F - hi) * kEveryByte) & kHighBits;
}

// The value of eight hex digits (the first the most significant), read as
// one word; false when one of them is not a hex digit.
// Forced inline: called twice for one handle, the call would cost a part of
// what it saves.
[[gnu::always_inline]] inline bool EightHexDigits(const char* text, std::uint32_t& value) {
    static_assert(std::endian::native == std::endian::little, "the first digit is the word's lowest byte");
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    if (word & kHighBits) return false;
    const std::uint64_t digits = BytesBetween(word, '0', '9');
    const std::uint64_t letters = BytesBetween(word | 0x20 * kEveryByte, 'a', 'f'); // either case
    if ((digits | letters) != kHighBits) return false;
    // A digit's value is its low four bits, a letter's those and nine.
    std::uint64_t nibbles = (word & 0x0F * kEveryByte) + (letters >> 7) * 9;
    // The first digit to the top byte, then each pair of bytes, of halves
    // and of quarters packed into one.
    nibbles = __builtin_bswap64(nibbles);
    nibbles = (nibbles | (nibbles >> 4)) & 0x00FF00FF00FF00FFull;
    nibbles = (nibbles | (nibbles >> 8)) & 0x0000FFFF0000FFFFull;
    nibbles = (nibbles | (nibbles >> 16)) & 0x00000000FFFFFFFFull;
    value = static_cast<std::uint32_t>(nibbles);
    return true;
}

} // namespace

XqDbHandle XqDbHandle::fromText(std::string_view text) {
    if (text.empty() || text.size() > 16) return XqDbHandle();
    // All 16 digits (as handles are written): eight at a time.
    if (text.size() == 16) {
        std::uint32_t high = 0;
        std::uint32_t low = 0;
        if (!EightHexDigits(text.data(), high) || !EightHexDigits(text.data() + 8, low)) return XqDbHandle();
        return XqDbHandle((static_cast<std::uint64_t>(high) << 32) | low);
    }
    std::uint64_t value = 0;
    for (char c : text) {
        const unsigned digit = kXqHexDigits.value[static_cast<unsigned char>(c)];
        if (digit > 15) return XqDbHandle();
        value = (value << 4) | digit;
    }
    return XqDbHandle(value);
}

std::string XqDbHandle::text() const {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(m_value));
    return buf;
}

const char* XqStatusText(XqStatus status) {
    switch (status) {
    case eOk: return "eOk";
    case eNotImplementedYet: return "eNotImplementedYet";
    case eNullObjectId: return "eNullObjectId";
    case eNullObjectPointer: return "eNullObjectPointer";
    case eInvalidInput: return "eInvalidInput";
    case eKeyNotFound: return "eKeyNotFound";
    case eDuplicateKey: return "eDuplicateKey";
    case eWasErased: return "eWasErased";
    case eWasOpenForRead: return "eWasOpenForRead";
    case eWasOpenForWrite: return "eWasOpenForWrite";
    case eNotOpenForWrite: return "eNotOpenForWrite";
    case eNotOpenForRead: return "eNotOpenForRead";
    case eWasNotOpen: return "eWasNotOpen";
    case eNotThatKindOfClass: return "eNotThatKindOfClass";
    case eAlreadyInDb: return "eAlreadyInDb";
    case eNotInDatabase: return "eNotInDatabase";
    case eWrongDatabase: return "eWrongDatabase";
    case eOutOfRange: return "eOutOfRange";
    case eFileNotFound: return "eFileNotFound";
    case eFileAccessErr: return "eFileAccessErr";
    case eBadDxfFile: return "eBadDxfFile";
    case eFileWriteError: return "eFileWriteError";
    case eLockViolation: return "eLockViolation";
    case eNoDocument: return "eNoDocument";
    case eInvalidSystemVariable: return "eInvalidSystemVariable";
    case eInvalidHandle: return "eInvalidHandle";
    default: break;
    }
    return "unknown status";
}
