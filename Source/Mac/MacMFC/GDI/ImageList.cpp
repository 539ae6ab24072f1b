/*
 * Keeps image records in an array of pointers that grows in steps, so a record's address stays
 * valid when the array moves. A new list is all zeros, which makes the first add allocate the
 * array. Adding copies the record's fields and keeps sharing its pixels, which the list frees at
 * the end.
 */
#include "GDI/ImageList.h"

#include "GDI/ImageBuffer.h"
#include "GDI/ImageMessages.h"

#include <cstdlib>

namespace jx {

namespace {
constexpr int kGrowBy = 128;
}

ImageList* ImageListNew()
{
    return static_cast<ImageList*>(std::calloc(1, sizeof(ImageList)));
}

int ImageListAdd(ImageList* list, const ImageBuffer* image)
{
    if (list->count == list->capacity) {
        const std::size_t capacity = static_cast<std::size_t>(list->capacity) + kGrowBy;
        auto* items = static_cast<ImageBuffer**>(std::realloc(list->items, capacity * sizeof(ImageBuffer*)));
        if (!items) {
            ImageReportError("AddImage", "Out of memory");
            return kImageNoMemory;
        }
        // Stored only after success: when realloc fails, the old array is still valid and still
        // belongs to the list.
        list->items = items;
        list->capacity = static_cast<int>(capacity);
    }
    ImageBuffer* copy = ImageAlloc();
    if (!copy) {
        ImageReportError("PutInShell", "Out of memory");
        return kImageNoMemory;
    }
    *copy = *image;
    list->items[list->count++] = copy;
    return kImageOk;
}

int ImageListGetCount(const ImageList* list)
{
    return list->count;
}

void ImageListFree(ImageList* list)
{
    if (!list)
        return;
    for (int i = 0; i < list->count; ++i)
        ImageFree(list->items[i]);
    std::free(list->items);
    std::free(list);
}

} // namespace jx
