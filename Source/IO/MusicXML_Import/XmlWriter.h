// An XML document assembled as UTF-8 text in one growing memory buffer and
// saved to its file in one write.
//
// Callers start an element, end its start tag and end the element; the
// writer keeps the stack of open elements and lays the text out one element
// per line, indented by one tab per enclosing element, with CR LF line
// breaks. Element and attribute names are written as given; text and
// attribute values are escaped. Numbers are written with a decimal point
// whatever the runtime's locale says.
#pragma once

#include "CString.h"
#include "WinTypes.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace jx {

class CXmlWriter {
public:
    CXmlWriter();
    ~CXmlWriter();
    CXmlWriter(const CXmlWriter&) = delete;
    CXmlWriter& operator=(const CXmlWriter&) = delete;

    // Starts a new line with "<name". An empty element is closed with "/>"
    // when its start tag is closed; without attributes the start tag is
    // closed at once.
    void StartElement(const char* name, bool empty, bool withAttributes);
    // Ends the innermost start tag: "/>" (and the element) when it is empty,
    // ">" otherwise.
    void CloseStartTag();
    // Writes the end tag of the innermost element, on a line of its own when
    // the element has child elements.
    void EndElement();

    // Attributes, only while the innermost start tag is open.
    void AddAttribute(const char* name, const CString& value);
    void AddIntAttribute(const char* name, int value);
    void AddRealAttribute(const char* name, double value);
    // A COLORREF (red in the low byte) as "#RRGGBB".
    void AddColorAttribute(const char* name, COLORREF colour);

    // Content of the innermost element.
    void WriteText(const CString& text);
    void WriteInt(int value);

    // One element on one line holding a text, an int or a real with two
    // decimals.
    void TextElement(const char* name, const CString& text);
    void IntElement(const char* name, int value);
    void RealElement(const char* name, double value);

    void WriteDeclaration(bool standalone);
    void WriteDoctype(const char* text);
    void WriteSeparatorComment();

    // Saves the text through a temporary file beside the target, which
    // replaces the target only when every byte was written: a failed save
    // leaves an existing file as it was.
    bool SaveToFile(const CString& path) const;

    // The text written so far.
    std::string_view GetText() const { return {m_buffer.get(), static_cast<std::size_t>(m_used)}; }
    // Number of open elements.
    int GetDepth() const { return static_cast<int>(m_stack.size()); }

private:
    struct TFrame {
        CString name;
        bool startClosed;
        bool empty;
        bool hasChildren;
    };

    // Room for a fixed markup piece of at most 10 bytes.
    void ReserveFixed(int count);
    // Room for a piece of any length: a name, a number, a declaration.
    void ReserveVariable(std::int64_t count);
    void Grow(std::int64_t by);
    void PutFixed(const char* bytes, int count);
    void PutVariable(const char* bytes, std::int64_t count);
    void PutVariable(const CString& text) { PutVariable(text, text.GetLength()); }
    void PutByte(char byte);
    void PutLineBreak(int tabs);
    // One UTF-16 code unit of text, escaped and encoded as UTF-8. A high
    // surrogate waits for its low half; what XML cannot hold is dropped.
    void PutChar(char16_t unit);
    void PutCodePoint(std::uint32_t codePoint);

    std::unique_ptr<char[]> m_buffer;
    std::int32_t m_used = 0;
    std::int32_t m_capacity = 0;
    std::vector<TFrame> m_stack;   // the innermost element last
    char16_t m_pendingHighSurrogate = 0;
};

} // namespace jx
