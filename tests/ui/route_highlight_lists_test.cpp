// The held highlight lists: blocks made by the builder, lists moved between
// holders, empty lists put in.
#include "ui/drawingdisplay/RouteHighlightLists.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A held item as "drawing:(x,y)(x,y)" per piece, " | " between pieces.
std::string Text(const RouteHighlightPieces* item) {
    // A null pointer in a list reads as "null", so a comparison fails with a readable text instead
    // of the test crashing here.
    if (!item) return "null";
    std::string out;
    for (const RouteHighlightPiece& piece : *item) {
        // The separator depends on out being non-empty, which holds from the second piece on
        // because each piece writes at least its colon. An item without pieces gives an empty
        // text.
        out += (out.empty() ? "" : " | ") + piece.drawingPath + ":";
        for (const XqGePoint2d& p : piece.points) {
            char text[64];
            // %g prints at most six significant digits and no trailing zeros, so the expected
            // texts can say (0,10). Two such numbers fit well within the 64 bytes.
            std::snprintf(text, sizeof text, "(%g,%g)", p.x, p.y);
            out += text;
        }
    }
    return out;
}

std::vector<std::string> Texts(const RouteHighlightList& list) {
    std::vector<std::string> out;
    for (const RouteHighlightPieces* item : list) out.push_back(Text(item));
    return out;
}

using Strings = std::vector<std::string>;

} // namespace

TEST(RouteHighlightListsTest, ListsHoldTheirItemsInOrderAndShareItemsFiledTwice) {
    RouteHighlightBuilder builder;
    const auto start = builder.AddItem(RouteHighlightItem{{"a.dxf", {{0, 0}}}});
    const auto wire = builder.AddItem(RouteHighlightItem{{"a.dxf", {{0, 0}, {0, 10}}}, {"b.dxf", {{5, 5}, {6, 6}}}});
    const auto end = builder.AddItem(RouteHighlightItem{{"b.dxf", {}}});
    // The handles from AddItem go into a list here, and EndList closes that list. Filing end and
    // start again after it puts the same items into a second list in the other order.
    builder.AddToList(start);
    builder.AddToList(wire);
    builder.AddToList(end);
    builder.EndList();
    builder.AddToList(end);
    builder.AddToList(start);
    builder.EndList();
    RouteHighlightLists lists;
    builder.MoveTo(lists);

    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(Texts(lists[0]), (Strings{"a.dxf:(0,0)", "a.dxf:(0,0)(0,10) | b.dxf:(5,5)(6,6)", "b.dxf:"}));
    EXPECT_EQ(Texts(lists[1]), (Strings{"b.dxf:", "a.dxf:(0,0)"}));
    // These compare pointers, not contents: start is first in list 0 and last in list 1, and both
    // places must lead to the same object.
    EXPECT_EQ(lists[0][0], lists[1][1]) << "an item filed twice stands once";
    EXPECT_EQ(lists[0].back(), lists[1].front());
    EXPECT_NE(lists[0][0], lists[0][2]);
    EXPECT_TRUE(lists[0][2]->front().points.empty());
}

TEST(RouteHighlightListsTest, PiecesKeepTheirOwnCopyOfEachDrawingPath) {
    // The caller's texts change and go after the items are made: the held
    // paths stay as they were given, each drawing's text held once.
    RouteHighlightBuilder builder;
    std::string path = "sheet-1.dxf";
    const XqGePoint2d point{1, 2};
    builder.BeginItem();
    builder.AddPiece(path, std::span<const XqGePoint2d>(&point, 1));
    // Index 6 is the digit in "sheet-1.dxf". Changing it in place keeps address and length, so a
    // builder that knew a path by its address alone would take sheet 2 for sheet 1.
    path[6] = '2'; // same buffer, other drawing
    builder.AddPiece(path, std::span<const XqGePoint2d>(&point, 1));
    path[6] = '1';
    // The first path comes back after another one, so sharing its text takes more than a
    // comparison with the piece just before. The empty span makes a piece without points.
    builder.AddPiece(path, {});
    builder.AddToList(builder.EndItem());
    builder.EndList();
    path = "gone";
    RouteHighlightLists lists;
    builder.MoveTo(lists);

    ASSERT_EQ(lists.size(), 1u);
    const RouteHighlightPieces& item = *lists[0][0];
    ASSERT_EQ(item.size(), 3u);
    EXPECT_EQ(Text(&item), "sheet-1.dxf:(1,2) | sheet-2.dxf:(1,2) | sheet-1.dxf:");
    // Two different pieces can give the same address here only if drawingPath refers to a text
    // held outside them.
    EXPECT_EQ(&item[0].drawingPath, &item[2].drawingPath) << "one text per drawing";
}

TEST(RouteHighlightListsTest, ItemsOfManyBlocksOutliveMovesAndGrowth) {
    // Many items (the arrays grow while the block is made), two blocks
    // appended, the holder moved: every item reads as it was made.
    RouteHighlightLists all;
    constexpr int kRoutes = 300;
    for (int block = 0; block < 2; ++block) {
        RouteHighlightBuilder builder;
        RouteHighlightLists one;
        const auto shared = builder.AddItem(RouteHighlightItem{{"pole" + std::to_string(block), {{-1, -1}}}});
        for (int r = 0; r < kRoutes; ++r) {
            builder.AddToList(shared);
            std::vector<XqGePoint2d> points;
            // Item r gets r % 5 + 1 points, so sizes vary from 1 to 5: r = 7 gives (7,0), (7,1)
            // and (7,2).
            for (int k = 0; k <= r % 5; ++k) points.push_back(XqGePoint2d(r, k));
            builder.AddToList(builder.AddItem(RouteHighlightItem{{"s" + std::to_string(r % 7), points}}));
            builder.EndList();
        }
        builder.MoveTo(one);
        // The builder and one end with each pass, so whatever the items need must by then belong
        // to all.
        all.Append(std::move(one));
        EXPECT_TRUE(one.empty());
    }
    RouteHighlightLists moved = std::move(all);

    ASSERT_EQ(moved.size(), 2u * kRoutes);
    for (std::size_t i = 0; i < moved.size(); ++i) {
        // Lists stand in the order they were appended, 300 to a block: i = 307 is block 1, route
        // 7, with path "s0" and three points.
        const int block = static_cast<int>(i) / kRoutes, r = static_cast<int>(i) % kRoutes;
        const RouteHighlightList& list = moved[i];
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0], moved[static_cast<std::size_t>(block * kRoutes)][0]);
        EXPECT_EQ(Text(list[0]), "pole" + std::to_string(block) + ":(-1,-1)");
        ASSERT_EQ(list[1]->size(), 1u);
        const RouteHighlightPiece& piece = list[1]->front();
        EXPECT_EQ(piece.drawingPath, "s" + std::to_string(r % 7));
        ASSERT_EQ(piece.points.size(), static_cast<std::size_t>(r % 5 + 1));
        for (std::size_t k = 0; k < piece.points.size(); ++k) {
            EXPECT_EQ(piece.points[k].x, r);
            EXPECT_EQ(piece.points[k].y, static_cast<double>(k));
        }
    }
    EXPECT_NE(moved[0][0], moved[kRoutes][0]) << "each block its own items";
}

TEST(RouteHighlightListsTest, EmptyListsStandWhereTheyArePut) {
    RouteHighlightBuilder builder;
    builder.EndList(); // a route without items
    builder.AddToList(builder.AddItem(RouteHighlightItem{}));
    builder.EndList();
    RouteHighlightLists lists;
    builder.MoveTo(lists);
    // MoveTo left an empty list and the list with the item. Inserting at 1 moves the item's list
    // to index 2, appending leaves it there, and inserting at 0 moves it to 3, with five lists in
    // all.
    lists.InsertEmpty(1);
    lists.AppendEmpty();
    lists.InsertEmpty(0);

    ASSERT_EQ(lists.size(), 5u);
    EXPECT_TRUE(lists[0].empty());
    EXPECT_TRUE(lists[1].empty());
    EXPECT_TRUE(lists[2].empty());
    ASSERT_EQ(lists[3].size(), 1u);
    EXPECT_TRUE(lists[3][0]->empty()) << "an item without pieces";
    EXPECT_TRUE(lists[4].empty());

    // A builder without lists adds none; one reused after MoveTo starts afresh.
    builder.AddItem(RouteHighlightItem{{"x", {}}});
    // The item "x" was made but filed in no list, so the count stays at 5. The next MoveTo adds
    // its list behind those already held, at index 5.
    builder.MoveTo(lists);
    EXPECT_EQ(lists.size(), 5u);
    builder.AddToList(builder.AddItem(RouteHighlightItem{{"y", {{3, 4}}}}));
    builder.EndList();
    builder.MoveTo(lists);
    ASSERT_EQ(lists.size(), 6u);
    EXPECT_EQ(Texts(lists[5]), (Strings{"y:(3,4)"}));
    EXPECT_EQ(Texts(lists[3]), (Strings{""}));

    lists.clear();
    EXPECT_TRUE(lists.empty());
}
