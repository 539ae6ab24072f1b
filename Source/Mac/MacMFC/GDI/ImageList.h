// The pages of a multi-page image file. The list owns its records and their
// images.
#pragma once

namespace jx {

struct ImageBuffer;

struct ImageList {
    int count;
    int capacity;
    ImageBuffer** items;  // each record allocated separately

    // The record at index, without a bounds check.
    ImageBuffer* GetAt(int index) const { return items[index]; }
};

// An empty list; null when memory is exhausted.
ImageList* ImageListNew();
// Appends a copy of the record (all fields). The list takes over the record's
// image: the caller must not release it afterwards. Running out of memory is
// reported through the error reporter ("AddImage", "PutInShell"), which ends
// the process by default; -1 when it returns.
int ImageListAdd(ImageList* list, const ImageBuffer* image);
int ImageListGetCount(const ImageList* list);
// Frees every image with its record, the array and the list. Accepts null.
void ImageListFree(ImageList* list);

} // namespace jx
