/*
 * Serves embedded table bytes by file name, registering the Qt resource on first use.
 */
#include "Glyphs/GlyphResources.h"

#include <QResource>
#include <QString>

// Stands outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void RegisterGlyphResources()
{
    Q_INIT_RESOURCE(GlyphSvmTables);
}

namespace jx {

QByteArray GlyphResourceBytes(const char* file)
{
    static const bool registered = (RegisterGlyphResources(), true);
    (void)registered;
    const QResource resource(QStringLiteral(":/glyphs/") + QString::fromLatin1(file));
    return resource.isValid() ? resource.uncompressedData() : QByteArray();
}

} // namespace jx
