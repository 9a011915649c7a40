#include "platform/gui/ProgramLink.h"

#include "platform/gui/LinkFrame.h"
#include "platform/gui/Window.h"
#include "platform/os/LastError.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace xq::gui {

namespace {

struct Link {
    int fd = -1;
    DWORD pid = 0;       // the other side's, from SO_PEERCRED
    std::string in;      // bytes read, not yet a whole frame
    std::string out;     // bytes not yet written
    bool closed = false;
};

struct Standin {
    Link* link;
    std::uint64_t remote;
};

struct State {
    int listenFd = -1;
    std::string socketPath;
    std::vector<std::unique_ptr<Link>> links;
    Link* host = nullptr;                 // the program side's link
    std::map<HWND, Standin> standins;
    std::uint32_t nextSequence = 1;
    // Kept by sequence number, because a wait nested in another may read the outer one's answer,
    // which then stays here until its own caller looks.
    std::map<std::uint32_t, std::uint64_t> replies; // answers that have come
    std::map<std::uint64_t, std::uint64_t> handlesAtHost; // program side: our window -> the host's stand-in
    ProgramLinesHandler linesHandler;
    ProgramLinkRefusalHandler refusalHandler;
    int polling = 0;
    int reading = 0; // PollOnce calls under way: handling a frame may wait for another program's answer
};

State& st() {
    static State s;
    return s;
}

LinkFrame Frame(LinkFrameKind kind, std::uint64_t window = 0) {
    LinkFrame f;
    f.kind = kind;
    f.window = window;
    return f;
}

// Sends what the socket takes and keeps the rest in order. If 100 bytes wait and send takes 60,
// those 60 are erased and the next turn tries the other 40; with the socket full they stay for a
// later Write or PollOnce.
void Flush(Link& link) {
    while (!link.closed && !link.out.empty()) {
        // MSG_DONTWAIT is needed on the program side, whose socket ConnectToHost opens in blocking
        // mode. Without MSG_NOSIGNAL, a vanished peer would raise SIGPIPE, which by default ends
        // the process.
        ssize_t n = ::send(link.fd, link.out.data(), link.out.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            link.out.erase(0, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return; // the rest goes later
            link.closed = true;
        }
    }
}

// False when the link is closed, or for a frame too long for the other side
// to take (which is not sent: it would close the link).
bool Write(Link& link, const LinkFrame& frame) {
    if (link.closed) return false;
    std::string bytes = EncodeLinkFrame(frame);
    if (bytes.size() - 4 > kMaxLinkFrame) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Appending behind older unsent bytes keeps frames whole and in order. True therefore means
    // sent or queued, not read by the other side.
    link.out += bytes;
    Flush(link);
    return !link.closed;
}

DWORD PeerPid(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return 0;
    return static_cast<DWORD>(cred.pid);
}

Link* AddLink(int fd) {
    auto link = std::make_unique<Link>();
    link->fd = fd;
    link->pid = PeerPid(fd);
    st().links.push_back(std::move(link));
    return st().links.back().get();
}

void RegisterStandinClass() {
    static bool done = false;
    if (done) return;
    done = true;
    WindowClass cls;
    cls.name = "XqOtherProgramWindow";
    cls.proc = DefWindowProc;
    RegisterWindowClass(std::move(cls));
}

HWND MakeStandin(Link* link, std::uint64_t remote, const std::string& title) {
    for (auto& [h, s] : st().standins)
        if (s.link == link && s.remote == remote) {
            h->text = title;
            return h;
        }
    RegisterStandinClass();
    // Another program's window appearing does not take this program's
    // active window away.
    HWND active = GetActiveWindow();
    HWND focus = GetFocus();
    HWND h = CreateWindowEx(0, "XqOtherProgramWindow", title.c_str(), WS_VISIBLE, 0, 0, 0, 0, nullptr, 0);
    if (IsWindow(active)) SetActiveWindow(active);
    if (IsWindow(focus)) SetFocus(focus);
    if (!h) return nullptr;
    h->processId = link->pid;
    st().standins[h] = Standin{link, remote};
    return h;
}

void DropStandin(HWND h) {
    st().standins.erase(h);
    DestroyWindow(h); // only here: the other program's window is its own
}

// The local window a handle value from the other side names: only a
// window of this program that is alive, never one of the stand-ins.
HWND LocalWindow(std::uint64_t value) {
    HWND h = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
    if (!IsWindow(h) || st().standins.count(h)) return nullptr;
    return h;
}

// A frame from the other side that this side does not take: said, and
// dropped.
void Refuse(const Link& link, const std::string& why) {
    if (st().refusalHandler) return st().refusalHandler(why, link.pid);
    std::fprintf(stderr, "window socket: a frame from process %u was dropped: %s\n", static_cast<unsigned>(link.pid),
                 why.c_str());
    std::fflush(stderr);
}

void HandleFrame(Link& link, const LinkFrame& f) {
    const bool fromHost = &link == st().host;
    switch (f.kind) {
    case LinkFrameKind::Register:
        if (fromHost) return Refuse(link, "the host registers no windows with its programs");
        if (HWND h = MakeStandin(&link, f.window, f.text)) {
            LinkFrame answer = Frame(LinkFrameKind::Registered, f.window);
            answer.value = reinterpret_cast<std::uintptr_t>(h);
            Write(link, answer);
        }
        break;
    case LinkFrameKind::Registered:
        if (!fromHost) return Refuse(link, "only the host answers a window's registration");
        st().handlesAtHost[f.window] = f.value;
        break;
    case LinkFrameKind::Unregister:
        for (auto it = st().standins.begin(); it != st().standins.end(); ++it)
            if (it->second.link == &link && it->second.remote == f.window) {
                DropStandin(it->first);
                break;
            }
        break;
    case LinkFrameKind::Post:
        if (HWND h = LocalWindow(f.window))
            PostMessage(h, f.message, static_cast<WPARAM>(f.wParam), static_cast<LPARAM>(f.lParam));
        break;
    case LinkFrameKind::Send: {
        // A window that is gone still gets a reply, with 0; otherwise the sender would wait until
        // its timeout.
        LRESULT result = 0;
        if (HWND h = LocalWindow(f.window))
            result = SendMessage(h, f.message, static_cast<WPARAM>(f.wParam), static_cast<LPARAM>(f.lParam));
        LinkFrame reply = Frame(LinkFrameKind::Reply);
        reply.sequence = f.sequence;
        reply.value = static_cast<std::uint64_t>(result);
        Write(link, reply);
        break;
    }
    case LinkFrameKind::Reply: st().replies[f.sequence] = f.value; break;
    case LinkFrameKind::Lines:
        if (fromHost) return Refuse(link, "a program runs no lines for the host");
        if (st().linesHandler) st().linesHandler(f.text, link.pid);
        break;
    }
}

// Reads what the socket holds and handles every whole frame.
bool ReadLink(Link& link) {
    bool any = false;
    char buffer[4096];
    // A stream keeps no frame borders: one recv may bring half a frame or several. The bytes
    // collect in link.in, and the second loop cuts them apart.
    for (;;) {
        ssize_t n = ::recv(link.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            link.in.append(buffer, static_cast<std::size_t>(n));
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Here 0 means the other side has closed. Whole frames that came before the end are still
        // handled below.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            link.closed = true;
            any = true;
        }
        break;
    }
    // The test looks at link.in afresh each turn, because handling a frame may run a nested
    // ReadLink that has already used up the rest. A partial frame stays for the next round.
    while (!link.in.empty()) {
        std::string_view body;
        std::size_t used = 0;
        const LinkFrameSplit split = SplitLinkFrame(link.in, body, used);
        if (split == LinkFrameSplit::Partial) break;
        if (split == LinkFrameSplit::Oversized) { // not our protocol: drop the connection
            Refuse(link, "its length is past " + std::to_string(kMaxLinkFrame) + " bytes; the connection is closed");
            link.closed = true;
            break;
        }
        LinkFrame frame;
        std::string why;
        // body is a view into link.in, so decoding has to come before the erase.
        const bool decoded = DecodeLinkFrame(body, frame, why);
        // Handling the frame may read this link again: take the frame off first.
        link.in.erase(0, used);
        if (decoded) HandleFrame(link, frame);
        else Refuse(link, why);
    }
    return any;
}

void RemoveClosedLinks() {
    auto& links = st().links;
    for (auto it = links.begin(); it != links.end();) {
        Link* link = it->get();
        if (!link->closed) {
            ++it;
            continue;
        }
        // Collected first, because DropStandin erases from the map being walked.
        std::vector<HWND> gone;
        for (auto& [h, s] : st().standins)
            if (s.link == link) gone.push_back(h);
        for (HWND h : gone) DropStandin(h);
        ::close(link->fd);
        if (st().host == link) st().host = nullptr;
        it = links.erase(it);
    }
}

void AcceptAll() {
    for (;;) {
        int fd = ::accept4(st().listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        AddLink(fd);
    }
}

DWORD Elapsed(std::chrono::steady_clock::time_point since) {
    return static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

// One round: waits up to timeoutMs for the sockets, then reads them all.
// A link that closes while a frame of it (or of another link) is being
// handled stays, closed, until the outermost round ends: the frame's
// handling and the rounds around it still hold it.
bool PollOnce(DWORD timeoutMs) {
    State& s = st();
    if (s.reading == 0) RemoveClosedLinks(); // closed by a write since the last round
    std::vector<pollfd> fds;
    if (s.listenFd >= 0) fds.push_back({s.listenFd, POLLIN, 0});
    for (auto& l : s.links)
        if (!l->closed) fds.push_back({l->fd, static_cast<short>(POLLIN | (l->out.empty() ? 0 : POLLOUT)), 0});
    if (fds.empty()) return false;
    // The cap of one hour keeps the value within int: 0xFFFFFFFF cast directly would become -1,
    // which poll takes as no time limit.
    int rc = ::poll(fds.data(), fds.size(), static_cast<int>(std::min<DWORD>(timeoutMs, 1000 * 60 * 60)));
    if (rc <= 0) return false;
    bool any = false;
    ++s.reading;
    if (s.listenFd >= 0 && (fds[0].revents & POLLIN)) AcceptAll();
    // Handling a frame may add links: read a copy of the list.
    std::vector<Link*> links;
    // Copied after AcceptAll, so a new connection is read in the same round. The pointers stay
    // valid because PollOnce frees no link while reading is above zero.
    for (auto& l : s.links) links.push_back(l.get());
    for (Link* l : links) {
        Flush(*l);
        if (!l->closed && ReadLink(*l)) any = true;
    }
    // With one round nested in a handler, reading goes 1, 2, 1, 0, and links are freed only at the
    // last step.
    if (--s.reading == 0) RemoveClosedLinks();
    return any;
}

} // namespace

bool ListenForPrograms(const std::string& socketPath) {
    StopListening();
    sockaddr_un addr{};
    // The terminating zero must fit as well: sun_path has 108 bytes on Linux, so the longest path
    // accepted is 107.
    if (socketPath.empty() || socketPath.size() >= sizeof addr.sun_path) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        os::SetLastErrorFromErrno();
        return false;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
    struct stat old {};
    // bind fails on a path that exists, so a socket left there has to go first. lstat with
    // S_ISSOCK leaves a regular file or a symbolic link alone, and bind then reports the error.
    if (lstat(socketPath.c_str(), &old) == 0 && S_ISSOCK(old.st_mode)) ::unlink(socketPath.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        os::SetLastErrorFromErrno();
        ::close(fd);
        return false;
    }
    ::chmod(socketPath.c_str(), 0600);
    st().listenFd = fd;
    st().socketPath = socketPath;
    ::setenv(kProgramLinkVariable, socketPath.c_str(), 1);
    return true;
}

void StopListening() {
    State& s = st();
    // Every link goes, one to a host included, whether or not this process was listening.
    for (auto& l : s.links) l->closed = true;
    RemoveClosedLinks();
    if (s.listenFd >= 0) {
        ::close(s.listenFd);
        ::unlink(s.socketPath.c_str());
        ::unsetenv(kProgramLinkVariable);
    }
    s.listenFd = -1;
    s.socketPath.clear();
}

bool ConnectToHost() {
    if (st().host) return true;
    const char* path = std::getenv(kProgramLinkVariable);
    sockaddr_un addr{};
    if (!path || !*path || std::strlen(path) >= sizeof addr.sun_path) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        os::SetLastErrorFromErrno();
        return false;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path, std::strlen(path) + 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        os::SetLastErrorFromErrno();
        ::close(fd);
        return false;
    }
    // Being named host is what makes HandleFrame accept Registered from this link and refuse
    // Register and Lines.
    st().host = AddLink(fd);
    return true;
}

bool RegisterWindowWithHost(HWND hwnd) {
    if (!st().host || !IsWindow(hwnd)) return false;
    const auto id = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(hwnd));
    LinkFrame frame = Frame(LinkFrameKind::Register, id);
    frame.text = GetWindowTextString(hwnd);
    if (!Write(*st().host, frame)) return false;
    // The host answers with the handle its programs know the window by.
    const auto start = std::chrono::steady_clock::now();
    ++st().polling;
    while (st().host && !st().host->closed && !st().handlesAtHost.count(id) && Elapsed(start) < kCrossProgramSendTimeoutMs)
        PollOnce(kCrossProgramSendTimeoutMs - Elapsed(start));
    --st().polling;
    return st().handlesAtHost.count(id) != 0;
}

std::uint64_t HandleAtHost(HWND hwnd) {
    auto it = st().handlesAtHost.find(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(hwnd)));
    return it == st().handlesAtHost.end() ? 0 : it->second;
}

HWND HostWindow(std::uint64_t handleValue) {
    if (!st().host || handleValue == 0) return nullptr;
    return MakeStandin(st().host, handleValue, "");
}

bool AskHostToRun(const std::string& lines) {
    if (!st().host) return false;
    LinkFrame frame = Frame(LinkFrameKind::Lines);
    frame.text = lines;
    return Write(*st().host, frame);
}

void SetProgramLinesHandler(ProgramLinesHandler handler) { st().linesHandler = std::move(handler); }

void SetProgramLinkRefusalHandler(ProgramLinkRefusalHandler handler) { st().refusalHandler = std::move(handler); }

bool IsOtherProgramWindow(HWND hwnd) { return !st().standins.empty() && st().standins.count(hwnd) != 0; }

bool CrossesToOtherProgram(UINT msg) { return msg == WM_CLOSE || msg >= WM_USER; }

void ForgetOtherProgramWindow(HWND hwnd) {
    if (!st().standins.empty()) st().standins.erase(hwnd);
}

bool HasProgramLinks() { return st().listenFd >= 0 || !st().links.empty(); }

bool PollProgramLinks(DWORD timeoutMs) {
    // A handler that pumps messages during a poll or a wait comes back here with polling above
    // zero and starts no second round.
    if (!HasProgramLinks() || st().polling) return false;
    ++st().polling;
    bool any = PollOnce(timeoutMs);
    --st().polling;
    return any;
}

// Sends one message and runs rounds until its answer arrives. Frames from the other side are
// handled meanwhile, so two programs sending to each other at once can both be answered. A result
// of 0 may be a real answer, hence the separate answered flag.
LRESULT SendToOtherProgram(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT timeoutMs, bool* answered) {
    if (answered) *answered = false;
    auto it = st().standins.find(hwnd);
    if (it == st().standins.end()) return 0;
    Link* link = it->second.link;
    const std::uint32_t seq = st().nextSequence++;
    LinkFrame frame = Frame(LinkFrameKind::Send, it->second.remote);
    frame.sequence = seq;
    frame.message = msg;
    frame.wParam = static_cast<std::uint64_t>(wParam);
    frame.lParam = static_cast<std::uint64_t>(lParam);
    if (!Write(*link, frame)) {
        SetLastError(ERROR_BROKEN_PIPE);
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    ++st().polling; // the pump does not read the sockets meanwhile; this loop does
    for (;;) {
        // Looked for before the link and the time are tested, so an answer that came with the last
        // bytes of a closing link still counts. With timeoutMs 0 the loop looks once and does not
        // poll.
        auto r = st().replies.find(seq);
        if (r != st().replies.end()) {
            LRESULT result = static_cast<LRESULT>(r->second);
            st().replies.erase(r);
            --st().polling;
            if (answered) *answered = true;
            return result;
        }
        // Read once for both the test and the subtraction, which therefore cannot wrap: with 2000
        // allowed and 500 waited, PollOnce gets 1500.
        const DWORD waited = Elapsed(start);
        // A round may have freed the link, so its address is searched for first, and link->closed
        // is read only if it was found.
        const bool gone = std::none_of(st().links.begin(), st().links.end(),
                                       [link](const std::unique_ptr<Link>& l) { return l.get() == link; }) ||
                          link->closed;
        if (gone || waited >= timeoutMs) break;
        PollOnce(timeoutMs - waited);
    }
    --st().polling;
    SetLastError(ERROR_TIMEOUT);
    return 0;
}

// TRUE means the frame was sent or queued; whether the window still exists over there is not
// reported back.
BOOL PostToOtherProgram(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto it = st().standins.find(hwnd);
    if (it == st().standins.end()) return FALSE;
    LinkFrame frame = Frame(LinkFrameKind::Post, it->second.remote);
    frame.message = msg;
    frame.wParam = static_cast<std::uint64_t>(wParam);
    frame.lParam = static_cast<std::uint64_t>(lParam);
    return Write(*it->second.link, frame) ? TRUE : FALSE;
}

} // namespace xq::gui

// The time limit applies to messages that cross; the SendMessage branch runs until it returns.
// result is written only on success, and the return value tells success from failure because a
// message's own result may be 0.
LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs,
                           DWORD_PTR* result) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LRESULT r = 0;
    if (xq::gui::CrossesToOtherProgram(msg) && xq::gui::IsOtherProgramWindow(hwnd)) {
        bool answered = false;
        r = xq::gui::SendToOtherProgram(hwnd, msg, wParam, lParam, timeoutMs, &answered);
        if (!answered) return 0;
    } else {
        r = SendMessage(hwnd, msg, wParam, lParam);
    }
    if (result) *result = static_cast<DWORD_PTR>(r);
    return 1;
}
