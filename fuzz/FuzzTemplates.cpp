// The template files of the preferences, each read as its dialog reads it:
// tablature tunings, drum-set maps, instrument (voice) templates and the
// user's page templates. The first byte of the input picks the file, the
// rest is its content.
#include "FuzzTarget.h"

#include "DrumSetTemplateStore.h"
#include "PageTemplatesFile.h"
#include "TabTemplateStore.h"
#include "Tables/CScoreVoiceTable.h"

#include <QFile>

namespace {

bool WriteFile(const jx::CString& path, const std::uint8_t* data, std::size_t size)
{
    QFile file(QString::fromUtf8(static_cast<const char*>(path)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) == static_cast<qint64>(size);
}

int Run(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > (1u << 18))
        return -1;
    const std::uint8_t kind = data[0];
    ++data;
    --size;
    switch (kind) {
    case 't': {
        jx::CTabTemplateMap map;
        const QString path = jx::fuzz::WriteInputFile(data, size, ".dat");
        jx::ReadTabTemplateFile(map, jx::CString(path.toUtf8().constData()), false);
        return 0;
    }
    case 'd': {
        jx::CDrumSetTemplateMap map;
        const QString path = jx::fuzz::WriteInputFile(data, size, ".dat");
        jx::ReadDrumSetTemplateFile(map, jx::CString(path.toUtf8().constData()));
        return 0;
    }
    case 'i': {
        jx::CScoreVoiceTable table;
        const QString path = jx::fuzz::WriteInputFile(data, size, ".txt");
        table.LoadTemplates(jx::CString(path.toUtf8().constData()));
        return 0;
    }
    case 'p': {
        if (!WriteFile(jx::GetPageTemplatesPath(true), data, size))
            return 0;
        jx::CPageTemplates templates;
        jx::LoadPageTemplates(templates);
        return 0;
    }
    default:
        return -1;
    }
}

} // namespace

MELVANE_FUZZ_TARGET("templates", jx::fuzz::StartGuiApplication, Run)
