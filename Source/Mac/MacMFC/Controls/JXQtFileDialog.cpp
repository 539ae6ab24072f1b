/*
 * Turns filter bit masks into dialog requests and brings back the chosen files, with an empty list
 * standing for a cancelled dialog. The three Get functions build a request and pass it on, as Ask
 * does with a ready-made one, to FileDialogAsk, which picks the installed answerer or the Qt
 * dialogs. The answerer is the one piece of state and lasts until it is replaced. One filter table
 * serves both directions, from bits to text for the request and from text back to a bit after
 * saving.
 */
#include "Controls/JXQtFileDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>

#include <utility>

namespace jx {

namespace {

// The text is kept untranslated here and goes through FileDialogText at each use.
// QT_TRANSLATE_NOOP only marks it for the translation tools.
struct FileDialogFilterEntry {
    unsigned bit;
    const char* text;
};

// In the order the dialogs list them. Plug-ins are shared libraries under
// either system's name.
constexpr FileDialogFilterEntry kFileDialogFilters[] = {
    {JXQtFileDialog::kMelvaneFiles, QT_TRANSLATE_NOOP("JXQtFileDialog", "Melvane Files (*.lnf)")},
    {JXQtFileDialog::kMidiFiles, QT_TRANSLATE_NOOP("JXQtFileDialog", "MIDI Files (*.rmi *.mid)")},
    {JXQtFileDialog::kImageFiles, QT_TRANSLATE_NOOP("JXQtFileDialog", "Image Files (*.tif *.tiff *.pdf *.bmp)")},
    {JXQtFileDialog::kMusicXml, QT_TRANSLATE_NOOP("JXQtFileDialog", "Music XML (*.xml *.musicxml)")},
    {JXQtFileDialog::kGuitarChordLibrary, QT_TRANSLATE_NOOP("JXQtFileDialog", "Guitar Chord Library (*.gcl *.GCL)")},
    {JXQtFileDialog::kCustomInstruments, QT_TRANSLATE_NOOP("JXQtFileDialog", "Custom Instrument Files (*.cif *.CIF)")},
    {JXQtFileDialog::kMidiFormat0, QT_TRANSLATE_NOOP("JXQtFileDialog", "MIDI Format 0 (*.mid)")},
    {JXQtFileDialog::kMidiFormat1, QT_TRANSLATE_NOOP("JXQtFileDialog", "MIDI Format 1 (*.mid)")},
    {JXQtFileDialog::kTiffUncompressed, QT_TRANSLATE_NOOP("JXQtFileDialog", "Tiff Uncompressed (*.tif *.tiff)")},
    {JXQtFileDialog::kTiffPackbits, QT_TRANSLATE_NOOP("JXQtFileDialog", "Tiff Packbits (*.tif *.tiff)")},
    {JXQtFileDialog::kTiffG4, QT_TRANSLATE_NOOP("JXQtFileDialog", "Tiff CCITT G4 (*.tif *.tiff)")},
    {JXQtFileDialog::kTiffFiles, QT_TRANSLATE_NOOP("JXQtFileDialog", "Tiff files (*.tif *.tiff)")},
    {JXQtFileDialog::kBitmap, QT_TRANSLATE_NOOP("JXQtFileDialog", "Bitmap (*.bmp)")},
    {JXQtFileDialog::kPlugins, QT_TRANSLATE_NOOP("JXQtFileDialog", "VST plugins (*.dll *.so)")},
    {JXQtFileDialog::kAiff, QT_TRANSLATE_NOOP("JXQtFileDialog", "Audio Interchange File Format (*.aiff)")},
    {JXQtFileDialog::kMp3, QT_TRANSLATE_NOOP("JXQtFileDialog", "MPEG Audio Layer 3 (*.mp3)")},
    {JXQtFileDialog::kPdf, QT_TRANSLATE_NOOP("JXQtFileDialog", "Portable Document Format (*.pdf)")},
    {JXQtFileDialog::kSoundfont, QT_TRANSLATE_NOOP("JXQtFileDialog", "Soundfont (*.sf2)")},
    {JXQtFileDialog::kAllFiles, QT_TRANSLATE_NOOP("JXQtFileDialog", "All Files (*.*, *)")},
};

// The context must equal the one in the QT_TRANSLATE_NOOP marks, or the lookup finds no
// translation and gives the English text back.
QString FileDialogText(const char* text) { return QCoreApplication::translate("JXQtFileDialog", text); }

// The Qt dialogs, over the active window.
QStringList FileDialogAskUser(const JXQtFileDialog::Request& request, QString& chosenFilter)
{
    QWidget* parent = QApplication::activeWindow();
    // Qt both reads and writes this string: it opens on the filter named here and leaves the one
    // the user ended on, so it has to be filled before the call.
    chosenFilter = request.selectedFilter;
    switch (request.kind) {
    case JXQtFileDialog::Kind::Open: {
        const QString file =
            QFileDialog::getOpenFileName(parent, request.title, request.folder, request.filter, &chosenFilter);
        // Qt reports a cancelled single-file dialog as an empty name. It becomes an empty list
        // rather than a list of one empty name, so that callers test for cancelling the same way
        // for every kind.
        return file.isEmpty() ? QStringList() : QStringList{file};
    }
    case JXQtFileDialog::Kind::OpenMany:
        return QFileDialog::getOpenFileNames(parent, request.title, request.folder, request.filter, &chosenFilter);
    case JXQtFileDialog::Kind::Save: {
        const QString file =
            QFileDialog::getSaveFileName(parent, request.title, request.folder, request.filter, &chosenFilter);
        return file.isEmpty() ? QStringList() : QStringList{file};
    }
    }
    return {};
}

// Created at the first call, so an answerer can be installed even while other static objects are
// still being set up. It starts out null, which means the Qt dialogs.
JXQtFileDialog::Answerer& FileDialogAnswerer()
{
    static JXQtFileDialog::Answerer answerer;
    return answerer;
}

// Only the Qt path fills chosenFilter from the request. An answerer that leaves it alone hands
// back the caller's empty string, which GetSaveFileName then reports as kAllFiles.
QStringList FileDialogAsk(const JXQtFileDialog::Request& request, QString& chosenFilter)
{
    const JXQtFileDialog::Answerer& answerer = FileDialogAnswerer();
    return answerer ? answerer(request, chosenFilter) : FileDialogAskUser(request, chosenFilter);
}

// Both masks go through BuildFilter, so the preselected text is spelled exactly like its entry in
// the list. selectedMask should hold a single bit that is also in filterMask: two bits, such as
// 0x300, give two texts joined by ";;", which match no single filter.
JXQtFileDialog::Request FileDialogRequest(JXQtFileDialog::Kind kind, const char* title, unsigned filterMask,
                                          unsigned selectedMask, const QString& folder)
{
    return JXQtFileDialog::Request{kind, FileDialogText(title), folder, JXQtFileDialog::BuildFilter(filterMask),
                                   JXQtFileDialog::BuildFilter(selectedMask)};
}

} // namespace

// The previous answerer is moved out to the caller, who can pass it back here later to restore it.
JXQtFileDialog::Answerer JXQtFileDialog::SetAnswerer(Answerer answerer)
{
    return std::exchange(FileDialogAnswerer(), std::move(answerer));
}

// The filter the user ended on is dropped here; GetSaveFileName is the call that reports it.
QStringList JXQtFileDialog::Ask(const Request& request)
{
    QString chosenFilter;
    return FileDialogAsk(request, chosenFilter);
}

// Mask 0x6 gives "Melvane Files (*.lnf);;MIDI Files (*.rmi *.mid)" when untranslated. The order
// comes from the table and not from the bit values: kAllFiles is the lowest bit, yet its text
// comes last. A bit without an entry, such as 0x10, adds nothing.
QString JXQtFileDialog::BuildFilter(unsigned mask)
{
    QStringList texts;
    for (const FileDialogFilterEntry& entry : kFileDialogFilters) {
        if ((mask & entry.bit) != 0)
            texts << FileDialogText(entry.text);
    }
    return texts.join(QStringLiteral(";;"));
}

// Compares translated texts, because the dialog hands back what BuildFilter showed. The whole text
// has to match, patterns included, so a joined list of several filters finds no entry.
unsigned JXQtFileDialog::FilterBit(const QString& filterText)
{
    for (const FileDialogFilterEntry& entry : kFileDialogFilters) {
        if (FileDialogText(entry.text) == filterText)
            return entry.bit;
    }
    return kAllFiles;
}

QString JXQtFileDialog::GetOpenFileName(unsigned filterMask, unsigned selectedMask, const QString& folder)
{
    QString chosenFilter;
    const QStringList files = FileDialogAsk(
        FileDialogRequest(Kind::Open, QT_TRANSLATE_NOOP("JXQtFileDialog", "Open"), filterMask, selectedMask, folder),
        chosenFilter);
    // Kind::Open yields at most one file from the Qt dialog; if an answerer gives more, the rest
    // are ignored.
    return files.isEmpty() ? QString() : files.first();
}

QStringList JXQtFileDialog::GetOpenFileNames(unsigned filterMask, unsigned selectedMask, const QString& folder)
{
    QString chosenFilter;
    return FileDialogAsk(FileDialogRequest(Kind::OpenMany,
                                           QT_TRANSLATE_NOOP("JXQtFileDialog", "Select one or more files to open"),
                                           filterMask, selectedMask, folder),
                         chosenFilter);
}

QString JXQtFileDialog::GetSaveFileName(unsigned filterMask, unsigned selectedMask, const QString& folderOrFile,
                                        unsigned* chosenFilter)
{
    QString chosenText;
    const QStringList files = FileDialogAsk(FileDialogRequest(Kind::Save, QT_TRANSLATE_NOOP("JXQtFileDialog", "Save as"),
                                                              filterMask, selectedMask, folderOrFile),
                                            chosenText);
    // Written after a cancelled dialog too, so callers should look at the returned name before
    // they use the filter.
    if (chosenFilter != nullptr)
        *chosenFilter = FilterBit(chosenText);
    return files.isEmpty() ? QString() : files.first();
}

} // namespace jx
