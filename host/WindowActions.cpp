/*
 * Carries out the window lines of a script the way a person would at the screen: clicks, typing,
 * choices, menu items, keys and grid cells, plus listings of what a window holds. WindowLines::run
 * picks the target window, checks the word count against the table in Actions() and hands the line
 * to RunWindowAction, which cuts out the action's words, calls its function and then pumps the
 * posted messages. The action functions first resolve their words to a control, item or cell, and
 * then work it through xq::gui, the grid object or plain window messages. Whatever cannot be found
 * or done is thrown as a ScriptError. WindowLines keeps the window chosen by a "window" line;
 * without one, the latest suitable shown window is worked.
 */
#include "host/WindowActions.h"
#include "platform/gui/ProgramLink.h"
#include "host/GridDump.h"
#include "host/LineHandling.h"

#include "platform/grid/SpreadGrid.h"
#include "platform/gui/Afx.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Dump.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Menu.h"
#include "platform/gui/UserInput.h"
#include "platform/gui/WelkoUi.h"
#include "platform/gui/Window.h"
#include "platform/gui/Wnd.h"
#include "platform/os/LineExcerpt.h"

#include <algorithm>
#include <cctype>

namespace host {

namespace {

using ::CompareTextNoCase;

// Window class by which grids are recognised, both when a line needs one and when ShowWindowText
// lists them.
const char* const kGridClass = "fpUSpread80";
constexpr WPARAM kLeftButtonDown = 0x0001;  // MK_LBUTTON

// The text a person reads on a control or menu item: "&" marks the mnemonic
// ("&&" is an ampersand), a TAB starts the accelerator's text.
std::string PlainText(const std::string& text) {
    // "&Save as...\tCtrl+S" becomes "Save as": the scan ends at the TAB, the single "&" is
    // dropped, and dots and spaces are then cut from the end in any mix. "Cut && paste" keeps one
    // ampersand.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\t') break;
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
    return out;
}

// Texts compare as the person reads them; a spec's trailing dots may be left
// out ("Save as" finds "Save as...").
bool SameText(const std::string& shown, const std::string& spec) {
    // An empty spec matches nothing, so untitled windows and controls are not found by an empty
    // name. ElementCell needs its own test for an empty name because of this.
    return !spec.empty() && CompareTextNoCase(PlainText(shown), PlainText(spec)) == 0;
}

// Accepts only an optional minus and decimal digits over the whole text; "+5", " 5" and "-" are
// refused. The limit of 18 characters keeps std::stoll within long long, so it cannot throw for
// overflow. On false, `value` is left as it was.
bool ParseInt(const std::string& text, long long& value) {
    if (text.empty() || text.size() > 18) return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (std::size_t k = i; k < text.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
    value = std::stoll(text);
    return true;
}

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

// The case of the letters is ignored, as the window system does for class names.
bool IsClass(HWND h, const char* name) { return CompareTextNoCase(h->className, name) == 0; }

// 0 stands for "no template": a null handle, a window without a CWnd, or one that is not a
// CDialog.
UINT TemplateIdOf(HWND h) {
    if (!h || !h->cwnd) return 0;
    auto* dialog = dynamic_cast<CDialog*>(h->cwnd);
    return dialog ? dialog->GetTemplateId() : 0;
}

// The host's own frame is passed over when WindowLines::target looks for a window by itself; it
// can still be chosen by its title.
bool IsHostMainWindow(HWND h) { return IsClass(h, "XqHostMainFrame"); }

// How a window is named in messages: its caption, else its template id.
std::string WindowName(HWND h) {
    if (!h->text.empty()) return Quote(h->text);
    if (UINT id = TemplateIdOf(h)) return "dialog " + std::to_string(id);
    return "(untitled window)";
}

// Depth first, each control before its own children, appended to `out` without clearing it. This
// order decides which control is "the first" in FirstShownOfClass and in the id search of
// FindControl.
void Descendants(HWND h, std::vector<HWND>& out) {
    for (HWND c : h->children) {
        out.push_back(c);
        Descendants(c, out);
    }
}

// The window system's refusals (a hidden or disabled control, no such item)
// become errors of the line.
template <class F>
void AsPerson(F&& f) {
    // Only GuiUsageError is translated; the message is kept. Exceptions of other types leave f as
    // they are.
    try {
        f();
    } catch (const GuiUsageError& e) {
        throw ScriptError(e.what());
    }
}

// Gives the xq::gui calls their CWnd and stops the line when the handle has none, so that they are
// not handed a null pointer.
CWnd* WndOf(HWND window) {
    CWnd* w = CWnd::FromHandle(window);
    if (!w) throw ScriptError("no window to work");
    return w;
}

// IsWindow has to come first: the second message reads the window's caption through the handle,
// which must still be valid by then.
void RequireShown(HWND window) {
    if (!::IsWindow(window)) throw ScriptError("the window was closed");
    if (!::IsWindowVisible(window)) throw ScriptError("the window " + WindowName(window) + " is hidden");
}

// ---------------------------------------------------------------------------
// Items of lists, combo boxes and tab controls.

int TabIndex(HWND tab, const std::string& spec) {
    // Captions are tried before indexes. On a control with the tabs "2", "1" and "0", the spec "2"
    // therefore selects the first tab, not the third.
    const int count = static_cast<int>(::SendMessage(tab, TCM_GETITEMCOUNT));
    for (int i = 0; i < count; ++i) {
        // Zeroed anew for each tab, so no text of the previous one can be left behind. Captions
        // that do not fit into the 512 bytes are compared only as far as the control delivers
        // them.
        char buffer[512] = {};
        TCITEM item;
        item.mask = TCIF_TEXT;
        item.pszText = buffer;
        item.cchTextMax = sizeof buffer;
        if (::SendMessage(tab, TCM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)) && SameText(buffer, spec))
            return i;
    }
    // No caption fits, so the spec may be an index from 0. With three tabs, "0" to "2" are taken;
    // "3" and "-1" end in the error below.
    long long n = 0;
    if (ParseInt(spec, n) && n >= 0 && n < count) return static_cast<int>(n);
    throw ScriptError("the tab control " + std::to_string(tab->id) + " has no tab " + Quote(spec));
}

// List boxes and combo boxes answer the same questions under different message numbers. Anything
// that is not a ComboBox is sent the list box messages, so callers must check the class before
// they come here. The first item whose text matches wins, and an index from 0 is tried only after
// all texts.
int ListIndex(HWND control, const std::string& spec) {
    const bool combo = IsClass(control, "ComboBox");
    const UINT getCount = combo ? CB_GETCOUNT : LB_GETCOUNT;
    const UINT getLen = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
    const UINT getText = combo ? CB_GETLBTEXT : LB_GETTEXT;
    const int count = static_cast<int>(::SendMessage(control, getCount));
    for (int i = 0; i < count; ++i) {
        LRESULT len = ::SendMessage(control, getLen, static_cast<WPARAM>(i));
        // A negative length is the control's error answer (LB_ERR or CB_ERR), and must not be
        // turned into a string size.
        if (len < 0) continue;
        // The message also writes a terminating null, hence one character more than the length;
        // the resize afterwards takes it off again so that it does not take part in the
        // comparison.
        std::string text(static_cast<std::size_t>(len) + 1, '\0');
        ::SendMessage(control, getText, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(len));
        if (SameText(text, spec)) return i;
    }
    long long n = 0;
    if (ParseInt(spec, n) && n >= 0 && n < count) return static_cast<int>(n);
    throw ScriptError("control " + std::to_string(control->id) + " has no item " + Quote(spec));
}

// Hidden controls of the class are passed over, for instance a grid on a page that is not showing.
// `what` is only the word for the error message.
HWND FirstShownOfClass(HWND window, const char* cls, const char* what) {
    std::vector<HWND> all;
    Descendants(window, all);
    for (HWND c : all)
        if (IsClass(c, cls) && ::IsWindowVisible(c)) return c;
    throw ScriptError("the window " + WindowName(window) + " shows no " + what);
}

// ---------------------------------------------------------------------------
// Menus.

struct MenuHit {
    // Points into the menu's own item list and is valid only as long as the menu is not changed;
    // the callers take the id from it at once.
    const XqMenu::Item* item = nullptr;
    bool insideGreyed = false;   // under a greyed popup
};

// Collects every matching item in menu order, descending into popups as it meets them. A popup
// itself is never a hit, only what it holds. Once a popup is greyed, `greyedAbove` stays true for
// everything below it, since a person could not open it to reach those items.
void FindMenuItems(HMENU menu, const std::string& spec, long long id, bool byId, bool greyedAbove,
                   std::vector<MenuHit>& hits) {
    if (!::IsMenu(menu)) return;
    for (const auto& it : menu->items) {
        if (it.flags & MF_SEPARATOR) continue;
        if (it.popup) {
            FindMenuItems(it.popup, spec, id, byId, greyedAbove || (it.flags & (MF_GRAYED | MF_DISABLED)), hits);
            continue;
        }
        // With `byId` the caption is not looked at, so a caption made of digits cannot be mistaken
        // for an id.
        if (byId ? static_cast<long long>(it.id) == id : SameText(it.caption, spec))
            hits.push_back(MenuHit{&it, greyedAbove});
    }
}

// ---------------------------------------------------------------------------
// Grid cells.

int ColumnNumber(const std::string& word) {
    // Digits are the column number itself. Letters count in base 26 without a zero: "A" is 1, "Z"
    // is 26, and "AB" is 1 * 26 + 2 = 28. An empty word or a mixture such as "A1" gives -1, which
    // the caller refuses.
    long long n = 0;
    if (ParseInt(word, n)) return n > 0 && n < 1000000 ? static_cast<int>(n) : -1;
    int col = 0;
    for (char ch : word) {
        // The bound is tested before the multiplication, so `col` never passes 100000 * 26 + 26
        // and a long word cannot overflow the int.
        if (!std::isalpha(static_cast<unsigned char>(ch)) || col > 100000) return -1;
        col = col * 26 + (std::toupper(static_cast<unsigned char>(ch)) - 'A' + 1);
    }
    return col > 0 ? col : -1;
}

// A cell that has been found and may be worked. The grid is not owned. Mind the order: the row
// comes before the column here, while the grid's methods take the column first.
struct GridCell {
    SpreadGrid* grid;
    int row;
    int col;
};

// Finds a cell by its numbers and refuses what a person could not reach: a disabled grid, a cell
// outside the data area, a hidden row or column. Whether the cell exists is settled before its row
// and column are asked whether they are hidden.
GridCell UserCell(HWND window, const std::string& rowWord, const std::string& colWord) {
    HWND gridWindow = FindGridControl(window);
    if (!::IsWindowEnabled(gridWindow)) throw ScriptError("grid " + std::to_string(gridWindow->id) + ": disabled");
    SpreadGrid* grid = SpreadGridFromWindow(gridWindow);
    if (!grid) throw ScriptError("grid " + std::to_string(gridWindow->id) + " has no cells");
    long long row = 0;
    const int col = ColumnNumber(colWord);
    if (!ParseInt(rowWord, row) || row < 1 || col < 1)
        throw ScriptError("a grid cell is a row and a column from 1 (the column may be its letters)");
    const std::string where = "grid " + std::to_string(gridWindow->id) + ": cell " + std::to_string(row) + "," +
                              std::to_string(col);
    if (!grid->IsDataCell(col, static_cast<int>(row)))
        throw ScriptError(where + " is outside the grid (" + std::to_string(grid->MaxRows()) + " rows x " +
                          std::to_string(grid->MaxCols()) + " columns)");
    if (grid->IsRowHidden(static_cast<int>(row)) || grid->IsColHidden(col)) throw ScriptError(where + " is hidden");
    return GridCell{grid, static_cast<int>(row), col};
}

// The cell of an element, named by what the grid shows: in the simulator's
// grid an element stands in three cells -- its name, its kind and its state
// (or operation) -- from column 3 on. The state cell of the first shown
// occurrence whose name and kind read as given ("*" for any kind); a
// repeated occurrence (light grey, as the row above) is passed over. An
// empty name with the kind "Power source" is the source cell of row 1.
GridCell ElementCell(HWND window, const std::string& name, const std::string& kind) {
    HWND gridWindow = FindGridControl(window);
    if (!::IsWindowEnabled(gridWindow)) throw ScriptError("grid " + std::to_string(gridWindow->id) + ": disabled");
    SpreadGrid* grid = SpreadGridFromWindow(gridWindow);
    if (!grid) throw ScriptError("grid " + std::to_string(gridWindow->id) + " has no cells");
    // All three colour bytes are equal, so the value reads the same in the blue-green-red order of
    // COLORREF as in RGB.
    constexpr COLORREF kRepeated = 0xD3D3D3;
    for (int row = 1; row <= grid->MaxRows(); ++row) {
        if (grid->IsRowHidden(row)) continue;
        // Triples start at columns 3, 6, 9 and so on, and one that does not fit completely is left
        // out. With 10 columns, 3-5 and 6-8 are read, but not the one from 9, as it would need
        // column 11.
        for (int col = 3; col + 2 <= grid->MaxCols(); col += 3) {
            // Only the state column has to be shown, as that is the cell the action will work; the
            // name and kind columns are merely read.
            if (grid->IsColHidden(col + 2)) continue;
            const std::string shownName = grid->DisplayText(col, row);
            const std::string shownKind = grid->DisplayText(col + 1, row);
            const bool nameMatches = name.empty() ? shownName.empty() : SameText(shownName, name);
            // The test for an empty kind matters for "*": without it, an empty name with any kind
            // would match the blank cells of unused triples.
            if (!nameMatches || shownKind.empty() || (kind != "*" && !SameText(shownKind, kind))) continue;
            if (grid->Format(col + 2, row).back == kRepeated) continue;
            return GridCell{grid, row, col + 2};
        }
    }
    throw ScriptError("grid " + std::to_string(gridWindow->id) + ": no shown element " + Quote(name) + " of kind " +
                      Quote(kind));
}

// A cell as the line gives it: ROW COL, or "element NAME KIND". `next` is
// the index of the first word after it.
GridCell CellOfWords(HWND window, const std::vector<std::string>& a, std::size_t& next) {
    // Reads a[1], and for an element a[2], without checking the size. WordsOfAction makes the same
    // test for "element" when the words are counted, and the two must stay in step, or callers
    // would read a[next] past the end.
    if (CompareTextNoCase(a[0], "element") == 0) {
        next = 3;
        return ElementCell(window, a[1], a[2]);
    }
    next = 2;
    return UserCell(window, a[0], a[1]);
}

std::string CellName(const GridCell& c) {
    return "grid " + std::to_string(c.grid->ControlId()) + ": cell " + std::to_string(c.row) + "," + std::to_string(c.col);
}

int VirtualKey(const std::string& name) {
    static const struct { const char* name; int key; } keys[] = {
        {"esc", VK_ESCAPE}, {"escape", VK_ESCAPE}, {"enter", VK_RETURN}, {"return", VK_RETURN}, {"tab", 0x09},
        {"delete", 0x2E}, {"left", 0x25}, {"up", 0x26}, {"right", 0x27}, {"down", 0x28}, {"space", 0x20},
    };
    // Names are compared without regard to case, so "Esc" and "ESC" are the same key.
    for (const auto& k : keys)
        if (CompareTextNoCase(name, k.name) == 0) return k.key;
    long long n = 0;
    // The function keys have consecutive codes: "f3" gives VK_F1 + 2. An empty name is no problem
    // here, since name[0] of a const string is then the null character, and "f" alone fails in
    // ParseInt.
    if ((name[0] == 'f' || name[0] == 'F') && ParseInt(name.substr(1), n) && n >= 1 && n <= 12)
        return VK_F1 + static_cast<int>(n) - 1;
    throw ScriptError("unknown key '" + os::LineExcerpt(name) + "' (esc, enter, tab, delete, left, up, right, down, space, f1-f12)");
}

// ---------------------------------------------------------------------------
// The actions.

using ActionFn = void (*)(HWND window, const std::vector<std::string>& args, const Print& print);

// The control may be given by caption, but the click goes by its id. A hidden or disabled button
// is refused by the window system's side, and AsPerson makes that an error of the line.
void DoClick(HWND window, const std::vector<std::string>& a, const Print&) {
    HWND c = FindControl(window, a[0]);
    if (!IsClass(c, "Button")) throw ScriptError("control " + std::to_string(c->id) + ": not a button");
    AsPerson([&] { xq::gui::ClickButton(WndOf(window), c->id); });
}

void DoSet(HWND window, const std::vector<std::string>& a, const Print&) {
    HWND c = FindControl(window, a[0]);
    AsPerson([&] { xq::gui::TypeText(WndOf(window), c->id, a[1]); });
}

void DoCheck(HWND window, const std::vector<std::string>& a, const Print&) {
    HWND c = FindControl(window, a[0]);
    // Needs no starting value: each branch below either sets it or throws, before the check box is
    // touched.
    bool on;
    if (CompareTextNoCase(a[1], "on") == 0) on = true;
    else if (CompareTextNoCase(a[1], "off") == 0) on = false;
    else throw ScriptError("check: on or off");
    AsPerson([&] { xq::gui::SetCheckBox(WndOf(window), c->id, on); });
}

// The class decides how the item is looked up. It is checked before ListIndex because that
// function would send list box messages to any other control.
void DoChoose(HWND window, const std::vector<std::string>& a, const Print&) {
    HWND c = FindControl(window, a[0]);
    if (IsClass(c, "SysTabControl32")) {
        const int index = TabIndex(c, a[1]);
        AsPerson([&] { xq::gui::ChooseItem(WndOf(window), c->id, index); });
        return;
    }
    if (!IsClass(c, "ComboBox") && !IsClass(c, "ListBox"))
        throw ScriptError("control " + std::to_string(c->id) + ": not a list, combo box or tab control");
    const int index = ListIndex(c, a[1]);
    AsPerson([&] { xq::gui::ChooseItem(WndOf(window), c->id, index); });
}

// A multiple-selection list keeps the items chosen before; a person takes
// one out again by clicking it once more (Ctrl+click), with the same
// notification. An item that is not chosen stays as it is.
void DoUnchoose(HWND window, const std::vector<std::string>& a, const Print&) {
    HWND c = FindControl(window, a[0]);
    if (!IsClass(c, "ListBox") || !(c->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)))
        throw ScriptError("control " + std::to_string(c->id) + ": not a multiple-selection list");
    const int index = ListIndex(c, a[1]);
    AsPerson([&] {
        xq::gui::UserControl(WndOf(window), c->id);   // a hidden or disabled list is refused all the same
        // LB_GETSEL answers above 0 for a chosen item, 0 for one that is not, and a negative value
        // on error. Toggling without asking would choose an item that was not chosen.
        if (::SendMessage(c, LB_GETSEL, static_cast<WPARAM>(index)) > 0) xq::gui::ToggleItem(WndOf(window), c->id, index);
    });
}

// Unlike DoUnchoose, this does not ask for the item's present state, so the line alone does not
// tell whether the item ends up ticked or cleared.
void DoTick(HWND window, const std::vector<std::string>& a, const Print&) {
    HWND c = FindControl(window, a[0]);
    if (!IsClass(c, "ListBox")) throw ScriptError("control " + std::to_string(c->id) + ": not a check list");
    const int index = ListIndex(c, a[1]);
    AsPerson([&] { xq::gui::ToggleCheckItem(WndOf(window), c->id, index); });
}

void DoTab(HWND window, const std::vector<std::string>& a, const Print&) {
    HWND tab = FirstShownOfClass(window, "SysTabControl32", "tab control");
    const int index = TabIndex(tab, a[0]);
    AsPerson([&] { xq::gui::ChooseItem(WndOf(window), tab->id, index); });
}

void DoMenu(HWND window, const std::vector<std::string>& a, const Print&) {
    // Throws for a missing or greyed item, so the command below is sent only for one a person
    // could choose. A zero high word and a zero last parameter mark WM_COMMAND as coming from a
    // menu. It is sent, not posted, so the handler has finished when this function returns.
    const UINT id = FindMenuCommand(window, a[0]);
    ::SendMessage(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
}

void DoKey(HWND window, const std::vector<std::string>& a, const Print&) {
    const int key = VirtualKey(a[0]);
    HWND focus = ::GetFocus();
    // The key goes to the control with the focus if that control is the window itself or lies
    // somewhere below it, which the walk up the parents finds out. With no focus, or with the
    // focus in another window, the window gets the key.
    HWND target = window;
    for (HWND h = focus; h; h = h->parent)
        if (h == window) target = focus;
    AsPerson([&] { xq::gui::PressKey(target, key); });
}

void DoClose(HWND window, const std::vector<std::string>&, const Print&) {
    AsPerson([&] { xq::gui::CloseBox(WndOf(window)); });
}

void DoGridClick(HWND window, const std::vector<std::string>& a, const Print&) {
    // CellOfWords has to be given this, but no word follows the cell in a click, so the value is
    // not used.
    std::size_t next = 0;
    GridCell c = CellOfWords(window, a, next);
    c.grid->Click(c.col, c.row);
}

void DoGridDoubleClick(HWND window, const std::vector<std::string>& a, const Print&) {
    std::size_t next = 0;
    GridCell c = CellOfWords(window, a, next);
    c.grid->DoubleClick(c.col, c.row);
}

void DoGridRightClick(HWND window, const std::vector<std::string>& a, const Print&) {
    std::size_t next = 0;
    GridCell c = CellOfWords(window, a, next);
    c.grid->RightClick(c.col, c.row);
}

void DoGridChoose(HWND window, const std::vector<std::string>& a, const Print&) {
    std::size_t next = 0;
    GridCell c = CellOfWords(window, a, next);
    const std::string& item = a[next];
    // A copy taken before the click. Cell type, lock and item are all checked against it first, so
    // a line that is refused has not clicked anything.
    const SpreadCellFormat f = c.grid->Format(c.col, c.row);
    if (f.type.Type != kSpreadTypeComboBox) throw ScriptError(CellName(c) + " is not a combo cell");
    if (f.locked) throw ScriptError(CellName(c) + " is locked");
    int index = -1;
    for (std::size_t i = 0; i < f.type.Items.size() && index < 0; ++i)
        if (SameText(f.type.Items[i], item)) index = static_cast<int>(i);
    // As with lists, the item's text goes before its index: among the items "1" and "0", the word
    // "1" finds the first one.
    long long n = 0;
    if (index < 0 && ParseInt(item, n) && n >= 0 && n < static_cast<long long>(f.type.Items.size()))
        index = static_cast<int>(n);
    if (index < 0) {
        std::string items;
        for (const auto& item : f.type.Items) items += (items.empty() ? "" : ", ") + Quote(item);
        throw ScriptError(CellName(c) + " has no item " + Quote(item) + " (items: " + items + ")");
    }
    // OpenComboList and CloseComboList are given no cell, so the click has to come first to make
    // this cell the current one.
    c.grid->Click(c.col, c.row);
    if (!c.grid->OpenComboList()) throw ScriptError(CellName(c) + ": the list does not open");
    c.grid->CloseComboList(index);
}

void DoGridType(HWND window, const std::vector<std::string>& a, const Print&) {
    std::size_t next = 0;
    GridCell c = CellOfWords(window, a, next);
    const std::string& text = a[next];
    // Asked before the click, so that a cell which takes no typing is not clicked either.
    // EnterEdit is given no cell and relies on the click before it; its answer is checked as well,
    // since the click runs the window's own handling first.
    if (!c.grid->CanEdit(c.col, c.row)) throw ScriptError(CellName(c) + " does not take typing");
    c.grid->Click(c.col, c.row);
    if (!c.grid->EnterEdit()) throw ScriptError(CellName(c) + " does not take typing");
    c.grid->ReplaceEditSelection(text);
    c.grid->LeaveEdit(true);
}

// The primitives of a control's last drawing pass (the device context that
// drew on it last): what it shows when it is redrawn whole each time.
std::vector<const xq::gui::GdiPrimitive*> LastPaintPass(HWND control) {
    // The pointers lead into the control's own list and hold only until it paints again, so they
    // must be used before anything is sent to the control. The pass number of the last primitive
    // tells which ones belong together.
    std::vector<const xq::gui::GdiPrimitive*> out;
    if (control->painted.empty()) return out;
    const unsigned pass = control->painted.back().pass;
    for (const auto& p : control->painted)
        if (p.pass == pass) out.push_back(&p);
    return out;
}

// For the actions that send mouse messages themselves. These do not go through the xq::gui calls
// that refuse a hidden or disabled control, so it is checked here.
HWND ShownControl(HWND window, const std::string& spec) {
    HWND c = FindControl(window, spec);
    if (!::IsWindowVisible(c)) throw ScriptError("control " + std::to_string(c->id) + " is hidden");
    if (!::IsWindowEnabled(c)) throw ScriptError("control " + std::to_string(c->id) + " is disabled");
    return c;
}

// A left click at a point of the control's client area. A static control
// that does not notify lets the click through to the window that holds it,
// which gets it in its own client coordinates.
void ClickAtPoint(HWND window, HWND control, POINT point) {
    RECT client{};
    ::GetClientRect(control, &client);
    // The right and bottom edges are already outside: a control 100 pixels wide takes x from 0 to
    // 99.
    if (point.x < client.left || point.x >= client.right || point.y < client.top || point.y >= client.bottom)
        throw ScriptError("the point " + std::to_string(point.x) + "," + std::to_string(point.y) +
                          " is outside control " + std::to_string(control->id) + " (" +
                          std::to_string(client.right - client.left) + " x " +
                          std::to_string(client.bottom - client.top) + " pixels)");
    HWND target = control;
    // The point is carried over by way of screen coordinates. For a control whose client area
    // starts at 40,25 in the window's, the point 10,5 reaches the window as 50,30.
    if (IsClass(control, "Static") && !(control->style & SS_NOTIFY)) {
        ::ClientToScreen(control, &point);
        ::ScreenToClient(window, &point);
        target = window;
    }
    // Each coordinate has 16 bits in the message, so callers must keep points small enough;
    // DoClickAt does so with its upper limit.
    const LPARAM at = MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
    AsPerson([&] {
        ::SendMessage(target, WM_LBUTTONDOWN, kLeftButtonDown, at);
        // Handling the button press may already have closed the window; the release is then left
        // out.
        if (::IsWindow(target)) ::SendMessage(target, WM_LBUTTONUP, 0, at);
    });
}

void DoClickAt(HWND window, const std::vector<std::string>& a, const Print&) {
    HWND c = ShownControl(window, a[0]);
    long long x = 0, y = 0;
    // 30000 stays below 32767, the largest value a signed 16-bit coordinate of a mouse message can
    // hold.
    if (!ParseInt(a[1], x) || !ParseInt(a[2], y) || x < 0 || y < 0 || x > 30000 || y > 30000)
        throw ScriptError("click-at: a point is two whole numbers of pixels from the control's top left");
    ClickAtPoint(window, c, POINT{static_cast<LONG>(x), static_cast<LONG>(y)});
}

void DoClickText(HWND window, const std::vector<std::string>& a, const Print&) {
    HWND c = ShownControl(window, a[0]);
    const xq::gui::GdiPrimitive* found = nullptr;
    // The loop does not stop at the first match: if a text was painted more than once in the pass,
    // the one drawn last is clicked.
    for (const xq::gui::GdiPrimitive* p : LastPaintPass(c))
        if (p->op == xq::gui::GdiOp::DrawText && SameText(p->text, a[1])) found = p;
    if (!found) throw ScriptError("control " + std::to_string(c->id) + " shows no text " + Quote(a[1]));
    const RECT& r = found->deviceRect;
    // The middle of the text's rectangle: from left 10 to right 50, x is 30. The point is computed
    // before the click, which may cause a repaint that replaces the primitives.
    ClickAtPoint(window, c, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

void DoShowPainting(HWND window, const std::vector<std::string>& a, const Print& print) {
    // A hidden or disabled control is accepted here, as its painting is only read.
    HWND c = FindControl(window, a[0]);
    const auto pass = LastPaintPass(c);
    std::string out = "painting of control " + std::to_string(c->id) + ":";
    if (pass.empty()) out += " nothing";
    out += "\n";
    for (const xq::gui::GdiPrimitive* p : pass) out += "  " + xq::gui::DescribePrimitive(*p) + "\n";
    print(out);
}

void DoShowWindow(HWND window, const std::vector<std::string>&, const Print& print) { print(ShowWindowText(window)); }

void DoShowGrid(HWND window, const std::vector<std::string>& a, const Print& print) {
    print(DumpGridPage(FindGridControl(window, a.empty() ? std::string() : a[0])));
}

// One row of the action table: what the help and usage texts show, and the function that does it.
struct Action {
    WindowActionInfo info;
    ActionFn fn;
    bool needsShown;   // a person must see the window to do it
};

// How many words follow the action's name: a grid cell given as
// "element NAME KIND" takes one word more than ROW COL.
std::size_t WordsOfAction(const Action& action, const std::vector<std::string>& words, std::size_t pos) {
    // Matches only names that start with "grid-", so "show-grid" does not count as a cell action.
    // For grid-choose, "2 5 On" is 3 words, while "element Q1 Switch On" is 4.
    const bool gridCell = std::string(action.info.name).rfind("grid-", 0) == 0;
    if (gridCell && pos + 1 < words.size() && CompareTextNoCase(words[pos + 1], "element") == 0)
        return action.info.words + 1;
    return action.info.words;
}

const std::vector<Action>& Actions() {
    // Built at the first call and never changed, so pointers into it stay valid. A new row must
    // keep three rules: the name in lower case, because FindAction compares exactly; a word count
    // that covers each argument its function reads; and the "grid-" prefix if it takes a cell
    // through CellOfWords.
    static const std::vector<Action> actions = {
        {{"click", 1, "click CONTROL", "click a button (or check box) by id or caption"}, DoClick, true},
        {{"set", 2, "set CONTROL TEXT", "type a text into an edit or combo box, in place of its text"}, DoSet, true},
        {{"check", 2, "check CONTROL on|off", "tick or clear a check box"}, DoCheck, true},
        {{"choose", 2, "choose CONTROL ITEM", "choose an item of a list, combo box or tab control"}, DoChoose, true},
        {{"unchoose", 2, "unchoose CONTROL ITEM", "take an item out of the choice of a multiple-selection list"},
         DoUnchoose, true},
        {{"tick", 2, "tick CONTROL ITEM", "tick or clear an item of a check list"}, DoTick, true},
        {{"tab", 1, "tab ITEM", "select a tab (index from 0 or caption) of the window's tab control"}, DoTab, true},
        {{"menu", 1, "menu ITEM", "choose a menu item of the window by id or caption"}, DoMenu, true},
        {{"key", 1, "key KEY", "press a key (esc, enter, f3...) in the window"}, DoKey, true},
        {{"close-window", 0, "close-window", "the window's close box"}, DoClose, true},
        {{"grid-click", 2, "grid-click ROW COL|element NAME KIND", "click a cell of the window's grid"}, DoGridClick, true},
        {{"grid-double-click", 2, "grid-double-click ROW COL|element NAME KIND", "double-click a cell of the window's grid"},
         DoGridDoubleClick, true},
        {{"grid-right-click", 2, "grid-right-click ROW COL|element NAME KIND", "right-click a cell of the window's grid"},
         DoGridRightClick, true},
        {{"grid-choose", 3, "grid-choose ROW COL|element NAME KIND ITEM", "choose an item of a combo cell of the window's grid"},
         DoGridChoose, true},
        {{"grid-type", 3, "grid-type ROW COL|element NAME KIND TEXT", "type a text into a cell of the window's grid"}, DoGridType, true},
        {{"click-at", 3, "click-at CONTROL X Y", "click at a point (pixels from its top left) of a control's area"},
         DoClickAt, true},
        {{"click-text", 2, "click-text CONTROL TEXT", "click the middle of a text painted in a control"}, DoClickText,
         true},
        {{"show-painting", 1, "show-painting CONTROL", "show what a control's last drawing pass painted"},
         DoShowPainting, false},
        {{"show-window", 0, "show-window", "show the window's controls, menu and grids"}, DoShowWindow, false},
        {{"show-grid", 0, "show-grid [CONTROL]", "show the shown page of the window's grid as a table"}, DoShowGrid,
         false},
    };
    return actions;
}

// Compares exactly, so the callers must pass the name in lower case. Null means there is no such
// action.
const Action* FindAction(const std::string& name) {
    for (const auto& a : Actions())
        if (name == a.info.name) return &a;
    return nullptr;
}

// The cast to unsigned char in the lambda's parameter matters: std::tolower is undefined for
// negative char values.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

// Throws a ScriptError for a name that is not a known key.
int VirtualKeyOfName(const std::string& name) { return VirtualKey(name); }

const std::vector<WindowActionInfo>& WindowActionTable() {
    // Only the public half of each row is copied, so the action functions stay private to this
    // file's code. The copy is made once and returned by reference.
    static const std::vector<WindowActionInfo> table = [] {
        std::vector<WindowActionInfo> t;
        for (const auto& a : Actions()) t.push_back(a.info);
        return t;
    }();
    return table;
}

// The result points into the static action table and may be kept; it is null for an unknown name,
// which must be in lower case to be found.
const WindowActionInfo* FindWindowAction(const std::string& name) {
    const Action* a = FindAction(name);
    return a ? &a->info : nullptr;
}

// Runs one action out of a list that may hold more. On entry `pos` is the index of the action's
// name; afterwards it is the first word the action did not take, so the caller can go on from
// there.
void RunWindowAction(HWND window, const std::vector<std::string>& words, std::size_t& pos, const Print& print) {
    if (pos >= words.size()) throw ScriptError("no action given");
    const Action* action = FindAction(Lower(words[pos]));
    if (!action) throw ScriptError("unknown window action '" + os::LineExcerpt(words[pos]) + "'");
    const std::size_t count = WordsOfAction(*action, words, pos);
    // `pos` is below the size here, so the unsigned subtraction cannot wrap. Words beyond the
    // count are no error; they are left for the caller.
    if (words.size() - pos - 1 < count) throw ScriptError(std::string("usage: ") + action->info.usage);
    std::vector<std::string> args(words.begin() + static_cast<long>(pos) + 1,
                                  words.begin() + static_cast<long>(pos + 1 + count));
    // Moved on before the action runs. If the action throws, `pos` is already past it; after an
    // unknown name or too few words it is unchanged.
    pos += 1 + count;
    if (!::IsWindow(window)) throw ScriptError("the window was closed");
    // Actions that only show something also work on a hidden window, and do not make it the active
    // one.
    if (action->needsShown) {
        RequireShown(window);
        // A person works the window in front of them: it is the active one.
        ::SetActiveWindow(window);
    }
    action->fn(window, args, print);
    // What the action posted (a menu command, a key) is delivered as the
    // window system's loop would deliver it.
    xq::gui::PumpMessages();
}

HWND FindTopWindow(const std::string& spec) {
    long long id = 0;
    const bool byId = ParseInt(spec, id);
    // With the matches shown A, shown B and hidden C in list order, A is replaced by B, and C does
    // not replace B. A hidden window is returned only if no shown one matches.
    HWND found = nullptr;
    for (HWND h : xq::gui::TopLevelWindows()) {
        if (!::IsWindow(h)) continue;
        // A number is tried as a dialog's template id and also as a caption, so a window whose
        // title consists of digits can be found too.
        const bool match = (byId && TemplateIdOf(h) == static_cast<UINT>(id)) || SameText(h->text, spec);
        if (!match) continue;
        // A shown window before a hidden one of the same name; the latest first.
        if (!found || ::IsWindowVisible(h) || !::IsWindowVisible(found)) found = h;
    }
    if (!found) throw ScriptError("no window " + Quote(spec) + " is open");
    return found;
}

// A number is looked up as an id first, and the first control with that id wins. If there is none,
// the number is tried as a caption like any other text. Hidden controls are found too; refusing
// them is left to the action.
HWND FindControl(HWND window, const std::string& spec) {
    std::vector<HWND> all;
    Descendants(window, all);
    long long id = 0;
    if (ParseInt(spec, id)) {
        for (HWND c : all)
            if (c->id == id) return c;
    }
    std::vector<HWND> hits;
    for (HWND c : all)
        if (SameText(c->text, spec)) hits.push_back(c);
    // Controls with the same caption are told apart only by being shown. If exactly one is, it is
    // taken; with none or several shown the line is refused, and the message lists the ids to
    // choose from.
    if (hits.size() > 1) {
        std::vector<HWND> shown;
        for (HWND c : hits)
            if (::IsWindowVisible(c)) shown.push_back(c);
        if (shown.size() == 1) return shown.front();
        std::string ids;
        for (HWND c : hits) ids += (ids.empty() ? "" : ", ") + std::to_string(c->id);
        throw ScriptError("several controls of the window " + WindowName(window) + " read " + Quote(spec) +
                          " (" + ids + "); name one by its id");
    }
    if (hits.empty()) throw ScriptError("no control " + Quote(spec) + " in the window " + WindowName(window));
    return hits.front();
}

UINT FindMenuCommand(HWND window, const std::string& spec) {
    HMENU menu = ::GetMenu(window);
    if (!menu) throw ScriptError("the window " + WindowName(window) + " has no menu");
    long long id = 0;
    // A number is taken as a command id only, unlike in FindControl, where captions are tried as
    // well.
    const bool byId = ParseInt(spec, id);
    std::vector<MenuHit> hits;
    FindMenuItems(menu, spec, id, byId, false, hits);
    if (hits.empty()) throw ScriptError("no menu item " + Quote(spec) + " in the window " + WindowName(window));
    // Of several items of one caption, an enabled one.
    for (const auto& hit : hits)
        if (!hit.insideGreyed && !(hit.item->flags & (MF_GRAYED | MF_DISABLED))) return hit.item->id;
    throw ScriptError("the menu item " + Quote(spec) + " is greyed");
}

// Searches by caption only, so a number here is not an id. An enabled item wins over a greyed one
// of the same caption, wherever they stand in the menu.
UINT FindPopupMenuItem(HMENU menu, const std::string& spec) {
    std::vector<MenuHit> hits;
    FindMenuItems(menu, spec, 0, false, false, hits);
    for (const auto& hit : hits)
        if (!hit.insideGreyed && !(hit.item->flags & (MF_GRAYED | MF_DISABLED))) return hit.item->id;
    // A match that is only greyed gets its own message; the list of items below is for a caption
    // that was not found at all. That list names the top level, popups included, but not what the
    // popups hold.
    if (!hits.empty()) throw ScriptError("the menu item " + Quote(spec) + " is greyed");
    std::string items;
    if (::IsMenu(menu))
        for (const auto& it : menu->items)
            if (!(it.flags & MF_SEPARATOR)) items += (items.empty() ? "" : ", ") + Quote(PlainText(it.caption));
    throw ScriptError("the popup menu has no item " + Quote(spec) + " (items: " + items + ")");
}

HWND FindGridControl(HWND window, const std::string& spec) {
    // Without a name the grid must be shown. A grid named by id or caption is returned even when
    // it is hidden, after the check that it really is a grid.
    if (spec.empty()) return FirstShownOfClass(window, kGridClass, "grid");
    HWND c = FindControl(window, spec);
    if (!IsClass(c, kGridClass)) throw ScriptError("control " + std::to_string(c->id) + ": not a grid");
    return c;
}

// Puts together the window's controls, its menu if it has one, and a line for each grid, hidden
// ones included.
std::string ShowWindowText(HWND window) {
    if (!::IsWindow(window)) throw ScriptError("the window was closed");
    std::string out;
    if (UINT id = TemplateIdOf(window)) out += "dialog template " + std::to_string(id) + ": ";
    out += xq::gui::DumpWindow(window);
    if (HMENU menu = ::GetMenu(window)) out += "menu\n" + xq::gui::DescribeMenu(menu, 1);
    std::vector<HWND> all;
    Descendants(window, all);
    for (HWND c : all)
        if (IsClass(c, kGridClass)) out += GridSummaryLine(c) + "\n";
    return out;
}

// The leading number is the template id that a "window" line accepts; "-" stands for windows that
// have none.
std::string WindowTitleLine(HWND window) {
    UINT id = TemplateIdOf(window);
    return (id ? std::to_string(id) : std::string("-")) + " " + xq::gui::DescribeWindow(window);
}

// ---------------------------------------------------------------------------

bool WindowLines::handles(const std::string& lowerName) const {
    // run() uses the result of FindAction without testing it for null, so only lines whose name is
    // accepted here may be passed to it.
    return lowerName == "window" || lowerName == "windows" || FindAction(lowerName) != nullptr;
}

HWND WindowLines::target() const {
    if (m_chosen) {
        // A later window could come to have the same handle, so class and template id are compared
        // with those noted at the choice. The caption is not compared, as it may change while the
        // window is open. If the window is gone, the line fails and does not go on to some other
        // window.
        if (::IsWindow(m_window) && m_window->className == m_className && TemplateIdOf(m_window) == m_templateId)
            return m_window;
        throw ScriptError("the window " + m_title + " was closed");
    }
    const std::vector<HWND> tops = xq::gui::TopLevelWindows();
    // From the end of the list, so the window opened last is worked, such as a dialog over the one
    // that opened it.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        // Another program's windows are its own to work, not the script's.
        if (::IsWindow(*it) && ::IsWindowVisible(*it) && !IsHostMainWindow(*it) &&
            !xq::gui::IsOtherProgramWindow(*it))
            return *it;
    throw ScriptError("no window is open; choose one with 'window TITLE|ID'");
}

void WindowLines::run(const ScriptLine& line, const Print& print) {
    const std::string name = Lower(line.words[0]);
    if (name == "windows") {
        if (line.words.size() != 1) throw ScriptError("usage: windows");
        // Having no target is no error for a listing. The exception is dropped, `chosen` stays
        // null, and no window gets the star.
        HWND chosen = nullptr;
        try {
            chosen = target();
        } catch (const ScriptError&) {
        }
        bool any = false;
        for (HWND h : xq::gui::TopLevelWindows()) {
            if (!::IsWindow(h)) continue;
            print(std::string(h == chosen ? "* " : "  ") + WindowTitleLine(h) + "\n");
            any = true;
        }
        if (!any) print("No window is open\n");
        return;
    }
    if (name == "window") {
        if (line.words.size() != 2) throw ScriptError("usage: window TITLE|ID");
        // Throws if nothing matches, before any member is changed, so a failed "window" line keeps
        // the earlier choice.
        m_window = FindTopWindow(line.words[1]);
        m_title = WindowName(m_window);
        m_className = m_window->className;
        m_templateId = TemplateIdOf(m_window);
        m_chosen = true;
        print("Window: " + WindowTitleLine(m_window) + "\n");
        return;
    }
    const Action* action = FindAction(name);
    const std::size_t given = line.words.size() - 1;
    // The table gives show-grid no words, so that in a longer list of words the next one is not
    // taken for its control. On a line of its own it may name the grid, and that form is handled
    // below without RunWindowAction.
    const bool optionalGrid = name == "show-grid" && given == 1;
    // The count must be exact here, while RunWindowAction would pass over surplus words; a line
    // holds one action and nothing else.
    if (given != WordsOfAction(*action, line.words, 0) && !optionalGrid)
        throw ScriptError(std::string("usage: ") + action->info.usage);
    HWND window = target();
    if (optionalGrid) {
        print(DumpGridPage(FindGridControl(window, line.words[1])));
        return;
    }
    // The line's first word is the action's name. The end position is not needed, as the count has
    // already been checked.
    std::size_t pos = 0;
    // Commands the window sent to the host run once its handling is over.
    RunLineHandling([&] { RunWindowAction(window, line.words, pos, print); },
                    "the window's handling of '" + os::LineExcerpt(line.rest(0)) + "' failed: ");
}

} // namespace host
