// The SVG rendering of a drawing with its marks.
#include "host/SvgRender.h"

#include "checks/CheckMarkers.h"
#include "foundation/hostdoc_support.h"

#include "platform/cad/db/XqDbApi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts hits by restarting the search one character after the last hit, so overlapping hits count
// too: "aa" is found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class SvgRenderTest : public hostdoc::HostDocTest {
protected:
    void SetUp() override { db = XQRX10_DatabaseConstruct(1, 1); }
    void TearDown() override {
        XQRX10_DeleteObject(db);
        HostDocTest::TearDown();
    }
    XqDbDatabase* db = nullptr;
};

TEST_F(SvgRenderTest, MarksAreDrawnInTheirPaletteColoursWithTheirWidth) {
    hostdoc::AddModelLine(db, {0, 0, 0}, {10, 0, 0});
    // Both segments write their id here, so after the second call it names the blue mark. That is
    // why the full polyline with its handle is expected for blue, and the red mark is looked up by
    // its points and stroke.
    XqDbObjectId id;
    ASSERT_TRUE(DrawCheckSegment(db, {0, 0}, {0, 20}, 1, id)); // red
    ASSERT_TRUE(DrawCheckSegment(db, {5, 0}, {5, 20}, 5, id)); // blue
    const std::string svg = host::RenderDrawingSvg(*db);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    EXPECT_EQ(Count(svg, "class=\"mark\""), 2u);
    EXPECT_NE(svg.find("<polyline data-handle=\"" + XQRX10_IdHandleText(id) +
                       "\" class=\"mark\" points=\"5,0 5,20\" stroke=\"#0000ff\" stroke-width=\"1\"/>"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("points=\"0,0 0,20\" stroke=\"#ff0000\""), std::string::npos);
    // The plain line: BYLAYER on layer 0 (colour 7, drawn black), not a mark.
    EXPECT_NE(svg.find("<line data-handle="), std::string::npos);
    EXPECT_NE(svg.find("x2=\"10\" y2=\"0\" stroke=\"#000000\""), std::string::npos);
    // "<polyline" does not contain "<line", so the two marks stay out of this count and the one
    // hit is the model line.
    EXPECT_EQ(Count(svg, "<line"), 1u);
}

TEST_F(SvgRenderTest, BlockReferencesAreDrawnFromTheirDefinitionWithTheirTransform) {
    hostdoc::AddBlock(db, "LAMP", 2);
    const XqDbObjectId ref = hostdoc::AddSymbol(db, "LAMP", {30, 40, 0}, "LAMP");
    const std::string svg = host::RenderDrawingSvg(*db);
    EXPECT_NE(svg.find("<g data-handle=\"" + XQRX10_IdHandleText(ref) + "\" data-block=\"LAMP\">"), std::string::npos)
        << svg;
    // The definition's two lines, placed in the world, and the IDENT attribute as a text.
    EXPECT_EQ(Count(svg, "<line"), 2u);
    // Taking the insertion point 30,40 off these ends leaves -1,0 to 1,0, and for the next line
    // -1,1 to 1,1: the coordinates are the block's own, moved to where the reference stands.
    EXPECT_NE(svg.find("<line x1=\"29\" y1=\"40\" x2=\"31\" y2=\"40\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("<line x1=\"29\" y1=\"41\" x2=\"31\" y2=\"41\""), std::string::npos);
    EXPECT_NE(svg.find(">LAMP</text>"), std::string::npos);
}

TEST_F(SvgRenderTest, TextsAreEscapedAndFrozenLayersLeftOut) {
    XqDbObjectId layerId;
    hostdoc::AddLayer(db, "HIDDEN_STUFF", false, true);
    XqDbBlockTableRecord* model = hostdoc::OpenModelSpace(db);
    XqDbMText* text = XQRX10_MTextConstruct();
    XQRX10_EntitySetDatabaseDefaults(text, db);
    // The text held is a<b & c\Pnext. \P is MText's paragraph break, so two tspans are expected
    // below, and < and & have to come out as entities or the SVG would not parse.
    XQRX10_MTextSetContents(text, "a<b & c\\Pnext");
    XqDbObjectId textId;
    ASSERT_EQ(XQRX10_AppendEntityToBlock(model, text, textId), XQCORE10_StatusOk);
    XQRX10_CloseObject(text);
    XqDbLine* hidden = XQRX10_LineConstruct();
    XQRX10_EntitySetDatabaseDefaults(hidden, db);
    XqDbObjectId hiddenId;
    ASSERT_EQ(XQRX10_AppendEntityToBlock(model, hidden, hiddenId), XQCORE10_StatusOk);
    // The layer is set after the defaults, so they cannot replace it. Everything opened here is
    // closed before the drawing is rendered.
    XQRX10_EntitySetLayer(hidden, "HIDDEN_STUFF");
    XQRX10_CloseObject(hidden);
    XQRX10_CloseObject(model);
    (void)layerId;
    const std::string svg = host::RenderDrawingSvg(*db);
    EXPECT_NE(svg.find(">a&lt;b &amp; c</tspan>"), std::string::npos) << svg;
    EXPECT_NE(svg.find(">next</tspan>"), std::string::npos);
    // The closing quote ends the handle, so a handle such as 2A is not found at the start of a
    // longer one such as 2AF.
    EXPECT_EQ(svg.find(XQRX10_IdHandleText(hiddenId) + "\""), std::string::npos);
}

} // namespace
