// Small multi-page TIFF files for the page-list dialogs' tests: page k of a
// file is a blank one-bit page 100 + 10 k pixels wide, so that the order of
// pages written out again can be read back from their widths.
#pragma once

#include "GDI/ImageBuffer.h"
#include "GDI/TiffImageSave.h"
#include "ImageEditorTestPages.h"

#include <QFile>
#include <QString>

#include <vector>

namespace jx::test {

inline bool WriteTestTiff(const QString& path, int pages)
{
    std::vector<PagePtr> owned;
    std::vector<ImageBuffer*> images;
    for (int k = 1; k <= pages; ++k) {
        owned.push_back(PaperPage(100 + 10 * k, 80));
        images.push_back(owned.back().get());
    }
    return ImageArraySave(path.toUtf8().constData(), images.data(), pages, kTiffGroup4) == 0;
}

// A file that claims to be a TIFF file and is not one.
inline bool WriteDamagedTiff(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write("II*\0garbage that is no image", 28);
    return true;
}

} // namespace jx::test
