// The program's string: reference-counted UTF-8 bytes with copy-on-write
// sharing and the interface of the emulated class library.
//
// Every length, index and count is a byte count; no operation looks at UTF-8
// sequences. Copies share one character block until one of them changes.
#pragma once

#include <QMetaType>

#include <atomic>
#include <cstdarg>
#include <string>

#include "WinTypes.h"

class QString;

namespace jx {

// Header of a character block. The characters follow the header directly
// and end in a zero byte at index nDataLength.
struct CStringData {
    std::atomic<int> nRefs;   // strings sharing the block; negative: never share
    int nDataLength;          // bytes in use, terminator not counted
    int nAllocLength;         // bytes the block can hold, terminator not counted

    char* data() { return reinterpret_cast<char*>(this + 1); }
};

class CString {
public:
    CString();
    CString(const CString& other);
    CString(const char* text);
    CString(const char* bytes, int count);
    CString(char ch, int repeat);
    CString(const std::string& text);
    CString(const QString& text);
    CString(const wchar_t* text);
    ~CString();

    // ---- Access ----------------------------------------------------------
    int GetLength() const { return GetData()->nDataLength; }
    int GetAllocLength() const { return GetData()->nAllocLength; }
    BOOL IsEmpty() const { return GetData()->nDataLength == 0; }
    operator const char*() const { return m_pchData; }
    // Byte index of the text; index GetLength() reads the terminator.
    char GetAt(int index) const
    {
        return static_cast<unsigned>(index) <= static_cast<unsigned>(GetLength()) ? m_pchData[index]
                                                                                   : BadIndex("GetAt", index);
    }
    char operator[](int index) const { return GetAt(index); }

    // ---- Assignment and concatenation ------------------------------------
    CString& operator=(const CString& other);
    CString& operator=(const char* text);
    CString& operator=(char ch);

    CString& operator+=(const CString& text);
    CString& operator+=(const char* text);
    CString& operator+=(char ch);
    void AppendChar(char ch);

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);

    // ---- Comparison ------------------------------------------------------
    // Only A-Z and a-z are folded; every other byte compares unchanged.
    int CompareNoCase(const char* text) const;

    // ---- Search (byte index, or -1) --------------------------------------
    int Find(char ch) const;
    int Find(char ch, int start) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* set) const;

    // ---- Extraction ------------------------------------------------------
    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(const char* set) const;
    // The next token at or after start; start moves past it, or becomes -1
    // when no token is left.
    CString Tokenize(const char* delimiters, int& start) const;

    // ---- Modification ----------------------------------------------------
    void MakeUpper();
    void MakeLower();
    int Replace(char from, char to);
    int Replace(const char* from, const char* to);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);
    void SetAt(int index, char ch);
    void TrimLeft();
    void TrimRight();
    void TrimLeft(char ch);
    void TrimRight(char ch);
    void Empty();

    // ---- Direct buffer access --------------------------------------------
    char* GetBuffer(int minLength);
    char* GetBuffer();
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // ---- Formatting ------------------------------------------------------
    // sprintf into the string; every "\r" of the result becomes "\n".
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The same with a format loaded from the text table.
    void Format(UINT formatId, ...);
    void FormatV(const char* format, va_list args);

    // ---- Conversions -----------------------------------------------------
    operator QString() const;            // over the stored length
    std::string ToStdString() const;     // up to the first zero byte
    std::wstring ToStdWString() const;   // up to the first zero byte
    // Replaces the text with the text-table entry for id.
    BOOL LoadString(UINT id);

private:
    CStringData* GetData() const { return reinterpret_cast<CStringData*>(m_pchData) - 1; }
    bool IsStaticEmpty() const;
    void AllocBuffer(int length);
    void Release();
    void CopyBeforeWrite();
    void AllocBeforeWrite(int length);
    void AssignCopy(const char* bytes, int count);
    void ConcatCopy(const char* a, int lengthA, const char* b, int lengthB);
    void ConcatInPlace(const char* bytes, int count);
    bool PointsInto(const char* p) const;
    char BadIndex(const char* function, int index) const;

    char* m_pchData;   // first character of the block; never null
};

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, const char* b);
bool operator==(const char* a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, const char* b);
bool operator!=(const char* a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, const char* b);
bool operator<(const char* a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator>(const CString& a, const char* b);
bool operator>(const char* a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator<=(const CString& a, const char* b);
bool operator<=(const char* a, const CString& b);
bool operator>=(const CString& a, const CString& b);
bool operator>=(const CString& a, const char* b);
bool operator>=(const char* a, const CString& b);

// Compares two zero-terminated texts folding only A-Z and a-z; negative, 0
// or positive.
int AfxStrICmp(const char* a, const char* b);

} // namespace jx

Q_DECLARE_METATYPE(jx::CString)
