/*
 * Provides the basic types that other GUI code builds on: class descriptors with creation by name,
 * a byte-based string, a bounds-checked array and geometry wrappers. Classes derived from CObject
 * use the macros to define a descriptor that points to their base's, and a static object registers
 * it before lookups by name can find it. CString and CArray wrap a standard container and raise
 * CInvalidArgException through one shared function. The geometry classes inherit the plain
 * platform structs and add arithmetic, so they can be passed wherever those structs are expected.
 */
#pragma once
// Core value classes of the GUI class library stand-in: runtime class
// information, the string class (UTF-8 text), growable arrays and geometry.

#include "platform/gui/WinTypes.h"

#include <cstdarg>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// Runtime classes.

class CObject;

// Describes one class; the descriptors form a chain through m_pBaseClass that ends at CObject. A
// class is identified by its descriptor's address, so descriptors must not be copied for use in
// comparisons.
struct CRuntimeClass {
    // Doubles as the key for FromName. The macros fill it with the class name as written in their
    // argument.
    const char* m_lpszClassName = "";
    const CRuntimeClass* m_pBaseClass = nullptr;
    // Null for classes implemented with IMPLEMENT_DYNAMIC, which can be identified but not
    // created.
    CObject* (*m_pfnCreateObject)() = nullptr;

    // Returns null for a class without a factory. With the macros' factory the object comes from
    // new, so the caller owns it and must delete it.
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    // A class registered with IMPLEMENT_DYNAMIC / IMPLEMENT_DYNCREATE, by name.
    static const CRuntimeClass* FromName(const char* name);
};

// Registers a runtime class by name (used by the IMPLEMENT_ macros).
struct CRuntimeClassRegistration {
    explicit CRuntimeClassRegistration(const CRuntimeClass* cls);
};

class CObject {
public:
    // Virtual because objects made by CreateObject are held, and may be deleted, as CObject
    // pointers.
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    // GetRuntimeClass is virtual, so the test uses the object's real class, not the type of the
    // pointer. A class without its own DECLARE_ macro answers as its nearest base that has one.
    bool IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
    static const CRuntimeClass classCObject;
};

// Pastes the name onto "class", so RUNTIME_CLASS(CObject) becomes &CObject::classCObject. The
// argument must be a plain class name without a namespace prefix.
#define RUNTIME_CLASS(cls) (&cls::class##cls)
// Leaves the access level public, so members declared after it need their own private or protected
// label.
#define DECLARE_DYNAMIC(cls)                                                     \
public:                                                                          \
    static const CRuntimeClass class##cls;                                       \
    const CRuntimeClass* GetRuntimeClass() const override { return &class##cls; }
// Pair it with IMPLEMENT_DYNCREATE, which defines both the descriptor and CreateObject;
// IMPLEMENT_DYNAMIC would leave CreateObject undefined.
#define DECLARE_DYNCREATE(cls)                                                   \
    DECLARE_DYNAMIC(cls)                                                         \
    static CObject* CreateObject();
// Belongs in one source file for each class, since it defines the static descriptor. The base must
// have a descriptor of its own, as its address is stored here. The static object registers the
// class during program start-up.
#define IMPLEMENT_DYNAMIC(cls, base)                                             \
    const CRuntimeClass cls::class##cls{#cls, RUNTIME_CLASS(base), nullptr};     \
    static CRuntimeClassRegistration s_register_##cls(&cls::class##cls);
// The class needs a default constructor. It need not be public, because CreateObject is a member
// of the class.
#define IMPLEMENT_DYNCREATE(cls, base)                                           \
    CObject* cls::CreateObject() { return new cls; }                             \
    const CRuntimeClass cls::class##cls{#cls, RUNTIME_CLASS(base), &cls::CreateObject}; \
    static CRuntimeClassRegistration s_register_##cls(&cls::class##cls);

// ---------------------------------------------------------------------------
// Exceptions of the class library. An index outside an array raises
// CInvalidArgException (thrown by value).

class CException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Being a std::runtime_error by way of CException, it can be caught at any of those levels; catch
// by reference to keep the actual type.
class CInvalidArgException : public CException {
public:
    CInvalidArgException() : CException("invalid argument") {}
    explicit CInvalidArgException(const std::string& what) : CException(what) {}
};
// The noreturn mark tells the compiler that code after a failed range check is not reached, so the
// checks need no return or else.
[[noreturn]] void AfxThrowInvalidArgException();

// ---------------------------------------------------------------------------
// CString: a UTF-8 string. Lengths and positions count bytes. Case
// conversions and case-insensitive comparisons fold ASCII letters only.
// Pass GetString() (not the object) to printf-style functions.

class CString {
public:
    CString() = default;
    // A null pointer gives an empty string. The one-argument constructors are not explicit, so
    // literals and std::string values convert where a CString is expected.
    CString(const char* s) : m_s(s ? s : "") {}
    CString(const std::string& s) : m_s(s) {}
    CString(std::string&& s) : m_s(std::move(s)) {}
    CString(std::string_view s) : m_s(s) {}
    // A repeat of zero or less gives an empty string, and the test keeps a negative count from
    // turning into a huge size_t.
    CString(char ch, int repeat = 1) : m_s(repeat > 0 ? static_cast<size_t>(repeat) : 0, ch) {}
    // Copies exactly length bytes, including zero bytes, so length must not be negative or exceed
    // the buffer.
    CString(const char* s, int length) : m_s(s ? std::string(s, static_cast<size_t>(length)) : std::string()) {}

    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    const char* GetString() const { return m_s.c_str(); }
    // The pointer refers to this object's own buffer: it becomes invalid when the string is
    // changed or destroyed.
    operator const char*() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }
    std::string& str() { return m_s; }

    char GetAt(int i) const;
    void SetAt(int i, char ch);
    // Returns a copy of the byte, so assignment through the index is not possible; use SetAt.
    char operator[](int i) const { return GetAt(i); }

    CString& operator=(const char* s) { m_s = s ? s : ""; return *this; }
    CString& operator=(const std::string& s) { m_s = s; return *this; }
    CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
    // A null pointer appends nothing.
    CString& operator+=(const char* s) { if (s) m_s += s; return *this; }
    CString& operator+=(char ch) { m_s += ch; return *this; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_s + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString(std::string(a ? a : "") + b.m_s); }
    friend CString operator+(const CString& a, char b) { return CString(a.m_s + b); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    // Compares the contents. The exact overloads for const char* are needed because a CString also
    // converts to a pointer, which would bring pointer comparison into play.
    friend bool operator==(const CString& a, const char* b) { return a.m_s == (b ? b : ""); }
    friend bool operator==(const char* a, const CString& b) { return b == a; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    // Case-sensitive byte order, which also lets CString serve as a key in ordered containers.
    friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }

    int Compare(const char* s) const;
    int CompareNoCase(const char* s) const;

    int Find(const char* sub, int start = 0) const;
    int Find(char ch, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* chars) const;

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(const char* chars) const;
    CString SpanExcluding(const char* chars) const;
    // Next token after position start, separated by any of the chars; start
    // becomes -1 after the last token.
    CString Tokenize(const char* chars, int& start) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    CString& Trim();
    CString& Trim(const char* chars);
    CString& TrimLeft();
    CString& TrimLeft(const char* chars);
    CString& TrimRight();
    CString& TrimRight(const char* chars);
    int Replace(const char* from, const char* to);
    int Replace(char from, char to);
    int Remove(char ch);
    int Insert(int index, const char* s);
    int Insert(int index, char ch);
    int Delete(int index, int count = 1);

    // Lets the compiler check arguments against the format. The numbers are 2 and 3 because the
    // hidden this pointer is argument 1.
    void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* fmt, va_list args);
    void Append(const char* s) { *this += s; }
    void AppendChar(char ch) { m_s += ch; }

    // The string resource of this number from the current resource module;
    // false (and empty) when it has none.
    bool LoadString(UINT id);

private:
    std::string m_s;
};

std::string FormatText(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// ASCII-folding comparison (the library's case-insensitive compare).
int CompareTextNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// ---------------------------------------------------------------------------
// Growable arrays. GetAt, SetAt, ElementAt, operator[], RemoveAt and InsertAt
// raise CInvalidArgException for an index outside [0, size).

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    // Declaring the copy operations suppresses the implicit move operations, so moving an array
    // copies its elements.
    CArray() = default;
    CArray(const CArray&) = default;
    CArray& operator=(const CArray&) = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_items.empty(); }
    // Gives -1 for an empty array; the signed type makes a loop up to and including this bound run
    // zero times.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    // Growing adds value-initialised elements (zero, null or empty text) and shrinking drops the
    // tail. A negative growBy keeps the stored value.
    void SetSize(INT_PTR size, INT_PTR growBy = -1) {
        if (size < 0) AfxThrowInvalidArgException();
        if (growBy >= 0) m_growBy = growBy;
        m_items.resize(static_cast<size_t>(size));
    }
    INT_PTR GetGrowBy() const { return m_growBy; }
    // A request to release spare capacity. RemoveAll by itself empties the array but keeps its
    // capacity.
    void FreeExtra() { m_items.shrink_to_fit(); }
    void RemoveAll() { m_items.clear(); }

    const TYPE& GetAt(INT_PTR i) const { check(i); return m_items[static_cast<size_t>(i)]; }
    TYPE& GetAt(INT_PTR i) { check(i); return m_items[static_cast<size_t>(i)]; }
    void SetAt(INT_PTR i, ARG_TYPE v) { check(i); m_items[static_cast<size_t>(i)] = v; }
    TYPE& ElementAt(INT_PTR i) { return GetAt(i); }
    const TYPE& operator[](INT_PTR i) const { return GetAt(i); }
    TYPE& operator[](INT_PTR i) { return GetAt(i); }
    // Has no range check. The pointer is invalidated when the array reallocates, and must not be
    // dereferenced for an empty array.
    const TYPE* GetData() const { return m_items.data(); }
    TYPE* GetData() { return m_items.data(); }

    INT_PTR Add(ARG_TYPE v) { m_items.push_back(v); return GetSize() - 1; }
    // Unlike SetAt, accepts an index past the end and fills the gap with value-initialised
    // elements: with 2 elements, setting index 5 makes the size 6 and leaves 2 to 4 at their
    // defaults.
    void SetAtGrow(INT_PTR i, ARG_TYPE v) {
        if (i < 0) AfxThrowInvalidArgException();
        if (i >= GetSize()) m_items.resize(static_cast<size_t>(i) + 1);
        m_items[static_cast<size_t>(i)] = v;
    }
    // Returns the index at which the first appended element lands, which is the old size.
    INT_PTR Append(const CArray& other) {
        INT_PTR first = GetSize();
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
        return first;
    }
    void Copy(const CArray& other) { m_items = other.m_items; }
    void InsertAt(INT_PTR i, ARG_TYPE v, INT_PTR count = 1) {
        // An index equal to the size is accepted here and appends.
        if (i < 0 || i > GetSize() || count < 0) AfxThrowInvalidArgException();
        m_items.insert(m_items.begin() + i, static_cast<size_t>(count), v);
    }
    void RemoveAt(INT_PTR i, INT_PTR count = 1) {
        // The whole range must lie inside the array: with 5 elements, RemoveAt(3, 2) passes and
        // RemoveAt(4, 2) throws before anything is erased.
        if (i < 0 || count < 0 || i + count > GetSize()) AfxThrowInvalidArgException();
        m_items.erase(m_items.begin() + i, m_items.begin() + i + count);
    }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    void check(INT_PTR i) const {
        // Tests the signed value before callers cast it to size_t, where a negative index would
        // become a huge one.
        if (i < 0 || i >= GetSize()) AfxThrowInvalidArgException();
    }
    std::vector<TYPE> m_items;
    // Kept only so that GetGrowBy can report it; the vector decides how storage grows.
    INT_PTR m_growBy = 0;
};

using CStringArray = CArray<CString, const CString&>;
using CUIntArray = CArray<UINT, UINT>;
using CDWordArray = CArray<DWORD, DWORD>;
using CWordArray = CArray<WORD, WORD>;
using CByteArray = CArray<BYTE, BYTE>;
using CPtrArray = CArray<void*, void*>;

// ---------------------------------------------------------------------------
// Geometry.

class CSize : public SIZE {
public:
    CSize() = default;
    CSize(int x, int y) { cx = x; cy = y; }
    CSize(SIZE s) : SIZE(s) {}
    bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const SIZE& o) const { return !(*this == o); }
};

class CPoint : public POINT {
public:
    CPoint() = default;
    CPoint(int px, int py) { x = px; y = py; }
    CPoint(POINT p) : POINT(p) {}
    // Unpacks the two coordinates held in a message parameter. Explicit, so that an ordinary
    // integer does not silently become a point.
    explicit CPoint(LPARAM lp) { x = GET_X_LPARAM(lp); y = GET_Y_LPARAM(lp); }
    void Offset(int dx, int dy) { x += dx; y += dy; }
    bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
    bool operator!=(const POINT& o) const { return !(*this == o); }
    CPoint operator+(const SIZE& s) const { return CPoint(x + s.cx, y + s.cy); }
    CPoint operator-(const SIZE& s) const { return CPoint(x - s.cx, y - s.cy); }
    // The difference of two points is a size, whereas subtracting a size moves the point: (7,9) -
    // (2,3) gives a CSize of (5,6).
    CSize operator-(const POINT& p) const { return CSize(x - p.x, y - p.y); }
};

// Left and top belong to the rectangle, right and bottom lie just outside it. So (10,20,30,25) is
// 20 wide and 5 high, and contains x = 29 but not x = 30.
class CRect : public RECT {
public:
    CRect() = default;
    CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    CRect(const RECT& r) : RECT(r) {}
    CRect(POINT p, SIZE s) { left = p.x; top = p.y; right = p.x + s.cx; bottom = p.y + s.cy; }
    // Takes two corners as given and does not sort them; call NormalizeRect if they may be
    // reversed.
    CRect(POINT tl, POINT br) { left = tl.x; top = tl.y; right = br.x; bottom = br.y; }

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the fraction, so the centre of (0,0,5,5) is (2,2).
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    // Also true for reversed edges, which give a negative width or height. IsRectNull is narrower:
    // (5,5,5,5) is empty but not null.
    bool IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    // Shifts by the distance from the current corner, so the size is kept: (10,20,30,25) moved to
    // (0,0) becomes (0,0,20,5).
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    // Each side moves by the given amount, so the width grows by twice dx and the height by twice
    // dy.
    void InflateRect(int dx, int dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    // Nothing stops the edges from crossing: (0,0,10,10) deflated by 6 becomes (6,6,4,4), which
    // IsRectEmpty reports as empty.
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    // Swaps reversed edges, as when a rectangle is dragged up or to the left. PtInRect and
    // IsRectEmpty expect ordered edges.
    void NormalizeRect();
    bool IntersectRect(const RECT& a, const RECT& b);
    bool UnionRect(const RECT& a, const RECT& b);
    bool operator==(const RECT& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    // Between two CRects too, so that the comparison reads the same either
    // way round whatever the operands' constness.
    bool operator==(const CRect& o) const { return *this == static_cast<const RECT&>(o); }
    bool operator!=(const RECT& o) const { return !(*this == o); }
    // Allows a CRect to be passed directly to functions taking a RECT pointer. It points at this
    // object, so what they write changes this rectangle.
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }
};

// "[l,t,r,b]"
std::string RectText(const RECT& r);
