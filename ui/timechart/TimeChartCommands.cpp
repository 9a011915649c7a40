/*
 * Draws marks into the working drawing from values asked at the command line. ReadTimeChartMarks
 * maps the viewer's shared block, has ParseTimeChartMarksBlock copy it into a structure of its
 * own, draws from that copy, lets go of the block and only then answers the window. A refused
 * block is answered too, but the earlier exits send no message. The other two commands ask for
 * handles and a colour and mark single entities.
 */
#include "ui/timechart/TimeChartCommands.h"

#include "checks/AnnotationGroup.h"
#include "checks/CheckMarkers.h"
#include "foundation/AutoVar.h"
#include "foundation/CadPrintf.h"
#include "foundation/CheckMarker.h"
#include "foundation/ResourceText.h"
#include "platform/cad/core/XqHostModule.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/cad/db/XqDbDictionary.h"
#include "platform/cad/db/XqPrompts.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/gui/ProgramLink.h"
#include "platform/gui/Window.h"
#include "platform/os/FormatMessage.h"
#include "platform/os/Handles.h"
#include "platform/os/LastError.h"
#include "platform/os/SharedMemory.h"
#include "ui/timechart/TimeChartMarksBlock.h"
#include "ui/watch/AnnotationStyleFile.h"

#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr unsigned kTextMarksRefused = 9001; // "The marks block %1 was refused: %2"
constexpr int kSegmentColour = 6;
constexpr UINT kAnswerTimeoutMs = 2000;

// The code comes in as a parameter, so callers must fetch it right after the failed call, before
// another system call can replace it.
void SystemErrorBox(DWORD code) {
    std::string text;
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 1024, text, 512, nullptr);
    MessageBox(XQCORE10_MainWindowHandle(), text.c_str(), "", MB_OK);
}

// A handle part as typed: decimal, or hexadecimal after "0x" (base 0).
std::uint64_t HandlePart(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 0); }

void DrawMarks(const TimeChartMarksBlock& marks) {
    XqDbDatabase* database = XQRX10_WorkingDatabase();
    // Erasing comes before drawing, so the new marks replace the old ones. A valid block with
    // three zero counts therefore just clears the drawing's marks.
    EraseCheckMarkers(database);
    for (const auto& s : marks.segments) {
        XqDbObjectId id;
        DrawCheckSegment(database, XqGePoint2d{s.x1, s.y1}, XqGePoint2d{s.x2, s.y2}, kSegmentColour, id);
    }
    std::map<std::string, std::string> annotations;
    for (const auto& a : marks.annotations) annotations[a.handle] = a.text; // the last text of a handle stays
    if (!annotations.empty()) {
        AnnotationStyle style; // "Standard", 2.5, colour 1 on 2, then the watch settings
        LoadAnnotationStyle(style);
        DrawAnnotations(database, annotations, style);
    }
    for (const auto& l : marks.lamps) ShowLampMarker(l.handle, l.colour);
}

} // namespace

void ReadTimeChartMarks() {
    CAutoVar quiet("NOMUTT", 1);
    int flag = 0;
    int size = 0;
    std::string high, low;
    // A prompt that is cancelled or fails ends the command before the block is opened.
    if (XQCORE10_GetInteger("\nフラグインデックス：", flag) != RTNORM) return;
    if (XQCORE10_GetInteger("\nメモリサイズ：", size) != RTNORM) return;
    if (XQCORE10_GetString("\n子供ウインドウ idH：", true, 256, high) != RTNORM) return;
    if (XQCORE10_GetString("\n子供ウインドウ idL：", true, 256, low) != RTNORM) return;
    // High "0x1" and low "0x2" give 0x100000002. The mask keeps a low part typed with more than 32
    // bits, such as 0xFFFFFFFF80000000, from spilling into the high half.
    const std::uint64_t value = (HandlePart(high) << 32) | (HandlePart(low) & 0xFFFFFFFFu);
    HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
    if (!IsWindow(window)) {
        MessageBox(XQCORE10_MainWindowHandle(), "invalid", "", MB_OK);
        return;
    }
    // Only flag index 0 stands for reading the block; another value ends the command without a
    // message.
    if (flag != 0) return;
    // Only read: the block is the viewer's.
    HANDLE mapping = OpenFileMapping(FILE_MAP_READ, FALSE, kTimeChartMarksBlockName);
    if (!mapping) {
        SystemErrorBox(GetLastError());
        return;
    }
    // A size of 0 would make MapViewOfFile map the whole block, and a negative one would turn into
    // a huge unsigned number, so neither is passed on.
    const void* view = size > 0 ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, static_cast<std::size_t>(size)) : nullptr;
    if (!view) {
        // Without a positive size no call has failed and GetLastError would say nothing about it,
        // hence the fixed code. The error is fetched before CloseHandle, which could change it.
        SystemErrorBox(size > 0 ? GetLastError() : ERROR_INVALID_PARAMETER);
        CloseHandle(mapping);
        return;
    }
    TimeChartMarksBlock marks;
    std::string why;
    // The parser gets the size as typed and reads no further than that.
    if (ParseTimeChartMarksBlock(view, static_cast<std::size_t>(size), marks, why)) {
        DrawMarks(marks);
    } else {
        std::string text;
        // A result of 0 means that no resource text could be formed, so the English wording built
        // here is used instead.
        if (FormatResourceMessage(text, static_cast<DWORD>(kResourceTextBufferSize), kTextMarksRefused,
                                  kTimeChartMarksBlockName, why.c_str()) == 0)
            text = std::string("The marks block ") + kTimeChartMarksBlockName + " was refused: " + why;
        CadPrintf("\n%s\n", text.c_str());
    }
    // The view is unmapped and the handle closed before the message goes out, so this process no
    // longer holds the block when the viewer hears of it.
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    // The viewer may release its block now; a viewer that does not answer
    // does not hold the host.
    SendMessageTimeout(window, kMsgTimeChartMarksRead, 0, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, nullptr);
}

int LightLampByHandle() {
    std::string handle;
    int colour = 0;
    int rc = XQCORE10_GetString("マルチテキストのハンドル：", true, 256, handle);
    // The prompt's own code is passed back, so the caller can tell a cancelled entry from a
    // finished one.
    if (rc != RTNORM) return rc;
    rc = XQCORE10_GetInteger("色番号：", colour);
    if (rc != RTNORM) return rc;
    ShowLampMarker(handle, colour);
    return RTNORM;
}

int GroupAnnotation() {
    std::string textHandle, arrowHandle;
    int colour = 0;
    int rc = XQCORE10_GetString("マルチテキストのハンドル：", true, 256, textHandle);
    if (rc != RTNORM) return rc;
    rc = XQCORE10_GetInteger("色番号：", colour);
    if (rc != RTNORM) return rc;
    rc = XQCORE10_GetString("矢印のハンドル：", true, 256, arrowHandle);
    if (rc != RTNORM) return rc;
    XqDbDatabase* database = XQRX10_WorkingDatabase();
    XqDbHandle th, ah;
    XqDbObjectId textId, arrowId;
    // The chain stops at the first handle that is not readable or not found. Both ids must resolve
    // before a group is made; otherwise the drawing stays as it is, and RTNORM is returned in
    // either case.
    if (XQCORE10_HandleFromText(textHandle, th) && XQCORE10_HandleFromText(arrowHandle, ah) &&
        XQRX10_IdFromHandle(database, th, textId) == eOk && XQRX10_IdFromHandle(database, ah, arrowId) == eOk)
        MakeAnnotationGroup(textId, arrowId, colour);
    return RTNORM;
}

