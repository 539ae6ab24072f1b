// The built-in instrument templates: the voice table every new score starts
// with, in an English and a German variant that differ only in their names.
// The built-in text is what the template writer makes of these rows.
#include "Tables/CScoreVoiceTable.h"
#include "Tables/VoiceTemplateFormat.h"

#include <iterator>

namespace jx {

namespace {

// One instrument of the table. Both languages share the row, so a change to its program,
// transposition or colour reaches the English and the German text alike, while a new instrument
// needs all four strings filled in.
struct BuiltInVoiceRow {
    const char* name;
    const char* shortName;
    // German note naming applies here: B is the English B flat and Es is E flat, so "Tenor Sax
    // (Bb)" pairs with "Tenor-Sax (B)". Some of these strings hold umlauts, so their bytes depend
    // on the encoding the file is saved in and the character set it is compiled for.
    const char* germanName;
    const char* germanShortName;
    // Counted from 0, as in a MIDI program change message: the violins have 40, which General MIDI
    // lists, counting from 1, as number 41. Several rows may share a program, as the three organ
    // rows do with 19.
    std::int16_t program;
    // Semitones from the written to the sounding pitch, negative when the instrument sounds lower.
    // The clarinet in B flat has -2, because its written C sounds as the B flat below; the guitars
    // have -12, an octave down.
    std::int16_t transposition;
    std::uint32_t colour;
};

// The order matters: a row's position is the index written into its template line, PianoR being 0
// and PianoL 1. A row inserted in the middle renumbers all the rows after it, whereas one appended
// at the end leaves the existing numbers alone.
constexpr BuiltInVoiceRow kBuiltInVoiceRows[] = {
    {"PianoR", "PiaR", "PianoR", "PnoR", 0, 0, 0u},
    {"PianoL", "PiaL", "PianoL", "PnoL", 0, 0, 0u},
    {"Electric Piano", "ElPiano", "Electric Piano", "ElPiano", 4, 0, 4210752u},
    {"Harpsichord", "Harpsi", "Cembalo", "Cemb", 6, 0, 6250335u},
    {"OrganR", "OrgR", "OrgelR", "OrgR", 19, 0, 8421504u},
    {"OrganL", "OrgL", "OrgelL", "OrgL", 19, 0, 8421504u},
    {"Pedal", "Ped", "Pedal", "Ped", 19, 0, 8421504u},
    {"Accordion", "Acdn", "Akkordeon", "Akdn", 21, 0, 11184810u},
    {"Bandanion", "Bndn", "Bandonion", "Bndn", 23, 0, 11184810u},
    {"Nylon Guitar", "GuitNyl", "Nylon-Gitarre", "GitNyl", 24, -12, 6291456u},
    {"Jazz Guitar", "GuitJaz", "Jazz-Gitarre", "GitJazz", 26, -12, 8388608u},
    {"Rock Guitar", "GuitRck", "Rock-Gitarre", "GitRck", 30, -12, 10485760u},
    {"Acoustic Bass", "BassAc", "Akustischer Bass", "BassAk", 32, 0, 12582912u},
    {"Fingered Bass", "BassFng", "Gezupfter Bass", "BassGez", 33, 0, 14680064u},
    {"Fretless Bass", "BassFtl", "Fretless-Bass", "BassFtl", 33, 0, 16711680u},
    {"Banjo", "Bnjo", "Banjo", "Bnjo", 105, -12, 16728128u},
    {"Sop Sax (Bb)", "SopSax", "Sopran-Sax (B)", "SopSax", 64, -2, 96u},
    {"Alto Sax (Eb)", "AltSax", "Alt-Sax (Es)", "AltSax", 65, -9, 128u},
    {"Tenor Sax (Bb)", "TenSax", "Tenor-Sax (B)", "TenSax", 66, -14, 160u},
    {"Bari Sax (Eb)", "BariSax", "Bariton-Sax (Es)", "BariSax", 67, -21, 192u},
    {"Bass Sax (Bb)", "BsSax", "Bass-Sax (B)", "BsSax", 67, -14, 224u},
    {"Flute", "Flu", "Flöte", "Fl", 73, 0, 24576u},
    {"Alto Flute (G)", "AltFlu", "Alt-Flöte (G)", "AltFl", 73, -5, 32768u},
    {"Piccolo", "Piclo", "Piccolo", "Picc", 72, 0, 38144u},
    {"Oboe", "Obo", "Oboe", "Ob", 68, 0, 43520u},
    {"English Horn (F)", "EngHrn", "Englischhorn (F)", "EngHrn", 69, -7, 48896u},
    {"Sop. Clarinet (Eb)", "SopCla", "Sop.-Klarinette (Es)", "SopKl", 71, 15, 54528u},
    {"Clarinet (A)", "ClaA", "Klarinette (A)", "KlA", 71, -3, 57344u},
    {"Clarinet (Bb)", "Cla", "Klarinette (B)", "Kl", 71, -2, 59904u},
    {"Alto Clarinet (Eb)", "AltCla", "Alt-Klarinette (Es)", "AltKl", 71, 3, 65280u},
    {"Bass Clarinet (Bb)", "BsCla", "Bass-Klarinette (B)", "BsKl", 71, -14, 2883371u},
    {"Bassoon", "Bassn", "Fagott", "Fag", 70, -12, 5635925u},
    {"Contrabassoon", "CntBsn", "Kontrofagott", "KFag", 70, -24, 8454016u},
    {"Horn (G)", "Hrn", "Horn (G)", "HrnG", 60, -5, 96u},
    {"Horn (F)", "HrnF", "Horn (F)", "HrnF", 60, -7, 96u},
    {"Horn (A)", "HrnA", "Horn (A)", "HrnA", 60, -3, 96u},
    {"Trumpet (Eb)", "TrpEfl", "Trompete (Es)", "TrpEs", 56, 3, 128u},
    {"Trumpet in D", "TrpD", "Trompete (D)", "TrpD", 56, 2, 160u},
    {"Trumpet C", "TrpC", "Trompete (C)", "TrpC", 56, 0, 192u},
    {"Trumpet (Bb)", "TrpBfl", "Trompete (B)", "TrpB", 56, -2, 224u},
    {"Trumpet (A)", "TrpA", "Trompete (A)", "TrpA", 56, -3, 233u},
    {"Bass Trumpet (Bb)", "BsTrp", "Bass-Trompete (B)", "BsTrp", 56, -14, 255u},
    {"Trombone", "Trbn", "Posaune", "Pos", 57, 0, 2105599u},
    {"Contrabass Trombone", "CntTrbn", "Bass-Posaune", "BsPos", 57, -12, 4210943u},
    {"Flugelhorn (Bb)", "Flug", "Flügelhorn (B)", "Flüg", 58, -2, 5592575u},
    {"Alto Horn (Eb)", "AltHrn", "Alt-Horn (Es)", "AltHrn", 58, -9, 6974207u},
    {"Baritone Horn C", "BarHrn", "Bariton-Horn", "BarHrn", 58, -12, 8421631u},
    {"Bass Tuba", "BsTub", "Bass-Tuba", "Tuba", 58, -12, 9803263u},
    {"Cntra Bass Tuba", "CntTub", "Kontrabass-Tuba", "KbsTuba", 58, -24, 11184895u},
    {"Violin I", "Vio1", "Violine I", "Vln1", 40, 0, 6291456u},
    {"Violin II", "Vio2", "Violine II", "Vln2", 40, 0, 8388608u},
    {"Viola", "Vla", "Viola", "Vla", 41, 0, 10485760u},
    {"Cello", "Cel", "Cello", "Vcl", 42, 0, 12582912u},
    {"Contrabass", "CntBass", "Kontrabass", "KntBass", 43, 0, 14680064u},
    {"String Bass", "StBass", "Streichbass", "StBass", 43, -12, 16711680u},
    {"Harp", "Hrp", "Harfe", "Hrfe", 46, 0, 16728128u},
    {"Timpani", "Tim", "Pauke", "Pk", 47, 0, 16512u},
    {"Marimbas", "Mrmb", "Marimbas", "Mrmb", 12, 0, 24768u},
    {"Xylophone", "Xylo", "Xylophon", "Xyl", 13, 0, 33023u},
    {"Triangle", "Tri", "Triangel", "Tri", 121, 0, 4235519u},
    {"Soprano", "Sop", "Sopran", "S", 53, 0, 6291552u},
    {"Alto", "Alt", "Alt", "A", 52, 0, 8388736u},
    {"Tenor", "Ten", "Tenor", "T", 53, 0, 10485920u},
    {"Bass", "Bass", "Bass", "B", 52, 0, 12583104u},
    {"Mezzo-Soprano", "MezSop", "Mezzo-Sopran", "MezSop", 53, -12, 14680288u},
    {"Countertenor", "CtrTen", "Countertenor", "CtrTen", 52, 0, 16711935u},
    {"Womens Voices", "Wmn", "Frauenstimmen", "Frau", 53, 0, 0u},
    {"Mens Voices", "Men", "Männerstimmen", "Män", 52, 0, 0u},
    {"Drum", "Drum", "Drum", "Drum", 118, 0, 0u},
};

constexpr int kBuiltInVoiceInstrumentSet = 0;   // General MIDI
constexpr int kBuiltInVoiceDrumSet = 7;         // no drum names

// Builds the whole text for one language: a header, then one line per row in table order. The flag
// selects between the name columns and nothing else, so both variants have the same number of
// lines with the same numeric fields.
std::string MakeBuiltInVoiceTemplateText(bool german)
{
    // Taken from the array itself, so the count in the header and the number of lines below stay
    // equal when rows are added or removed.
    constexpr int count = static_cast<int>(std::size(kBuiltInVoiceRows));
    std::string text = FormatVoiceTemplateHeader(count, kBuiltInVoiceInstrumentSet, kBuiltInVoiceDrumSet);
    for (int i = 0; i < count; ++i) {
        const BuiltInVoiceRow& row = kBuiltInVoiceRows[i];
        // The long and the short name must be chosen by the same flag, or a line would mix the two
        // languages.
        text += FormatVoiceTemplateLine(i, german ? row.germanName : row.name,
                                        german ? row.germanShortName : row.shortName, row.program,
                                        row.transposition, row.colour);
    }
    return text;
}

} // namespace

const std::string& BuiltInVoiceTemplateText(InterfaceLanguage language)
{
    // Both texts are built on the first call, whichever language is asked for, and kept until the
    // program ends. Callers can therefore hold on to the returned reference, and later calls cost
    // no formatting. Initialisation of local statics is thread-safe in C++.
    static const std::string english = MakeBuiltInVoiceTemplateText(false);
    static const std::string german = MakeBuiltInVoiceTemplateText(true);
    // A language other than German gets the English text, so a newly added interface language
    // needs no change here to work.
    return language == InterfaceLanguage::german ? german : english;
}

} // namespace jx
