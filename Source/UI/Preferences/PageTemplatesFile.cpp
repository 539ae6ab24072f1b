/*
 * Loads and saves the collection of named page formats in pages.jxp and supplies the built-in set
 * as a fallback. Loading checks the header string and the count byte before it reads the records
 * one after another; a missing file or a wrong header ends in the built-in set instead. Saving
 * writes the same three parts in the same order, so a change on one side has to be made on the
 * other.
 */
#include "PageTemplatesFile.h"

#include "AppFolders.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"
#include "Core/CLnfFormatException.h"
#include "TextTable.h"

#include <QDir>
#include <QString>

namespace jx {

namespace {

constexpr const char* kPageTemplatesHeader = "VER 008";
// Records are read as the current score version: every field is present.
constexpr std::uint16_t kPageTemplatesVersion = 586;
// The names of the four templates of each paper, in the user's language.
constexpr UINT kPageTemplatesFirstName = 46028;

} // namespace

CString GetPageTemplatesPath(bool createFolders)
{
    const CString folder = GetAppDataPath("Pages");
    if (createFolders)
        QDir().mkpath(QString::fromUtf8(static_cast<const char*>(folder)));
    return folder + "/pages.jxp";
}

void SetBuiltInPageTemplates(CPageTemplates& templates)
{
    templates.clear();
    for (int row = 0; row < kPageFormatTemplateCount; ++row) {
        CPageFormat format;
        format.LoadTemplate(row);
        // The names repeat every four rows: row 6 gives 6 % 4 = 2 and takes text 46030.
        format.m_strName = GetTextTableEntry(kPageTemplatesFirstName + static_cast<UINT>(row % 4));
        templates.push_back(format);
    }
}

void LoadPageTemplates(CPageTemplates& templates)
{
    CLnfReader reader(GetPageTemplatesPath(true), nullptr);
    if (!reader.LoadFile()) {
        SetBuiltInPageTemplates(templates);
        return;
    }
    reader.SetVersion(kPageTemplatesVersion);
    int count = 0;
    try {
        CString header;
        reader.ReadString(header, kLnfEncodingUtf8);
        if (header != kPageTemplatesHeader) {
            SetBuiltInPageTemplates(templates);
            return;
        }
        count = reader.ReadU8();
    } catch (CLnfFormatException* e) {
        // The exception is caught by pointer, so the handler has to release it.
        e->Delete();
        SetBuiltInPageTemplates(templates);
        return;
    }
    templates.clear();
    // A file cut inside a record keeps the records complete before the cut.
    for (int n = 0; n < count; ++n) {
        CPageFormat format;
        try {
            format.Read(reader, false);
        } catch (CLnfFormatException* e) {
            e->Delete();
            return;
        }
        templates.push_back(format);
    }
}

bool SavePageTemplates(const CPageTemplates& templates)
{
    // The count is stored in one byte, where 256 formats would become 0, so a larger collection is
    // refused before a writer is made.
    if (templates.size() > kPageTemplatesMax)
        return false;
    CLnfWriter writer(GetPageTemplatesPath(true));
    writer.WriteString(kPageTemplatesHeader, kLnfEncodingUtf8);
    writer.WriteU8(static_cast<std::uint8_t>(templates.size()));
    for (const CPageFormat& format : templates)
        format.Write(writer);
    return writer.SaveToFile() != FALSE;
}

} // namespace jx
