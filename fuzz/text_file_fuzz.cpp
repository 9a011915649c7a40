// Text files in a code page or with a byte-order mark (UTF-8, UTF-16 LE and
// BE) over any bytes: the whole-text conversion and the line reader over a
// file, and writing back what was read.
#include "fuzz/FuzzSupport.h"
#include "platform/os/TextFile.h"

namespace {

const char* CodePageFor(std::uint8_t selector) {
    static const char* const pages[] = {"UTF-8", "CP1252", "CP932", "CP936"};
    return pages[selector % 4];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string codePage = CodePageFor(size > 0 ? data[size - 1] : 0);
    const std::string_view bytes = fuzz::AsText(data, size);
    for (bool textMode : {true, false}) {
        try {
            const os::DecodedText decoded = os::DecodeText(bytes, "fuzz.txt", textMode, codePage);
            os::TextWriteOptions options;
            options.encoding = decoded.encoding;
            options.crlf = textMode;
            options.codePage = codePage;
            (void)os::EncodeFileBytes(decoded.text, options);
            (void)os::EncodeText(decoded.text, codePage);
        } catch (const os::TextFileError&) {
        }
    }

    const std::string path = fuzz::WriteScratchFile("fuzz.txt", data, size);
    os::TextFileReader reader;
    if (reader.Open(path)) {
        std::string line;
        std::size_t pieces = 0;
        const std::size_t pieceSize = 2 + (size > 1 ? data[0] % 64 : 0);
        while (reader.ReadLine(line, pieceSize))
            if (++pieces > size + 1) fuzz::Broken("the line reader gives more pieces than the file has bytes");
        reader.Close();
    } else if (reader.errorText().empty()) {
        fuzz::Broken("a file that does not open without a reason");
    }
    return 0;
}
