/*
 * Reads named percussion maps from a text file into a map and writes them back in the same layout.
 * Loading clears the map first, whereas the reader on its own adds to whatever it is given. The
 * row and column counts in the header must match the dimensions of CPercussionMap, because the
 * keys of a record are counted and not delimited.
 */
#include "DrumSetTemplateStore.h"

#include "AppFolders.h"
#include "TemplateFileText.h"

#include <QByteArray>

namespace jx {

namespace {

constexpr int kDrumSetFileVariants = kPercussionMapRows;
constexpr int kDrumSetFilePositions = kPercussionMapColumns;

void InsertDefaultDrumSetTemplate(CDrumSetTemplateMap& map)
{
    CString name;
    name.LoadString(kDrumSetDefaultTemplateText);
    map[name] = TDrumSetTemplate{name, CPercussionMap()};
}

} // namespace

void ReadDrumSetTemplateFile(CDrumSetTemplateMap& map, const CString& path)
{
    CTemplateTextStream stream(ReadTemplateFileBytes(path));
    // The first number is written as 0 and means nothing on reading.
    int unused = 0;
    int variants = 0;
    int positions = 0;
    stream.ReadInt(unused);
    stream.ReadInt(variants);
    stream.ReadInt(positions);
    // With other dimensions every later name and key would be read out of step, so the records are
    // not touched at all.
    if (stream.Failed() || variants != kDrumSetFileVariants || positions != kDrumSetFilePositions) {
        InsertDefaultDrumSetTemplate(map);
        return;
    }
    while (!stream.Failed()) {
        TDrumSetTemplate entry;
        if (!stream.ReadToken(entry.m_strName))
            break;
        for (int row = 0; row < kPercussionMapRows && !stream.Failed(); ++row)
            for (int column = 0; column < kPercussionMapColumns; ++column) {
                unsigned char key = 0;
                if (!stream.ReadByte(key))
                    break;
                // SetKey is given rows from 1 and places from kPercussionMapFirstPlace, where the
                // save loop gives GetColumnKey both from 0.
                entry.m_map.SetKey(row + 1, kPercussionMapFirstPlace + column, key);
            }
        // std::move is only a cast here, so the key is still computed from the intact name. A
        // repeated display name replaces the earlier record.
        map[TemplateDisplayName(entry.m_strName)] = std::move(entry);
    }
}

void LoadDrumSetTemplates(CDrumSetTemplateMap& map)
{
    map.clear();
    ReadDrumSetTemplateFile(map, GetAppDataPath(kDrumSetTemplateFileName));
}

void SaveDrumSetTemplates(const CDrumSetTemplateMap& map)
{
    QByteArray text = "0\r\n" + QByteArray::number(kDrumSetFileVariants) + "\r\n" +
                      QByteArray::number(kDrumSetFilePositions);
    for (const auto& [displayName, entry] : map) {
        text += "\r\n";
        // The stored name goes out, not the display name, because ReadToken has to take it back as
        // one token.
        text += QByteArray(static_cast<const char*>(entry.m_strName), entry.m_strName.GetLength());
        for (int row = 0; row < kPercussionMapRows; ++row)
            for (int column = 0; column < kPercussionMapColumns; ++column) {
                text += ' ';
                text += static_cast<char>(entry.m_map.GetColumnKey(row, column));
            }
    }
    WriteTemplateFileBytes(GetAppDataPath(kDrumSetTemplateFileName), text);
}

CString FindDrumSetTemplateName(const CDrumSetTemplateMap& map, const CPercussionMap& percussion)
{
    for (const auto& [displayName, entry] : map)
        if (entry.m_map == percussion)
            return displayName;
    return CString();
}

} // namespace jx
