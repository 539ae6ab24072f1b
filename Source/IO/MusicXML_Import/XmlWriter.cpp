/*
 * Turns calls for elements, attributes and text into indented, escaped UTF-8 in one buffer. Markup
 * and numbers go to the buffer through the Put functions as they are, while text and attribute
 * values pass through WriteText, which escapes them unit by unit. The stack of open elements gives
 * the indentation and the names for the end tags. Output is only ever appended, so the declaration
 * and doctype have to be written before the root element.
 */
#include "XmlWriter.h"

#include "CException.h"
#include "IO/CMirrorFile.h"
#include "base/Logging.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace jx {

namespace {

// The buffer's first size and the smallest step it is asked to grow by.
constexpr int kXmlWriterGrowth = 10240;

// A runtime set to a decimal comma formats 0.5 as "0,5000"; XML wants a point.
CString XmlWriterFormatReal4(double value)
{
    CString text;
    text.Format("%.4lf", value);
    text.Replace(',', '.');
    return text;
}

CString XmlWriterFormatReal2(double value)
{
    CString text;
    text.Format("%.2lf", value);
    text.Replace(',', '.');
    return text;
}

CString XmlWriterFormatInt(int value)
{
    CString text;
    text.Format("%i", value);
    return text;
}

} // namespace

CXmlWriter::CXmlWriter() : m_buffer(new char[kXmlWriterGrowth]), m_capacity(kXmlWriterGrowth) {}

CXmlWriter::~CXmlWriter() = default;

// ---- Buffer ------------------------------------------------------------------

void CXmlWriter::Grow(std::int64_t by)
{
    // At least the step asked for, and at least half the buffer again: a
    // fixed step would copy a long document over and over.
    constexpr std::int64_t limit = std::numeric_limits<std::int32_t>::max();
    // Computed in 64 bits, so the sum cannot wrap before it is compared with the 32-bit limit.
    const std::int64_t needed = std::int64_t(m_capacity) + by;
    if (needed > limit)
        throw std::bad_alloc();
    // From 10240 bytes a normal step gives 20480, as half again would be only 15360; from 40960
    // the half wins, giving 61440 instead of 51200.
    const std::int64_t capacity = std::min(limit, std::max(needed, std::int64_t(m_capacity) * 3 / 2));
    // The new block is filled before it replaces the old one, so a failed allocation leaves the
    // text intact.
    std::unique_ptr<char[]> grown(new char[static_cast<std::size_t>(capacity)]);
    std::memcpy(grown.get(), m_buffer.get(), static_cast<std::size_t>(m_used));
    m_buffer = std::move(grown);
    m_capacity = static_cast<std::int32_t>(capacity);
}

void CXmlWriter::ReserveFixed(int count)
{
    // Growing already at equality keeps m_used below the capacity. One step is enough because
    // fixed pieces are far shorter than it.
    if (m_used + count >= m_capacity)
        Grow(kXmlWriterGrowth);
}

void CXmlWriter::ReserveVariable(std::int64_t count)
{
    // Growing by at least the count always makes enough room, because the used part already fits
    // the old capacity. A piece of 15000 bytes in a new buffer leads to 25240.
    if (count + m_used >= m_capacity)
        Grow(std::max<std::int64_t>(count, kXmlWriterGrowth));
}

void CXmlWriter::PutFixed(const char* bytes, int count)
{
    ReserveFixed(count);
    std::memcpy(m_buffer.get() + m_used, bytes, static_cast<std::size_t>(count));
    m_used += count;
}

void CXmlWriter::PutVariable(const char* bytes, std::int64_t count)
{
    ReserveVariable(count);
    std::memcpy(m_buffer.get() + m_used, bytes, static_cast<std::size_t>(count));
    m_used += static_cast<std::int32_t>(count);
}

void CXmlWriter::PutByte(char byte)
{
    ReserveFixed(1);
    m_buffer[m_used++] = byte;
}

void CXmlWriter::PutLineBreak(int tabs)
{
    PutFixed("\r\n", 2);
    for (int i = 0; i < tabs; ++i)
        PutByte('\t');
}

// ---- Elements ----------------------------------------------------------------

void CXmlWriter::StartElement(const char* name, bool empty, bool withAttributes)
{
    // Tells EndElement of the parent to put its end tag on a new line; an element holding only
    // text keeps both tags on one line.
    if (!m_stack.empty())
        m_stack.back().hasChildren = true;
    // Written before the push, so the depth counts only the enclosing elements: none for the root,
    // one tab for its children.
    PutLineBreak(GetDepth());
    PutByte('<');
    PutVariable(name, static_cast<std::int64_t>(std::strlen(name)));
    m_stack.push_back(TFrame{CString(name), false, empty, false});
    if (!withAttributes)
        CloseStartTag();
}

void CXmlWriter::CloseStartTag()
{
    if (m_stack.empty())
        return;
    TFrame& frame = m_stack.back();
    frame.startClosed = true;
    if (frame.empty) {
        // An empty element leaves the stack here, so it must get no EndElement call: that would
        // end its parent instead.
        PutFixed("/>", 2);
        m_stack.pop_back();
    } else {
        PutByte('>');
    }
}

void CXmlWriter::EndElement()
{
    if (m_stack.empty())
        return;
    // Taken off the stack before the line break, so the end tag gets the same indentation as its
    // start tag. The frame is moved out first because the name is still needed.
    const TFrame frame = std::move(m_stack.back());
    m_stack.pop_back();
    if (frame.hasChildren)
        PutLineBreak(GetDepth());
    PutFixed("</", 2);
    PutVariable(frame.name);
    PutByte('>');
}

void CXmlWriter::TextElement(const char* name, const CString& text)
{
    StartElement(name, false, false);
    WriteText(text);
    EndElement();
}

void CXmlWriter::IntElement(const char* name, int value)
{
    StartElement(name, false, false);
    // Digits and a minus sign need no escaping, so the number skips WriteText.
    PutVariable(XmlWriterFormatInt(value));
    EndElement();
}

void CXmlWriter::RealElement(const char* name, double value)
{
    StartElement(name, false, false);
    // Two decimals here, four in AddRealAttribute: 0.5 becomes "0.50" as an element and "0.5000"
    // as an attribute.
    PutVariable(XmlWriterFormatReal2(value));
    EndElement();
}

// ---- Attributes --------------------------------------------------------------

void CXmlWriter::AddAttribute(const char* name, const CString& value)
{
    PutByte(' ');
    PutVariable(name, static_cast<std::int64_t>(std::strlen(name)));
    PutFixed("=\"", 2);
    // Escaping turns a quote inside the value into an entity, so it cannot end the attribute
    // early.
    WriteText(value);
    PutByte('"');
}

void CXmlWriter::AddIntAttribute(const char* name, int value)
{
    AddAttribute(name, XmlWriterFormatInt(value));
}

void CXmlWriter::AddRealAttribute(const char* name, double value)
{
    AddAttribute(name, XmlWriterFormatReal4(value));
}

void CXmlWriter::AddColorAttribute(const char* name, COLORREF colour)
{
    CString text;
    // Two digits per channel with leading zeros: red 255, green 128, blue 0 gives "#FF8000".
    text.Format("#%02X%02X%02X", static_cast<unsigned>(GetRValue(colour)), static_cast<unsigned>(GetGValue(colour)),
                static_cast<unsigned>(GetBValue(colour)));
    AddAttribute(name, text);
}

// ---- Text --------------------------------------------------------------------

void CXmlWriter::WriteText(const CString& text)
{
    // Goes through UTF-16 because PutChar works on code units and joins surrogate pairs itself.
    const QString units = text;
    for (const QChar unit : units)
        PutChar(unit.unicode());
    // A high surrogate at the end of the text has no partner: dropped.
    m_pendingHighSurrogate = 0;
}

void CXmlWriter::WriteInt(int value)
{
    PutVariable(XmlWriterFormatInt(value));
}

void CXmlWriter::PutChar(char16_t unit)
{
    // Surrogate pairs become one four-byte sequence; a half without its
    // partner is no character and is left out.
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        // Held until the next unit arrives; a second high half in a row replaces the first.
        m_pendingHighSurrogate = unit;
        return;
    }
    // Cleared before anything else is decided, so a high half can pair only with the unit directly
    // after it.
    const char16_t high = m_pendingHighSurrogate;
    m_pendingHighSurrogate = 0;
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        // Each half carries ten bits: D834 and DD1E give 10000 + D000 + 11E = 1D11E in
        // hexadecimal. A low half with no high one before it writes nothing.
        if (high != 0)
            PutCodePoint(0x10000 + ((std::uint32_t(high) - 0xD800) << 10) + (std::uint32_t(unit) - 0xDC00));
        return;
    }

    switch (unit) {
    case 10:
        PutFixed("&#xd;", 5);
        return;
    case 34:
        PutFixed("&quot;", 6);
        return;
    case 38:
        PutFixed("&amp;", 5);
        return;
    case 39:
        PutFixed("&apos;", 6);
        return;
    case 60:
        PutFixed("&lt;", 4);
        return;
    case 62:
        PutFixed("&gt;", 4);
        return;
    default:
        break;
    }
    // XML 1.0 has no other control characters below the blank, and no
    // U+FFFE and U+FFFF.
    if ((unit < 0x20 && unit != 9 && unit != 13) || unit == 0xFFFE || unit == 0xFFFF)
        return;
    PutCodePoint(unit);
}

void CXmlWriter::PutCodePoint(std::uint32_t codePoint)
{
    // The lead byte tells the length and each following byte carries six bits: U+00E9 becomes C3
    // A9, U+266D becomes E2 99 AD, and U+1D11E becomes F0 9D 84 9E.
    char bytes[4];
    int count;
    if (codePoint < 0x80) {
        bytes[0] = static_cast<char>(codePoint);
        count = 1;
    } else if (codePoint < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        bytes[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        count = 2;
    } else if (codePoint < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | ((codePoint >> 12) & 0x0F));
        bytes[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        count = 3;
    } else {
        bytes[0] = static_cast<char>(0xF0 | ((codePoint >> 18) & 0x07));
        bytes[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
        count = 4;
    }
    PutFixed(bytes, count);
}

// ---- Document parts ----------------------------------------------------------

void CXmlWriter::WriteDeclaration(bool standalone)
{
    const char* text = standalone ? "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                                  : "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n";
    PutVariable(text, static_cast<std::int64_t>(std::strlen(text)));
}

void CXmlWriter::WriteDoctype(const char* text)
{
    // The text is written unescaped, since its quotes are part of the markup.
    PutVariable("<!DOCTYPE ", 10);
    PutVariable(text, static_cast<std::int64_t>(std::strlen(text)));
    PutFixed(">\r\n", 3);
}

void CXmlWriter::WriteSeparatorComment()
{
    static const char kComment[] =
        "<!--\r\n===========================================================\r\n-->\r\n";
    // One is taken off because sizeof also counts the terminating zero, which must not reach the
    // document.
    static_assert(sizeof kComment - 1 == 72);
    PutVariable(kComment, sizeof kComment - 1);
}

// ---- Saving ------------------------------------------------------------------

bool CXmlWriter::SaveToFile(const CString& path) const
{
    // Elements still open are not closed here; the buffer is saved as it stands and is left
    // unchanged.
    if (!CMirrorFile::WriteWholeFile(path, m_buffer.get(), static_cast<UINT>(m_used))) {
        LOG(ERROR) << "saving " << static_cast<const char*>(path) << " failed";
        return false;
    }
    return true;
}

} // namespace jx
