// A TIFF or BMP page as its readers take it: the image editor's opening
// (every page, one-bit and grey ones copied), recognition's page with its
// one-bit, grey and text forms, and a score's page image.
#include "FuzzTarget.h"

#include "GDI/ImageBuffer.h"
#include "GDI/ImageList.h"
#include "GDI/ImageOperations.h"
#include "GDI/TiffImageLists.h"
#include "Job/RecogItem.h"
#include "Tables/CPageImage.h"

#include <algorithm>

namespace {

// The image editor's page limit.
constexpr int kEditorPages = 128;

void OpenInEditor(const QByteArray& path)
{
    int code = 0;
    jx::ImageList* list = jx::ImageListReadFile(path.constData(), &code);
    if (list == nullptr)
        return;
    const int count = std::min(jx::ImageListGetCount(list), kEditorPages);
    for (int i = 0; i < count; ++i) {
        const jx::ImageBuffer* page = list->GetAt(i);
        const int kind = jx::ImageTypeOf(page);
        if (kind == jx::kImageBilevel || kind == jx::kImageGrey)
            jx::ImageFree(jx::ImageCopyRect(page, 0, 0, jx::ImageGetWidth(page), jx::ImageGetHeight(page)));
    }
    jx::ImageListFree(list);
}

int Run(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return -1;
    const bool bitmap = size >= 2 && data[0] == 'B' && data[1] == 'M';
    const QByteArray path = jx::fuzz::WriteInputFile(data, size, bitmap ? ".bmp" : ".tif").toUtf8();
    OpenInEditor(path);
    {
        jx::CRecogItem item(jx::CString(path.constData()), 1);
        item.LoadImages(true);
    }
    jx::CPageImage image(path.toStdString(), 0);
    image.Load(jx::CString(), jx::CString());
    return 0;
}

} // namespace

MELVANE_FUZZ_TARGET("pageimage", jx::fuzz::StartGuiApplication, Run)
