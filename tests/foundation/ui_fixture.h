#pragma once
// A clean window system, a scripted user, a test clock and captured
// command-line output for the tests of the small UI utilities. Strings that
// a test needs are added to the product's resource module and taken out again.

#include "platform/cad/core/XqCommandLine.h"
#include "platform/gui/Resource.h"
#include "platform/gui/Window.h"
#include "platform/os/OsClock.h"
#include "platform/product/ui/WelkoResources.h"
#include "platform/user/ScriptedUser.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        xq::gui::ResetWindowSystem();
        module = WELKORES_ResourceModule();
        previousUser = xq::SetHostUser(&user);
        clockScope = std::make_unique<os::OsClockScope>(clock);
    }
    void TearDown() override {
        clockScope.reset();
        xq::SetHostUser(previousUser);
        for (auto& [id, text] : savedStrings) {
            if (text) module->strings[id] = *text;
            else module->strings.erase(id);
        }
        xq::gui::ResetWindowSystem();
    }

    // Sets a string of the product's module for this test only.
    void setString(UINT id, const std::string& text) {
        if (!savedStrings.count(id)) {
            auto it = module->strings.find(id);
            savedStrings[id] = it == module->strings.end() ? std::nullopt : std::optional<std::string>(it->second);
        }
        module->strings[id] = text;
    }
    void removeString(UINT id) {
        setString(id, "");
        module->strings.erase(id);
    }

    static xq::UserAnswer code(int c) {
        xq::UserAnswer a;
        a.code = c;
        return a;
    }

    HINSTANCE module = nullptr;
    xq::ScriptedUser user;
    xq::HostUser* previousUser = nullptr;
    os::TestOsClock clock{1000};
    std::unique_ptr<os::OsClockScope> clockScope;
    std::map<UINT, std::optional<std::string>> savedStrings;
};
