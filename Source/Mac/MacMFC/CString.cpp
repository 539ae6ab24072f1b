/*
 * Implements a byte string whose copies share one reference-counted block: a CStringData header,
 * the characters and a zero byte. m_pchData points at the characters and DataOf steps back to the
 * header. Copying raises the count; methods that change text first get a block of their own
 * through CopyBeforeWrite, AssignCopy or GetBuffer, which can replace m_pchData, so pointers taken
 * earlier may go stale. Strings without a block point at one static block that must not be
 * written, hence the IsStaticEmpty tests. Direct access runs GetBuffer, writing, then
 * ReleaseBuffer, which stores the new length.
 */
#include "CString.h"

#include "TextConversion.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <locale>
#include <new>
#include <string>
#include <utility>

namespace jx {

static_assert(sizeof(CStringData) == 3 * sizeof(int), "block header is three 32-bit fields");
static_assert(std::atomic<int>::is_always_lock_free);

namespace {

// The block every empty string points to. It is shared by all threads and is
// never written: its count of -1 keeps it from being shared or freed.
struct EmptyBlock {
    CStringData header;
    char zero;
};
// DataOf takes the characters to start right behind the header; with padding here it would find
// the wrong header for an empty string.
static_assert(offsetof(EmptyBlock, zero) == sizeof(CStringData));

// constinit fills the block before any constructor runs, so a global CString in another source
// file can already point to it.
constinit EmptyBlock g_emptyBlock{{-1, 0, 0}, '\0'};

char* EmptyChars() { return &g_emptyBlock.zero; }

// Strings travel as arguments of queued signals.
[[maybe_unused]] const int g_metaTypeId = qRegisterMetaType<CString>("jx::CString");

CStringData* DataOf(char* chars) { return reinterpret_cast<CStringData*>(chars) - 1; }

// Drops one reference to the block of chars and frees it with the last one.
void ReleaseChars(char* chars)
{
    if (chars == EmptyChars())
        return;
    CStringData* data = DataOf(chars);
    // fetch_sub answers the old count: 1 means this was the last owner, and a negative count marks
    // a block that was never shared, so both are freed. The acquire-release order makes the other
    // owners' accesses finish before the block goes.
    if (data->nRefs.fetch_sub(1, std::memory_order_acq_rel) <= 1) {
        data->~CStringData();
        ::operator delete(data);
    }
}

// A new block for length characters with count 1, or the empty block.
char* AllocChars(int length)
{
    if (length <= 0)
        return EmptyChars();
    // The extra byte holds the final zero and is not part of nAllocLength: length 5 takes the
    // header plus 6 bytes and records 5.
    void* memory = ::operator new(sizeof(CStringData) + static_cast<std::size_t>(length) + 1);
    CStringData* data = new (memory) CStringData{1, length, length};
    data->data()[length] = '\0';
    return data->data();
}

// A negative count is not shared either. The static block is still never written, because its
// allocated length of 0 makes callers that need room allocate.
bool IsShared(const CStringData* data) { return data->nRefs.load(std::memory_order_acquire) > 1; }

// Length of the zero-terminated text, null counting as "".
int TextLength(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

bool IsWhiteSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

char FoldAscii(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }

// A first guess at the length of the formatted text, taken from the format
// and its arguments; formatting grows the buffer when the guess is short.
// A conversion this pass does not know ends it, because the types of the
// arguments that follow are then unknown.
long long EstimateFormattedLength(const char* format, va_list args)
{
    constexpr long long kNumberLength = 32;
    constexpr long long kFloatLength = 128;
    constexpr long long kFieldCap = INT_MAX / 4;
    auto readNumber = [&](const char*& p) {
        long long value = 0;
        // Capped at each digit, so a long run of digits cannot overflow.
        for (; *p >= '0' && *p <= '9'; ++p)
            value = std::min(value * 10 + (*p - '0'), kFieldCap);
        return value;
    };

    long long total = 0;
    for (const char* p = format; *p; ++p) {
        // The second test steps over the percent sign: "%%" counts as one character, otherwise p
        // now stands on the first flag. A lone percent sign at the end of the format runs through
        // to the default case, which ends the pass.
        if (*p != '%' || *++p == '%') {
            ++total;
            continue;
        }
        for (;; ++p) {
            if (*p == '#')
                total += 2;
            else if (*p != ' ' && *p != '+' && *p != '-' && *p != '0')
                break;
        }
        long long width = 0;
        // A star takes its value from the arguments. It has to be consumed here, or the later
        // va_arg calls would read the wrong ones. A negative width means left alignment, so only
        // its size counts.
        if (*p == '*') {
            width = va_arg(args, int);
            width = std::min(width < 0 ? -width : width, kFieldCap);
            ++p;
        } else {
            width = readNumber(p);
        }
        long long precision = 0;
        bool hasPrecision = false;
        if (*p == '.') {
            ++p;
            hasPrecision = true;
            if (*p == '*') {
                precision = va_arg(args, int);
                // A negative precision from the arguments counts as none.
                hasPrecision = precision >= 0;
                precision = std::min(precision, kFieldCap);
                ++p;
            } else {
                precision = readNumber(p);
            }
        }
        int longs = 0;
        bool longDouble = false;
        for (;; ++p) {
            if (*p == 'l')
                ++longs;
            else if (*p == 'L')
                longDouble = true;
            else if (*p != 'h' && *p != 'F' && *p != 'N')
                break;
        }

        long long item = 0;
        switch (*p) {
        case 'c':
            (void)va_arg(args, int);
            item = 2;
            break;
        case 's':
            if (longs > 0) {
                const wchar_t* text = va_arg(args, const wchar_t*);
                item = text ? static_cast<long long>(std::wcslen(text)) : 6;
            } else {
                const char* text = va_arg(args, const char*);
                // With a precision the text need not end in a zero byte, so no more than that many
                // bytes are looked at.
                std::size_t limit = hasPrecision ? static_cast<std::size_t>(precision) : SIZE_MAX;
                item = text ? static_cast<long long>(strnlen(text, limit)) : 6;   // "(null)"
            }
            item = std::max(item, 1LL);
            break;
        case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
            // The type read must be the type passed, or the arguments behind it are misread.
            if (longs >= 2 || longDouble)
                (void)va_arg(args, long long);
            else if (longs == 1)
                (void)va_arg(args, long);
            else
                (void)va_arg(args, int);
            // Adds up generously instead of working out the digits: "%5d" counts 32, "%40.10d"
            // counts 50.
            total += std::max(kNumberLength, width + precision);
            continue;
        case 'p':
            (void)va_arg(args, void*);
            total += std::max(kNumberLength, width + precision);
            continue;
        case 'e': case 'f': case 'g': case 'G':
            if (longDouble)
                (void)va_arg(args, long double);
            else
                (void)va_arg(args, double);
            total += std::max(kFloatLength, width + precision);
            continue;
        // Prints nothing, but its pointer must be consumed.
        case 'n':
            (void)va_arg(args, void*);
            continue;
        default:
            return total;
        }
        item = std::max(item, width);
        if (hasPrecision)
            item = std::min(item, precision);
        total += item;
    }
    return total;
}

} // namespace

// ---- Block management ----------------------------------------------------

bool CString::IsStaticEmpty() const { return m_pchData == EmptyChars(); }

void CString::AllocBuffer(int length) { m_pchData = AllocChars(length); }

void CString::Release()
{
    ReleaseChars(m_pchData);
    m_pchData = EmptyChars();
}

void CString::CopyBeforeWrite()
{
    CStringData* data = GetData();
    if (!IsShared(data))
        return;
    // Copy first, release after: the old block stays valid while it is read.
    char* old = m_pchData;
    // Sized by the text, not by the old room, so spare room is lost with the copy. A shared block
    // of length 0 gives way to the static empty block.
    AllocBuffer(data->nDataLength);
    if (!IsStaticEmpty())
        std::memcpy(m_pchData, old, static_cast<std::size_t>(data->nDataLength) + 1);
    ReleaseChars(old);
}

// Makes room for text that will be overwritten completely: when a new block is needed the old text
// is dropped, not copied. The source of the new text must not lie in this string, since the old
// block is released first.
void CString::AllocBeforeWrite(int length)
{
    CStringData* data = GetData();
    if (IsShared(data) || data->nAllocLength < length) {
        Release();
        AllocBuffer(length);
    }
}

void CString::AssignCopy(const char* bytes, int count)
{
    CStringData* data = GetData();
    if (IsShared(data) || data->nAllocLength < count) {
        // The bytes may lie in the old block: copy them before releasing it.
        char* old = m_pchData;
        AllocBuffer(count);
        if (count > 0)
            std::memcpy(m_pchData, bytes, static_cast<std::size_t>(count));
        ReleaseChars(old);
    } else if (count > 0) {
        // memmove, because the bytes may be a part of this very text.
        std::memmove(m_pchData, bytes, static_cast<std::size_t>(count));
    }
    // On the static block count is 0 and there is nothing to store. A block of the string's own is
    // kept for count 0, with its room.
    if (!IsStaticEmpty()) {
        GetData()->nDataLength = count;
        m_pchData[count] = '\0';
    }
}

// Overwrites m_pchData without releasing it. The string must therefore hold the static empty
// block, as the results of operator+ do, or the caller must keep the old pointer and release it,
// as ConcatInPlace does.
void CString::ConcatCopy(const char* a, int lengthA, const char* b, int lengthB)
{
    int total = lengthA + lengthB;
    AllocBuffer(total);
    if (total == 0)
        return;
    if (lengthA > 0)
        std::memcpy(m_pchData, a, static_cast<std::size_t>(lengthA));
    if (lengthB > 0)
        std::memcpy(m_pchData + lengthA, b, static_cast<std::size_t>(lengthB));
}

void CString::ConcatInPlace(const char* bytes, int count)
{
    if (count <= 0)
        return;
    CStringData* data = GetData();
    int length = data->nDataLength;
    // Appending in place needs sole ownership and enough room. Bytes taken from this string's own
    // text end where the copy begins, so memcpy meets no overlap.
    if (data->nRefs.load(std::memory_order_acquire) <= 1 && data->nAllocLength >= length + count) {
        std::memcpy(m_pchData + length, bytes, static_cast<std::size_t>(count));
        data->nDataLength = length + count;
        m_pchData[length + count] = '\0';
        return;
    }
    char* old = m_pchData;
    // The new block has exactly the joined length and no spare room, so the next append copies
    // again. The old block goes last because bytes may lie in it.
    ConcatCopy(old, length, bytes, count);
    ReleaseChars(old);
}

char CString::BadIndex(const char* function, int index) const
{
    qWarning("CString::%s: index %d outside 0..%d", function, index, GetLength());
    return '\0';
}

// ---- Construction --------------------------------------------------------

CString::CString() : m_pchData(EmptyChars()) {}

CString::CString(const CString& other) : m_pchData(EmptyChars())
{
    CStringData* data = other.GetData();
    // A count below 0 forbids sharing, so such a text is copied into a block of its own. Relaxed
    // order is enough for the increment, since other holds a reference that keeps the block alive.
    if (data->nRefs.load(std::memory_order_relaxed) >= 0) {
        data->nRefs.fetch_add(1, std::memory_order_relaxed);
        m_pchData = other.m_pchData;
    } else if (data->nDataLength > 0) {
        AllocBuffer(data->nDataLength);
        std::memcpy(m_pchData, other.m_pchData, static_cast<std::size_t>(data->nDataLength));
    }
}

CString::CString(const char* text) : m_pchData(EmptyChars())
{
    int length = TextLength(text);
    if (length > 0) {
        AllocBuffer(length);
        std::memcpy(m_pchData, text, static_cast<std::size_t>(length));
    }
}

CString::CString(const char* bytes, int count) : m_pchData(EmptyChars())
{
    if (count < 0 || (!bytes && count > 0)) {
        qWarning("CString::CString: %d bytes from %p; the string stays empty", count,
                 static_cast<const void*>(bytes));
        return;
    }
    // Zero bytes among the count are copied like others and count in the length.
    if (count > 0) {
        AllocBuffer(count);
        std::memcpy(m_pchData, bytes, static_cast<std::size_t>(count));
    }
}

CString::CString(char ch, int repeat) : m_pchData(EmptyChars())
{
    if (repeat > 0) {
        AllocBuffer(repeat);
        std::memset(m_pchData, ch, static_cast<std::size_t>(repeat));
    }
}

// This and the QString constructor go through zero-terminated text, so whatever follows a zero
// byte is dropped.
CString::CString(const std::string& text) : CString(text.c_str()) {}

CString::CString(const QString& text) : CString(text.toUtf8().constData()) {}

CString::CString(const wchar_t* text) : m_pchData(EmptyChars())
{
    if (text)
        *this = CString(QString::fromWCharArray(text));
}

CString::~CString() { ReleaseChars(m_pchData); }

// ---- Assignment and concatenation -----------------------------------------

CString& CString::operator=(const CString& other)
{
    // Covers self-assignment and two strings that share a block already.
    if (m_pchData == other.m_pchData)
        return *this;
    CStringData* data = other.GetData();
    if (data->nRefs.load(std::memory_order_relaxed) < 0) {
        AssignCopy(other.m_pchData, data->nDataLength);
    } else {
        data->nRefs.fetch_add(1, std::memory_order_relaxed);
        ReleaseChars(m_pchData);
        m_pchData = other.m_pchData;
    }
    return *this;
}

CString& CString::operator=(const char* text)
{
    // Null has length 0, so it empties the string.
    AssignCopy(text, TextLength(text));
    return *this;
}

CString& CString::operator=(char ch)
{
    AssignCopy(&ch, 1);
    return *this;
}

CString& CString::operator+=(const CString& text)
{
    ConcatInPlace(text.m_pchData, text.GetLength());
    return *this;
}

CString& CString::operator+=(const char* text)
{
    ConcatInPlace(text, TextLength(text));
    return *this;
}

CString& CString::operator+=(char ch)
{
    ConcatInPlace(&ch, 1);
    return *this;
}

void CString::AppendChar(char ch)
{
    int length = GetLength();
    // Asks for at least one character, so the buffer is never the static block and may be written.
    char* buffer = GetBuffer(length + 1);
    buffer[length] = ch;
    GetData()->nDataLength = length + 1;
    buffer[length + 1] = '\0';
}

CString operator+(const CString& a, const CString& b)
{
    // Starts on the static empty block, which ConcatCopy may overwrite without a release.
    CString result;
    result.ConcatCopy(a.m_pchData, a.GetLength(), b.m_pchData, b.GetLength());
    return result;
}

CString operator+(const CString& a, const char* b)
{
    CString result;
    result.ConcatCopy(a.m_pchData, a.GetLength(), b, TextLength(b));
    return result;
}

CString operator+(const char* a, const CString& b)
{
    CString result;
    result.ConcatCopy(a, TextLength(a), b.m_pchData, b.GetLength());
    return result;
}

CString operator+(const CString& a, char b)
{
    CString result;
    result.ConcatCopy(a.m_pchData, a.GetLength(), &b, 1);
    return result;
}

CString operator+(char a, const CString& b)
{
    CString result;
    result.ConcatCopy(&a, 1, b.m_pchData, b.GetLength());
    return result;
}

// ---- Comparison ----------------------------------------------------------

int AfxStrICmp(const char* a, const char* b)
{
    if (!a)
        a = "";
    if (!b)
        b = "";
    // Only A to Z are folded, whatever the locale, and the bytes compare as unsigned, so those
    // from 0x80 up sort behind ASCII. "ABC" against "abd" gives 'c' - 'd' = -1.
    for (;; ++a, ++b) {
        auto ca = static_cast<unsigned char>(FoldAscii(*a));
        auto cb = static_cast<unsigned char>(FoldAscii(*b));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

int CString::CompareNoCase(const char* text) const { return AfxStrICmp(m_pchData, text); }

namespace {
// The operators below all end here, with null counting as "". The comparison stops at the first
// zero byte, so strings that differ only behind one are equal.
int Compare(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : ""); }
} // namespace

bool operator==(const CString& a, const CString& b) { return Compare(a, b) == 0; }
bool operator==(const CString& a, const char* b) { return Compare(a, b) == 0; }
bool operator==(const char* a, const CString& b) { return Compare(a, b) == 0; }
bool operator!=(const CString& a, const CString& b) { return Compare(a, b) != 0; }
bool operator!=(const CString& a, const char* b) { return Compare(a, b) != 0; }
bool operator!=(const char* a, const CString& b) { return Compare(a, b) != 0; }
bool operator<(const CString& a, const CString& b) { return Compare(a, b) < 0; }
bool operator<(const CString& a, const char* b) { return Compare(a, b) < 0; }
bool operator<(const char* a, const CString& b) { return Compare(a, b) < 0; }
bool operator>(const CString& a, const CString& b) { return Compare(a, b) > 0; }
bool operator>(const CString& a, const char* b) { return Compare(a, b) > 0; }
bool operator>(const char* a, const CString& b) { return Compare(a, b) > 0; }
bool operator<=(const CString& a, const CString& b) { return Compare(a, b) <= 0; }
bool operator<=(const CString& a, const char* b) { return Compare(a, b) <= 0; }
bool operator<=(const char* a, const CString& b) { return Compare(a, b) <= 0; }
bool operator>=(const CString& a, const CString& b) { return Compare(a, b) >= 0; }
bool operator>=(const CString& a, const char* b) { return Compare(a, b) >= 0; }
bool operator>=(const char* a, const CString& b) { return Compare(a, b) >= 0; }

// ---- Search --------------------------------------------------------------

int CString::Find(char ch) const
{
    // Looks no further than the first zero byte; searching for '\0' itself finds that byte and not
    // -1.
    const char* found = std::strchr(m_pchData, ch);
    return found ? static_cast<int>(found - m_pchData) : -1;
}

int CString::Find(char ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    const char* found = std::strchr(m_pchData + start, ch);
    return found ? static_cast<int>(found - m_pchData) : -1;
}

int CString::Find(const char* sub, int start) const
{
    if (!sub)
        return -1;
    int length = GetLength();
    // A start equal to the length is allowed: an empty sub is found there, any other is not. Other
    // values are moved to the nearer end.
    if (start < 0 || start > length) {
        qWarning("CString::Find: start %d outside 0..%d", start, length);
        start = start < 0 ? 0 : length;
    }
    const char* found = std::strstr(m_pchData + start, sub);
    return found ? static_cast<int>(found - m_pchData) : -1;
}

int CString::ReverseFind(char ch) const
{
    const char* found = std::strrchr(m_pchData, ch);
    return found ? static_cast<int>(found - m_pchData) : -1;
}

int CString::FindOneOf(const char* set) const
{
    if (!set)
        return -1;
    const char* found = std::strpbrk(m_pchData, set);
    return found ? static_cast<int>(found - m_pchData) : -1;
}

// ---- Extraction ------------------------------------------------------------

CString CString::Left(int count) const
{
    int length = GetLength();
    // The whole text comes back as a copy sharing the block, without an allocation; Right and Mid
    // do the same.
    if (count >= length)
        return *this;
    if (count <= 0)
        return CString();
    return CString(m_pchData, count);
}

CString CString::Right(int count) const
{
    int length = GetLength();
    if (count >= length)
        return *this;
    if (count <= 0)
        return CString();
    return CString(m_pchData + length - count, count);
}

CString CString::Mid(int first) const { return Mid(first, GetLength() - std::max(first, 0)); }

CString CString::Mid(int first, int count) const
{
    int length = GetLength();
    first = std::max(first, 0);
    count = std::max(count, 0);
    if (first >= length)
        return CString();
    // Limits count by subtraction, as first + count could overflow. For "hello", Mid(3, 10) gives
    // min(10, 2) = 2 characters, "lo".
    count = std::min(count, length - first);
    if (first == 0 && count == length)
        return *this;
    return CString(m_pchData + first, count);
}

CString CString::SpanIncluding(const char* set) const
{
    if (!set)
        return CString();
    int span = static_cast<int>(std::strspn(m_pchData, set));
    return Left(std::min(span, GetLength()));
}

// Answers the next token and moves start behind it; start becomes -1 with an empty answer when
// none is left. Runs of delimiters count as one. For "a,,b" and ",", start 0 gives "a" and start
// 2; the next call skips the second comma, gives "b" and start 5; the third finds 5 past the
// length 4 and sets -1.
CString CString::Tokenize(const char* delimiters, int& start) const
{
    if (!delimiters)
        return *this;
    int length = GetLength();
    if (start < 0) {
        qWarning("CString::Tokenize: start %d is negative; no token left", start);
        start = -1;
        return CString();
    }
    if (start >= length) {
        start = -1;
        return CString();
    }
    int tokenStart = start + static_cast<int>(std::strspn(m_pchData + start, delimiters));
    if (tokenStart >= length) {
        start = -1;
        return CString();
    }
    int tokenLength = static_cast<int>(std::strcspn(m_pchData + tokenStart, delimiters));
    // Steps over the delimiter that ended the token. This may pass the length, which the next call
    // takes as the end.
    start = tokenStart + tokenLength + 1;
    return Mid(tokenStart, tokenLength);
}

// ---- Modification ----------------------------------------------------------

void CString::MakeUpper()
{
    CopyBeforeWrite();
    // Maps byte by byte in the global C++ locale, so the length stays the same.
    std::use_facet<std::ctype<char>>(std::locale()).toupper(m_pchData, m_pchData + GetLength());
}

void CString::MakeLower()
{
    CopyBeforeWrite();
    std::use_facet<std::ctype<char>>(std::locale()).tolower(m_pchData, m_pchData + GetLength());
}

int CString::Replace(char from, char to)
{
    // Leaves before the copy, so a shared block stays shared.
    if (from == to)
        return 0;
    CopyBeforeWrite();
    int count = 0;
    for (char* p = m_pchData; p != m_pchData + GetLength(); ++p) {
        if (*p == from) {
            *p = to;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char* from, const char* to)
{
    if (!from || !*from)
        return 0;
    // Texts taken from this string's own block would move under the copying.
    std::string fromCopy;
    std::string toCopy;
    if (PointsInto(from))
        from = (fromCopy = from).c_str();
    if (PointsInto(to))
        to = (toCopy = to).c_str();
    if (!to)
        to = "";
    const int fromLength = static_cast<int>(std::strlen(from));
    const int toLength = static_cast<int>(std::strlen(to));

    // Occurrences do not overlap; a zero byte inside the text ends a search,
    // which goes on after it.
    int count = 0;
    // The first pass only counts: the final length is then known before a block is sized, and a
    // text without a match stays shared.
    const int oldLength = GetLength();
    for (const char* segment = m_pchData; segment < m_pchData + oldLength;
         segment += std::strlen(segment) + 1) {
        while (const char* found = std::strstr(segment, from)) {
            ++count;
            segment = found + fromLength;
        }
    }
    if (count == 0)
        return 0;

    CopyBeforeWrite();
    // Replacing "-" by "--" in "a-b-c" gives 5 + 2 * (2 - 1) = 7.
    const int newLength = oldLength + count * (toLength - fromLength);
    if (GetAllocLength() < newLength) {
        char* old = m_pchData;
        AllocBuffer(newLength);
        std::memcpy(m_pchData, old, static_cast<std::size_t>(oldLength) + 1);
        ReleaseChars(old);
    }

    // The end moves with every replacement, so the scan follows the current
    // length rather than the old one.
    int length = oldLength;
    for (char* segment = m_pchData; segment < m_pchData + length; segment += std::strlen(segment) + 1) {
        while (char* found = std::strstr(segment, from)) {
            // The bytes behind the occurrence. They move first to open or close the gap, then the
            // new text goes in.
            int rest = length - static_cast<int>(found - m_pchData) - fromLength;
            std::memmove(found + toLength, found + fromLength, static_cast<std::size_t>(rest));
            std::memcpy(found, to, static_cast<std::size_t>(toLength));
            length += toLength - fromLength;
            m_pchData[length] = '\0';
            // Goes on behind the inserted text, so replacing "a" by "aa" does not find its own
            // result again.
            segment = found + toLength;
        }
    }
    GetData()->nDataLength = length;
    return count;
}

int CString::Insert(int index, const char* text)
{
    int length = GetLength();
    int count = TextLength(text);
    if (count == 0)
        return length;
    std::string textCopy;
    if (PointsInto(text))
        text = (textCopy = text).c_str();

    CopyBeforeWrite();
    int newLength = length + count;
    if (GetAllocLength() < newLength) {
        char* old = m_pchData;
        AllocBuffer(newLength);
        std::memcpy(m_pchData, old, static_cast<std::size_t>(length) + 1);
        ReleaseChars(old);
    }
    // A negative index inserts at the front, one past the length appends.
    index = std::clamp(index, 0, length);
    // One byte more than the tail takes the final zero along: inserting "bc" at 1 in "ad" moves
    // "d" and the zero by two.
    std::memmove(m_pchData + index + count, m_pchData + index, static_cast<std::size_t>(length - index) + 1);
    std::memcpy(m_pchData + index, text, static_cast<std::size_t>(count));
    GetData()->nDataLength = newLength;
    return newLength;
}

int CString::Delete(int index, int count)
{
    index = std::max(index, 0);
    int length = GetLength();
    if (count <= 0 || index >= length)
        return length;
    if (count > length - index) {
        qWarning("CString::Delete: %d bytes at %d pass the length %d", count, index, length);
        count = length - index;
    }
    CopyBeforeWrite();
    // The tail moves down together with its zero byte, so no terminator has to be written.
    std::memmove(m_pchData + index, m_pchData + index + count,
                 static_cast<std::size_t>(length - index - count) + 1);
    GetData()->nDataLength = length - count;
    return length - count;
}

void CString::SetAt(int index, char ch)
{
    // A bad index is reported and the text left as it is; the position of the final zero byte
    // counts as bad too.
    if (index < 0 || index >= GetLength()) {
        BadIndex("SetAt", index);
        return;
    }
    CopyBeforeWrite();
    m_pchData[index] = ch;
}

void CString::TrimLeft()
{
    CopyBeforeWrite();
    const char* p = m_pchData;
    // Needs no length test, since the final zero byte is not white space.
    while (IsWhiteSpace(*p))
        ++p;
    int removed = static_cast<int>(p - m_pchData);
    if (removed > 0)
        Delete(0, removed);
}

void CString::TrimLeft(char ch)
{
    CopyBeforeWrite();
    const char* p = m_pchData;
    // Without the test for '\0', trimming zero bytes would run past the end of the block.
    while (ch != '\0' && *p == ch)
        ++p;
    int removed = static_cast<int>(p - m_pchData);
    if (removed > 0)
        Delete(0, removed);
}

void CString::TrimRight()
{
    CopyBeforeWrite();
    // Measured up to the first zero byte and not by the stored length. When something is cut, text
    // behind such a byte is dropped too; when nothing is cut the string stays unchanged.
    int end = static_cast<int>(std::strlen(m_pchData));
    int cut = end;
    while (cut > 0 && IsWhiteSpace(m_pchData[cut - 1]))
        --cut;
    if (cut < end) {
        m_pchData[cut] = '\0';
        GetData()->nDataLength = cut;
    }
}

void CString::TrimRight(char ch)
{
    CopyBeforeWrite();
    int end = static_cast<int>(std::strlen(m_pchData));
    int cut = end;
    while (cut > 0 && m_pchData[cut - 1] == ch)
        --cut;
    // Holds only when a character was cut, so the static empty block is not written here.
    if (cut < end) {
        m_pchData[cut] = '\0';
        GetData()->nDataLength = cut;
    }
}

// Gives the block up instead of keeping its room for later text.
void CString::Empty() { Release(); }

// ---- Direct buffer access ----------------------------------------------------

char* CString::GetBuffer(int minLength)
{
    if (minLength < 0) {
        qWarning("CString::GetBuffer: negative length %d taken as 0", minLength);
        minLength = 0;
    }
    CStringData* data = GetData();
    if (IsShared(data) || data->nAllocLength < minLength) {
        int length = data->nDataLength;
        char* old = m_pchData;
        // The text is kept even when less is asked for: a shared text of 10 characters with
        // minLength 4 gets room for 10.
        AllocBuffer(std::max(minLength, length));
        if (!IsStaticEmpty()) {
            std::memcpy(m_pchData, old, static_cast<std::size_t>(length) + 1);
            // AllocBuffer recorded the full room as the length; this puts the length of the text
            // back.
            GetData()->nDataLength = length;
        }
        ReleaseChars(old);
    }
    return m_pchData;
}

char* CString::GetBuffer() { return GetBuffer(GetLength()); }

char* CString::GetBufferSetLength(int length)
{
    if (length < 0) {
        qWarning("CString::GetBufferSetLength: negative length %d taken as 0", length);
        length = 0;
    }
    // When the string grows, the characters behind the old text have no set value until the caller
    // fills them.
    char* buffer = GetBuffer(length);
    if (!IsStaticEmpty()) {
        GetData()->nDataLength = length;
        buffer[length] = '\0';
    }
    return buffer;
}

void CString::ReleaseBuffer(int newLength)
{
    CopyBeforeWrite();
    int alloc = GetAllocLength();
    if (newLength == -1) {
        // A buffer filled to the end without a zero byte keeps all of it.
        newLength = static_cast<int>(strnlen(m_pchData, static_cast<std::size_t>(alloc)));
    } else if (newLength < 0 || newLength > alloc) {
        qWarning("CString::ReleaseBuffer: length %d outside 0..%d", newLength, alloc);
        // Limited to the allocated room, so that the final zero below stays inside the block.
        newLength = std::clamp(newLength, 0, alloc);
    }
    if (!IsStaticEmpty()) {
        GetData()->nDataLength = newLength;
        m_pchData[newLength] = '\0';
    }
}

// ---- Formatting --------------------------------------------------------------

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args)
{
    if (!format)
        format = "";

    va_list estimateArgs;
    // A va_list can be walked only once, so the estimate and each print run get a copy of their
    // own.
    va_copy(estimateArgs, args);
    long long estimate = EstimateFormattedLength(format, estimateArgs);
    va_end(estimateArgs);

    // The text is formatted into a block of its own, so that this string's
    // text may itself be one of the arguments.
    CString result;
    // The upper limit leaves space for the final zero within an int.
    char* buffer = result.GetBuffer(static_cast<int>(std::min<long long>(estimate, INT_MAX - 1)));
    int alloc = result.GetAllocLength();

    va_list printArgs;
    va_copy(printArgs, args);
    // Without room, as for an empty format, the buffer is the static block, so this run only
    // measures. vsnprintf answers the length the full text needs, even when it had to cut it.
    int written = alloc > 0 ? std::vsnprintf(buffer, static_cast<std::size_t>(alloc) + 1, format, printArgs)
                            : std::vsnprintf(nullptr, 0, format, printArgs);
    va_end(printArgs);

    // The estimate was short; the second run has the exact length and cannot be cut.
    if (written > alloc) {
        buffer = result.GetBuffer(written);
        va_copy(printArgs, args);
        std::vsnprintf(buffer, static_cast<std::size_t>(written) + 1, format, printArgs);
        va_end(printArgs);
    }
    // A failed conversion gives a negative count and an empty string. A zero byte printed by "%c"
    // ends the text.
    int length = written > 0 ? static_cast<int>(strnlen(buffer, static_cast<std::size_t>(written))) : 0;
    result.ReleaseBuffer(length);
    // Each carriage return becomes a newline, so "\r\n" turns into two newlines.
    for (char* p = result.m_pchData; p != result.m_pchData + length; ++p) {
        if (*p == '\r')
            *p = '\n';
    }
    // The former block goes to result, whose destructor drops it after the arguments have been
    // read.
    std::swap(m_pchData, result.m_pchData);
}

// ---- Conversions ---------------------------------------------------------------

CString::operator QString() const { return QString::fromUtf8(m_pchData, GetLength()); }

// Ends at the first zero byte, while the QString conversion takes the whole stored length.
std::string CString::ToStdString() const { return std::string(m_pchData); }

std::wstring CString::ToStdWString() const { return Utf8ToWide(ToStdString()); }

bool CString::PointsInto(const char* p) const
{
    // The range covers the spare room and the final zero, since a new block or a move affects
    // pointers to those as well. Null is never inside.
    return p && !IsStaticEmpty() && p >= m_pchData && p <= m_pchData + GetAllocLength();
}

} // namespace jx
