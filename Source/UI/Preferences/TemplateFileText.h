// What the tablature and drum-set template files share: a byte stream read as
// white-space separated tokens with the rules of formatted stream input, and
// the two forms of a template's name.
#pragma once

#include "CString.h"

#include <QByteArray>

namespace jx {

// A read that fails leaves the stream failed, and every later read fails too.
class CTemplateTextStream {
public:
    explicit CTemplateTextStream(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    // The next run of bytes that are not white space.
    bool ReadToken(CString& token);
    // An optional sign and decimal digits, ending where they end; no digits or
    // a value outside int fails and gives 0.
    bool ReadInt(int& value);
    // The next byte that is not white space.
    bool ReadByte(unsigned char& value);

    bool Failed() const { return m_bFailed; }

private:
    void SkipBlanks();
    bool Fail();

    QByteArray m_bytes;
    qsizetype m_nPos = 0;
    bool m_bFailed = false;
};

// The whole file at a path (a ":/" resource or a file), empty when it cannot
// be opened.
QByteArray ReadTemplateFileBytes(const CString& path);
// Makes the bytes the file's whole content, creating its folder; the file is
// replaced only once every byte is written and stays as it was on any failure.
void WriteTemplateFileBytes(const CString& path, const QByteArray& bytes);

// A template is listed by its stored name with every "_" shown as a space; a
// name the user enters is stored with every space (and every other character
// the reader splits on: tab, line breaks) written as "_".
CString TemplateDisplayName(const CString& storedName);
CString TemplateStoredName(const CString& enteredName);

} // namespace jx
