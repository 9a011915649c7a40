// The DXF tag codec: tag reading, value numbers, text conversion of values
// and the writing of tags, over any bytes.
#include "fuzz/FuzzSupport.h"
#include "platform/cad/dxf/DxfNumbers.h"
#include "platform/cad/dxf/DxfTag.h"
#include "platform/cad/dxf/DxfTagReader.h"
#include "platform/cad/dxf/DxfTagWriter.h"
#include "platform/cad/dxf/DxfTextCodec.h"

#include <stdexcept>
#include <vector>

namespace {

const dxf::TextCodec& CodecFor(std::uint8_t selector) {
    static const dxf::TextCodec codecs[] = {
        dxf::TextCodec::utf8(),
        dxf::TextCodec::forCodePage("ANSI_1252"),
        dxf::TextCodec::forCodePage("ANSI_932"),
        dxf::TextCodec::forCodePage("ANSI_936"),
    };
    return codecs[selector % 4];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const dxf::TextCodec& codec = CodecFor(size > 0 ? data[size - 1] : 0);
    std::vector<dxf::Tag> tags;
    try {
        dxf::TagReader reader(text, "fuzz.dxf");
        dxf::Tag tag;
        while (reader.next(tag)) {
            if (tag.end > text.size() || tag.begin >= tag.end) fuzz::Broken("a tag outside the text");
            tags.push_back(tag);
            if (tags.size() > 4096) break;
        }
    } catch (const dxf::DxfError&) {
        // Bad input is an error, not a crash.
    }

    std::string out;
    dxf::TagWriter writer(out, size % 2 ? "\r\n" : "\n");
    std::size_t written = 0;
    for (const dxf::Tag& tag : tags) {
        double real = 0;
        long long integer = 0;
        (void)dxf::ParseReal(tag.value, real);
        (void)dxf::ParseInt(tag.value, integer);
        (void)dxf::GroupCodeValueType(tag.code);
        const std::string decoded = codec.decode(tag.value);
        const std::string encoded = codec.encode(decoded);
        try {
            writer.tag(tag.code, encoded);
            ++written;
        } catch (const std::invalid_argument&) {
            // A value holding a line break is refused, not written.
        }
    }
    // What the writer wrote reads back as the same number of tags.
    try {
        dxf::TagReader again(out, "again.dxf");
        dxf::Tag tag;
        std::size_t count = 0;
        while (again.next(tag)) ++count;
        if (count != written) fuzz::Broken("written tags read back as another number of tags");
    } catch (const dxf::DxfError& e) {
        fuzz::Broken(std::string("written tags do not read back: ") + e.what());
    }
    return 0;
}
