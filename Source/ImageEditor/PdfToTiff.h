// PDF files are never read by the program itself: every place that takes one
// first turns it into a multi-page grey TIFF file beside it through an
// outside converter program, and then works on that TIFF file. The converter
// runs as a child process on a progress runner's worker, behind the modal
// progress dialog, while a modeless dialog names the two files.
#pragma once

#include "CString.h"

#include <QByteArray>

#include <string>
#include <utility>

namespace jx {

class CProgressInterface;

// The converter's file name; it lies in the program's folder.
inline constexpr char kPdfConverterProgram[] = "pdf2img64";

// The folder the converter is taken from: the program's own unless one was
// set here (tests set a folder of fake converters; empty goes back).
void SetPdfConverterFolder(const CString& folder);
CString GetPdfConverterFolder();

// True when a TIFF file is ready at tiffPath: freshly converted, or an
// existing one the user chose to keep. False when the user cancelled or the
// conversion failed (the user was told). Runs on the user-interface thread;
// the progress argument is not used.
bool ConvertPdfToTiff(const CString& pdfPath, const CString& tiffPath, CProgressInterface* progress = nullptr);

// The worker's body: runs the converter and follows its pages in nested
// steps of the progress. True only when it exited normally with code 0; after
// a failure or Cancel no process of it is left and its output is removed,
// and the reason the converter gave (its last line starting "pdf2img64: ";
// empty when it gave none) is put in `reason` when one is asked for.
bool RunPdfConverterProcess(const std::string& pdfPath, const std::string& tiffPath, CProgressInterface* progress,
                            std::string* reason = nullptr);
// The reason in the converter's standard error, as above.
std::string PdfConverterReason(const QByteArray& errors);

// The last "Processing page N of M..." of the converter's output as
// (current page, page count); (0, 1) when there is none.
std::pair<int, int> ParsePdfConverterProgress(const std::string& text);

// Writes every page of the multi-page TIFF source, in order, as one PackBits
// TIFF file at the target. False, the target untouched, when the source
// cannot be opened or a page cannot be read.
bool ResaveTiffPackBits(const CString& sourcePath, const CString& targetPath);

} // namespace jx
