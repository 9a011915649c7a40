/*
 * Checks that scope objects change global GUI state only while they are active: the current
 * resource module and the message filter. The fixture makes a module of its own current before
 * each test, so a restored handle can be told from the product's. The last test covers how a
 * window is recognised as a product dialog by its answer to a query message.
 */
#include "platform/product/ui/ProductMfc.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

class ResourceScope : public ::testing::Test {
protected:
    void SetUp() override {
        previous = AfxGetResourceHandle();
        other = xq::gui::ResourceModuleNamed("test-other-module");
        // Getting this module's text for 7886 shows that string lookups go to it and not to the
        // product's module.
        other->addString(7886, "from the other module");
        AfxSetResourceHandle(other);
    }
    void TearDown() override { AfxSetResourceHandle(previous); }
    HINSTANCE previous = nullptr;
    HINSTANCE other = nullptr;
};

TEST_F(ResourceScope, MakesTheProductModuleCurrentAndRestoresTheOneBefore) {
    {
        CWelkoResourceScope scope;
        EXPECT_EQ(AfxGetResourceHandle(), WELKORES_ResourceModule());
        EXPECT_EQ(AfxLoadString(7886), WELKORES_LoadString(7886));
        {
            CResourceScope own(other);  // a switch to another module inside it
            EXPECT_EQ(AfxLoadString(7886), "from the other module");
        }
        EXPECT_EQ(AfxGetResourceHandle(), WELKORES_ResourceModule());
    }
    EXPECT_EQ(AfxGetResourceHandle(), other);
}

TEST_F(ResourceScope, RestoresThePreviousModuleWhenAnExceptionPasses) {
    auto throwInside = [] {
        CWelkoResourceScope scope;
        EXPECT_EQ(AfxGetResourceHandle(), WELKORES_ResourceModule());
        // Unwinding runs the destructor of scope, so the module is restored before EXPECT_THROW
        // sees the exception.
        throw std::runtime_error("build failed");
    };
    EXPECT_THROW(throwInside(), std::runtime_error);
    EXPECT_EQ(AfxGetResourceHandle(), other);
}

TEST_F(ResourceScope, TheCallPairEndsTheSwitchOnce) {
    QBMFC_ResourceScope scope;
    QBMFC_ResourceScopeConstruct(&scope);
    EXPECT_EQ(AfxGetResourceHandle(), WELKORES_ResourceModule());
    QBMFC_ResourceScopeDestroy(&scope);
    EXPECT_EQ(AfxGetResourceHandle(), other);
    // Moving to a different module first makes a repeated restore visible: it would bring other
    // back.
    AfxSetResourceHandle(previous);
    QBMFC_ResourceScopeDestroy(&scope);  // a second end changes nothing
    EXPECT_EQ(AfxGetResourceHandle(), previous);
}

std::vector<UINT> g_filtered;
BOOL recordMouseMoves(MSG* msg) {
    if (msg->message != WM_MOUSEMOVE) return 0;
    g_filtered.push_back(msg->message);
    return 1;
}

TEST(MessageFilterScope, FiltersOnlyWhileTheScopeLives) {
    g_filtered.clear();
    CWnd* main = QBMFC_HostMainWindow();
    MSG msg{};
    msg.hwnd = main->m_hWnd;
    msg.message = WM_MOUSEMOVE;
    msg.lParam = 1;
    {
        CWelkoMessageFilterScope filter(recordMouseMoves);
        ::DispatchMessage(&msg);
        EXPECT_EQ(g_filtered.size(), 1u);
    }
    ::DispatchMessage(&msg);
    // The same message dispatched again adds nothing, so the filter ended with its scope.
    EXPECT_EQ(g_filtered.size(), 1u);
}

class QueryAnswering : public CWnd {
public:
    // Answering 1 is what makes the window count as a product dialog; a window without this answer
    // does not.
    LRESULT OnQuery(WPARAM, LPARAM) { return 1; }
protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(QueryAnswering, CWnd)
    ON_MESSAGE(WELKO_WM_DIALOG_QUERY, OnQuery)
END_MESSAGE_MAP()

TEST(ProductDialogQuery, OnlyAWindowAnsweringOneIsAProductDialog) {
    CWnd* host = QBMFC_HostMainWindow(); // also registers the frame's window class
    QueryAnswering product;
    ASSERT_TRUE(product.CreateEx(0, "XqHostMainFrame", "product", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_TRUE(QBMFC_IsProductDialog(&product));
    EXPECT_FALSE(QBMFC_IsProductDialog(host));
    EXPECT_FALSE(QBMFC_IsProductDialog(nullptr));
    product.DestroyWindow();
    // The C++ object still exists here, but it has no window left to answer the query.
    EXPECT_FALSE(QBMFC_IsProductDialog(&product));
}

} // namespace
