/*
 * Splits a template file held in memory into words, integers and single bytes, and reads and
 * writes such files as a whole. The read methods share one position and one failure flag: each
 * returns false at once when the flag is set, skips blanks, and then either advances past what it
 * took or sets the flag through Fail. A caller can therefore loop until a read fails without
 * looking at the position.
 */
#include "TemplateFileText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <climits>

namespace jx {

namespace {

// TemplateStoredName replaces the same six characters; the two lists have to stay equal.
bool IsTemplateBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

} // namespace

void CTemplateTextStream::SkipBlanks()
{
    while (m_nPos < m_bytes.size() && IsTemplateBlank(m_bytes[m_nPos]))
        ++m_nPos;
}

bool CTemplateTextStream::Fail()
{
    m_bFailed = true;
    return false;
}

bool CTemplateTextStream::ReadToken(CString& token)
{
    if (m_bFailed)
        return false;
    SkipBlanks();
    const qsizetype start = m_nPos;
    while (m_nPos < m_bytes.size() && !IsTemplateBlank(m_bytes[m_nPos]))
        ++m_nPos;
    if (m_nPos == start)
        return Fail();
    token = CString(m_bytes.constData() + start, static_cast<int>(m_nPos - start));
    return true;
}

bool CTemplateTextStream::ReadInt(int& value)
{
    value = 0;
    if (m_bFailed)
        return false;
    SkipBlanks();
    qsizetype pos = m_nPos;
    bool negative = false;
    if (pos < m_bytes.size() && (m_bytes[pos] == '+' || m_bytes[pos] == '-'))
        negative = m_bytes[pos++] == '-';
    long long magnitude = 0;
    const qsizetype firstDigit = pos;
    for (; pos < m_bytes.size() && m_bytes[pos] >= '0' && m_bytes[pos] <= '9'; ++pos) {
        magnitude = magnitude * 10 + (m_bytes[pos] - '0');
        // The limit is INT_MAX + 1 so that the digits of -2147483648 pass; 2147483648 without a
        // minus is turned away once the sign is applied. Stopping here also keeps a long run of
        // digits from overflowing the long long.
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            return Fail();
    }
    if (pos == firstDigit)
        return Fail();
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX)
        return Fail();
    // For "12abc" the position stops at the "a": the value is 12 and the next read starts with
    // "abc".
    m_nPos = pos;
    value = static_cast<int>(signedValue);
    return true;
}

bool CTemplateTextStream::ReadByte(unsigned char& value)
{
    if (m_bFailed)
        return false;
    SkipBlanks();
    if (m_nPos >= m_bytes.size())
        return Fail();
    // This is the raw byte, not a number: the character 7 gives 55.
    value = static_cast<unsigned char>(m_bytes[m_nPos++]);
    return true;
}

QByteArray ReadTemplateFileBytes(const CString& path)
{
    QFile file(static_cast<QString>(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void WriteTemplateFileBytes(const CString& path, const QByteArray& bytes)
{
    const QString name = static_cast<QString>(path);
    QDir().mkpath(QFileInfo(name).absolutePath());
    QSaveFile file(name);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
}

CString TemplateDisplayName(const CString& storedName)
{
    CString name = storedName;
    name.Replace('_', ' ');
    return name;
}

CString TemplateStoredName(const CString& enteredName)
{
    // Every character the reader splits on, not only the space: a tab or a
    // line break kept in a name would cut its record in two.
    CString name = enteredName;
    for (const char blank : {' ', '\t', '\n', '\v', '\f', '\r'})
        name.Replace(blank, '_');
    return name;
}

} // namespace jx
