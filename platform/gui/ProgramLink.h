#pragma once
// Window messages between programs. The host listens on a Unix-domain
// socket of the user's own and hands its path to the programs it starts (the
// environment variable TORVIK_WINDOW_SOCKET); a program connects and
// registers its top-level windows. Each side then sees the other's windows
// as windows of its own window system (stand-ins): EnumWindows lists them,
// GetWindowThreadProcessId gives the other program's process id -- taken from
// the socket's peer credentials, never from what the program says -- and
// PostMessage and SendMessage to them cross over. SendMessage to another
// program's window waits at most a bounded time, so a program that hangs
// cannot hang the one that sends. What arrives is delivered by the message
// pump: PeekMessage reads the sockets without waiting; posted messages join
// the queue, sent ones are answered at once. A connection that closes takes
// its stand-in windows with it.
//
// Only numbers cross: wParam and lParam are passed as they are, so a
// message whose lParam points to memory means nothing on the other side.

#include "platform/gui/WinTypes.h"

#include <cstdint>
#include <functional>
#include <string>

constexpr DWORD SMTO_NORMAL = 0x0000;
constexpr DWORD SMTO_ABORTIFHUNG = 0x0002;

// Sends and waits at most timeoutMs for the answer (a window of this
// program is answered at once). 0 with the last error ERROR_TIMEOUT when no
// answer came in time, ERROR_INVALID_WINDOW_HANDLE for no window.
LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                           DWORD_PTR* result);

namespace xq::gui {

inline constexpr const char* kProgramLinkVariable = "TORVIK_WINDOW_SOCKET";
// How long SendMessage waits for another program's answer.
inline constexpr UINT kCrossProgramSendTimeoutMs = 2000;

// The host side: listens on the socket path (replacing a stale socket file
// there) and puts the path into this process's environment, so that programs
// started from now on find it. False with the last error when it cannot.
bool ListenForPrograms(const std::string& socketPath);
// Closes the socket and every connection (their windows go) and removes
// the path from the environment.
void StopListening();

// The program side: connects to the host named by TORVIK_WINDOW_SOCKET.
bool ConnectToHost();
// Tells the host about a top-level window of this program; the host makes
// a stand-in for it with the window's title and answers with the stand-in's
// handle (waited for, at most kCrossProgramSendTimeoutMs).
bool RegisterWindowWithHost(HWND hwnd);
// The handle by which the host and its programs know a registered window
// (what goes on a command line or into a message for the host); 0 when
// the host has not told it.
std::uint64_t HandleAtHost(HWND hwnd);
// A stand-in for a window of the host, known by its handle's value (as the
// host gives it on a command line); null when not connected.
HWND HostWindow(std::uint64_t handleValue);
// Asks the host to run lines as its own script would (answers ahead and a
// command; see the host's documentation of what it accepts).
bool AskHostToRun(const std::string& lines);

// What the host does with lines a program asks it to run; the process id
// is the asking program's.
using ProgramLinesHandler = std::function<void(const std::string& lines, DWORD processId)>;
void SetProgramLinesHandler(ProgramLinesHandler handler);

// What a side does with a frame from the other that it drops (one that is
// not a frame of ours, or one this side does not take); the process id is
// the other side's. Without a handler the reason goes to standard error.
using ProgramLinkRefusalHandler = std::function<void(const std::string& why, DWORD processId)>;
void SetProgramLinkRefusalHandler(ProgramLinkRefusalHandler handler);

// Both sides.
bool IsOtherProgramWindow(HWND hwnd);
// Which messages cross: WM_CLOSE and those from WM_USER on. The others
// (text, font, creation and destruction...) are the stand-in's own, as the
// window system answers them for another program's window without asking it.
bool CrossesToOtherProgram(UINT msg);
bool HasProgramLinks();
// Reads what has arrived and delivers it; waits up to timeoutMs for the
// first thing to arrive (0: does not wait). True when anything arrived.
bool PollProgramLinks(DWORD timeoutMs);

// Window.cpp hands messages for another program's window here.
LRESULT SendToOtherProgram(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT timeoutMs, bool* answered);
BOOL PostToOtherProgram(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// A stand-in destroyed on this side is no longer one.
void ForgetOtherProgramWindow(HWND hwnd);

} // namespace xq::gui
