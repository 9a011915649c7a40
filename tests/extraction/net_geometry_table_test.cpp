// The store's flat per-net tables: nets by name, drawings by path and items
// as filed whatever the filing order, against an ordered map of the same
// filings; texts that differ only late, by a zero byte or by bytes past
// ASCII; empty tables and empty drawings; look-ups of names that are not
// there; tables made anew with more items; the jump links with the last
// link of a jump winning.

#include "extraction/NetGeometryTable.h"
#include "extraction/NetJumpLinkTable.h"
#include "extraction/TextRanks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

using Model = std::map<std::string, std::map<std::string, std::vector<int>>>;

// The table's whole content in the model's shape, read in the table's order.
Model Read(const NetGeometryTable<int>& table) {
    Model out;
    std::string lastNet;
    for (const auto& [net, drawings] : table) {
        EXPECT_TRUE(out.empty() || lastNet < net) << "nets out of order at \"" << net << "\"";
        lastNet = std::string(net);
        auto& byPath = out[std::string(net)];
        std::string lastPath;
        for (const auto& [path, items] : drawings) {
            EXPECT_TRUE(byPath.empty() || lastPath < path) << "drawings out of order at \"" << path << "\"";
            lastPath = std::string(path);
            byPath[std::string(path)].assign(items.begin(), items.end());
        }
    }
    return out;
}

// Names that an order by their first bytes alone would get wrong.
const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = {
        "N2", "N10", "N1", "", "LONGNAME-B", "LONGNAME-A", "LONGNAME", "LONGNAM", std::string("N1\0", 3),
        std::string("N1\0x", 4), "\xC3\xA9T", "ZZ", "Z", "N1 ", "12345678", "123456789", "12345677Z",
        "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPB", "ABCDEFGHIJKLMNO", std::string("ABCDEFGHIJKLMNOP\0", 17)};
    return names;
}

TEST(NetGeometryTable, ReadsByNetThenPathThenAsFiledWhateverTheFilingOrder) {
    const std::vector<std::string> paths = {"/p/S2.dxf", "/p/S10.dxf", "/p/S1.dxf", "/P/s1.dxf", ""};
    // Texts that stay in place for add(), two copies of each so that runs
    // of one text at two places meet in one entry.
    const std::vector<std::string> nets[2] = {Names(), Names()};
    const std::vector<std::string> places[2] = {paths, paths};
    NetGeometryFiling<int> filing;
    Model model;
    for (int i = 0; i < 3000; ++i) {
        // Each net a few times in a row, over changing drawings.
        const std::size_t n = static_cast<std::size_t>((i / 3) * 7 + i / 1000) % Names().size();
        const std::size_t d = static_cast<std::size_t>(i * 3 + i / 7) % paths.size();
        const std::string& net = nets[(i / 5) % 2][n];
        const std::string& path = places[(i / 2) % 2][d];
        if (i % 5 == 0) {
            const std::vector<int> items = {i, -i};
            filing.file(std::string(net), std::string(path), items); // texts that go at once
            model[net][path].insert(model[net][path].end(), items.begin(), items.end());
        } else {
            for (int k = 0; k < i % 3 + 1; ++k) {
                filing.add(net, path, i * 10 + k);
                model[net][path].push_back(i * 10 + k);
            }
        }
    }
    const NetGeometryTable<int> table(filing);
    EXPECT_EQ(table.size(), model.size());
    EXPECT_EQ(Read(table), model);
    std::size_t items = 0;
    for (const auto& [net, byPath] : model)
        for (const auto& [path, list] : byPath) items += list.size();
    EXPECT_EQ(table.itemCount(), items);

    // Every net and drawing is found by its name, and nothing else is.
    for (const auto& [net, byPath] : model) {
        const NetDrawings<int> drawings = table.find(net);
        ASSERT_EQ(drawings.size(), byPath.size()) << net;
        for (const auto& [path, list] : byPath)
            EXPECT_EQ(std::vector<int>(drawings.itemsOf(path).begin(), drawings.itemsOf(path).end()), list);
        EXPECT_EQ(drawings.find("/p/S3.dxf"), drawings.end());
        EXPECT_EQ(drawings.find("/P/S1.DXF"), drawings.end()) << "paths are found exactly";
    }
    for (const std::string absent : {"N0", "N11", "N1\x01", "LONGNAME-", "ZZZ", "\xFF", "1234567"})
        EXPECT_TRUE(table.find(absent).empty()) << absent;
}

TEST(NetGeometryTable, ARunFiledAtOnceGivesWhatItsItemsAddedOneByOneGive) {
    // Texts at two places each, so that a run of equal texts at another
    // place starts a run of its own; runs of no item, of one, of many; runs
    // that go on where an add() left off and adds that go on after a run.
    const std::string nets[2][2] = {{"N1", "N2"}, {"N1", "N2"}};
    const std::string paths[2][2] = {{"/a.dxf", "/b.dxf"}, {"/a.dxf", "/b.dxf"}};
    struct Step {
        int netPlace, net, pathPlace, path;
        int count;
        bool asRun; // filed by addRun in the second filing (by add in both otherwise)
    };
    const std::vector<Step> steps = {
        {0, 0, 0, 0, 3, true},  {0, 0, 0, 0, 2, false}, {0, 0, 0, 0, 2, true}, {1, 0, 0, 0, 1, true},
        {0, 0, 1, 0, 4, true},  {0, 1, 0, 1, 0, true},  {0, 1, 0, 1, 1, true}, {0, 1, 0, 1, 2, false},
        {0, 0, 0, 1, 5, true},  {1, 1, 1, 1, 2, true},  {0, 0, 0, 0, 0, true}, {0, 0, 0, 0, 1, false},
        {1, 0, 1, 0, 17, true}, {0, 0, 0, 0, 1, true},
    };
    NetGeometryFiling<int> oneByOne, byRuns;
    Model model; // a drawing of no item is not filed
    int next = 0;
    for (const Step& step : steps) {
        const std::string& net = nets[step.netPlace][step.net];
        const std::string& path = paths[step.pathPlace][step.path];
        const int first = next;
        for (int k = 0; k < step.count; ++k) {
            model[net][path].push_back(next);
            oneByOne.add(net, path, next++);
        }
        if (step.asRun) {
            byRuns.addRun(net, path, static_cast<std::size_t>(step.count),
                          [first](std::size_t k) { return first + static_cast<int>(k); });
        } else {
            for (int k = 0; k < step.count; ++k) byRuns.add(net, path, first + k);
        }
    }
    EXPECT_EQ(byRuns.itemCount(), oneByOne.itemCount());
    EXPECT_EQ(byRuns.empty(), oneByOne.empty());
    const NetGeometryTable<int> want(oneByOne), got(byRuns);
    EXPECT_EQ(Read(want), model);
    EXPECT_EQ(Read(got), model);

    NetGeometryFiling<int> none;
    none.addRun("N", "/a.dxf", 0, [](std::size_t) { return 1; });
    EXPECT_TRUE(none.empty()) << "a run of no item files no drawing";
}

TEST(NetGeometryTable, EmptyTablesAndDrawingsFiledWithoutItems) {
    const NetGeometryTable<int> none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.begin(), none.end());
    EXPECT_TRUE(none.find("").empty());
    EXPECT_TRUE(none.find("N").itemsOf("/a.dxf").empty());

    NetGeometryFiling<int> nothing;
    EXPECT_TRUE(NetGeometryTable<int>(nothing).empty());

    NetGeometryFiling<int> filing;
    filing.file("N", "/a.dxf", {});
    filing.file("N", "/b.dxf", {1});
    const NetGeometryTable<int> table(filing);
    ASSERT_EQ(table.size(), 1u);
    const NetDrawings<int> drawings = table.find("N");
    ASSERT_EQ(drawings.size(), 2u) << "a drawing filed without items is filed all the same";
    ASSERT_NE(drawings.find("/a.dxf"), drawings.end());
    EXPECT_TRUE(drawings.itemsOf("/a.dxf").empty());
    EXPECT_EQ(drawings.front().path, "/a.dxf");
    EXPECT_EQ(drawings.itemsOf("/b.dxf").size(), 1u);
}

TEST(NetGeometryTable, ADrawingIsFoundAmongFewAndAmongMany) {
    for (int count : {1, 8, 9, 40}) {
        SCOPED_TRACE(count);
        NetGeometryFiling<int> filing;
        for (int d = count - 1; d >= 0; --d) filing.file("N", "/s" + std::to_string(d) + ".dxf", {d});
        const NetGeometryTable<int> table(filing);
        const NetDrawings<int> drawings = table.find("N");
        ASSERT_EQ(drawings.size(), static_cast<std::size_t>(count));
        for (int d = 0; d < count; ++d) {
            const std::span<const int> items = drawings.itemsOf("/s" + std::to_string(d) + ".dxf");
            ASSERT_EQ(items.size(), 1u) << d;
            EXPECT_EQ(items[0], d);
        }
        for (const char* absent : {"", "/s.dxf", "/s9999.dxf", "/t0.dxf"})
            EXPECT_EQ(drawings.find(absent), drawings.end()) << absent;
    }
}

TEST(NetGeometryTable, MadeAnewWithMoreTheAddedItemsComeAfterEachDrawingsOwn) {
    NetGeometryFiling<int> first;
    first.file("B", "/a.dxf", {1, 2});
    first.file("D", "/a.dxf", {3});
    const NetGeometryTable<int> table(first);
    NetGeometryFiling<int> more;
    more.file("B", "/a.dxf", {2, 9}); // no test for items already there
    more.file("B", "/0.dxf", {4});
    more.file("C", "/a.dxf", {5});
    more.file("A", "/z.dxf", {6});
    const NetGeometryTable<int> grown = table.withAdded(more);
    const Model want = {{"A", {{"/z.dxf", {6}}}},
                        {"B", {{"/0.dxf", {4}}, {"/a.dxf", {1, 2, 2, 9}}}},
                        {"C", {{"/a.dxf", {5}}}},
                        {"D", {{"/a.dxf", {3}}}}};
    EXPECT_EQ(Read(grown), want);
    EXPECT_EQ(Read(table), (Model{{"B", {{"/a.dxf", {1, 2}}}}, {"D", {{"/a.dxf", {3}}}}})) << "left as it was";

    // A copy reads its own memory once the table it was copied from goes.
    auto copied = std::make_unique<NetGeometryTable<int>>(grown);
    NetGeometryTable<int> copy = *copied;
    copied.reset();
    EXPECT_EQ(Read(copy), want);
}

TEST(TextRanks, EqualTextsShareARankAndRanksFollowTheTextOrder) {
    // The names as they are, and all begun by one long stem (as the names
    // the wiring gives nets of one drawing are).
    for (const std::string stem : {"", "project_sheet01:#", "project_sheet01:#1234567890123"}) {
        SCOPED_TRACE(stem);
        std::vector<std::string> texts;
        for (const std::string& name : Names()) texts.push_back(stem + name);
        for (auto name = Names().rbegin(); name != Names().rend(); ++name) texts.push_back(stem + *name); // twice
        std::vector<std::uint32_t> ranks;
        const std::uint32_t count =
            RankTexts(texts.size(), [&](std::size_t i) { return std::string_view(texts[i]); }, ranks);
        EXPECT_EQ(count, Names().size());
        ASSERT_EQ(ranks.size(), texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = 0; j < texts.size(); ++j)
                EXPECT_EQ(ranks[i] < ranks[j], texts[i] < texts[j]) << texts[i] << " | " << texts[j];
    }
    std::vector<std::string> texts = Names();
    std::vector<std::uint32_t> ranks;
    // Texts met mostly in order (as a walk files nets): in order, one out of
    // place, and in order twice over with the repeats interleaved.
    std::vector<std::string> sorted = Names();
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> oneOut = sorted;
    std::rotate(oneOut.begin() + 2, oneOut.begin() + 3, oneOut.end() - 4);
    std::vector<std::string> twice;
    for (const std::string& text : sorted) twice.insert(twice.end(), {text, text});
    for (const std::vector<std::string>* order : {&sorted, &oneOut, &twice}) {
        const std::vector<std::string>& in = *order;
        const std::uint32_t count = RankTexts(in.size(), [&](std::size_t i) { return std::string_view(in[i]); }, ranks);
        EXPECT_EQ(count, Names().size());
        ASSERT_EQ(ranks.size(), in.size());
        for (std::size_t i = 0; i < in.size(); ++i)
            for (std::size_t j = 0; j < in.size(); ++j)
                EXPECT_EQ(ranks[i] < ranks[j], in[i] < in[j]) << in[i] << " | " << in[j];
    }
    EXPECT_EQ(RankTexts(0, [&](std::size_t i) { return std::string_view(texts[i]); }, ranks), 0u);
    EXPECT_TRUE(ranks.empty());
    // Empty texts without any data (a view never set) rank first, together.
    const std::string_view none[] = {std::string_view("b"), std::string_view(), std::string_view("a"),
                                     std::string_view()};
    EXPECT_EQ(RankTexts(4, [&](std::size_t i) { return none[i]; }, ranks), 3u);
    EXPECT_EQ(ranks, (std::vector<std::uint32_t>{2, 0, 1, 0}));
}

// The head of a text is copied as the library's copy of its first bytes
// (at most 16) would copy it, the bytes after it left as they were, for
// every size a text's rest may have.
TEST(TextRanks, AHeadIsCopiedAsItsBytesWhateverItsSize) {
    const std::string text = "0123456789abcdefghijk";
    for (std::size_t size = 0; size <= text.size(); ++size) {
        unsigned char got[16], want[16];
        std::memset(got, 0xA5, sizeof got);
        std::memset(want, 0xA5, sizeof want);
        std::memcpy(want, text.data(), std::min<std::size_t>(size, 16));
        textranks::CopyHead(got, text.data(), size);
        EXPECT_EQ(std::memcmp(got, want, sizeof got), 0) << size;
    }
}

TEST(NetJumpLinkTable, LinksByNetThenJumpTheLastFiledOfAJumpWinning) {
    const char* sheets[] = {"/a.dxf", "/b.dxf"};
    const char* handles[] = {"1", "2", "3"};
    const SymKey j1{sheets[0], handles[0]}, j2{sheets[0], handles[1]}, j3{sheets[1], handles[2]};
    NetJumpLinkFiling filing;
    filing.file("N2", j3, JumpLink{{3, 0}, {j1}});
    filing.file("N10", j1, JumpLink{{1, 0}, {}});
    filing.file("N2", j1, JumpLink{{1, 1}, {j3}});
    filing.file("N2", j3, JumpLink{{3, 3}, {j2}}); // replaces the first
    const NetJumpLinkTable table(filing);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.name(0), "N10");
    EXPECT_EQ(table.name(1), "N2");
    const std::span<const NetJumpLink> n2 = table.find("N2");
    ASSERT_EQ(n2.size(), 2u);
    EXPECT_TRUE(n2[0].key < n2[1].key) << "by key";
    ASSERT_NE(FindJumpLink(n2, j3), nullptr);
    EXPECT_EQ(FindJumpLink(n2, j3)->point.y, 3);
    EXPECT_EQ(FindJumpLink(n2, j3)->partners, (std::set<SymKey>{j2}));
    EXPECT_EQ(FindJumpLink(n2, j2), nullptr);
    EXPECT_TRUE(table.find("N1").empty());
    EXPECT_TRUE(NetJumpLinkTable().find("N2").empty());

    NetJumpLinkFiling more;
    more.file("N2", j1, JumpLink{{9, 9}, {}});
    more.file("A", j2, JumpLink{{2, 2}, {}});
    const NetJumpLinkTable grown = table.withAdded(more);
    ASSERT_EQ(grown.size(), 3u);
    EXPECT_EQ(grown.name(0), "A");
    EXPECT_EQ(FindJumpLink(grown.find("N2"), j1)->point.x, 9) << "the added link replaces the table's";
    EXPECT_EQ(FindJumpLink(table.find("N2"), j1)->point.x, 1) << "the table is left as it was";
    EXPECT_EQ(FindJumpLink(grown.find("N2"), j3)->point.y, 3);
}

} // namespace
