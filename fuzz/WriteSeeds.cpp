// Writes the seed files of a fuzz target into a folder, for the formats of
// which the tree holds no file: `fuzz-seeds TARGET FOLDER`. Each is made by
// the program's own writer (or, for the old format, the tests' writer of such
// files: no real files of that age are at hand). A target without seeds of
// its own writes nothing.
#include "FuzzTarget.h"

#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "DrumSetTemplateStore.h"
#include "GDI/BmpFile.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageList.h"
#include "GDI/TiffImageSave.h"
#include "MusicXmlImporter.h"
#include "OldFormat/OldScoreWriter.h"
#include "Operations/CEditTransaction.h"
#include "PageTemplatesFile.h"
#include "Skeleton/CScore.h"
#include "TabTemplateStore.h"
#include "Tables/CETextStyleLib.h"
#include "Tables/CScoreVoiceTable.h"
#include "TemplateFileText.h"
#include "AppFolders.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <string>

using namespace jx;
using namespace jx::test;

namespace {


// Describes a score of one part and one page whose two rows differ only in their staff number. The
// version is the sole input, so the seeds differ only where the writer treats versions
// differently.
OldFileDesc SeedFile(int version)
{
    OldFileDesc desc;
    desc.version = version;
    desc.styles = {{"A", 10}};
    desc.voices = {OldVoiceDesc{}};
    OldPartDesc part;
    part.staves.push_back(OldStaffDesc{});
    OldRowDesc row;
    OldItemDesc note = OldItem("not~");
    note.notePosition = 130;
    OldItemDesc stem = OldItem("stem", 0, 100, 20, 300);
    stem.durationCode = 4;
    stem.stemFlags = 8;
    OldItemDesc text = OldItem("text", 300, 0, 400, 50);
    const int handle = AppendOldText(row.section.pool, "Dolce", 1);
    // The offset counts back from the end of the pool, so it is computed after the text is
    // appended: a handle of 4 in a pool of size 20 would give 16.
    text.textOffset = static_cast<int>(row.section.pool.size()) - handle;
    OldItemDesc slur = OldItem("slur", 20, 50, 480, 90);
    row.section.items = {OldItem("sbeg"), OldItem("clef", 5, 0, 30, 400), OldItem("tmsg", 40, 0, 70, 400),
                         OldItem("vrte", 200, 0, 240, 400), stem, note, slur, text,
                         OldItem("barl", 500, 0, 504, 400), OldItem("send")};
    // Copied once the items and the text pool are complete, so the text offset holds in the second
    // row too.
    OldRowDesc second = row;
    second.staff = 1;
    part.pages.push_back({"", 0, {{row, second}}});
    desc.parts.push_back(part);
    return desc;
}


// The output folder. main sets it before it calls a seed writer.
QString g_folder;

// Replaces a seed of the same name. A write that takes fewer bytes than given counts as a failure,
// like a file that cannot be opened.
bool WriteSeed(const QString& name, const QByteArray& bytes)
{
    QFile file(QDir(g_folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

// A file that cannot be opened gives an empty array, just as an empty file does.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString AppData(const char* name)
{
    return QString::fromUtf8(static_cast<const char*>(GetAppDataPath(name)));
}

bool WriteOldFormatSeeds()
{
    // The old-format target turns away input whose fifth byte, the high byte of the version, is 2
    // or more. These versions all have 1 there: 260 is 0x0104 and 511 is 0x01FF.
    for (int version : {260, 266, 275, 276, 298, 400, 511}) {
        const OldBytes bytes = WriteOldScoreFile(SeedFile(version));
        if (!WriteSeed(QString("old-%1.lnf").arg(version),
                       QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))))
            return false;
    }
    return true;
}

// The MusicXML seed of every kind of item, imported and written as a score
// file: notes, chords, grace notes, beams, tuplets, ties, slurs, texts,
// lyrics, dynamics, hairpins, pedals, octave lines, trills, glissandi,
// arpeggios, repeats and endings, tempo and the parts' MIDI settings.
bool WriteScoreSeeds()
{
    const QString xml = QStringLiteral(MELVANE_FUZZ_SEED_DIR "/musicxml/every-kind.xml");
    CScoreDocumentCore document;
    CScore score;
    score.SetDocument(&document);
    {
        // The importer and the transaction end with this block, so both are gone before the score
        // is written out below.
        CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
        CMusicXmlImporter importer(score, nullptr);
        if (!importer.Import(transaction, CString(xml.toUtf8().constData()))) {
            std::fprintf(stderr, "Cannot import %s\n", qPrintable(xml));
            return false;
        }
    }
    CLnfWriter writer;
    score.Write(writer, false);
    return WriteSeed("every-kind.lnf", QByteArray(reinterpret_cast<const char*>(writer.GetData()),
                                                  static_cast<qsizetype>(writer.GetLength())));
}

// The template files each with the byte that selects it in the target.
bool WriteTemplateSeeds()
{
    CTabTemplateMap tabs;
    LoadTabTemplates(tabs);
    // Cleared on each entry before saving, so that the store is handed no template marked as built
    // in.
    for (auto& [name, entry] : tabs)
        entry.m_bBuiltIn = false;
    SaveTabTemplates(tabs);
    CDrumSetTemplateMap drums;
    LoadDrumSetTemplates(drums);
    // A copy, so the entry it comes from stays as loaded. The map must not be empty here, since
    // begin() is dereferenced unchecked.
    TDrumSetTemplate rock = drums.begin()->second;
    rock.m_strName = "Rock_kit";
    rock.m_map.SetKey(1, kPercussionMapFirstPlace, 36);
    drums["Rock kit"] = rock;
    SaveDrumSetTemplates(drums);
    CPageTemplates pages;
    SetBuiltInPageTemplates(pages);
    SavePageTemplates(pages);
    const std::string& voices = BuiltInVoiceTemplateText(InterfaceLanguage::other);
    // The first three seeds are read back from the files just saved, so the saves must come first;
    // the voices come straight from the built-in text. The chain stops at the first seed that
    // cannot be written.
    return WriteSeed("tab.dat", "t" + ReadAll(AppData(kTabTemplateFileName))) &&
           WriteSeed("drumset.dat", "d" + ReadAll(AppData(kDrumSetTemplateFileName))) &&
           WriteSeed("pages.jxp", "p" + ReadAll(QString::fromUtf8(static_cast<const char*>(GetPageTemplatesPath(false))))) &&
           WriteSeed("voices.txt", "i" + QByteArray(voices.data(), static_cast<qsizetype>(voices.size())));
}

// Small pages of each kind and compression the readers take.
bool WriteImageSeeds()
{
    // Returns a buffer that the caller must release. Note that ImageCreate takes the rows before
    // the width, the reverse of this lambda's own parameters.
    const auto page = [](int kind, int width, int rows) {
        ImageBuffer* image = ImageAlloc();
        ImageCreate(image, rows, width, kind);
        ImageSetXDpi(image, 300);
        ImageSetYDpi(image, 300);
        BYTE* bits = ImageGetBits(image);
        const int stride = ImageGetStride(image);
        // Patterns every third row, so 24 rows get 8 patterned ones (0, 3, up to 21). Whole
        // strides are filled, padding included.
        for (int row = 0; row < rows; row += 3)
            std::memset(bits + row * stride, 0x5A, static_cast<std::size_t>(stride));
        return image;
    };
    bool written = true;
    for (const int kind : {kImageBilevel, kImageGrey, kImageColour}) {
        for (const int format : {kTiffUncompressed, kTiffGroup4, kTiffLzw, kTiffPackBits, kBmpFormat}) {
            // Group 4 compression codes one-bit images only. Skipping the other kinds leaves 5
            // files for bilevel and 4 each for grey and colour, 13 in all.
            if (format == kTiffGroup4 && kind != kImageBilevel)
                continue;
            ImageList* list = ImageListNew();
            ImageBuffer* first = page(kind, 40, 24);
            ImageListAdd(list, first);
            // Released right after being added, which relies on the list not keeping this pointer.
            std::free(first);
            // A BMP file holds a single image, so only the TIFF lists get a second page. Its width
            // of 17 is no multiple of 8, so one-bit rows end inside a byte.
            if (format != kBmpFormat) {
                ImageBuffer* second = page(kind, 17, 9);
                ImageListAdd(list, second);
                std::free(second);
            }
            const QString path = QDir(g_folder).filePath(QString("page-%1-%2.%3").arg(kind).arg(format).arg(format == kBmpFormat ? "bmp" : "tif"));
            // The save stands left of the && so that it still runs after an earlier failure; one
            // bad format does not keep the remaining files from being written.
            written = ImageListSave(path.toUtf8().constData(), list, format) == 0 && written;
            ImageListFree(list);
        }
    }
    return written;
}

bool WriteTextStyleSeeds()
{
    const QString folder = QDir(jx::fuzz::ProcessFolder()).filePath("styles");
    QDir().mkpath(folder);
    {
        // The library saves into the process's own folder, and the block closes it before the file
        // is read back as the seed.
        CETextStyleLib library{CString(folder.toUtf8().constData())};
        tagETextStyle style = MakeDefaultETextStyle(0);
        SetETextStyleName(style, "Wide");
        style.height = -14;
        style.width = 12;
        library.Add(style);
        library.Save();
    }
    return WriteSeed("styles.tsl", ReadAll(QDir(folder).filePath(kETextStyleLibFileName)));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "Usage: fuzz-seeds TARGET FOLDER\n");
        return 2;
    }
    // Must come before the seed writers: it points the application-data folder into the process's
    // temporary folder, so saving templates does not overwrite the user's own.
    jx::fuzz::StartGuiApplication();
    g_folder = QString::fromLocal8Bit(argv[2]);
    const std::string target = argv[1];
    // Stays true when no branch matches, so a target without seeds, such as "midifile", exits with
    // 0.
    bool written = true;
    if (target == "oldformat")
        written = WriteOldFormatSeeds();
    else if (target == "lnf" || target == "jukebox")
        written = WriteScoreSeeds();
    else if (target == "templates")
        written = WriteTemplateSeeds();
    else if (target == "pageimage")
        written = WriteImageSeeds();
    else if (target == "textstylelib")
        written = WriteTextStyleSeeds();
    return written ? 0 : 1;
}
