// The program's open and save dialogs and its table of file-type filters.
// Every dialog goes through one answerer: the Qt file dialogs by default, a
// prepared answer in tests, so that nothing waits on a modal dialog there.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace jx {

class JXQtFileDialog {
public:
    // The filter bits of the table; a mask combines them.
    enum Filter : unsigned {
        kAllFiles = 0x1,
        kMelvaneFiles = 0x2,
        kMidiFiles = 0x4,
        kImageFiles = 0x8,
        kMusicXml = 0x20,
        kGuitarChordLibrary = 0x40,
        kCustomInstruments = 0x80,
        kMidiFormat0 = 0x100,
        kMidiFormat1 = 0x200,
        kTiffUncompressed = 0x400,
        kTiffPackbits = 0x800,
        kTiffG4 = 0x1000,
        kTiffFiles = 0x2000,
        kBitmap = 0x4000,
        kPlugins = 0x8000,
        kAiff = 0x10000,
        kMp3 = 0x20000,
        kPdf = 0x40000,
        kSoundfont = 0x80000,
    };

    enum class Kind { Open, OpenMany, Save };

    // What a dialog would show.
    struct Request {
        Kind kind = Kind::Open;
        QString title;
        QString folder;           // start folder, or file for saving
        QString filter;           // the filters, ";;"-separated
        QString selectedFilter;   // the filter shown first
    };

    // Answers a request with the chosen files (empty: cancelled) and may set
    // the filter the user ended on.
    using Answerer = std::function<QStringList(const Request& request, QString& chosenFilter)>;

    // Installs an answerer in place of the Qt dialogs; null restores them.
    // Answers the one installed before.
    static Answerer SetAnswerer(Answerer answerer);
    // Shows the dialog a caller prepared itself (or asks the answerer); the
    // chosen files, empty when cancelled.
    static QStringList Ask(const Request& request);

    // The filter texts whose bit is in the mask, in table order, joined by
    // ";;"; empty when none is.
    static QString BuildFilter(unsigned mask);
    // The bit of the table entry with that text; 1 (all files) when none.
    static unsigned FilterBit(const QString& filterText);

    static QString GetOpenFileName(unsigned filterMask, unsigned selectedMask, const QString& folder);
    static QStringList GetOpenFileNames(unsigned filterMask, unsigned selectedMask, const QString& folder);
    // `chosenFilter`, when given, receives the bit of the filter the user
    // ended on.
    static QString GetSaveFileName(unsigned filterMask, unsigned selectedMask, const QString& folderOrFile,
                                   unsigned* chosenFilter = nullptr);
};

} // namespace jx
