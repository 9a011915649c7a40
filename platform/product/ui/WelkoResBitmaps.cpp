// The bitmaps of the product's resource module: number, size in pixels and a
// description. Add a bitmap as one line of kBitmaps.

#include "platform/product/ui/WelkoResources.h"

namespace xq::product::res {

namespace {

struct BitmapEntry {
    UINT id;
    int width;
    int height;
    const char* name;
};

const BitmapEntry kBitmaps[] = {
    {IDB_CHECK_OFF, 13, 13, "check box, clear"},
    {IDB_CHECK_ON, 13, 13, "check box, ticked"},
};

} // namespace

void AddBitmaps(XqModule& module) {
    for (const BitmapEntry& e : kBitmaps) module.bitmaps.emplace(e.id, xq::gui::ImageResource{e.width, e.height, e.name});
    module.icons.emplace(1770, xq::gui::ImageResource{16, 16, "pick a symbol"});
}

} // namespace xq::product::res
