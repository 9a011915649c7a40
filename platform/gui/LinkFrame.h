#pragma once
// The frames that cross the window socket between the host and its programs
// (see ProgramLink.h): u32 length of what follows, u8 kind, then the kind's
// fields in order (little-endian integers; a text is a u32 length and its
// bytes). Nothing else follows the fields. What arrives is another
// program's: it is split and decoded here, apart from the sockets, and a
// frame that is not one of ours is refused with the reason.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace xq::gui {

enum class LinkFrameKind : std::uint8_t {
    Register = 1,   // window, text: the title
    Unregister = 2, // window
    Post = 3,       // window, message, wParam, lParam
    Send = 4,       // sequence, window, message, wParam, lParam
    Reply = 5,      // sequence, value: the result
    Lines = 6,      // text: lines for the host to run
    Registered = 7, // window, value: the host's stand-in for it
};

// The largest frame (what follows the length) either side accepts.
inline constexpr std::size_t kMaxLinkFrame = 1 << 20;

struct LinkFrame {
    LinkFrameKind kind = LinkFrameKind::Register;
    std::uint32_t sequence = 0; // Send, Reply
    std::uint64_t window = 0;   // Register, Unregister, Post, Send, Registered
    std::uint32_t message = 0;  // Post, Send
    std::uint64_t wParam = 0;   // Post, Send
    std::uint64_t lParam = 0;   // Post, Send
    std::uint64_t value = 0;    // Reply, Registered
    std::string text;           // Register, Lines

    bool operator==(const LinkFrame&) const = default;
};

// The frame with its length in front; only the kind's fields are written.
std::string EncodeLinkFrame(const LinkFrame& frame);

// The first frame of a stream of bytes read from a socket.
enum class LinkFrameSplit {
    Whole,     // body is the frame's (after its length), used its bytes with the length
    Partial,   // the frame is not all there yet: read more
    Oversized, // its length is past kMaxLinkFrame: not our protocol, the stream cannot go on
};
LinkFrameSplit SplitLinkFrame(std::string_view stream, std::string_view& body, std::size_t& used);

// Decodes one frame's body (what follows its length). False with the reason
// when it is not a frame of ours: no kind, a kind not known, fields cut
// short, a text longer than what is left, or bytes after the fields.
bool DecodeLinkFrame(std::string_view body, LinkFrame& frame, std::string& why);

} // namespace xq::gui
