// The frames other programs send over the window socket, over any bytes:
// split as the socket's stream and decoded, every frame taken reads back
// as the bytes it came from and every refused one has its reason and
// leaves nothing read; then the same bytes go to the host's side of a real
// socket from a program that then closes, which leaves no stand-in window
// behind and says why for each frame it drops.
#include "fuzz/FuzzSupport.h"
#include "platform/gui/LinkFrame.h"
#include "platform/gui/ProgramLink.h"
#include "platform/gui/Window.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/un.h>

using namespace xq::gui;

namespace {

void CheckDecoding(std::string_view stream) {
    // The whole input as one frame's body, then as a stream of frames.
    LinkFrame frame;
    std::string why;
    if (DecodeLinkFrame(stream, frame, why) != why.empty()) fuzz::Broken("a frame refused without a reason, or taken with one");
    for (;;) {
        std::string_view body;
        std::size_t used = 0;
        const LinkFrameSplit split = SplitLinkFrame(stream, body, used);
        if (split != LinkFrameSplit::Whole) {
            if (used != 0 || !body.empty()) fuzz::Broken("a stream not split gave bytes of a frame");
            if (split == LinkFrameSplit::Partial && stream.size() >= 4 && body.empty()) {
                std::uint32_t length = 0;
                for (int i = 0; i < 4; ++i) length |= std::uint32_t{static_cast<unsigned char>(stream[i])} << (8 * i);
                if (stream.size() - 4 >= length) fuzz::Broken("a whole frame is taken for part of one");
            }
            return;
        }
        if (used < 4 || used > stream.size() || used != 4 + body.size() || body.data() != stream.data() + 4)
            fuzz::Broken("a frame split off with the wrong bytes");
        if (DecodeLinkFrame(body, frame, why)) {
            if (!why.empty()) fuzz::Broken("a frame taken with a reason to refuse it");
            if (EncodeLinkFrame(frame) != stream.substr(0, used)) fuzz::Broken("a frame taken does not read back as its bytes");
        } else if (why.empty() || !(frame == LinkFrame())) {
            fuzz::Broken("a frame refused without a reason, or with fields left in it");
        }
        stream.remove_prefix(used);
    }
}

int CountWindows() {
    int n = 0;
    EnumWindows([](HWND, LPARAM l) { return ++*reinterpret_cast<int*>(l), TRUE; }, reinterpret_cast<LPARAM>(&n));
    return n;
}

void CheckHost(std::string_view bytes) {
    static const std::string path = [] {
        const std::string p = fuzz::ScratchFolder() + "/host.sock";
        if (!ListenForPrograms(p)) fuzz::Broken("the host cannot listen");
        SetProgramLinkRefusalHandler([](const std::string& why, DWORD) {
            if (why.empty()) fuzz::Broken("a frame dropped without a reason");
        });
        return p;
    }();
    const int before = CountWindows();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) fuzz::Broken("no connection to the host");
    // Written as the host reads it, so that neither side waits on a full socket.
    std::size_t sent = 0;
    bool shut = false, ended = false;
    char answers[4096];
    for (int round = 0; !ended; ++round) {
        if (round > 100000) fuzz::Broken("the host does not end a connection its program closed");
        if (sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) sent += static_cast<std::size_t>(n);
            else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) sent = bytes.size(); // the host closed it
        }
        if (sent == bytes.size() && !shut) {
            ::shutdown(fd, SHUT_WR); // fails only when the host has closed it already
            shut = true;
        }
        PollProgramLinks(0);
        PumpMessages();
        for (;;) {
            const ssize_t n = ::recv(fd, answers, sizeof answers, MSG_DONTWAIT);
            if (n > 0) continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) ended = sent == bytes.size();
            break;
        }
    }
    ::close(fd);
    if (CountWindows() != before) fuzz::Broken("a closed connection left a stand-in window");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::ExactCopy input(data, size);
    CheckDecoding(input.view());
    CheckHost(input.view());
    return 0;
}
