/*
 * Implements the standard window controls in memory: buttons, statics, edits, list and combo
 * boxes, tabs, progress bars and dialogs. RegisterBuiltinWindowClasses ties each class name to a
 * window procedure, a state factory, a wrapper factory and a describe function that renders the
 * control as one line of text. The C++ control classes at the end hold no control data; they turn
 * calls into messages, and the procedure works on the window's text, style and state object. The
 * XQ_USER_* messages play the part of a person: they refuse on a disabled control and tell the
 * parent about the change, whereas many of the plain messages change state silently.
 */
#include "platform/gui/Controls.h"
#include "platform/gui/Resource.h"

#include <algorithm>
#include <cstring>

using namespace xq::gui;

namespace {

// ---------------------------------------------------------------------------
// Shared helpers.

bool isClass(HWND h, const char* name) { return IsWindow(h) && CompareTextNoCase(h->className, name) == 0; }

// Sends WM_COMMAND with the control id in the low word and the notification code in the high word.
// SendMessage runs the parent's handler before it returns, so a control must store its new state
// before calling this. A dead handle or a window without a parent is ignored.
void notifyParent(HWND h, UINT code) {
    if (!IsWindow(h) || !h->parent) return;
    ::SendMessage(h->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(h->id), static_cast<WORD>(code)),
                  reinterpret_cast<LPARAM>(h));
}

// The WM_NOTIFY counterpart, which hands back the parent's answer. The NMHDR lives on this stack
// frame, so a parent may use it only during the call. Without a parent the result is 0, which the
// tab control reads as consent.
LRESULT notifyParentNm(HWND h, UINT code) {
    if (!IsWindow(h) || !h->parent) return 0;
    NMHDR nm;
    nm.hwndFrom = h;
    nm.idFrom = static_cast<UINT_PTR>(h->id);
    nm.code = code;
    return ::SendMessage(h->parent, WM_NOTIFY, static_cast<WPARAM>(h->id), reinterpret_cast<LPARAM>(&nm));
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Copies the text with its terminator and returns the length without it. The caller's buffer must
// hold length + 1 bytes, since no size is passed; a null buffer just yields the length.
LRESULT copyText(const std::string& s, LPARAM buffer) {
    char* out = reinterpret_cast<char*>(buffer);
    if (!out) return static_cast<LRESULT>(s.size());
    std::memcpy(out, s.c_str(), s.size() + 1);
    return static_cast<LRESULT>(s.size());
}

// Null text counts as empty, so the handlers can build strings from it directly.
const char* textOf(LPARAM lParam) { return lParam ? reinterpret_cast<const char*>(lParam) : ""; }

// ---------------------------------------------------------------------------
// Buttons.

struct ButtonState : WindowState {
    // A BST_* value, meaningful only for check and radio types; BM_GETCHECK reports the others as
    // unchecked.
    int check = BST_UNCHECKED;
    // Set through BM_SETSTATE alone; BM_CLICK leaves it as it is.
    bool pushed = false;
    // One slot serves bitmaps and icons, and imageType tells which kind it holds. Setting one kind
    // therefore replaces the other.
    HANDLE image = nullptr;
    UINT imageType = IMAGE_BITMAP;
};

DWORD buttonType(HWND h) { return h->style & BS_TYPEMASK; }
bool isCheckType(DWORD t) {
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE || t == BS_RADIOBUTTON ||
           t == BS_AUTORADIOBUTTON;
}

// The radio buttons of h's group: from the nearest sibling at or before h
// with WS_GROUP up to the next one with WS_GROUP.
std::vector<HWND> radioGroup(HWND h) {
    std::vector<HWND> out;
    // Without a parent there are no siblings, so the button is a group of its own.
    if (!h->parent) return {h};
    std::vector<HWND>& sib = h->parent->children;
    // The walk back stops at a sibling with WS_GROUP or at the first child. With children A
    // (WS_GROUP), B, C and D (WS_GROUP), starting at B goes back to A and collects A, B and C.
    auto self = std::find(sib.begin(), sib.end(), h);
    auto first = self;
    while (first != sib.begin() && !((*first)->style & WS_GROUP)) --first;
    for (auto it = first; it != sib.end(); ++it) {
        // The first member usually carries WS_GROUP itself, so the stop test must skip it or the
        // group would end at once.
        if (it != first && ((*it)->style & WS_GROUP)) break;
        // Any kind of control can mark a group boundary, but just auto radio buttons are
        // collected. The class test also guarantees that the members carry a ButtonState.
        if (isClass(*it, "Button") && buttonType(*it) == BS_AUTORADIOBUTTON) out.push_back(*it);
    }
    return out;
}

LRESULT CALLBACK_Button(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* st = h->stateAs<ButtonState>();
    switch (msg) {
    case BM_GETCHECK: return isCheckType(buttonType(h)) ? st->check : BST_UNCHECKED;
    case BM_SETCHECK:
        // Stores the value as given, without notifying the parent or clearing the other radio
        // buttons of the group; BM_CLICK does both.
        if (isCheckType(buttonType(h))) st->check = static_cast<int>(wParam);
        return 0;
    case BM_GETSTATE: return (isCheckType(buttonType(h)) ? st->check : 0) | (st->pushed ? BST_PUSHED : 0);
    case BM_SETSTATE: st->pushed = wParam != 0; return 0;
    // Replaces the low 16 bits, where the button styles live, and keeps the WS_* bits above them:
    // 0x50010003 with a new style of 9 becomes 0x50010009.
    case BM_SETSTYLE: h->style = (h->style & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFF); return 0;
    case BM_SETIMAGE: {
        // The previous handle goes back to the caller, and the control does not release it.
        HANDLE old = st->image;
        st->image = reinterpret_cast<HANDLE>(lParam);
        st->imageType = static_cast<UINT>(wParam);
        return reinterpret_cast<LRESULT>(old);
    }
    // Asking for the kind that is not held gives null instead of a handle of the wrong type.
    case BM_GETIMAGE: return st->imageType == static_cast<UINT>(wParam) ? reinterpret_cast<LRESULT>(st->image) : 0;
    // A click on a disabled button or a group box does nothing. The auto types update their own
    // check mark here; the manual ones, such as BS_CHECKBOX, merely notify, and the parent has to
    // set the mark.
    case BM_CLICK: {
        if (!h->enabled()) return 0;
        DWORD t = buttonType(h);
        if (t == BS_GROUPBOX) return 0;
        if (t == BS_AUTOCHECKBOX) st->check = st->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        // Cycles through unchecked (0), checked (1) and indeterminate (2), then back to 0.
        if (t == BS_AUTO3STATE) st->check = (st->check + 1) % 3;
        if (t == BS_AUTORADIOBUTTON) {
            // The other members lose their mark without a notification; the parent hears only from
            // the clicked button.
            for (HWND r : radioGroup(h)) {
                if (r != h) r->stateAs<ButtonState>()->check = BST_UNCHECKED;
            }
            st->check = BST_CHECKED;
        }
        // Comes after the state change, so a handler that asks for BM_GETCHECK sees the new value.
        notifyParent(h, BN_CLICKED);
        return 0;
    }
    default: return DefWindowProc(h, msg, wParam, lParam);
    }
}

// Builds a line such as: check "Save" checked. Auto and manual variants share one word, because
// they look alike to a person.
std::string describeButton(HWND h) {
    auto* st = h->stateAs<ButtonState>();
    DWORD t = buttonType(h);
    std::string out;
    switch (t) {
    case BS_DEFPUSHBUTTON: out = "default-button"; break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: out = "check"; break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: out = "radio"; break;
    case BS_GROUPBOX: out = "group"; break;
    default: out = "button"; break;
    }
    out += " " + quoted(h->text);
    if (isCheckType(t)) out += st->check == BST_CHECKED ? " checked" : (st->check == BST_INDETERMINATE ? " indeterminate" : " unchecked");
    if (st->image && st->imageType == IMAGE_ICON) out += " icon";
    // A bitmap is named by its resource number: which face a button shows.
    if (st->image && st->imageType != IMAGE_ICON)
        out += " bitmap " + std::to_string(static_cast<HBITMAP>(st->image)->id);
    return out;
}

// ---------------------------------------------------------------------------
// Statics.

LRESULT CALLBACK_Static(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Statics have no state object or messages of their own; their text is held by the window.
    return DefWindowProc(h, msg, wParam, lParam);
}

std::string describeStatic(HWND h) { return "static " + quoted(h->text); }

// ---------------------------------------------------------------------------
// Edits.

struct EditState : WindowState {
    // Selection bounds as byte offsets into the window text, with selStart never above selEnd.
    // Equal values mean a bare caret.
    int selStart = 0;
    int selEnd = 0;
    UINT limit = 0;  // 0: no limit
};

// Turns a position into a valid offset, and sends negative or too large ones to the end of the
// text. For five bytes of text, -1 and 9 both give 5, while 3 stays 3.
int clampPos(HWND h, long long v) {
    long long n = static_cast<long long>(h->text.size());
    if (v < 0 || v > n) return static_cast<int>(n);
    return static_cast<int>(v);
}

// Stores typed text and leaves the caret at its end, unlike WM_SETTEXT, which puts it at the
// start. Text and selection are both set before the parent hears of the change.
void editSetText(HWND h, const std::string& text) {
    auto* st = h->stateAs<EditState>();
    h->text = text;
    st->selStart = st->selEnd = static_cast<int>(text.size());
    notifyParent(h, EN_UPDATE);
    notifyParent(h, EN_CHANGE);
}

LRESULT CALLBACK_Edit(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* st = h->stateAs<EditState>();
    switch (msg) {
    case WM_SETTEXT:
        h->text = textOf(lParam);
        st->selStart = st->selEnd = 0;
        // Text set by the program notifies the parent too, so a handler that sets the same edit's
        // text again from EN_CHANGE would re-enter itself.
        notifyParent(h, EN_UPDATE);
        notifyParent(h, EN_CHANGE);
        return TRUE;
    case EM_GETSEL: {
        // Both pointers are optional. The packed return value keeps 16 bits per offset, so
        // positions above 65535 are exact only through the pointers.
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(st->selStart);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(st->selEnd);
        return MAKELPARAM(static_cast<WORD>(st->selStart), static_cast<WORD>(st->selEnd));
    }
    case EM_SETSEL: {
        // Goes through the signed type so that a start of -1 is recognised and not seen as a huge
        // number.
        long long a = static_cast<long long>(static_cast<std::intptr_t>(wParam));
        long long b = static_cast<long long>(lParam);
        if (a == -1) {
            // A start of -1 drops the selection and leaves the caret at its end.
            st->selStart = st->selEnd = clampPos(h, st->selEnd);
        } else {
            // An end of -1 is clamped to the text length, so the pair 0 and -1 selects everything.
            // The bounds are then sorted, so a reversed pair works as well.
            int s = clampPos(h, a), e = clampPos(h, b);
            st->selStart = std::min(s, e);
            st->selEnd = std::max(s, e);
        }
        return 0;
    }
    case EM_REPLACESEL: {
        std::string ins = textOf(lParam);
        std::string t = h->text;
        // Clamped again in case the text is now shorter than when the selection was set. Replacing
        // 1 to 3 of "hello" with "XY" gives "hXYlo" with the caret at 3; an empty insertion
        // deletes the selection.
        int s = std::min(st->selStart, static_cast<int>(t.size()));
        int e = std::min(st->selEnd, static_cast<int>(t.size()));
        t.replace(static_cast<size_t>(s), static_cast<size_t>(e - s), ins);
        h->text = t;
        st->selStart = st->selEnd = s + static_cast<int>(ins.size());
        notifyParent(h, EN_UPDATE);
        notifyParent(h, EN_CHANGE);
        return 0;
    }
    // Stores the limit without cutting the present text. Only XQ_USER_TYPE applies it; WM_SETTEXT
    // and EM_REPLACESEL can go beyond it.
    case EM_LIMITTEXT: st->limit = static_cast<UINT>(wParam); return 0;
    // Without a limit this reports a very large number and not the stored 0.
    case EM_GETLIMITTEXT: return st->limit ? st->limit : 0x7FFFFFFE;
    case EM_SETREADONLY:
        if (wParam) h->style |= ES_READONLY; else h->style &= ~ES_READONLY;
        return TRUE;
    case EM_SCROLLCARET: return TRUE;
    // Counts line feeds plus one, so empty text is one line. Lines come from the text alone;
    // wrapping plays no part.
    case EM_GETLINECOUNT: return 1 + static_cast<LRESULT>(std::count(h->text.begin(), h->text.end(), '\n'));
    case XQ_USER_TYPE: {
        // Typing replaces the whole text instead of inserting at the caret, and is refused on a
        // disabled or read-only edit.
        if (!h->enabled() || (h->style & ES_READONLY)) return FALSE;
        std::string t = textOf(lParam);
        if (st->limit && t.size() > st->limit) {
            // The limit counts bytes, so the cut may fall inside a UTF-8 character. The trailing
            // continuation bytes and then their lead byte are removed, so the text never ends in
            // half a character. With a limit of 4, "abc" followed by a two-byte letter becomes
            // "abc".
            t.resize(st->limit);
            while (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) == 0x80) t.pop_back();
            if (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) == 0xC0) t.pop_back();
            editSetText(h, t);
            // EN_MAXTEXT follows the change notifications and tells the parent that input was cut;
            // the message still returns TRUE.
            notifyParent(h, EN_MAXTEXT);
            return TRUE;
        }
        editSetText(h, t);
        return TRUE;
    }
    default: return DefWindowProc(h, msg, wParam, lParam);
    }
}

// Builds a line such as: edit "abc" sel=0-3 readonly limit=10. The optional parts appear only when
// they apply.
std::string describeEdit(HWND h) {
    auto* st = h->stateAs<EditState>();
    std::string out = "edit " + quoted(h->text);
    if (st->selStart != st->selEnd) out += FormatText(" sel=%d-%d", st->selStart, st->selEnd);
    if (h->style & ES_READONLY) out += " readonly";
    if (st->limit) out += FormatText(" limit=%u", st->limit);
    return out;
}

// ---------------------------------------------------------------------------
// Items of list boxes and combo boxes.

struct ListItem {
    std::string text;
    // The caller's own value, kept and returned untouched.
    DWORD_PTR data = 0;
    // Used by multiple-selection lists; the other lists and combos rely on cur alone.
    bool selected = false;
    int check = BST_UNCHECKED;
    // A disabled item refuses XQ_USER_TOGGLECHECK, while XQ_LB_SETCHECK can still change its mark.
    bool enabled = true;
};

struct ItemsState : WindowState {
    std::vector<ListItem> items;
    int cur = -1;      // single-selection list and combo: the selection; multi: the caret
    // The first visible row of a list box.
    int top = 0;
    // This flag and the limit below belong to combo boxes; list boxes share the struct and leave
    // them alone.
    bool dropped = false;
    UINT limit = 0;
};

// The sign is tested first, because -1 cast to size_t would become a huge number.
bool validIndex(const ItemsState* st, std::intptr_t i) { return i >= 0 && static_cast<size_t>(i) < st->items.size(); }

// Adds an item and returns its position, or -1 when the index lies past the end. A negative index
// appends, and a sorted insertion ignores the index.
int insertItem(ItemsState* st, std::intptr_t index, const std::string& text, bool sorted) {
    ListItem item;
    item.text = text;
    size_t at;
    if (sorted) {
        // Walks past items that compare equal, ignoring case, so a new duplicate lands after the
        // old ones. Adding "b" to "a", "B", "c" gives position 2.
        at = 0;
        while (at < st->items.size() && CompareTextNoCase(st->items[at].text, text) <= 0) ++at;
    } else if (index < 0 || static_cast<size_t>(index) > st->items.size()) {
        at = st->items.size();
    } else {
        at = static_cast<size_t>(index);
    }
    if (index >= 0 && !sorted && static_cast<size_t>(index) > st->items.size()) return -1;
    st->items.insert(st->items.begin() + static_cast<std::ptrdiff_t>(at), item);
    // Keeps cur on the same item when something is inserted at or before it: with cur at 1, an
    // insertion at 0 moves it to 2. A cur of -1 is unaffected.
    if (st->cur >= static_cast<int>(at)) ++st->cur;
    return static_cast<int>(at);
}

// Returns the number of items left, or -1 for a bad index. Deleting the current item leaves no
// selection, and deleting one before it shifts cur down by one.
int deleteItem(ItemsState* st, std::intptr_t index) {
    if (!validIndex(st, index)) return -1;
    st->items.erase(st->items.begin() + index);
    if (st->cur == index) st->cur = -1;
    else if (st->cur > index) --st->cur;
    // Pulls the first visible row back when the list has become shorter than it, down to 0 for an
    // empty list.
    if (st->top >= static_cast<int>(st->items.size())) st->top = std::max(0, static_cast<int>(st->items.size()) - 1);
    return static_cast<int>(st->items.size());
}

// Searches without regard to case for a whole text or a prefix, starting after startAfter and
// wrapping round. With three items and startAfter 1 the order is 2, 0, 1, so the starting item
// itself is tried last. A negative or out-of-range start begins at item 0.
int findItem(const ItemsState* st, std::intptr_t startAfter, const char* text, bool exact) {
    size_t n = st->items.size();
    if (n == 0) return -1;
    size_t start = (startAfter < 0 || static_cast<size_t>(startAfter) >= n) ? 0 : static_cast<size_t>(startAfter) + 1;
    for (size_t k = 0; k < n; ++k) {
        size_t i = (start + k) % n;
        const std::string& t = st->items[i].text;
        if (exact ? CompareTextNoCase(t, text) == 0 : StartsWithNoCase(t, text)) return static_cast<int>(i);
    }
    return -1;
}

// Gives ["a","b"], or [[x]"a",[ ]"b"] when check marks are shown.
std::string itemsText(const ItemsState* st, bool checks) {
    std::string out = "[";
    for (size_t i = 0; i < st->items.size(); ++i) {
        if (i) out += ",";
        if (checks) out += st->items[i].check == BST_CHECKED ? "[x]" : "[ ]";
        out += quoted(st->items[i].text);
    }
    return out + "]";
}

// ---------------------------------------------------------------------------
// List boxes.

bool isMulti(HWND h) { return (h->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

// Serves plain, multiple-selection and check lists through one ItemsState. Messages that set data,
// selection or marks leave the parent uninformed; the XQ_USER_* cases at the end do notify.
LRESULT CALLBACK_ListBox(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* st = h->stateAs<ItemsState>();
    // Indices arrive in an unsigned WPARAM; the signed copy lets -1 keep its meaning of "none" or
    // "from the start".
    std::intptr_t wi = static_cast<std::intptr_t>(wParam);
    switch (msg) {
    case LB_ADDSTRING: return insertItem(st, -1, textOf(lParam), (h->style & LBS_SORT) != 0);
    // An insertion at a given index ignores LBS_SORT, so a sorted list can get out of order this
    // way.
    case LB_INSERTSTRING: return insertItem(st, wi, textOf(lParam), false);
    case LB_DELETESTRING: return deleteItem(st, wi);
    case LB_RESETCONTENT: st->items.clear(); st->cur = -1; st->top = 0; return 0;
    case LB_GETCOUNT: return static_cast<LRESULT>(st->items.size());
    case LB_GETCURSEL:
        if (isMulti(h)) return st->cur;
        return st->cur;
    case LB_SETCURSEL:
        if (isMulti(h)) return LB_ERR;
        // An invalid index clears the selection in either case, but only -1 counts as a proper
        // request and returns 0.
        if (!validIndex(st, wi)) { st->cur = -1; return wi == -1 ? 0 : LB_ERR; }
        st->cur = static_cast<int>(wi);
        return st->cur;
    case LB_SETSEL: {
        if (!isMulti(h)) return LB_ERR;
        // Here wParam carries the on/off state and lParam the index. Index -1 applies the state to
        // all items and leaves the caret where it was.
        if (lParam == -1) {
            for (auto& it : st->items) it.selected = wParam != 0;
            return 0;
        }
        if (!validIndex(st, lParam)) return LB_ERR;
        st->items[static_cast<size_t>(lParam)].selected = wParam != 0;
        st->cur = static_cast<int>(lParam);
        return 0;
    }
    case LB_GETSEL:
        if (!validIndex(st, wi)) return LB_ERR;
        if (isMulti(h)) return st->items[static_cast<size_t>(wi)].selected ? 1 : 0;
        return st->cur == wi ? 1 : 0;
    case LB_GETSELCOUNT: {
        if (!isMulti(h)) return LB_ERR;
        return static_cast<LRESULT>(std::count_if(st->items.begin(), st->items.end(), [](const ListItem& i) { return i.selected; }));
    }
    case LB_GETSELITEMS: {
        if (!isMulti(h)) return LB_ERR;
        int* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        // wParam is the capacity of the caller's array: writing stops there even if more items are
        // selected. The indices come out in ascending order.
        for (size_t i = 0; i < st->items.size() && n < static_cast<int>(wParam); ++i) {
            if (st->items[i].selected) out[n++] = static_cast<int>(i);
        }
        return n;
    }
    case LB_GETTEXT:
        if (!validIndex(st, wi)) return LB_ERR;
        // The text is copied without a size check, so callers ask LB_GETTEXTLEN first, as
        // CListBox::GetText does.
        return copyText(st->items[static_cast<size_t>(wi)].text, lParam);
    case LB_GETTEXTLEN:
        if (!validIndex(st, wi)) return LB_ERR;
        return static_cast<LRESULT>(st->items[static_cast<size_t>(wi)].text.size());
    case LB_GETTOPINDEX: return st->top;
    case LB_SETTOPINDEX:
        if (!validIndex(st, wi)) return LB_ERR;
        st->top = static_cast<int>(wi);
        return 0;
    case LB_FINDSTRING: return findItem(st, wi, textOf(lParam), false);
    case LB_FINDSTRINGEXACT: return findItem(st, wi, textOf(lParam), true);
    case LB_SELECTSTRING: {
        if (isMulti(h)) return LB_ERR;
        int i = findItem(st, wi, textOf(lParam), false);
        // A failed search keeps the old selection and returns -1.
        if (i >= 0) st->cur = i;
        return i;
    }
    case LB_GETITEMDATA:
        if (!validIndex(st, wi)) return LB_ERR;
        return static_cast<LRESULT>(st->items[static_cast<size_t>(wi)].data);
    case LB_SETITEMDATA:
        if (!validIndex(st, wi)) return LB_ERR;
        st->items[static_cast<size_t>(wi)].data = static_cast<DWORD_PTR>(lParam);
        return 0;
    case XQ_LB_GETCHECK:
        if (!validIndex(st, wi)) return -1;
        return st->items[static_cast<size_t>(wi)].check;
    case XQ_LB_SETCHECK:
        if (!validIndex(st, wi)) return LB_ERR;
        st->items[static_cast<size_t>(wi)].check = static_cast<int>(lParam);
        return 0;
    case XQ_LB_ENABLEITEM:
        if (!validIndex(st, wi)) return LB_ERR;
        st->items[static_cast<size_t>(wi)].enabled = lParam != 0;
        return 0;
    case XQ_LB_ISITEMENABLED:
        if (!validIndex(st, wi)) return FALSE;
        return st->items[static_cast<size_t>(wi)].enabled ? TRUE : FALSE;
    case XQ_USER_SELECT: {
        if (!h->enabled() || !validIndex(st, wi)) return FALSE;
        if (isMulti(h)) {
            ListItem& it = st->items[static_cast<size_t>(wi)];
            // A nonzero lParam toggles the item; otherwise it becomes selected and the other items
            // keep their state.
            it.selected = lParam ? !it.selected : true;
        }
        st->cur = static_cast<int>(wi);
        // Selection and double-click notices are sent only to parents that asked for them with
        // LBS_NOTIFY.
        if (h->style & LBS_NOTIFY) notifyParent(h, LBN_SELCHANGE);
        return TRUE;
    }
    case XQ_USER_DBLCLK: {
        if (!h->enabled() || !validIndex(st, wi)) return FALSE;
        // In a multiple-selection list a double-click changes neither the selection nor the caret.
        if (!isMulti(h)) st->cur = static_cast<int>(wi);
        if (h->style & LBS_NOTIFY) notifyParent(h, LBN_DBLCLK);
        return TRUE;
    }
    case XQ_USER_TOGGLECHECK: {
        if (!h->enabled() || !validIndex(st, wi) || !st->items[static_cast<size_t>(wi)].enabled) return FALSE;
        ListItem& it = st->items[static_cast<size_t>(wi)];
        // Any mark other than checked, the indeterminate one included, becomes checked. This
        // notice is sent without looking at LBS_NOTIFY.
        it.check = it.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        notifyParent(h, CLBN_CHKCHANGE);
        return TRUE;
    }
    default: return DefWindowProc(h, msg, wParam, lParam);
    }
}

std::string describeListBox(HWND h) {
    auto* st = h->stateAs<ItemsState>();
    // LBS_OWNERDRAWFIXED marks a check list throughout this code; CCheckListBox::Create adds it,
    // and the class registration picks the wrapper by it.
    bool checks = (h->style & LBS_OWNERDRAWFIXED) != 0;
    std::string out = checks ? "checklist" : (isMulti(h) ? "list-multi" : "list");
    out += " " + itemsText(st, checks);
    if (isMulti(h)) {
        // A multiple-selection list shows its chosen indices, as in sel={0,2}, and any other list
        // shows the single index or -1.
        out += " sel={";
        bool first = true;
        for (size_t i = 0; i < st->items.size(); ++i) {
            if (!st->items[i].selected) continue;
            out += (first ? "" : ",") + std::to_string(i);
            first = false;
        }
        out += "}";
    } else {
        out += " sel=" + std::to_string(st->cur);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Combo boxes. A drop-list's text is its selected item's text; a drop-down
// has its own edit text, set to the item's text when an item is selected.

bool isDropList(HWND h) { return (h->style & 0x3) == CBS_DROPDOWNLIST; }

// Sets cur and the shown text together. Without a valid index a drop-list loses its text, since it
// can only show an item, while a drop-down keeps what was typed.
void comboSelect(HWND h, ItemsState* st, int index) {
    st->cur = index;
    if (validIndex(st, index)) h->text = st->items[static_cast<size_t>(index)].text;
    else if (isDropList(h)) h->text.clear();
}

// Uses the same item helpers as the list box, but must also keep the window text in step with the
// selection. That is why selection changes go through comboSelect.
LRESULT CALLBACK_ComboBox(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* st = h->stateAs<ItemsState>();
    std::intptr_t wi = static_cast<std::intptr_t>(wParam);
    switch (msg) {
    case CB_ADDSTRING: return insertItem(st, -1, textOf(lParam), (h->style & CBS_SORT) != 0);
    case CB_INSERTSTRING: return insertItem(st, wi, textOf(lParam), false);
    case CB_DELETESTRING: {
        int r = deleteItem(st, wi);
        // If the selected item was the one deleted, cur is now -1 and a drop-list has nothing left
        // to show.
        if (r >= 0 && st->cur == -1 && isDropList(h)) h->text.clear();
        return r;
    }
    case CB_RESETCONTENT:
        st->items.clear();
        st->cur = -1;
        // Also clears the edit text of a drop-down, not just the items.
        h->text.clear();
        return CB_OKAY;
    case CB_GETCOUNT: return static_cast<LRESULT>(st->items.size());
    case CB_GETCURSEL: return st->cur;
    case CB_SETCURSEL:
        // An invalid index, -1 included, clears the selection and returns CB_ERR, so that result
        // is expected when a caller clears on purpose.
        if (!validIndex(st, wi)) {
            comboSelect(h, st, -1);
            return CB_ERR;
        }
        comboSelect(h, st, static_cast<int>(wi));
        return st->cur;
    case CB_GETLBTEXT:
        if (!validIndex(st, wi)) return CB_ERR;
        return copyText(st->items[static_cast<size_t>(wi)].text, lParam);
    case CB_GETLBTEXTLEN:
        if (!validIndex(st, wi)) return CB_ERR;
        return static_cast<LRESULT>(st->items[static_cast<size_t>(wi)].text.size());
    case CB_FINDSTRING: return findItem(st, wi, textOf(lParam), false);
    case CB_FINDSTRINGEXACT: return findItem(st, wi, textOf(lParam), true);
    case CB_SELECTSTRING: {
        int i = findItem(st, wi, textOf(lParam), false);
        if (i >= 0) comboSelect(h, st, i);
        return i;
    }
    case CB_GETITEMDATA:
        if (!validIndex(st, wi)) return CB_ERR;
        return static_cast<LRESULT>(st->items[static_cast<size_t>(wi)].data);
    case CB_SETITEMDATA:
        if (!validIndex(st, wi)) return CB_ERR;
        st->items[static_cast<size_t>(wi)].data = static_cast<DWORD_PTR>(lParam);
        return CB_OKAY;
    // Just records the state for CB_GETDROPPEDSTATE; no notification is sent.
    case CB_SHOWDROPDOWN: st->dropped = wParam != 0; return TRUE;
    case CB_GETDROPPEDSTATE: return st->dropped ? TRUE : FALSE;
    case CB_LIMITTEXT: st->limit = static_cast<UINT>(wParam); return TRUE;
    case CB_GETEDITSEL: return MAKELPARAM(0, static_cast<WORD>(h->text.size()));
    case CB_SETEDITSEL: return TRUE;
    case WM_SETTEXT:
        if (isDropList(h)) {
            // A drop-list takes text only if it equals an item, ignoring case, and then selects
            // that item. Other text is refused and the old selection stays.
            int i = findItem(st, -1, textOf(lParam), true);
            if (i < 0) return CB_ERR;
            comboSelect(h, st, i);
            return TRUE;
        }
        h->text = textOf(lParam);
        return TRUE;
    case XQ_USER_SELECT:
        if (!h->enabled() || !validIndex(st, wi)) return FALSE;
        comboSelect(h, st, static_cast<int>(wi));
        // A person's choice is reported to the parent, whereas CB_SETCURSEL and CB_SELECTSTRING
        // change the selection silently.
        notifyParent(h, CBN_SELCHANGE);
        notifyParent(h, CBN_SELENDOK);
        return TRUE;
    case XQ_USER_TYPE: {
        if (!h->enabled() || isDropList(h)) return FALSE;
        std::string t = textOf(lParam);
        if (st->limit && t.size() > st->limit) t.resize(st->limit);
        h->text = t;
        // Typed text no longer stands for an item, even if it happens to equal one, so the
        // selection is dropped.
        st->cur = -1;
        notifyParent(h, CBN_EDITCHANGE);
        return TRUE;
    }
    default: return DefWindowProc(h, msg, wParam, lParam);
    }
}

std::string describeComboBox(HWND h) {
    auto* st = h->stateAs<ItemsState>();
    std::string out = isDropList(h) ? "combo-droplist " : "combo-dropdown ";
    out += quoted(h->text) + " " + itemsText(st, false) + " sel=" + std::to_string(st->cur);
    return out;
}

// ---------------------------------------------------------------------------
// Tab controls.

struct TabItem {
    std::string text;
    // The caller's value, returned as given through TCIF_PARAM.
    LPARAM param = 0;
    int image = -1;
};
struct TabState : WindowState {
    std::vector<TabItem> items;
    // It is -1 exactly when there are no tabs: the first insertion selects tab 0, and a deletion
    // keeps some tab selected while any are left.
    int cur = -1;
};

LRESULT CALLBACK_Tab(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* st = h->stateAs<TabState>();
    std::intptr_t wi = static_cast<std::intptr_t>(wParam);
    auto valid = [&](std::intptr_t i) { return i >= 0 && static_cast<size_t>(i) < st->items.size(); };
    switch (msg) {
    case TCM_INSERTITEM: {
        const TCITEM* item = reinterpret_cast<const TCITEM*>(lParam);
        if (!item || wi < 0) return -1;
        TabItem t;
        // Fields whose mask bit is missing keep their defaults. The text is copied, so the
        // caller's buffer may go away after the call.
        if ((item->mask & TCIF_TEXT) && item->pszText) t.text = item->pszText;
        if (item->mask & TCIF_PARAM) t.param = item->lParam;
        if (item->mask & TCIF_IMAGE) t.image = item->iImage;
        // An index past the end appends: index 9 with two tabs inserts at 2 and returns 2.
        size_t at = std::min(static_cast<size_t>(wi), st->items.size());
        st->items.insert(st->items.begin() + static_cast<std::ptrdiff_t>(at), t);
        // The first tab becomes current without a notification. Later insertions at or before the
        // current tab push its index up, so the same tab stays selected.
        if (st->cur < 0) st->cur = 0;
        else if (st->cur >= static_cast<int>(at) && st->items.size() > 1) ++st->cur;
        return static_cast<LRESULT>(at);
    }
    case TCM_SETITEM:
    // Setting and reading share the checks, and in both directions the mask limits which fields
    // are touched.
    case TCM_GETITEM: {
        TCITEM* item = reinterpret_cast<TCITEM*>(lParam);
        if (!item || !valid(wi)) return FALSE;
        TabItem& t = st->items[static_cast<size_t>(wi)];
        if (msg == TCM_SETITEM) {
            if ((item->mask & TCIF_TEXT) && item->pszText) t.text = item->pszText;
            if (item->mask & TCIF_PARAM) t.param = item->lParam;
            if (item->mask & TCIF_IMAGE) t.image = item->iImage;
            return TRUE;
        }
        if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
            // Leaves room for the terminator and cuts longer text: with cchTextMax at 4, "Files"
            // is returned as "Fil".
            size_t n = std::min(t.text.size(), static_cast<size_t>(item->cchTextMax - 1));
            std::memcpy(item->pszText, t.text.data(), n);
            item->pszText[n] = '\0';
        }
        if (item->mask & TCIF_PARAM) item->lParam = t.param;
        if (item->mask & TCIF_IMAGE) item->iImage = t.image;
        return TRUE;
    }
    case TCM_DELETEITEM:
        if (!valid(wi)) return FALSE;
        st->items.erase(st->items.begin() + wi);
        // When the current tab goes, the next one moves into its index; if it was the last, the
        // one before takes over. Deleting tab 2 of three gives a current tab of 1.
        if (st->cur == wi) st->cur = st->items.empty() ? -1 : std::min<int>(st->cur, static_cast<int>(st->items.size()) - 1);
        else if (st->cur > wi) --st->cur;
        return TRUE;
    case TCM_DELETEALLITEMS: st->items.clear(); st->cur = -1; return TRUE;
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(st->items.size());
    case TCM_GETCURSEL: return st->cur;
    case TCM_SETCURSEL: {
        if (!valid(wi)) return -1;
        // Returns the old index and asks no one; the parent's chance to refuse exists only for
        // XQ_USER_SELECT.
        int previous = st->cur;
        st->cur = static_cast<int>(wi);
        return previous;
    }
    case XQ_USER_SELECT: {
        if (!h->enabled() || !valid(wi)) return FALSE;
        // Asked before cur changes, so the parent can still read the old tab, for example to check
        // its page. TCN_SELCHANGE follows once cur holds the new index.
        if (notifyParentNm(h, TCN_SELCHANGING)) return FALSE;  // the parent refused
        st->cur = static_cast<int>(wi);
        notifyParentNm(h, TCN_SELCHANGE);
        return TRUE;
    }
    default: return DefWindowProc(h, msg, wParam, lParam);
    }
}

// Builds a line such as: tab ["General","View"] cur=0.
std::string describeTab(HWND h) {
    auto* st = h->stateAs<TabState>();
    std::string out = "tab [";
    for (size_t i = 0; i < st->items.size(); ++i) out += (i ? "," : "") + quoted(st->items[i].text);
    return out + "] cur=" + std::to_string(st->cur);
}

// ---------------------------------------------------------------------------
// Progress bars.

struct ProgressState : WindowState {
    // The range may be given in reverse, with low above high; clamping copes with both orders.
    int low = 0;
    int high = 100;
    int pos = 0;
    // The amount that PBM_STEPIT adds; it may be negative.
    int step = 10;
};

LRESULT CALLBACK_Progress(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* st = h->stateAs<ProgressState>();
    // std::clamp requires its lower bound not to exceed the upper one, hence the min and max
    // around the two limits.
    auto clampPosition = [&](int p) { return std::clamp(p, std::min(st->low, st->high), std::max(st->low, st->high)); };
    switch (msg) {
    case PBM_SETRANGE: {
        // The old range is returned packed into two 16-bit words, so it must be taken before the
        // new limits are stored.
        LRESULT previous = MAKELPARAM(static_cast<WORD>(st->low), static_cast<WORD>(st->high));
        st->low = LOWORD(static_cast<std::uintptr_t>(lParam));
        st->high = HIWORD(static_cast<std::uintptr_t>(lParam));
        // A position outside the new range is moved to its nearest end: 80 becomes 50 when the
        // range shrinks to 0..50.
        st->pos = clampPosition(st->pos);
        return previous;
    }
    case PBM_SETRANGE32: {
        LRESULT previous = MAKELPARAM(static_cast<WORD>(st->low), static_cast<WORD>(st->high));
        // Takes both limits at full int width, one per parameter; only the returned old range is
        // still cut to 16 bits each.
        st->low = static_cast<int>(static_cast<std::intptr_t>(wParam));
        st->high = static_cast<int>(lParam);
        st->pos = clampPosition(st->pos);
        return previous;
    }
    // A nonzero wParam asks for the low limit, and zero for the high one.
    case PBM_GETRANGE: return wParam ? st->low : st->high;
    case PBM_SETPOS: {
        int previous = st->pos;
        st->pos = clampPosition(static_cast<int>(static_cast<std::intptr_t>(wParam)));
        h->invalid = true;
        return previous;
    }
    case PBM_DELTAPOS: {
        int previous = st->pos;
        // The delta is signed, so a negative one moves the bar back, and the result stops at the
        // range ends instead of wrapping.
        st->pos = clampPosition(st->pos + static_cast<int>(static_cast<std::intptr_t>(wParam)));
        return previous;
    }
    case PBM_SETSTEP: {
        int previous = st->step;
        st->step = static_cast<int>(static_cast<std::intptr_t>(wParam));
        return previous;
    }
    case PBM_STEPIT: {
        int previous = st->pos;
        int next = st->pos + st->step;
        // In the range 0..100, position 95 with step 10 reaches 105 and wraps to 5. Landing
        // exactly on 100 stays there until the next step. The clamp below catches a wrapped value
        // that is still too large.
        if (next > st->high) next = st->low + (next - st->high);  // wraps as the real bar does
        st->pos = clampPosition(next);
        return previous;
    }
    case PBM_GETPOS: return st->pos;
    default: return DefWindowProc(h, msg, wParam, lParam);
    }
}

std::string describeProgress(HWND h) {
    auto* st = h->stateAs<ProgressState>();
    return FormatText("progress %d range=%d..%d", st->pos, st->low, st->high);
}

// ---------------------------------------------------------------------------
// Dialog windows and plain windows.

LRESULT CALLBACK_Dialog(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // Closing a dialog acts like pressing Cancel, even if it has no such button. The window is not
    // destroyed here; that is left to whatever handles IDCANCEL.
    case WM_CLOSE:
        ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(h, IDCANCEL)));
        return 0;
    case WM_INITDIALOG: return TRUE;
    default: return DefWindowProc(h, msg, wParam, lParam);
    }
}

std::string describeDialog(HWND h) { return "dialog " + quoted(h->text); }
std::string describeWindow(HWND h) { return "window " + quoted(h->text); }

// Makes a factory that creates a fresh state object, so two windows of a class never share one. T
// must be the type that the class's procedure asks for in stateAs.
template <class T>
std::function<std::unique_ptr<WindowState>()> maker() {
    return [] { return std::make_unique<T>(); };
}

// Makes a factory for the C++ wrapper of a control. It returns a raw pointer from new, so whoever
// calls it takes over the object.
template <class T>
std::function<CWnd*(HWND)> wrapper() {
    return [](HWND) -> CWnd* { return new T; };
}

} // namespace

namespace xq::gui {

// Each entry gives name, procedure, state factory, wrapper factory and describe function. The
// state type must match the procedure: CALLBACK_ListBox and CALLBACK_ComboBox both expect
// ItemsState. A null factory means that the class has no state or no wrapper of its own.
void RegisterBuiltinWindowClasses() {
    RegisterWindowClass({"Button", CALLBACK_Button, maker<ButtonState>(), wrapper<CButton>(), describeButton});
    RegisterWindowClass({"Static", CALLBACK_Static, nullptr, wrapper<CStatic>(), describeStatic});
    RegisterWindowClass({"Edit", CALLBACK_Edit, maker<EditState>(), wrapper<CEdit>(), describeEdit});
    RegisterWindowClass({"ListBox", CALLBACK_ListBox, maker<ItemsState>(),
                         [](HWND h) -> CWnd* {
                             // Check lists and plain lists share the window class "ListBox", so
                             // the style decides which wrapper fits.
                             if (h->style & LBS_OWNERDRAWFIXED) return new CCheckListBox;
                             return new CListBox;
                         },
                         describeListBox});
    RegisterWindowClass({"ComboBox", CALLBACK_ComboBox, maker<ItemsState>(), wrapper<CComboBox>(), describeComboBox});
    RegisterWindowClass({"SysTabControl32", CALLBACK_Tab, maker<TabState>(), wrapper<CTabCtrl>(), describeTab});
    RegisterWindowClass({"msctls_progress32", CALLBACK_Progress, maker<ProgressState>(), wrapper<CProgressCtrl>(), describeProgress});
    // "#32770" is the class name Windows itself uses for dialogs.
    RegisterWindowClass({"#32770", CALLBACK_Dialog, nullptr, nullptr, describeDialog});
    RegisterWindowClass({"AfxWnd", ::DefWindowProc, nullptr, nullptr, describeWindow});
}

} // namespace xq::gui

// ---------------------------------------------------------------------------
// Control classes.

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

BOOL CButton::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("Button", caption, style, rect, parent, id);
}
int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
UINT CButton::GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
void CButton::SetState(BOOL highlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(highlight)); }
// Reads the style straight from the window and not through a message, so it needs its own check
// for a missing window.
UINT CButton::GetButtonStyle() const { return IsWindow(m_hWnd) ? (m_hWnd->style & 0xFFFF) : 0; }
void CButton::SetButtonStyle(UINT style, BOOL redraw) { SendMessage(BM_SETSTYLE, style, redraw); }
HBITMAP CButton::SetBitmap(HBITMAP bitmap) {
    // Returns the handle that was set before, which the caller may then have to release.
    return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}
HBITMAP CButton::GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP)); }
HICON CButton::SetIcon(HICON icon) {
    return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
}
HICON CButton::GetIcon() const { return reinterpret_cast<HICON>(SendMessage(BM_GETIMAGE, IMAGE_ICON)); }
// Runs the same path as a person's click, including the parent's BN_CLICKED handler, before it
// returns.
void CButton::Click() { SendMessage(BM_CLICK); }

BOOL CStatic::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("Static", text, style, rect, parent, id);
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return CWnd::Create("Edit", "", style, rect, parent, id); }
void CEdit::GetSel(int& start, int& end) const {
    DWORD s = 0, e = 0;
    // Uses the pointer form, so offsets above 65535 arrive whole; the overload below returns them
    // packed in 16 bits each.
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}
DWORD CEdit::GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
// The cast keeps the sign bits of a start of -1, which the edit reads as a request to drop the
// selection.
void CEdit::SetSel(int start, int end, BOOL) { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }
void CEdit::ReplaceSel(const char* text, BOOL) { SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text)); }
void CEdit::SetLimitText(UINT max) { SendMessage(EM_LIMITTEXT, max); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
BOOL CEdit::SetReadOnly(BOOL readOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(readOnly))); }
int CEdit::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
// Replaces the selection with nothing. With a bare caret the text stays the same, yet the parent
// still gets its notifications.
void CEdit::Clear() { SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("")); }

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return CWnd::Create("ComboBox", "", style, rect, parent, id); }
int CComboBox::AddString(const char* text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
int CComboBox::InsertString(int index, const char* text) {
    // Index -1 appends, and an index past the end gives -1 and adds nothing.
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}
int CComboBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
int CComboBox::SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
int CComboBox::GetLBText(int index, CString& text) const {
    int n = GetLBTextLen(index);
    if (n < 0) { text.Empty(); return CB_ERR; }
    // The message writes the text plus a terminator, so the buffer has one extra byte, which the
    // resize below removes again. The length is asked first because the copy itself has no limit.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    text = s;
    return n;
}
int CComboBox::GetLBTextLen(int index) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index))); }
int CComboBox::FindString(int startAfter, const char* prefix) const {
    // A startAfter of -1 searches from the first item; any other valid index begins just after it
    // and wraps round.
    return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(prefix)));
}
int CComboBox::FindStringExact(int startAfter, const char* text) const {
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
int CComboBox::SelectString(int startAfter, const char* prefix) {
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(prefix)));
}
// A bad index gives CB_ERR cast to DWORD_PTR, which looks the same as stored data of -1.
DWORD_PTR CComboBox::GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index))); }
int CComboBox::SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
void CComboBox::ShowDropDown(BOOL show) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(show)); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
BOOL CComboBox::LimitText(int max) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(max))); }
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
BOOL CComboBox::SetEditSel(int start, int end) { return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end)))); }

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return CWnd::Create("ListBox", "", style, rect, parent, id); }
int CListBox::AddString(const char* text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
int CListBox::InsertString(int index, const char* text) {
    return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}
int CListBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
int CListBox::GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
int CListBox::SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
int CListBox::GetSel(int index) const { return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(index))); }
// The message wants the state in wParam and the index in lParam, the reverse of this method's
// argument order.
int CListBox::SetSel(int index, BOOL select) { return static_cast<int>(SendMessage(LB_SETSEL, static_cast<WPARAM>(select), index)); }
int CListBox::GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
int CListBox::GetSelItems(int max, int* indices) const {
    // The array must have room for max entries; the return value says how many were filled, or
    // LB_ERR for a single-selection list.
    return static_cast<int>(SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(indices)));
}
int CListBox::GetText(int index, CString& text) const {
    int n = GetTextLen(index);
    // An invalid index empties the caller's string, so no text from an earlier call remains in it.
    if (n < 0) { text.Empty(); return LB_ERR; }
    std::string s(static_cast<size_t>(n) + 1, '\0');
    SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    text = s;
    return n;
}
int CListBox::GetTextLen(int index) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index))); }
int CListBox::GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int index) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index))); }
int CListBox::FindString(int startAfter, const char* prefix) const {
    return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(prefix)));
}
int CListBox::FindStringExact(int startAfter, const char* text) const {
    return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
int CListBox::SelectString(int startAfter, const char* prefix) {
    return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(prefix)));
}
DWORD_PTR CListBox::GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index))); }
int CListBox::SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}

BOOL CCheckListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // LBS_OWNERDRAWFIXED is what makes the window a check list for the wrapper choice and the
    // description, so it is added whatever style the caller passes.
    return CWnd::Create("ListBox", "", style | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, rect, parent, id);
}
int CCheckListBox::GetCheck(int index) const { return static_cast<int>(SendMessage(XQ_LB_GETCHECK, static_cast<WPARAM>(index))); }
void CCheckListBox::SetCheck(int index, int check) { SendMessage(XQ_LB_SETCHECK, static_cast<WPARAM>(index), check); }
// Affects only whether a person can toggle the mark; the item can still be selected.
void CCheckListBox::Enable(int index, BOOL enable) { SendMessage(XQ_LB_ENABLEITEM, static_cast<WPARAM>(index), enable); }
BOOL CCheckListBox::IsEnabled(int index) const { return static_cast<BOOL>(SendMessage(XQ_LB_ISITEMENABLED, static_cast<WPARAM>(index))); }

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("SysTabControl32", "", style, rect, parent, id);
}
LONG CTabCtrl::InsertItem(int index, const char* text) {
    TCITEM item;
    item.mask = TCIF_TEXT;
    // TCITEM wants a writable pointer, so the text is copied into a local string. That is enough,
    // because the tab control copies it again before SendMessage returns.
    std::string t = text ? text : "";
    item.pszText = t.data();
    return InsertItem(index, &item);
}
LONG CTabCtrl::InsertItem(int index, TCITEM* item) {
    return static_cast<LONG>(SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}
BOOL CTabCtrl::DeleteItem(int index) { return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(index))); }
BOOL CTabCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
int CTabCtrl::GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
int CTabCtrl::GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
int CTabCtrl::SetCurSel(int index) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(index))); }
BOOL CTabCtrl::GetItem(int index, TCITEM* item) const {
    return static_cast<BOOL>(SendMessage(TCM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}
BOOL CTabCtrl::SetItem(int index, TCITEM* item) {
    return static_cast<BOOL>(SendMessage(TCM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}
CString CTabCtrl::GetItemText(int index) const {
    // Tab text longer than 1023 bytes is cut here, since the last byte is kept for the terminator.
    // An invalid index gives an empty string.
    char buffer[1024] = {};
    TCITEM item;
    item.mask = TCIF_TEXT;
    item.pszText = buffer;
    item.cchTextMax = sizeof(buffer);
    if (!GetItem(index, &item)) return CString();
    return CString(buffer);
}

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("msctls_progress32", "", style, rect, parent, id);
}
void CProgressCtrl::SetRange(short lower, short upper) {
    SendMessage(PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(lower), static_cast<WORD>(upper)));
}
// Meant for limits that do not fit the 16-bit words of SetRange.
void CProgressCtrl::SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
void CProgressCtrl::GetRange(int& lower, int& upper) const {
    // The limits are fetched with two messages, since each returns one full int.
    lower = static_cast<int>(SendMessage(PBM_GETRANGE, TRUE));
    upper = static_cast<int>(SendMessage(PBM_GETRANGE, FALSE));
}
int CProgressCtrl::GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
// This and the other position and step setters below return the value from before the call, not
// the new one.
int CProgressCtrl::SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos))); }
int CProgressCtrl::OffsetPos(int delta) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta))); }
int CProgressCtrl::SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step))); }
int CProgressCtrl::StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
