// The window socket's frames: every kind read back as written, a stream
// split into its frames, and each way a frame from another program can be
// wrong refused with its reason.
#include "platform/gui/LinkFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace xq::gui;

namespace {

// Sets just the fields that each kind carries and leaves the others at their defaults, so
// comparing a decoded frame with the sent one also shows a field that was filled by mistake.
LinkFrame Make(LinkFrameKind kind) {
    LinkFrame f;
    f.kind = kind;
    switch (kind) {
    // The explicit length keeps the zero byte: 6 characters, the zero and 6 more make 13. Built
    // from the literal alone, the string would stop after 6.
    case LinkFrameKind::Register: f.window = 0x1122334455667788u; f.text = std::string("chart \0 title", 13); break;
    case LinkFrameKind::Unregister: f.window = 42; break;
    // A Send frame is a Post frame plus a sequence number, so it falls through for the shared
    // fields.
    case LinkFrameKind::Send: f.sequence = 0xfffffffeu; [[fallthrough]];
    case LinkFrameKind::Post:
        f.window = 7;
        f.message = 1880;
        // Both values have their top bit set, so a parameter cut to 32 bits would not compare
        // equal.
        f.wParam = ~std::uint64_t{0};
        f.lParam = 0x8000000000000001u;
        break;
    case LinkFrameKind::Reply: f.sequence = 9; f.value = 0xdeadbeefcafe; break;
    case LinkFrameKind::Lines: f.text = "answer message-box ok\nWELKO_TORVIK_CLOSE\n"; break;
    case LinkFrameKind::Registered: f.window = 3; f.value = 0x55aa; break;
    }
    return f;
}

// Kept by hand: a kind missing here is not covered by the round trip below.
const LinkFrameKind kKinds[] = {LinkFrameKind::Register, LinkFrameKind::Unregister, LinkFrameKind::Post,
                                LinkFrameKind::Send,     LinkFrameKind::Reply,      LinkFrameKind::Lines,
                                LinkFrameKind::Registered};

// The body of an encoded frame (what follows its length).
std::string Body(const LinkFrame& f) { return EncodeLinkFrame(f).substr(4); }

// Builds the four length bytes by hand, lowest first, so lengths that no encoder would write can
// be tested. Length(258) gives 02 01 00 00.
std::string Length(std::uint32_t n) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(n >> (8 * i)));
    return s;
}

} // namespace

TEST(LinkFrame, EveryKindReadsBackAsWritten) {
    for (LinkFrameKind kind : kKinds) {
        const LinkFrame sent = Make(kind);
        const std::string bytes = EncodeLinkFrame(sent);
        std::string_view body;
        std::size_t used = 0;
        ASSERT_EQ(SplitLinkFrame(bytes, body, used), LinkFrameSplit::Whole);
        // The count covers the four length bytes as well as the body.
        EXPECT_EQ(used, bytes.size());
        LinkFrame got;
        std::string why;
        ASSERT_TRUE(DecodeLinkFrame(body, got, why)) << static_cast<int>(kind) << ": " << why;
        EXPECT_EQ(got, sent) << static_cast<int>(kind);
        EXPECT_EQ(why, "");
    }
}

TEST(LinkFrame, FieldsAreLittleEndianInOrder) {
    LinkFrame f;
    f.kind = LinkFrameKind::Reply;
    f.sequence = 0x04030201;
    f.value = 0x0c0b0a0908070605;
    // The length 0x0d is 13: 1 byte of kind, 4 of sequence and 8 of value. It does not count its
    // own 4 bytes, which makes 17 in all. The size is passed because the literal contains zero
    // bytes.
    EXPECT_EQ(EncodeLinkFrame(f), std::string("\x0d\0\0\0\x05\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c", 17));
}

TEST(LinkFrame, StreamSplitsIntoItsFramesAndWaitsForTheRest) {
    const std::string first = EncodeLinkFrame(Make(LinkFrameKind::Post));
    const std::string second = EncodeLinkFrame(Make(LinkFrameKind::Lines));
    const std::string stream = first + second;
    std::string_view body;
    std::size_t used = 0;
    ASSERT_EQ(SplitLinkFrame(stream, body, used), LinkFrameSplit::Whole);
    // The count is the offset at which the next frame starts, and the second split below relies on
    // it.
    EXPECT_EQ(used, first.size());
    // The body is a view and owns nothing, so the string it was split from has to stay alive while
    // it is compared.
    EXPECT_EQ(body, std::string_view(first).substr(4));
    ASSERT_EQ(SplitLinkFrame(std::string_view(stream).substr(used), body, used), LinkFrameSplit::Whole);
    EXPECT_EQ(body, std::string_view(second).substr(4));
    // Every cut inside a frame (the length included) waits for more.
    for (std::size_t cut = 0; cut < second.size(); ++cut) {
        EXPECT_EQ(SplitLinkFrame(std::string_view(second).substr(0, cut), body, used), LinkFrameSplit::Partial) << cut;
        // The successful split above left a nonzero count, so this also shows that a partial
        // result resets it.
        EXPECT_EQ(used, 0u);
    }
}

TEST(LinkFrame, LengthPastTheLargestFrameIsNotOurs) {
    std::string_view body;
    std::size_t used = 0;
    const std::string largest = Length(kMaxLinkFrame);
    // The limit itself is still allowed: with no body bytes present, the frame is merely waiting
    // for them.
    EXPECT_EQ(SplitLinkFrame(largest, body, used), LinkFrameSplit::Partial);
    // One more than the limit is refused as soon as the length is known, with a single body byte
    // received.
    const std::string past = Length(kMaxLinkFrame + 1) + "\x06";
    EXPECT_EQ(SplitLinkFrame(past, body, used), LinkFrameSplit::Oversized);
    // The largest 32-bit length. Adding the 4 length bytes to it in 32 bits would wrap round to 3
    // and look small.
    EXPECT_EQ(SplitLinkFrame(Length(0xffffffffu), body, used), LinkFrameSplit::Oversized);
    EXPECT_EQ(used, 0u);
}

TEST(LinkFrame, MalformedFramesAreRefusedWithTheirReason) {
    const std::string reg = Body(Make(LinkFrameKind::Register)); // kind, window, title length 13, title
    const std::string lines = Body(Make(LinkFrameKind::Lines));
    const std::string send = Body(Make(LinkFrameKind::Send));
    // Each reason names the kind, the field and the byte counts. Cutting the register frame to 11
    // bytes leaves 1 for the kind, 8 for the window and 2 of the title length, hence "2 of 4
    // bytes". The singular and plural endings, "1 byte follows" and "2 bytes follow", are part of
    // the expected text.
    const struct {
        const char* what;
        std::string body;
        const char* why;
    } cases[] = {
        {"empty", "", "the frame is empty (no kind)"},
        {"kind 0", std::string(1, '\0'), "not a kind of frame: 0"},
        {"kind 8", "\x08", "not a kind of frame: 8"},
        {"kind 255", "\xff" + send.substr(1), "not a kind of frame: 255"},
        {"no fields", "\x02", "unregister frame: the window is cut short (0 of 8 bytes)"},
        {"window cut", reg.substr(0, 5), "register frame: the window is cut short (4 of 8 bytes)"},
        {"text length cut", reg.substr(0, 11), "register frame: the title is cut short (2 of 4 bytes)"},
        {"title cut", reg.substr(0, reg.size() - 1), "register frame: the title is 13 bytes long but only 12 bytes are left in the frame"},
        {"lines past the frame", "\x06" + Length(0xffffffffu) + "abc",
         "lines frame: the text is 4294967295 bytes long but only 3 bytes are left in the frame"},
        {"last field cut", send.substr(0, send.size() - 3), "send frame: the lParam is cut short (5 of 8 bytes)"},
        {"bytes after the fields", lines + "xy", "lines frame: 2 bytes follow the last field"},
        {"reply too long", Body(Make(LinkFrameKind::Reply)) + std::string(1, '\0'), "reply frame: 1 byte follows the last field"},
    };
    for (const auto& c : cases) {
        LinkFrame frame = Make(LinkFrameKind::Post); // left from an earlier frame
        // Filled beforehand so that a refusal has to replace the text rather than append to it or
        // leave it.
        std::string why = "stale";
        EXPECT_FALSE(DecodeLinkFrame(c.body, frame, why)) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
        EXPECT_EQ(frame, LinkFrame()) << c.what; // nothing half-read is left in it
    }
}
