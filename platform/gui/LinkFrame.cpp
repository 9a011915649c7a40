/*
 * Turns a LinkFrame into the bytes that go over a socket and back. Encoding builds the body first,
 * the kind byte and then the fields, and puts its length in front. Receiving takes two steps:
 * SplitLinkFrame cuts one body off the front of the stream, then DecodeLinkFrame reads it through
 * a FieldReader, which consumes the fields in the order the encoder wrote them. The two switches
 * therefore have to change together; a field added or moved in one alone makes the other side
 * refuse or misread the frame.
 */
#include "platform/gui/LinkFrame.h"

namespace xq::gui {

namespace {

// Shifting by 8 * i puts the low byte first whatever the machine's own byte order: 0x01020304 goes
// out as 04 03 02 01.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

void PutU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// Needs at least 4 bytes, which both callers check. The cast to unsigned char keeps a byte such as
// 0xFF from being sign-extended over the higher bytes.
std::uint32_t GetU32(std::string_view bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return v;
}

std::string Bytes(std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

// Reads the fields of a body in order; the first field that is not all
// there names itself in why.
class FieldReader {
public:
    FieldReader(std::string_view body, std::string& why) : m_rest(body), m_why(why) {}

    bool u32(std::uint32_t& v, const char* field) {
        if (m_rest.size() < 4) return cutShort(field, 4);
        v = GetU32(m_rest);
        m_rest.remove_prefix(4);
        return true;
    }
    bool u64(std::uint64_t& v, const char* field) {
        if (m_rest.size() < 8) return cutShort(field, 8);
        v = 0;
        for (int i = 0; i < 8; ++i) v |= std::uint64_t{static_cast<unsigned char>(m_rest[i])} << (8 * i);
        m_rest.remove_prefix(8);
        return true;
    }
    bool text(std::string& t, const char* field) {
        std::uint32_t n = 0;
        if (!u32(n, field)) return false;
        // Compared with what is left before anything is copied, so a wrong length neither
        // allocates nor reads past the body: a length of 10 with 3 bytes left is refused.
        if (n > m_rest.size()) {
            m_why = std::string("the ") + field + " is " + Bytes(n) + " long but only " + Bytes(m_rest.size()) +
                    " are left in the frame";
            return false;
        }
        t.assign(m_rest.data(), n);
        m_rest.remove_prefix(n);
        return true;
    }
    bool end() {
        if (m_rest.empty()) return true;
        m_why = Bytes(m_rest.size()) + (m_rest.size() == 1 ? " follows" : " follow") + " the last field";
        return false;
    }

private:
    bool cutShort(const char* field, std::size_t size) {
        m_why = std::string("the ") + field + " is cut short (" + std::to_string(m_rest.size()) + " of " +
                std::to_string(size) + " bytes)";
        return false;
    }

    std::string_view m_rest;
    std::string& m_why;
};

} // namespace

std::string EncodeLinkFrame(const LinkFrame& f) {
    std::string body(1, static_cast<char>(f.kind));
    switch (f.kind) {
    case LinkFrameKind::Register:
        PutU64(body, f.window);
        PutU32(body, static_cast<std::uint32_t>(f.text.size()));
        body += f.text;
        break;
    case LinkFrameKind::Unregister: PutU64(body, f.window); break;
    // Send is a sequence number followed by the same fields as Post.
    case LinkFrameKind::Send: PutU32(body, f.sequence); [[fallthrough]];
    case LinkFrameKind::Post:
        PutU64(body, f.window);
        PutU32(body, f.message);
        PutU64(body, f.wParam);
        PutU64(body, f.lParam);
        break;
    case LinkFrameKind::Reply:
        PutU32(body, f.sequence);
        PutU64(body, f.value);
        break;
    case LinkFrameKind::Lines:
        PutU32(body, static_cast<std::uint32_t>(f.text.size()));
        body += f.text;
        break;
    case LinkFrameKind::Registered:
        PutU64(body, f.window);
        PutU64(body, f.value);
        break;
    }
    std::string frame;
    frame.reserve(4 + body.size());
    // The length counts the kind byte but not itself: Unregister has a body of 1 + 8 = 9 bytes and
    // a frame of 13.
    PutU32(frame, static_cast<std::uint32_t>(body.size()));
    frame += body;
    return frame;
}

LinkFrameSplit SplitLinkFrame(std::string_view stream, std::string_view& body, std::size_t& used) {
    body = {};
    used = 0;
    if (stream.size() < 4) return LinkFrameSplit::Partial;
    const std::uint32_t length = GetU32(stream);
    // Decided from the length alone, before the rest has arrived; otherwise the reader would go on
    // collecting bytes for a frame that is too large anyway.
    if (length > kMaxLinkFrame) return LinkFrameSplit::Oversized;
    if (stream.size() - 4 < length) return LinkFrameSplit::Partial;
    // A view into stream, not a copy: decode it before the used bytes are dropped from the buffer
    // behind it.
    body = stream.substr(4, length);
    used = 4 + std::size_t{length};
    return LinkFrameSplit::Whole;
}

bool DecodeLinkFrame(std::string_view body, LinkFrame& frame, std::string& why) {
    frame = LinkFrame();
    why.clear();
    if (body.empty()) {
        why = "the frame is empty (no kind)";
        return false;
    }
    const auto kind = static_cast<std::uint8_t>(body[0]);
    // Has to come before the cast and the switch. It also keeps kind within 1 to 7, the range that
    // indexes kNames below.
    if (kind < static_cast<std::uint8_t>(LinkFrameKind::Register) ||
        kind > static_cast<std::uint8_t>(LinkFrameKind::Registered)) {
        why = "not a kind of frame: " + std::to_string(kind);
        return false;
    }
    frame.kind = static_cast<LinkFrameKind>(kind);
    FieldReader r(body.substr(1), why);
    bool ok = false;
    switch (frame.kind) {
    case LinkFrameKind::Register: ok = r.u64(frame.window, "window") && r.text(frame.text, "title"); break;
    case LinkFrameKind::Unregister: ok = r.u64(frame.window, "window"); break;
    case LinkFrameKind::Post:
        ok = r.u64(frame.window, "window") && r.u32(frame.message, "message") && r.u64(frame.wParam, "wParam") &&
             r.u64(frame.lParam, "lParam");
        break;
    case LinkFrameKind::Send:
        ok = r.u32(frame.sequence, "sequence") && r.u64(frame.window, "window") && r.u32(frame.message, "message") &&
             r.u64(frame.wParam, "wParam") && r.u64(frame.lParam, "lParam");
        break;
    case LinkFrameKind::Reply: ok = r.u32(frame.sequence, "sequence") && r.u64(frame.value, "result"); break;
    case LinkFrameKind::Lines: ok = r.text(frame.text, "text"); break;
    case LinkFrameKind::Registered: ok = r.u64(frame.window, "window") && r.u64(frame.value, "stand-in"); break;
    }
    // Asked only once the fields have been read, so that the reason for a failed field is not
    // replaced by one about leftover bytes.
    if (ok) ok = r.end();
    if (!ok) {
        static const char* const kNames[] = {"", "register", "unregister", "post", "send", "reply", "lines", "registered"};
        why = std::string(kNames[kind]) + " frame: " + why;
        frame = LinkFrame();
    }
    return ok;
}

} // namespace xq::gui
