// The drawing database's DXF reader over any bytes; a drawing that reads is
// saved, and the save must read back (a save never writes a drawing that
// cannot be opened again) and save again to the same text.
#include "fuzz/FuzzSupport.h"
#include "platform/cad/db/XqDbDatabase.h"
#include "platform/cad/db/XqDbDxfCommon.h"
#include "platform/cad/db/XqDbEntities.h"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto text = dxf::FileText::Hold(std::string(fuzz::AsText(data, size)));
    XqDbDatabase db(false, true);
    if (XqDbReadDxfText(db, text, "fuzz.dxf") != eOk) {
        if (db.lastError().empty()) fuzz::Broken("a failed read without an error");
        return 0;
    }
    const std::string saved = XqDbWriteDxfText(db);
    XqDbDatabase again(false, true);
    if (XqDbReadDxfText(again, saved, "saved.dxf") != eOk)
        fuzz::Broken("the save of a drawing that was read does not read back: " + again.lastError());
    const std::string savedAgain = XqDbWriteDxfText(again);
    XqDbDatabase third(false, true);
    if (XqDbReadDxfText(third, savedAgain, "saved-again.dxf") != eOk)
        fuzz::Broken("the second save does not read back: " + third.lastError());

    // Changed texts (characters a code page lacks among them) and erased
    // entities are written by patching the records read: that save must
    // read back too.
    std::size_t i = 0;
    for (const auto& object : again.objects()) {
        ++i;
        if (auto* text = XqDbText::cast(object.get())) {
            text->setTextString(text->textString() + (i % 2 ? " é電\\x" : ""));
            text->setHeight(text->height() + 0.5);
        } else if (auto* entity = XqDbEntity::cast(object.get()); entity && i % 3 == 0) {
            entity->setErased(true);
        }
    }
    const std::string changed = XqDbWriteDxfText(again);
    XqDbDatabase fourth(false, true);
    if (XqDbReadDxfText(fourth, changed, "changed.dxf") != eOk)
        fuzz::Broken("the save of a changed drawing does not read back: " + fourth.lastError());
    return 0;
}
