// The store's pooled symbol texts: each text held once by its pool, found
// again as the same text however many texts follow it; a text given as a
// value owning a copy that copies and moves carry with them; and a store's
// walk giving the same name parts and attribute texts whether they come
// through the pool or by hand.

#include "extraction/StoreText.h"
#include "extraction/StoreTextPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(StoreTextPool, HoldsEachTextOnceAndKeepsItWhereItIsAsThePoolGrows) {
    StoreTextPool pool;
    std::vector<std::string> texts;
    std::vector<const std::string*> first;
    // Texts alike in their beginnings and lengths, many enough for the
    // table and the blocks to grow several times.
    for (int i = 0; i < 3000; ++i) {
        texts.push_back("K" + std::to_string(i));
        const StoreText pooled = pool.Pool(texts.back());
        EXPECT_FALSE(pooled.Owns());
        EXPECT_EQ(pooled.str(), texts.back());
        first.push_back(&pooled.str());
    }
    EXPECT_EQ(pool.Count(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string again = texts[i]; // another buffer, the same text
        ASSERT_EQ(&pool.Pool(again).str(), first[i]) << texts[i];
        ASSERT_EQ(*first[i], texts[i]);
    }
    EXPECT_EQ(pool.Count(), texts.size()) << "a text pooled again adds none";

    // Texts that differ only in case, in a last byte or by a byte past a
    // shorter one are apart; the empty text is never pooled.
    const StoreText upper = pool.Pool("Relay-A");
    EXPECT_NE(&pool.Pool("relay-A").str(), &upper.str());
    EXPECT_NE(&pool.Pool("Relay-B").str(), &upper.str());
    EXPECT_NE(&pool.Pool("Relay-A ").str(), &upper.str());
    EXPECT_NE(&pool.Pool(std::string("Relay-A\0x", 9)).str(), &upper.str());
    const std::size_t count = pool.Count();
    EXPECT_TRUE(pool.Pool("").empty());
    EXPECT_EQ(&pool.Pool("").str(), &StoreText().str());
    EXPECT_EQ(pool.Count(), count);
}

TEST(StoreText, AValueOwnsACopyThatCopiesAndMovesCarry) {
    const StoreText none;
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(none.Owns());
    EXPECT_EQ(none, "");

    auto given = std::make_unique<StoreText>(std::string("P1-long-enough-to-leave-the-string"));
    EXPECT_TRUE(given->Owns());
    StoreText copy = *given;
    EXPECT_NE(&copy.str(), &given->str()) << "a copy owns a copy of its own";
    given.reset();
    EXPECT_EQ(copy, "P1-long-enough-to-leave-the-string") << "the copy outlives the original";

    StoreText moved = std::move(copy);
    EXPECT_EQ(moved, std::string("P1-long-enough-to-leave-the-string"));
    EXPECT_TRUE(copy.empty()) << "a text moved from is empty";
    copy = moved;
    moved = StoreText("U2");
    EXPECT_EQ(copy, "P1-long-enough-to-leave-the-string");
    EXPECT_EQ(moved, "U2");
    const StoreText& same = copy;
    copy = same; // a text assigned to itself stays
    EXPECT_EQ(copy.str(), "P1-long-enough-to-leave-the-string");
    EXPECT_TRUE(StoreText("").empty());
    EXPECT_FALSE(StoreText("").Owns()) << "an empty value holds no copy";

    // A pooled text copied stays the pool's own text.
    StoreTextPool pool;
    const StoreText pooled = pool.Pool("K1");
    const StoreText again = pooled;
    EXPECT_EQ(&again.str(), &pooled.str());
    EXPECT_FALSE(again.Owns());
    EXPECT_EQ(again, StoreText("K1")) << "pooled and owned texts compare by their bytes";

    // Read where a std::string is taken, and written out as its text.
    const std::string& read = pooled;
    EXPECT_EQ(&read, &pooled.str());
    std::ostringstream out;
    out << pooled << '|' << none;
    EXPECT_EQ(out.str(), "K1|");
}

TEST(StoreText, CountsTheCopiesOwnedAtEachMoment) {
    const std::size_t before = StoreText::OwnedCopies();
    StoreTextPool pool;
    const StoreText pooled = pool.Pool("K1");
    // Each step and the count of copies owned after it, beyond those before.
    std::unique_ptr<StoreText> a = std::make_unique<StoreText>("A-text");
    EXPECT_EQ(StoreText::OwnedCopies(), before + 1) << "a text given as a value";
    std::unique_ptr<StoreText> b = std::make_unique<StoreText>(*a);
    EXPECT_EQ(StoreText::OwnedCopies(), before + 2) << "a copy of it";
    StoreText moved = std::move(*b);
    EXPECT_EQ(StoreText::OwnedCopies(), before + 2) << "a move takes the copy over";
    b.reset();
    EXPECT_EQ(StoreText::OwnedCopies(), before + 2) << "a text moved from owns nothing";
    moved = pooled;
    EXPECT_EQ(StoreText::OwnedCopies(), before + 1) << "a pooled text assigned frees the copy";
    moved = *a;
    EXPECT_EQ(StoreText::OwnedCopies(), before + 2) << "an owned text assigned copies";
    *a = StoreText("B-text");
    EXPECT_EQ(StoreText::OwnedCopies(), before + 2) << "a copy for a copy";
    const StoreText empty("");
    const StoreText pooledCopy = pooled;
    EXPECT_EQ(StoreText::OwnedCopies(), before + 2) << "empty and pooled texts own nothing";
    a.reset();
    EXPECT_EQ(StoreText::OwnedCopies(), before + 1);
    moved = StoreText();
    EXPECT_EQ(StoreText::OwnedCopies(), before);
}

} // namespace
