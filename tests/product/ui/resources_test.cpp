#include "platform/product/ui/WelkoResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

namespace res = xq::product::res;

int countInserts(const std::string& text) {
    int n = 0;
    for (std::size_t i = text.find("%s"); i != std::string::npos; i = text.find("%s", i + 2)) ++n;
    return n;
}

class ProductResources : public ::testing::Test {
protected:
    void SetUp() override { module = WELKORES_ResourceModule(); }
    HINSTANCE module = nullptr;
};

TEST_F(ProductResources, IsTheModuleRegisteredUnderItsName) {
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module, xq::gui::FindResourceModule("WELKORES"));
    EXPECT_EQ(module, xq::gui::ProductResourceModule());
    EXPECT_EQ(module->name, "WELKORES");
}

TEST_F(ProductResources, StringsPresentAndMissing) {
    char buffer[256];
    // The texts that the check command passes to the run, and the registration titles.
    for (UINT id : {7918u, 7919u, 7920u, 7886u, 7887u, 7891u, 7893u, 8025u, 7935u, 7936u, 7937u, 5447u, 5527u}) {
        SCOPED_TRACE(id);
        int n = LoadString(module, id, buffer, sizeof buffer);
        EXPECT_GT(n, 0);
        EXPECT_EQ(std::string(buffer), WELKORES_LoadString(id));
        EXPECT_FALSE(WELKORES_LoadString(id).empty());
    }
    // A number that the module does not hold reads as an empty text.
    buffer[0] = 'x';
    EXPECT_EQ(LoadString(module, 64999, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(WELKORES_LoadString(64999), "");
    EXPECT_EQ(FindResourceString(module, 64999), nullptr);
}

TEST_F(ProductResources, FormattedMessagesCarryTheirInserts) {
    struct Case {
        UINT id;
        int inserts;
    };
    const Case cases[] = {{7888, 0}, {7889, 3}, {7890, 4}, {7892, 1}, {7895, 1}, {8093, 4},
                          {8265, 1}, {8074, 1}, {8001, 0}, {8073, 0}, {8022, 0}, {8023, 0}, {8024, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::string text = WELKORES_LoadString(c.id);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(countInserts(text), c.inserts);
        // No other conversion than %s (a stray one would read a missing argument).
        std::string rest = text;
        for (std::size_t i = rest.find("%s"); i != std::string::npos; i = rest.find("%s")) rest.erase(i, 2);
        EXPECT_EQ(rest.find('%'), std::string::npos);
    }
}

TEST_F(ProductResources, StringNumbersAreUnique) {
    std::vector<UINT> ids = res::StringTableIds();
    std::set<UINT> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size());
    EXPECT_EQ(module->strings.size() >= unique.size(), true);
    for (UINT id : ids) {
        EXPECT_NE(FindResourceString(module, id), nullptr) << id;
    }
}

TEST_F(ProductResources, KindDisplayTextsCoverEveryKindNumber) {
    std::vector<UINT> kinds;
    for (UINT id = 7952; id <= 7986; ++id) kinds.push_back(id);
    for (UINT id : {8039u, 7941u, 8042u, 8043u, 8044u, 8045u, 8047u}) kinds.push_back(id);
    ASSERT_EQ(kinds.size(), 42u);
    std::set<std::string> texts;
    for (UINT id : kinds) {
        std::string t = WELKORES_LoadString(id);
        EXPECT_FALSE(t.empty()) << id;
        texts.insert(t);
    }
    EXPECT_EQ(texts.size(), kinds.size()) << "two kinds share a display text";
}

struct ControlSpec {
    int id;
    xq::gui::ControlKind kind;
};

void expectControls(const xq::gui::DialogTemplate* t, std::initializer_list<ControlSpec> specs) {
    ASSERT_NE(t, nullptr);
    for (const ControlSpec& s : specs) {
        auto it = std::find_if(t->controls.begin(), t->controls.end(),
                               [&](const xq::gui::DialogControl& c) { return c.id == s.id; });
        ASSERT_NE(it, t->controls.end()) << "control " << s.id;
        EXPECT_EQ(it->kind, s.kind) << "control " << s.id;
        if (s.kind == xq::gui::ControlKind::Custom) {
            EXPECT_EQ(it->className, res::kGridClassName);
        }
    }
}

TEST_F(ProductResources, OptionPageTemplatesAreChildPagesWithTheirControls) {
    using K = xq::gui::ControlKind;
    const xq::gui::DialogTemplate* lamp = xq::gui::FindDialogTemplate(module, 1865);
    expectControls(lamp, {{4810, K::Custom}, {4815, K::Edit}, {4812, K::Button}, {4814, K::Button}, {4778, K::Button}});
    const xq::gui::DialogTemplate* shortCheck = xq::gui::FindDialogTemplate(module, 1923);
    expectControls(shortCheck, {{4761, K::Custom}, {4782, K::Tab}, {4798, K::Edit}});
    for (const xq::gui::DialogTemplate* t : {lamp, shortCheck}) {
        EXPECT_NE(t->style & WS_CHILD, 0u);
        EXPECT_FALSE(t->caption.empty());
        // Every addressed control id appears once.
        std::set<int> ids;
        for (const auto& c : t->controls)
            if (c.id > 0) {
                EXPECT_TRUE(ids.insert(c.id).second) << c.id;
            }
    }
    expectControls(xq::gui::FindDialogTemplate(module, 573), {{2063, K::Progress}, {2066, K::Static}});
}

TEST_F(ProductResources, BitmapsAreThere) {
    EXPECT_NE(LoadBitmap(module, 1873), nullptr);
    EXPECT_NE(LoadBitmap(module, 1874), nullptr);
    EXPECT_EQ(LoadBitmap(module, 1875), nullptr);
}

TEST_F(ProductResources, OverridesStayAndAnEmptiedModuleIsFilledAgain) {
    std::string saved = WELKORES_LoadString(7886);
    module->addString(7886, "Overridden");
    EXPECT_EQ(WELKORES_LoadString(7886), "Overridden");  // asking again does not restore the table's text
    xq::gui::ClearResourceModule(module);
    EXPECT_EQ(FindResourceString(module, 7887), nullptr);
    EXPECT_EQ(WELKORES_ResourceModule(), module);
    EXPECT_EQ(WELKORES_LoadString(7886), saved);
    EXPECT_NE(xq::gui::FindDialogTemplate(module, 1865), nullptr);
}

} // namespace
