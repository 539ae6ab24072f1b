/*
 * Builds the dialog's widgets in code: SetupForm lays out three columns, the tabs, the page list
 * with its buttons and the button box, and leaves the options page to BuildOptions. Controls are
 * tied to the dialog by the ids given through SetControlID, and each also has an object name or
 * comes from a standard button. The preview's class is private to this code, so callers set its
 * text through SetRecognitionPreviewText, which finds the class again by a cast.
 */
#include "RecognitionDlgForm.h"

#include "CRecognitionDlg.h"
#include "ControlID.h"
#include "Controls/JXQtPaintFrame.h"
#include "Controls/JXQtUI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <vector>

namespace jx {

namespace {

// The preview's drawing surface, which can also show a line of text.
class RecognitionPreviewFrame : public JXQtPaintFrame {
public:
    using JXQtPaintFrame::JXQtPaintFrame;
    // Only stores the text and schedules a repaint; the drawing happens later in paintEvent. An
    // empty text takes the line away again.
    void SetText(const QString& text)
    {
        m_text = text;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The base paints first, so that the text ends up on top of its drawing and not under it.
        JXQtPaintFrame::paintEvent(event);
        if (m_text.isEmpty())
            return;
        QPainter painter(this);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_text);
    }

private:
    QString m_text;
};

class RecognitionForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        // Strings are looked up under the dialog's class name, not this form's, so the translation
        // context must stay "CRecognitionDlg" for existing translations to be found.
        const auto tr = [](const char* text) { return QCoreApplication::translate("CRecognitionDlg", text); };
        widget->setObjectName(QStringLiteral("CRecognitionDlg"));
        widget->setWindowTitle(tr("Begin Recognition"));
        widget->resize(942, 611);
        auto* outer = new QHBoxLayout(widget);

        auto* tabs = new QTabWidget(widget);
        tabs->setObjectName(QStringLiteral("tabWidget"));
        SetControlID(tabs, CRecognitionDlg::kTabsId, kKindTabs);
        // The page is made without a parent because addTab hands it to the tab widget, which then
        // owns it.
        auto* previewPage = new QWidget;
        previewPage->setObjectName(QStringLiteral("previewTab"));
        auto* previewLayout = new QVBoxLayout(previewPage);
        auto* preview = new RecognitionPreviewFrame(previewPage);
        preview->setObjectName(QStringLiteral("previewLabel"));
        preview->setMinimumSize(300, 400);
        SetControlID(preview, CRecognitionDlg::kPreviewId, kKindStatic);
        previewLayout->addWidget(preview);
        tabs->addTab(previewPage, tr("Preview"));
        auto* optionsPage = new QWidget;
        optionsPage->setObjectName(QStringLiteral("optionsTab"));
        BuildOptions(optionsPage, tr);
        tabs->addTab(optionsPage, tr("Options"));
        // The tabs and the list column both get stretch 1 and so share the spare width equally;
        // the button box is added without stretch and stays narrow.
        outer->addWidget(tabs, 1);

        auto* listColumn = new QVBoxLayout;
        auto* list = new QListWidget(widget);
        list->setObjectName(QStringLiteral("listWidget"));
        // Shift and Ctrl can pick several rows at once.
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        SetControlID(list, CRecognitionDlg::kListId, kKindListBox);
        listColumn->addWidget(list, 1);
        // The order of the entries is the order in the grid. The texts are stored untranslated and
        // go through tr when the button is made.
        const struct {
            const char* text;
            const char* name;
            int id;
        } kButtons[] = {{"Add Files to List...", "addFilesButton", CRecognitionDlg::kAddFilesId},
                        {"Remove Files from List", "removeFilesButton", CRecognitionDlg::kRemoveFilesId},
                        {"Move Up", "moveUpButton", CRecognitionDlg::kMoveUpId},
                        {"Move Down", "moveDownButton", CRecognitionDlg::kMoveDownId},
                        {"Save As...", "saveAsButton", CRecognitionDlg::kSaveAsId},
                        {"Group to Score-Part...", "groupToScorePartButton", CRecognitionDlg::kGroupId}};
        auto* buttons = new QGridLayout;
        int index = 0;
        for (const auto& entry : kButtons) {
            auto* button = new QPushButton(tr(entry.text), widget);
            button->setObjectName(QLatin1String(entry.name));
            // Push buttons in a dialog are auto-default unless told otherwise, and a focused one
            // would take the Enter key. Switching this off leaves Enter to Begin Recognition.
            button->setAutoDefault(false);
            SetControlID(button, entry.id, kKindButton);
            // Fills two columns row by row: "Move Down" has index 3 and lands in row 1, column 1.
            buttons->addWidget(button, index / 2, index % 2);
            ++index;
        }
        listColumn->addLayout(buttons);
        outer->addLayout(listColumn, 1);

        auto* box = new QDialogButtonBox(Qt::Vertical, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        auto* begin = box->addButton(tr("Begin Recognition"), QDialogButtonBox::AcceptRole);
        begin->setObjectName(QStringLiteral("beginRecognitionButton"));
        begin->setDefault(true);
        // The two buttons carry the standard IDOK and IDCANCEL ids, while the other controls use
        // ids of CRecognitionDlg.
        SetControlID(begin, IDOK, kKindButton);
        QPushButton* cancel = box->addButton(QDialogButtonBox::Cancel);
        SetControlID(cancel, IDCANCEL, kKindButton);
        outer->addWidget(box);
    }

private:
    // A template because tr is a lambda of SetupForm, whose type has no name to write here. The
    // helpers below append to one column, so the order of the calls is the order on the page.
    template <class Tr>
    static void BuildOptions(QWidget* page, const Tr& tr)
    {
        auto* column = new QVBoxLayout(page);
        // Dependent options sit indented below the option they follow.
        const auto place = [&](QWidget* field, bool indent) {
            if (!indent) {
                column->addWidget(field);
                return;
            }
            auto* row = new QHBoxLayout;
            row->addSpacing(20);
            row->addWidget(field);
            column->addLayout(row);
        };
        const auto check = [&](const char* text, const char* name, int id, bool indent = false) {
            auto* box = new QCheckBox(tr(text), page);
            box->setObjectName(QLatin1String(name));
            SetControlID(box, id, kKindCheckBox);
            place(box, indent);
            return box;
        };
        // Unlike check, this does not place the box in the column: the caller must pass it to
        // place or labelled, or it stays outside the layout.
        const auto combo = [&](const char* name, int id, const QStringList& items) {
            auto* box = new QComboBox(page);
            box->setObjectName(QLatin1String(name));
            box->addItems(items);
            SetControlID(box, id, kKindComboBox);
            return box;
        };
        // A labelId of 0 means that the caption gets no control id. The label is returned so that
        // a caller can hide it together with its field.
        const auto labelled = [&](const char* caption, const char* labelName, QWidget* field, int labelId = 0) {
            auto* row = new QHBoxLayout;
            auto* label = new QLabel(tr(caption), page);
            label->setObjectName(QLatin1String(labelName));
            if (labelId != 0)
                SetControlID(label, labelId, kKindStatic);
            row->addWidget(label);
            row->addWidget(field, 1);
            column->addLayout(row);
            return label;
        };

        check("Text", "textCheckBox", CRecognitionDlg::kTextId);
        place(combo("dictionaryComboBox", CRecognitionDlg::kDictionaryId,
                    {tr("English Dictionary"), tr("German Dictionary"), tr("No Dictionary")}),
              true);
        QCheckBox* const lyrics =
            check("Recognize lyrics outside systems", "lyricsCheckBox", CRecognitionDlg::kLyricsId, true);
        // Collects the check boxes whose font is reduced further down. The dictionary box is
        // indented too but is not in the list, so it keeps the normal size. A new dependent check
        // box has to be added here as well as indented.
        std::vector<QCheckBox*> dependents = {lyrics};
        dependents.push_back(
            check("Suppress Chord Symbols", "suppressChordCheckBox", CRecognitionDlg::kSuppressChordsId, true));
        dependents.push_back(check("Suppress Lyrics", "suppressLyricsCheckBox", CRecognitionDlg::kSuppressLyricsId, true));
        dependents.push_back(
            check("Supress Fingerings", "checkSupressFingerings", CRecognitionDlg::kSuppressFingeringsId, true));
        check("Tuplets", "tupletsCheckBox", CRecognitionDlg::kTupletsId);
        dependents.push_back(check("Limit to Triplets", "tripletsCheckBox", CRecognitionDlg::kTripletsId, true));
        check("Pedals", "pedalsCheckBox", CRecognitionDlg::kPedalsId);
        check("Bowings", "bowingsCheckBox", CRecognitionDlg::kBowingsId);
        check("Hymnal Fonts", "hymnalFontsCheckBox", CRecognitionDlg::kHymnalFontsId);
        check("Ossias", "ossiasCheckBox", CRecognitionDlg::kOssiasId);
        check("Recognize tablature, percussion\nand/or split systems (coda fragments)", "nonstandardStaffCheckBox",
              CRecognitionDlg::kNonstandardId);
        dependents.push_back(check("Convert 4-line staff to percussion", "convert4StaffToPercCheckBox",
                                   CRecognitionDlg::kPercussionId, true));
        // A copy of the font, so the boxes change only in the loop below. With a 10 point font the
        // dependents get 9 points.
        QFont smaller = lyrics->font();
        smaller.setPointSizeF(smaller.pointSizeF() * 0.9);
        for (QCheckBox* box : dependents)
            box->setFont(smaller);

        auto* voices = combo("voicesComboBox", CRecognitionDlg::kVoicesId,
                             {tr("Exactly aligned"), tr("Within 1/8 of a notehead"), tr("Within 1/4 of a notehead"),
                              tr("Within 1/2 of a notehead"), tr("Within 3/4 of a notehead")});
        // Index 1 preselects "Within 1/8 of a notehead". Inserting an item before it would change
        // the default without any error.
        voices->setCurrentIndex(1);
        labelled("Join Offset Voices", "label", voices);
        auto* linking = combo("linkingComboBox", CRecognitionDlg::kLinkingId,
                              {tr("Add new parts to top"), tr("Add new parts to bottom")});
        labelled("Part Linking", "label_2", linking);
        auto* fretboard = combo("fretboardComboBox", CRecognitionDlg::kFretboardId,
                                {QStringLiteral("10"), QStringLiteral("8"), QStringLiteral("6"), QStringLiteral("5"),
                                 QStringLiteral("4")});
        // The list runs downwards from 10, so index 2 is "6". The index is therefore not the
        // number of strings.
        fretboard->setCurrentIndex(2);
        labelled("Fretboard Strings", "fretboardLabel", fretboard, CRecognitionDlg::kFretboardLabelId);
        auto* ocr = combo("ocrComboBox", CRecognitionDlg::kOcrId, {tr("Simple OCR")});
        QLabel* ocrLabel = labelled("OCR Engine", "ocrLabel", ocr);
        // Field and caption are hidden together, as a caption left alone would still take up a
        // row. The combo box still exists with its id and its single entry.
        ocr->hide();
        ocrLabel->hide();
        // Takes up the spare height, which keeps the options packed at the top of the page.
        column->addStretch(1);
    }
};

} // namespace

JXQtUI* MakeRecognitionDlgForm() { return new RecognitionForm; }

void SetRecognitionPreviewText(QWidget* preview, const QString& text)
{
    // The cast gives null for a null pointer or a widget of another class, and the call then does
    // nothing.
    if (auto* frame = dynamic_cast<RecognitionPreviewFrame*>(preview))
        frame->SetText(text);
}

} // namespace jx
