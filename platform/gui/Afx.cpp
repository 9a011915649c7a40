/*
 * Looks up and compares runtime class descriptors, and carries out the text and rectangle
 * operations declared in Afx.h. Descriptors enter a shared name map while static objects are being
 * constructed, and name lookups read that map later. Each string method works on the object's one
 * std::string. Null char pointers count as empty text, except in Find, which reports no match.
 * Slicing and editing methods clamp or ignore positions out of range, while GetAt and SetAt raise
 * CInvalidArgException. Formatting goes through one helper that measures the result before writing
 * it.
 */
#include "platform/gui/Afx.h"
#include "platform/gui/Resource.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>

// ---------------------------------------------------------------------------
// Runtime classes.

const CRuntimeClass CObject::classCObject{"CObject", nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

// Follows the base pointers upwards and compares addresses, not names, so a class counts as
// derived from itself. A null base gives false, because the loop stops at the end of the chain
// without comparing it.
bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
        if (c == base) return true;
    }
    return false;
}

namespace {
// The map is a local static so that it is built on first use. Registration objects in other source
// files may run their constructors before this file's statics are ready, and a plain global could
// still be unconstructed then.
std::map<std::string, const CRuntimeClass*>& runtimeClasses() {
    static std::map<std::string, const CRuntimeClass*> classes;
    return classes;
}
} // namespace

// Stores the pointer, not a copy, so the descriptor must live as long as lookups are made. A
// second class with the same name replaces the first.
CRuntimeClassRegistration::CRuntimeClassRegistration(const CRuntimeClass* cls) {
    runtimeClasses()[cls->m_lpszClassName] = cls;
}

// A null name is looked up as an empty one, because a std::string key cannot be built from null.
const CRuntimeClass* CRuntimeClass::FromName(const char* name) {
    auto it = runtimeClasses().find(name ? name : "");
    return it == runtimeClasses().end() ? nullptr : it->second;
}

void AfxThrowInvalidArgException() { throw CInvalidArgException(); }

// ---------------------------------------------------------------------------
// Text helpers.

namespace {
// Bytes outside A to Z pass through unchanged, whatever the locale, so the bytes of a multi-byte
// UTF-8 character survive case conversion.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Shared by the formatting functions. It uses up args, so a caller must not read further arguments
// from that list afterwards. A null format, an empty result and a formatting error all give an
// empty string.
std::string vformat(const char* fmt, va_list args) {
    if (!fmt) return {};
    va_list copy;
    // The measuring pass consumes a va_list, so it gets a copy and args stays fresh for the pass
    // that writes.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return {};
    // One byte more than the text, because vsnprintf also writes a terminating zero; the resize
    // below drops it again. For "abc", n is 3 and the buffer 4.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(static_cast<size_t>(n));
    return out;
}
} // namespace

int CompareTextNoCase(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so that bytes of 0x80 and above sort after ASCII even where char
        // is signed.
        unsigned char ca = static_cast<unsigned char>(lowerAscii(a[i]));
        unsigned char cb = static_cast<unsigned char>(lowerAscii(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // With an equal common part the shorter text comes first: "ab" against "ABC" gives -1.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// The length test comes first so that a text shorter than the prefix is rejected, not compared as
// a cut piece. An empty prefix matches any text.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && CompareTextNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

std::string FormatText(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string s = vformat(fmt, args);
    va_end(args);
    return s;
}

std::string RectText(const RECT& r) {
    return FormatText("[%d,%d,%d,%d]", static_cast<int>(r.left), static_cast<int>(r.top),
                      static_cast<int>(r.right), static_cast<int>(r.bottom));
}

// ---------------------------------------------------------------------------
// CString.

char CString::GetAt(int i) const {
    if (i < 0 || i >= GetLength()) AfxThrowInvalidArgException();
    return m_s[static_cast<size_t>(i)];
}

void CString::SetAt(int i, char ch) {
    if (i < 0 || i >= GetLength()) AfxThrowInvalidArgException();
    m_s[static_cast<size_t>(i)] = ch;
}

int CString::Compare(const char* s) const {
    int c = m_s.compare(s ? s : "");
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* s) const { return CompareTextNoCase(m_s, s ? s : ""); }

int CString::Find(const char* sub, int start) const {
    // A start equal to the length is allowed: an empty sub is then found at the end, and other
    // searches return -1.
    if (!sub || start < 0 || start > GetLength()) return -1;
    size_t p = m_s.find(sub, static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(char ch, int start) const {
    if (start < 0 || start > GetLength()) return -1;
    size_t p = m_s.find(ch, static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char ch) const {
    size_t p = m_s.rfind(ch);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const char* chars) const {
    size_t p = m_s.find_first_of(chars ? chars : "");
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

CString CString::Left(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(m_s.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(m_s.substr(m_s.size() - static_cast<size_t>(count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
    first = std::clamp(first, 0, GetLength());
    // Uses the already clamped first, so the order of these two lines matters. On "abcdef", Mid(4,
    // 10) clamps count to 6 - 4 = 2 and returns "ef".
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::SpanIncluding(const char* chars) const {
    // When no other character is found, p is npos and substr returns the whole text.
    size_t p = m_s.find_first_not_of(chars ? chars : "");
    return CString(m_s.substr(0, p));
}

CString CString::SpanExcluding(const char* chars) const {
    size_t p = m_s.find_first_of(chars ? chars : "");
    return CString(m_s.substr(0, p));
}

// Skips leading delimiters, so runs of them give no empty tokens. On "a,,b" with ",", start 0
// returns "a" and sets start to 2; the next call returns "b" and sets it to 5; the third returns
// empty text and sets it to -1. Loop until start is negative.
CString CString::Tokenize(const char* chars, int& start) const {
    if (start < 0) return CString();
    std::string_view delims(chars ? chars : "");
    size_t pos = static_cast<size_t>(start);
    pos = m_s.find_first_not_of(delims, pos);
    if (pos == std::string::npos || (delims.empty() && pos >= m_s.size())) {
        start = -1;
        return CString();
    }
    size_t end = m_s.find_first_of(delims, pos);
    if (end == std::string::npos) end = m_s.size();
    // Steps past the delimiter that ended the token. After a token that reaches the end, start
    // becomes length + 1, where the next search finds nothing.
    start = static_cast<int>(std::min(end + 1, m_s.size() + 1));
    return CString(m_s.substr(pos, end - pos));
}

CString& CString::MakeUpper() {
    for (char& c : m_s) c = upperAscii(c);
    return *this;
}

CString& CString::MakeLower() {
    for (char& c : m_s) c = lowerAscii(c);
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

CString& CString::Trim() { return TrimLeft().TrimRight(); }
CString& CString::Trim(const char* chars) { return TrimLeft(chars).TrimRight(chars); }

CString& CString::TrimLeft() {
    size_t i = 0;
    while (i < m_s.size() && isSpace(m_s[i])) ++i;
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(const char* chars) {
    size_t p = m_s.find_first_not_of(chars ? chars : "");
    // No character outside the set means that the whole text is trimmed away.
    m_s.erase(0, p == std::string::npos ? m_s.size() : p);
    return *this;
}

CString& CString::TrimRight() {
    while (!m_s.empty() && isSpace(m_s.back())) m_s.pop_back();
    return *this;
}

CString& CString::TrimRight(const char* chars) {
    size_t p = m_s.find_last_not_of(chars ? chars : "");
    m_s.erase(p == std::string::npos ? 0 : p + 1);
    return *this;
}

int CString::Replace(const char* from, const char* to) {
    // Copies are taken first, since either pointer may point into the text being changed.
    std::string f(from ? from : ""), t(to ? to : "");
    if (f.empty()) return 0;
    int n = 0;
    size_t pos = 0;
    while ((pos = m_s.find(f, pos)) != std::string::npos) {
        m_s.replace(pos, f.size(), t);
        // Continues after the inserted text, so a replacement containing from is not replaced
        // again: "aa" with "a" to "aa" becomes "aaaa" and returns 2.
        pos += t.size();
        ++n;
    }
    return n;
}

int CString::Replace(char from, char to) {
    int n = 0;
    for (char& c : m_s) {
        if (c == from) { c = to; ++n; }
    }
    return n;
}

int CString::Remove(char ch) {
    size_t before = m_s.size();
    m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int index, const char* s) {
    index = std::clamp(index, 0, GetLength());
    m_s.insert(static_cast<size_t>(index), s ? s : "");
    return GetLength();
}

int CString::Insert(int index, char ch) {
    char buf[2] = {ch, 0};
    return Insert(index, buf);
}

int CString::Delete(int index, int count) {
    // An index outside the text changes nothing, while a count running past the end is cut there
    // by erase.
    if (index >= 0 && index < GetLength() && count > 0) {
        m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    }
    return GetLength();
}

void CString::Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // The result is complete before m_s is assigned, so an argument may point to this string's own
    // text.
    m_s = vformat(fmt, args);
    va_end(args);
}

void CString::AppendFormat(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    m_s += vformat(fmt, args);
    va_end(args);
}

void CString::FormatV(const char* fmt, va_list args) { m_s = vformat(fmt, args); }

bool CString::LoadString(UINT id) {
    const std::string* text = FindResourceString(AfxGetResourceHandle(), id);
    m_s = text ? *text : std::string();
    return text != nullptr;
}

// ---------------------------------------------------------------------------
// CRect.

void CRect::NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
}

bool CRect::IntersectRect(const RECT& a, const RECT& b) {
    left = std::max(a.left, b.left);
    top = std::max(a.top, b.top);
    right = std::min(a.right, b.right);
    bottom = std::min(a.bottom, b.bottom);
    // Rectangles that only touch have zero width or height here, so they count as not intersecting
    // and the result is zeroed.
    if (IsRectEmpty()) {
        SetRectEmpty();
        return false;
    }
    return true;
}

bool CRect::UnionRect(const RECT& a, const RECT& b) {
    CRect ra(a), rb(b);
    // An empty rectangle is left out of the union, so its position cannot stretch the result. If
    // both are empty, the result is a copy of b and the return value is false.
    if (ra.IsRectEmpty()) { *this = rb; return !IsRectEmpty(); }
    if (rb.IsRectEmpty()) { *this = ra; return true; }
    left = std::min(a.left, b.left);
    top = std::min(a.top, b.top);
    right = std::max(a.right, b.right);
    bottom = std::max(a.bottom, b.bottom);
    return true;
}
