/*
 * Builds the MIDI form from two loops: a triangular grid of instrument lists, where the row for n
 * parts has n lists, and sixteen channel rows of label, button and colour swatch. Both loops
 * derive the control ids by counting, so the order of the loops decides which option a control
 * stands for. A click on a channel's button is passed to the manager as a command with the
 * channel's option id; the page itself changes no colour.
 */
#include "JXQtPropertiesMidiPage.h"

#include "CDialogPropertiesManager.h"
#include "ControlID.h"
#include "Controls/JXQtStaticColor.h"
#include "Options/CPropertyLayout.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace jx {

namespace {

QString MidiPageText(const char* text) { return QCoreApplication::translate("PropertiesMidiPage", text); }

// The instrument of the first staff of a one-staff part; the other parts'
// staves follow row after row.
constexpr int kMidiPageFirstInstrument = 1872;
// Channel n's colour is option 1283 + n; its swatch carries that id with
// the linked flag.
constexpr int kMidiPageChannelBase = 1283;
// The layout below has room for two blocks of eight. A channel 17 would get row 0 in the second
// block, the place channel 9 already has.
constexpr int kMidiPageChannels = 16;

} // namespace

JXQtPropertiesMidiPage::JXQtPropertiesMidiPage(CDialogPropertiesManager* manager, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PropertiesMidiPage"));
    resize(605, 549);
    setWindowTitle(MidiPageText("Form"));
    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));

    auto* instruments = new QGroupBox(MidiPageText("MIDI Instrument defaults"), this);
    instruments->setObjectName(QStringLiteral("groupBox"));
    auto* grid = new QGridLayout(instruments);
    grid->setObjectName(QStringLiteral("gridLayout"));
    static const char* const kHeaders[] = {"Staves per system", "Top staff", "2nd staff", "3rd staff", "4th staff"};
    for (int k = 0; k < 5; ++k) {
        auto* header = new QLabel(MidiPageText(kHeaders[k]), instruments);
        header->setObjectName(QStringLiteral("labelHeader%1").arg(k));
        // The headers take grid row 1 and row 0 stays empty, which is why the row for n parts is n
        // + 1.
        grid->addWidget(header, 1, k);
    }
    static const char* const kRows[] = {"1 part / system", "2 parts / system", "3 parts / system",
                                        "4 parts / system"};
    // Runs on across the rows and is never reset: one part takes 1872, two parts 1873 and 1874,
    // three parts 1875 to 1877, four parts 1878 to 1881. Skipping or adding a list shifts the id
    // of each one after it.
    int option = kMidiPageFirstInstrument;
    for (int parts = 1; parts <= 4; ++parts) {
        auto* caption = new QLabel(MidiPageText(kRows[parts - 1]), instruments);
        caption->setObjectName(QStringLiteral("labelParts%1").arg(parts));
        grid->addWidget(caption, parts + 1, 0);
        for (int staff = 1; staff <= parts; ++staff, ++option) {
            auto* list = new QComboBox(instruments);
            list->setObjectName(QStringLiteral("cb%1part%2staff").arg(parts).arg(staff));
            // Gives the list a usable width even while it has no entries.
            list->setMinimumContentsLength(10);
            SetControlID(list, option, 0);
            grid->addWidget(list, parts + 1, staff);
        }
    }
    column->addWidget(instruments);

    auto* channels = new QGroupBox(MidiPageText("Channel colors"), this);
    channels->setObjectName(QStringLiteral("groupBox_2"));
    auto* colours = new QGridLayout(channels);
    colours->setObjectName(QStringLiteral("gridLayout_2"));
    for (int n = 1; n <= kMidiPageChannels; ++n) {
        // Eight rows per block: four, a gap of two, four.
        const int inBlock = (n - 1) % 8;
        // Channel 4 has inBlock 3 and stays in row 3; channel 5 has inBlock 4 and moves to row 6,
        // leaving rows 4 and 5 free. Channel 13 also gets row 6, in the second block.
        const int row = inBlock < 4 ? inBlock : inBlock + 2;
        // The blocks use columns 0 to 2 and 4 to 6; column 3 is left for the stretch between them.
        const int first = n <= 8 ? 0 : 4;
        auto* label = new QLabel(MidiPageText("Channel %1").arg(n), channels);
        label->setObjectName(QStringLiteral("labelChannel%1").arg(n));
        colours->addWidget(label, row, first);
        auto* change = new QPushButton(MidiPageText("Change"), channels);
        change->setObjectName(QStringLiteral("btnChannel%1").arg(n));
        change->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        SetControlID(change, kMidiPageChannelBase + n, 0);
        colours->addWidget(change, row, first + 1);
        auto* swatch = new JXQtStaticColor(channels);
        swatch->setObjectName(QStringLiteral("colorChannel%1").arg(n));
        swatch->setFrameShape(QFrame::StyledPanel);
        swatch->setLineWidth(2);
        swatch->setMinimumSize(30, 20);
        SetControlID(swatch, kMidiPageChannelBase + n + kPropLinkedFlag, 0);
        colours->addWidget(swatch, row, first + 2);
        // Without a manager the page is still laid out in full, but its buttons do nothing.
        if (manager != nullptr) {
            const UINT id = static_cast<UINT>(kMidiPageChannelBase + n);
            // The id is captured by value because n changes with each turn. The manager is
            // captured as a bare pointer, so it must stay alive as long as the buttons can be
            // clicked.
            connect(change, &QPushButton::clicked, this, [manager, id] { manager->OnItemCommand(id); });
        }
    }
    // The gap between the blocks and the two empty rows in each.
    colours->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);
    colours->addItem(new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::Fixed), 4, 0);
    colours->addItem(new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::Fixed), 5, 0);
    column->addWidget(channels);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

} // namespace jx
