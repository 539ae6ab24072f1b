/*
 * Builds three groups in an outer grid: triplet settings, the font and size of octave texts, and
 * the overlap switch. ScorePageWidget names each control and gives it an id where it has one. The
 * octave size is the special case, with one id for the spin box and another for its inner edit.
 * The page fills no lists and connects no signals.
 */
#include "JXQtPropertiesScorePage.h"

#include "ControlID.h"
#include "Controls/JXQtSpinBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace jx {

namespace {

QString ScorePageText(const char* text) { return QCoreApplication::translate("PropertiesScorePage", text); }

// Hands back the same pointer with its type kept, so that calls can be nested inside addWidget and
// the result still used as a combo box or spin box.
template <class W>
W* ScorePageWidget(W* widget, const char* name, int controlId)
{
    widget->setObjectName(QLatin1String(name));
    // Captions and group boxes pass 0 and get a name only.
    if (controlId != 0)
        SetControlID(widget, controlId, 0);
    return widget;
}

// The octave texts' size: the edit the dialog exchanges, its spin box + 1.
constexpr int kScorePageOctaveSize = 8214;

} // namespace

JXQtPropertiesScorePage::JXQtPropertiesScorePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PropertiesScorePage"));
    resize(582, 406);
    setWindowTitle(ScorePageText("Form"));
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));

    auto* triplet = ScorePageWidget(new QGroupBox(ScorePageText("Triplet"), this), "groupBox", 0);
    auto* tripletGrid = new QGridLayout(triplet);
    tripletGrid->setObjectName(QStringLiteral("gridLayout_2"));
    tripletGrid->addWidget(ScorePageWidget(new QLabel(ScorePageText("Triplet Angle"), triplet), "label", 0), 0, 0);
    tripletGrid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    tripletGrid->addWidget(ScorePageWidget(new QComboBox(triplet), "cbTripletAngle", 8208), 0, 2);
    tripletGrid->addWidget(
        ScorePageWidget(new QCheckBox(ScorePageText("Inside Bracket"), triplet), "chBoxInsideBracket", 8209), 1, 0, 1,
        3);
    // Covers both outer columns, while the groups below use column 0 alone. Row 1 of the outer
    // grid stays empty.
    grid->addWidget(triplet, 0, 0, 1, 2);

    auto* octaves = ScorePageWidget(new QGroupBox(ScorePageText("Octavas"), this), "groupBox_3", 0);
    auto* octaveGrid = new QGridLayout(octaves);
    octaveGrid->setObjectName(QStringLiteral("gridLayout_4"));
    octaveGrid->addWidget(ScorePageWidget(new QLabel(ScorePageText("Font name"), octaves), "label_3", 0), 0, 0);
    octaveGrid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    auto* font = ScorePageWidget(new QComboBox(octaves), "cbFontName", 8213);
    // Wide enough for a family name also while none is selected.
    font->setMinimumContentsLength(18);
    // The width hint then comes from the 18 characters set above and not from the entries, so a
    // long family name cannot widen the page.
    font->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    octaveGrid->addWidget(font, 0, 2);
    octaveGrid->addWidget(ScorePageWidget(new QLabel(ScorePageText("Size (in %)"), octaves), "label_4", 0), 1, 0);
    // The helper tags the outer spin box with 8215; the edit inside is a widget of its own and is
    // tagged separately below.
    auto* size = ScorePageWidget(new JXQtSpinBox(octaves), "spinBoxOctavasSize", kScorePageOctaveSize + 1);
    // Keeps the spin box at its hinted size; otherwise it could be stretched to the width of the
    // font list, which shares its column.
    size->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    SetControlID(size->GetEdit(), kScorePageOctaveSize, 0);
    octaveGrid->addWidget(size, 1, 2);
    grid->addWidget(octaves, 2, 0);

    auto* overlap = ScorePageWidget(new QGroupBox(ScorePageText("Overlap mode"), this), "groupBox_2", 0);
    auto* overlapColumn = new QVBoxLayout(overlap);
    overlapColumn->setObjectName(QStringLiteral("verticalLayout"));
    overlapColumn->addWidget(
        ScorePageWidget(new QCheckBox(ScorePageText("Overlap notes"), overlap), "chBoxOverlapNotes", 8225));
    grid->addWidget(overlap, 3, 0);
    // Row 4 takes the spare height, so the groups above are not pulled apart when the page grows.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);
}

} // namespace jx
