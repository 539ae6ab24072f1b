// The score document's recognition of page images: the Begin Recognition
// dialog collects the pages, they are loaded and measured, the recognition
// job runs on one thread per core behind a progress dialog with a row per
// thread, and the new document is named after the score name the dialog
// gave, in the last score folder.
#pragma once

#include "CString.h"

#include <memory>

namespace jx {

class CMelvane4Doc;
class CProgressInterface;
class CRecogList;

// 1 when the document got a recognized score and a name, else 0; a
// failure clears the recognition requests.
int RecognizeImages(CMelvane4Doc& document);
// The dialog's list, loaded and measured; null when the user cancelled or
// preparing failed.
std::unique_ptr<CRecogList> BuildRecognitionList(CMelvane4Doc& document);
// Loads every page item and keeps the largest page size of those scanned at
// 200 to 1200 dpi; false when the user cancelled.
bool PrepareRecognitionList(CMelvane4Doc& document, CRecogList& list, CProgressInterface* progress);
// Small lists are prepared without a progress dialog.
bool PreparesBehindProgress(int itemCount);
// The path of the recognized score: the folder with "/" and the score name,
// made safe as a file name, with ".lnf".
CString RecognizedScorePath(const CString& folder, const CString& scoreName);

} // namespace jx
