#pragma once
// A clean window system, a scripted user, the product's resource module
// current and a user settings store of the test's own (an empty file in a
// temporary folder) for the small dialogs.

#include "platform/gui/CommonDialogs.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/UserInput.h"
#include "platform/gui/WelkoUi.h"
#include "platform/gui/Window.h"
#include "platform/product/project/WelkoServices.h"
#include "platform/product/project/WelkoSettings.h"
#include "platform/product/ui/WelkoResources.h"
#include "platform/user/ScriptedUser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

class SmallDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        xq::gui::ResetWindowSystem();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("torvik-smalldlg-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        storeFile = (folder / "user-settings.ini").string();
        WELKOCLD_SetStorePath(storeFile);
        WELKOUIM_SetWorkArea(0, 0, 1920, 1040);
        previousUser = xq::SetHostUser(&user);
        scope.emplace();
    }
    void TearDown() override {
        scope.reset();
        xq::SetHostUser(previousUser);
        xq::gui::ResetWindowSystem();
        WELKOCLD_SetStorePath("");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Settings of the section "WELKO_TORVIK_CHECK", read and written as the
    // dialogs' neighbours (the main window, the next start) do.
    void store(const std::string& key, int value) {
        WelkoUserStore* s = WELKOCLD_StoreConstruct();
        ASSERT_TRUE(WELKOCLD_WriteInt(WELKOCLD_OpenSection(s, "WELKO_TORVIK_CHECK"), key, value));
        WELKOCLD_StoreClose(s);
    }
    std::optional<int> stored(const std::string& key) {
        WelkoUserStore* s = WELKOCLD_StoreConstruct();
        int value = 0;
        bool found = WELKOCLD_ReadInt(WELKOCLD_OpenSection(s, "WELKO_TORVIK_CHECK"), key, value);
        WELKOCLD_StoreClose(s);
        return found ? std::optional<int>(value) : std::nullopt;
    }
    // A store that cannot be used: its path is a folder.
    void makeStoreUnusable() {
        std::filesystem::create_directories(folder / "as-folder");
        WELKOCLD_SetStorePath((folder / "as-folder").string());
    }

    static CWnd* dialogOf(const xq::UserRequest& r) { return static_cast<CWnd*>(r.subject); }
    static xq::UserAnswer code(int c) {
        xq::UserAnswer a;
        a.code = c;
        return a;
    }
    static CRect windowRect(CWnd* w) {
        CRect r;
        w->GetWindowRect(&r);
        return r;
    }
    static std::string itemText(CWnd* dialog, int id) {
        CString s;
        dialog->GetDlgItemText(id, s);
        return s.GetString();
    }
    // The action of a person who does something to the dialog and then
    // answers with a code (used when the handlers did not end the dialog).
    template <class F>
    xq::ScriptedUser::Action act(F f, int answerCode = IDCANCEL) {
        return [f, answerCode](const xq::UserRequest& r) {
            f(dialogOf(r));
            return code(answerCode);
        };
    }

    xq::ScriptedUser user;
    xq::HostUser* previousUser = nullptr;
    std::optional<CWelkoResourceScope> scope;
    std::filesystem::path folder;
    std::string storeFile;
};
