#pragma once
// Set-up of the power-source and net tests: the extraction fixture, a clean
// window system, a scripted user that answers the two dialogs of the
// power-source choice by working their controls, and a user settings store of
// the test's own. Symbol blocks of the fixtures: "LNO", "NXFR", "NXTO" (one
// pin at the insertion point), "COIL" and "CONT_A" (pins 10 mm apart
// downwards), "TBLK" (a terminal, pins 10 mm apart to the right).

#include "extraction_fixture.h"

#include "extraction/NetConnectivity.h"
#include "extraction/PowerSource.h"
#include "extraction/PowerSourceDialogs.h"
#include "platform/gui/Controls.h"
#include "platform/gui/UserInput.h"
#include "platform/gui/Window.h"
#include "platform/product/project/WelkoSettings.h"
#include "platform/product/ui/WelkoResources.h"
#include "platform/user/ScriptedUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace nettest {

using xq::UserRequestKind;

class PowerSourceTest : public exttest::ExtractionTest {
public:
    void SetUp() override {
        exttest::ExtractionTest::SetUp();
        xq::gui::ResetWindowSystem();
        WELKOCLD_SetStorePath(TempFile("user-settings.ini"));
        m_previousUser = xq::SetHostUser(&user);
        g_pointTolerance = 0.0001;
    }
    void TearDown() override {
        exttest::ExtractionTest::TearDown();
        xq::SetHostUser(m_previousUser);
        xq::gui::ResetWindowSystem();
        WELKOCLD_SetStorePath("");
    }

    static void DefineBlocks(SymbolDrawingBuilder& b) {
        b.block("LNO", {{0, 0}});
        b.block("NXFR", {{0, 0}});
        b.block("NXTO", {{0, 0}});
        b.block("COIL", {{0, 0}, {0, -10}});
        b.block("CONT_A", {{0, 0}, {0, -10}});
        b.block("TBLK", {{0, 0}, {10, 0}});
    }
    // A pole: IDENT "LNO", the line-number text as NAME and a PS2 or PS3 value.
    static XqDbObjectId Pole(SymbolDrawingBuilder& b, XqGePoint2d at, const std::string& tag,
                             const std::string& value, const std::string& lineNumber) {
        return b.symbol("LNO", at, {{"IDENT", "LNO"}, {"NAME", lineNumber}, {tag, value}});
    }
    static XqDbObjectId Jump(SymbolDrawingBuilder& b, XqGePoint2d at, bool source, const std::string& code) {
        return b.symbol(source ? "NXFR" : "NXTO", at, {{"IDENT", source ? "NXFR" : "NXTO"}, {"NX_REF_CODE", code}});
    }
    static XqDbObjectId Coil(SymbolDrawingBuilder& b, XqGePoint2d at, const std::string& name) {
        return b.symbol("COIL", at, {{"IDENT", "SQ"}, {"NAME", name}, {"RELAY", "COIL"}, {"PIN1", "A1"}, {"PIN2", "A2"}});
    }
    static XqDbObjectId Contact(SymbolDrawingBuilder& b, XqGePoint2d at, const std::string& name) {
        return b.symbol("CONT_A", at, {{"IDENT", "SQ"}, {"NAME", name}, {"RELAY", "-1"}, {"PIN1", "13"}, {"PIN2", "14"}});
    }
    static XqDbObjectId Terminal(SymbolDrawingBuilder& b, XqGePoint2d at, const std::string& number) {
        return b.symbol("TBLK", at, {{"IDENT", "TB"}, {"NAME", "X1"}, {"PIN1", number}, {"CN_NAME", "X1"}});
    }

    // ---- answers of the person at the screen ----
    static CWnd* DialogOf(const xq::UserRequest& r) { return static_cast<CWnd*>(r.subject); }
    static xq::UserAnswer Code(int c) {
        xq::UserAnswer a;
        a.code = c;
        return a;
    }
    // The scope dialog: choose 0 current, 1 chosen, 2 all drawings, then OK.
    void AnswerScope(int choice) {
        user.expect(UserRequestKind::ModalDialog, "dialog 1860", xq::ScriptedUser::Action([choice](const xq::UserRequest& r) {
            xq::gui::ChooseItem(DialogOf(r), xq::product::res::IDC_DWG_SEL_COMBO, choice);
            xq::gui::ClickButton(DialogOf(r), IDOK);
            return Code(IDCANCEL); // not used: OK ended the dialog
        }));
    }
    void CancelScope() {
        user.expect(UserRequestKind::ModalDialog, "dialog 1860", xq::ScriptedUser::Action([](const xq::UserRequest& r) {
            xq::gui::ClickButton(DialogOf(r), IDCANCEL);
            return Code(IDCANCEL);
        }));
    }
    // The source list: records the lines shown, deselects the given lines,
    // sets the check box and confirms.
    void AnswerSources(std::vector<int> deselect, bool check = true) {
        user.expect(UserRequestKind::ModalDialog, "dialog 1855",
                    xq::ScriptedUser::Action([this, deselect, check](const xq::UserRequest& r) {
                        CWnd* d = DialogOf(r);
                        auto* list = static_cast<CListBox*>(d->GetDlgItem(xq::product::res::IDC_PHARSE_LIST));
                        shownLines.clear();
                        for (int i = 0; list && i < list->GetCount(); ++i) {
                            CString t;
                            list->GetText(i, t);
                            shownLines.push_back(t.GetString());
                        }
                        for (int i : deselect) xq::gui::ToggleItem(d, xq::product::res::IDC_PHARSE_LIST, i);
                        xq::gui::SetCheckBox(d, xq::product::res::IDC_PHARSE_CHECK, check);
                        xq::gui::ClickButton(d, IDOK);
                        return Code(IDCANCEL);
                    }));
    }
    void CancelSources() {
        user.expect(UserRequestKind::ModalDialog, "dialog 1855",
                    xq::ScriptedUser::Action([this](const xq::UserRequest& r) {
                        CWnd* d = DialogOf(r);
                        auto* list = static_cast<CListBox*>(d->GetDlgItem(xq::product::res::IDC_PHARSE_LIST));
                        shownLines.clear();
                        for (int i = 0; list && i < list->GetCount(); ++i) {
                            CString t;
                            list->GetText(i, t);
                            shownLines.push_back(t.GetString());
                        }
                        xq::gui::ClickButton(d, IDCANCEL);
                        return Code(IDCANCEL);
                    }));
    }

    // ---- reading the store ----
    static std::vector<std::string> Labels(const std::vector<PowerSourceDefinition>& sources) {
        std::vector<std::string> out;
        for (const auto& s : sources) {
            std::string text;
            for (const auto& p : s.poles) text += (text.empty() ? "" : "-") + p.label;
            out.push_back(text);
        }
        return out;
    }
    // The label of the pole symbol of that key ("?" when it is none).
    static std::string PoleLabel(CHelper& store, const SymKey& key) {
        for (const auto* list : {&store.drawingTables.ps2Terminals, &store.drawingTables.ps3Terminals})
            for (const PowerSourceTerminal& pole : *list)
                if (store.MakeSymKey(pole.drawingPath, pole.handle) == key) return pole.label;
        return "?";
    }
    // The pin list of a net as "NAME:pin" texts (device names from the store).
    static std::vector<std::string> PinTexts(CHelper& store, const char* net) {
        std::vector<std::string> out;
        std::vector<_SymPin*>* pins = store.NodePins(net);
        if (!pins) return out;
        for (_SymPin* p : *pins) {
            auto parts = store.deviceNameParts.find(p->key);
            std::string name = parts == store.deviceNameParts.end() ? PoleLabel(store, p->key) : parts->second.deviceName.str();
            out.push_back(name + ":" + std::to_string(p->pin));
        }
        return out;
    }

    xq::ScriptedUser user;
    std::vector<std::string> shownLines;

private:
    xq::HostUser* m_previousUser = nullptr;
};

} // namespace nettest
