/*
 * Gives each GUI test a freshly reset window system, an emptied resource module and a scripted
 * user who answers the dialogs. SetUp keeps the former resource handle and host user, and TearDown
 * puts both back. A derived fixture must run this SetUp before it adds templates, since the module
 * is cleared here.
 */
#pragma once
// A clean window system, a scripted user and a resource module of the test's own.

#include "platform/gui/CommonDialogs.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Dump.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Resource.h"
#include "platform/gui/UserInput.h"
#include "platform/gui/WelkoUi.h"
#include "platform/gui/Window.h"
#include "platform/user/ScriptedUser.h"

#include <gtest/gtest.h>

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        xq::gui::ResetWindowSystem();
        module = xq::gui::ResourceModuleNamed("gui-test");
        xq::gui::ClearResourceModule(module);
        previousModule = AfxGetResourceHandle();
        AfxSetResourceHandle(module);
        previousUser = xq::SetHostUser(&user);
    }
    void TearDown() override {
        // The scripted user is a member of the fixture, so the host must let go of it before the
        // fixture ends.
        xq::SetHostUser(previousUser);
        AfxSetResourceHandle(previousModule);
        xq::gui::ResetWindowSystem();
        xq::gui::UseRealClock();
    }

    // The person's answer after an action on the request's dialog.
    static CWnd* dialogOf(const xq::UserRequest& r) { return static_cast<CWnd*>(r.subject); }
    static xq::UserAnswer code(int c) {
        xq::UserAnswer a;
        a.code = c;
        return a;
    }

    xq::ScriptedUser user;
    HINSTANCE module = nullptr;
    HINSTANCE previousModule = nullptr;
    xq::HostUser* previousUser = nullptr;
};
