#include "ui/operationfile/OperationFile.h"

#include "engine/elements/Dengen.h"
#include "extraction/ExtractionStore.h"
#include "foundation/CadPrintf.h"
#include "foundation/ResourceText.h"
#include "foundation/StringListUtil.h"
#include "foundation/TextFileWriter.h"
#include "ui/operationfile/StringJoin.h"

#include "platform/os/LastError.h"
#include "platform/os/OsString.h"
#include "platform/os/TextFile.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <map>

namespace {

constexpr const char* kSourceKind = "電源";
constexpr UINT kSavedText = 7927;

// Splits at every TAB; fields keep their spaces ("" gives one empty field).
std::vector<std::string> SplitAtTab(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// The line without its comment and without line-end characters at either end.
std::string ContentOfLine(const std::string& piece) {
    std::string line = piece.substr(0, piece.find(';'));
    const std::size_t first = line.find_first_not_of("\r\n");
    if (first == std::string::npos) return {};
    const std::size_t last = line.find_last_not_of("\r\n");
    return line.substr(first, last - first + 1);
}

const std::string& FieldOr(const std::vector<std::string>& fields, std::size_t index, const std::string& fallback) {
    return index < fields.size() ? fields[index] : fallback;
}

// The name parts of each entry's symbol (none: `none`). The symbols are
// looked up in the order of their keys, each once: neighbouring look-ups
// share most of their way through the store's table, which a walk in the
// log's order meets cold every time.
std::vector<const DeviceNameParts*> NamePartsOfEntries(const OperationLog& log, const DeviceNameParts* none) {
    std::vector<const DeviceNameParts*> parts(log.size(), none);
    if (!g_extractionStore || log.empty()) return parts;
    std::vector<std::uint32_t> order(log.size());
    for (std::size_t e = 0; e < log.size(); ++e) order[e] = static_cast<std::uint32_t>(e);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return log[a].key < log[b].key; });
    const auto& table = g_extractionStore->deviceNameParts;
    const DeviceNameParts* found = none;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const SymKey& key = log[order[i]].key;
        if (i == 0 || key != log[order[i - 1]].key) {
            const auto it = table.find(key);
            found = it == table.end() ? none : &it->second;
        }
        parts[order[i]] = found;
    }
    return parts;
}

} // namespace

std::string FormatDouble(double value) {
    char buffer[400]; // "%lf" of the largest double has 309 digits before the point
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (result.ec != std::errc()) return {};
    return std::string(buffer, result.ptr);
}

double OprTextToDouble(const std::string& text) {
    // strtod in the "C" locale: white space, sign, decimal or hexadecimal
    // digits, exponent, "inf" and "nan", as _wtof takes them.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (!cLocale) return 0.0;
    return strtod_l(text.c_str(), nullptr, cLocale);
}

std::string FileTitle(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

OprReadResult ParseOprFile(const std::string& folder, os::TextFileReader& file, OprEventQueue& queue,
                           ErrorMgr& errors) {
    OprReadResult result;
    result.status = OprReadStatus::Complete;
    std::map<std::string, std::string> definitions; // source id -> "phase wires"
    const std::string none;
    std::string piece;
    std::int32_t lineNumber = 0;
    while (file.ReadLine(piece, kOprLineBufferSize)) {
        ++lineNumber;
        const std::string line = ContentOfLine(piece);
        if (line.empty()) continue;
        const std::vector<std::string> fields = SplitAtTab(line);

        if (fields.size() == 3) {
            if (fields[0].empty() || fields[1].empty() || fields[2].empty()) {
                errors.Add(std::make_unique<InvalidOprDefPowerSourceFormat>(lineNumber, line));
                continue;
            }
            definitions[fields[0]] = fields[1] + " " + fields[2];
            continue;
        }
        if (fields.size() < 6) {
            errors.Add(std::make_unique<InvalidOprFormat>(lineNumber, line));
            continue;
        }

        OprEvent event;
        const std::string& id = fields[0];
        auto definition = definitions.find(id);
        if (definition != definitions.end()) event.sourceDefinition = definition->second;
        event.deviceName = FormatDeviceName(fields[3], fields[1], fields[2]);
        event.kind = fields[4];
        event.state = fields[5];
        event.intervalEmpty = fields.size() > 6 && fields[6].empty();
        event.operationInterval = OprTextToDouble(FieldOr(fields, 6, none));
        event.eventInterval = OprTextToDouble(FieldOr(fields, 7, none));
        event.pageName = FieldOr(fields, 8, none);
        event.handle = FieldOr(fields, 9, none);
        event.folder = folder;

        // A negative interval would step time backwards, and one that is not
        // a finite number can never be reached.
        if (event.operationInterval < 0 || !std::isfinite(event.operationInterval)) {
            errors.Add(std::make_unique<InvalidInterval>(lineNumber, event.operationInterval));
            result.status = OprReadStatus::Stopped;
            result.stopLine = lineNumber;
            break;
        }
        if (os::EqualsNoCase(event.kind, kSourceKind) && definition == definitions.end()) {
            errors.Add(std::make_unique<NoSuchPowerSource>(lineNumber, id));
            result.status = OprReadStatus::Stopped;
            result.stopLine = lineNumber;
            break;
        }
        queue.push_back(std::move(event));
    }
    result.hasEvents = !queue.empty();
    return result;
}

OprReadResult ReadOprFile(const std::string& path, const std::string& folder, OprEventQueue& queue, ErrorMgr& errors) {
    UserLocaleScope locale;
    OprReadResult result;
    os::TextFileReader file;
    SetLastError(0);
    if (!file.Open(path)) {
        if (GetLastError() == ERROR_NO_UNICODE_TRANSLATION) {
            result.status = OprReadStatus::Undecodable;
            result.errorText = file.errorText();
            CadPrintf("\n%s", result.errorText.c_str());
        }
        return result; // hasEvents stays false: this file gave nothing

    }
    errors.fileName = path;
    result = ParseOprFile(folder, file, queue, errors);
    file.Close();
    return result;
}

std::string FormatOprFileText(const std::vector<CDengen*>& sources, const OperationLog& log) {
    std::vector<std::string> lines;
    lines.push_back(";" + JoinStrings({"電源", "相", "線番"}, 3, "\t"));

    // Ids are the phase word and a number counted per phase word, in tab order.
    std::map<std::string, int> phaseCounters;
    std::map<std::string, std::string> idOfSource; // display name -> id
    std::vector<std::string> sourceLines;
    for (const CDengen* source : sources) {
        if (!source) continue;
        // The phase word is the name up to its first space and the wire
        // numbers all the rest, so that "phase wires" gives the name back
        // even when a pole's line-number text holds a space.
        const std::string& name = source->name;
        const std::size_t space = name.find(' ');
        if (space == std::string::npos || space == 0 || space + 1 == name.size()) continue;
        const std::string phase = name.substr(0, space);
        const std::string wires = name.substr(space + 1);
        const std::string id = phase + "-" + std::to_string(++phaseCounters[phase]);
        idOfSource.emplace(name, id);
        sourceLines.push_back(JoinStrings({id, phase, wires}, 3, "\t"));
    }
    std::sort(sourceLines.begin(), sourceLines.end());
    lines.insert(lines.end(), sourceLines.begin(), sourceLines.end());
    lines.emplace_back();

    static const std::vector<std::string> kTitles = {"電源", "盤No", "装置ユニット", "器具番号", "種別",
                                                     "状態", "操作間隔", "イベント間隔", "ページ名", "ハンドル"};
    lines.push_back(";" + JoinStrings(kTitles, kTitles.size(), "\t"));

    // The entries' lines go straight into the text: one look-up of the
    // device name's parts per entry, no list of fields.
    std::string text = JoinStrings(lines, lines.size(), "\n");
    text.reserve(text.size() + log.size() * 96);
    static const DeviceNameParts kNoParts;
    // The drawing paths are pooled: one drawing, one pointer, whose title is
    // worked out once for a run of its entries.
    const char* titledPath = nullptr;
    std::string title;
    // Entries in a row mostly share their step and interval: a value with
    // the bits of the one before takes its text again.
    struct LastNumber {
        std::uint64_t bits = 0;
        bool made = false;
        std::string text;
        const std::string& Of(double value) {
            const auto b = std::bit_cast<std::uint64_t>(value);
            if (!made || b != bits) {
                text = FormatDouble(value);
                bits = b;
                made = true;
            }
            return text;
        }
    } step, interval;
    const std::vector<const DeviceNameParts*> partsOfEntry = NamePartsOfEntries(log, &kNoParts);
    for (std::size_t e = 0; e < log.size(); ++e) {
        const OperationLogEntry& entry = log[e];
        const DeviceNameParts* parts = partsOfEntry[e];
        auto id = idOfSource.find(entry.page);
        text += '\n';
        if (id != idOfSource.end()) text += id->second;
        for (const std::string* field : {&parts->panelNo.str(), &parts->unitNo.str(), &parts->deviceName.str(), &entry.kind,
                                         &entry.operation}) {
            text += '\t';
            text += *field;
        }
        text += '\t';
        text += step.Of(entry.step);
        text += '\t';
        text += interval.Of(entry.interval);
        text += '\t';
        if (entry.key.drawingPath) {
            if (entry.key.drawingPath != titledPath) {
                title = FileTitle(entry.key.drawingPath);
                titledPath = entry.key.drawingPath;
            }
            text += title;
        }
        text += '\t';
        if (entry.key.handle) text += entry.key.handle;
    }
    return text;
}

bool WriteOprFile(const std::string& path, const std::vector<CDengen*>& sources, const OperationLog& log) {
    return WriteTextFile(path, FormatOprFileText(sources, log));
}

bool SaveOprFile(const std::string& path, const std::vector<CDengen*>& sources, const OperationLog& log,
                 const std::function<void()>& onWritten) {
    if (!WriteOprFile(path, sources, log)) return false;
    if (onWritten) onWritten();
    const std::string saved = LoadResourceText(kSavedText);
    CadPrintf("\n%s", saved.c_str());
    return true;
}

OprReadResult LoadOprFileForReplay(const std::string& drawingFolder, OprEventQueue& queue, OperationLog& log,
                                   ErrorMgr& errors) {
    queue.clear();
    std::string path = drawingFolder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    path += kOprFileName;
    OprReadResult result = ReadOprFile(path, drawingFolder, queue, errors);
    if (result.hasEvents) ClearOperationLog(log);
    return result;
}
