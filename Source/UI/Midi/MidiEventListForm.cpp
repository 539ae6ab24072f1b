/*
 * Builds the widget tree of the event list form and hands back pointers to the parts its user
 * needs. Small helpers create each widget with its translated text, object name and control id,
 * and layouts then stack the button and filter grid, the column header and the list. Qt parenthood
 * owns everything below the root, so the returned struct only borrows its pointers and they die
 * with the root. The header comes in two groups, five fixed columns and five value columns in a
 * frame of their own, and both fill one array of ten labels.
 */
#include "MidiEventListForm.h"

#include "CMidiEventList.h"
#include "CMidiTrackEvent.h"
#include "ControlID.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace jx {

namespace {

// The English text is the lookup key within this context, so rewording a label also detaches it
// from its translations. Without a translation Qt returns the text itself.
QString Tr(const char* text)
{
    return QCoreApplication::translate("CMidiEventList", text);
}

// Returns the widget in its own type, so a call can wrap a new expression and still fill a typed
// member. An id of 0 sets no control id, and kind is then ignored.
template <class Widget>
Widget* Named(Widget* widget, const char* name, int id, UINT kind)
{
    widget->setObjectName(QString::fromLatin1(name));
    if (id != 0)
        SetControlID(widget, id, kind);
    return widget;
}

} // namespace

MidiEventListForm BuildMidiEventListForm(QWidget* parent)
{
    MidiEventListForm form;
    // Has to exist before the helpers below are called: they capture form by reference and use its
    // root as parent.
    form.root = new QWidget(parent);
    form.root->setObjectName(QStringLiteral("CMidiEventList"));
    form.root->setWindowTitle(Tr("Midi Event List"));
    form.root->resize(926, 444);
    form.root->setMinimumSize(615, 169);
    auto* outer = new QVBoxLayout(form.root);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    // No margin here, so the header and list reach the form's edges. The grid brings its own
    // margin of 9.
    outer->setContentsMargins(0, 0, 0, 0);

    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(9, 9, 9, 9);
    const auto tool = [&](const char* text, const char* name) {
        auto* button = Named(new QToolButton(form.root), name, 0, 0);
        button->setText(Tr(text));
        return button;
    };
    const auto push = [&](const char* text, const char* name, int id) {
        return Named(new QPushButton(Tr(text), form.root), name, id, kKindButton);
    };
    const auto check = [&](const char* text, const char* name, int id) {
        return Named(new QCheckBox(Tr(text), form.root), name, id, kKindCheckBox);
    };
    // Qt's default Tab order follows the order of creation, so moving these lines also changes the
    // keyboard order. The two track buttons get no control id and are reached through their
    // pointers or object names.
    form.left = tool("<", "btnLeft");
    form.right = tool(">", "btnRight");
    form.newButton = push("New", "btnNew", CMidiEventList::kNewId);
    form.deleteButton = push("Delete", "btnDelete", CMidiEventList::kDeleteId);
    form.applyButton = push("Apply", "btnApply", CMidiEventList::kApplyId);
    form.cancelButton = push("Cancel", "btnCancel", CMidiEventList::kCancelId);
    form.scroll = check("Scroll when playing", "checkBoxScroll", CMidiEventList::kScrollId);
    grid->addWidget(form.left, 0, 0);
    grid->addWidget(form.right, 0, 1);
    // The wider buttons span two grid columns each so that both rows can share one grid: row 0
    // uses columns 2 to 9 for four buttons, while the five filters of row 1 cover 0 to 2, 3 to 4,
    // 5 to 6, 7 to 8 and 9 to 10.
    grid->addWidget(form.newButton, 0, 2, 1, 2);
    grid->addWidget(form.deleteButton, 0, 4, 1, 2);
    grid->addWidget(form.applyButton, 0, 6, 1, 2);
    grid->addWidget(form.cancelButton, 0, 8, 1, 2);
    grid->addItem(new QSpacerItem(97, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 10);
    grid->addWidget(form.scroll, 0, 11);
    grid->addItem(new QSpacerItem(72, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 12);
    form.filters = {check("Notes On", "checkBoxNotesOn", CMidiEventList::kNotesOnId),
                    check("Notes Off", "checkBoxNotesOff", CMidiEventList::kNotesOffId),
                    check("Control", "checkBoxControl", CMidiEventList::kControlId),
                    check("Meta", "checkBoxMeta", CMidiEventList::kMetaId),
                    check("Sys. Ex.", "checkBoxSysEx", CMidiEventList::kSysExId)};
    grid->addWidget(form.filters[0], 1, 0, 1, 3);
    grid->addWidget(form.filters[1], 1, 3, 1, 2);
    grid->addWidget(form.filters[2], 1, 5, 1, 2);
    grid->addWidget(form.filters[3], 1, 7, 1, 2);
    grid->addWidget(form.filters[4], 1, 9, 1, 2);
    grid->addItem(new QSpacerItem(248, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 11, 1, 2);
    // The grid was made without a parent. From here it belongs to the outer layout, and so to the
    // root.
    outer->addLayout(grid);

    auto* body = new QVBoxLayout;
    body->setObjectName(QStringLiteral("verticalLayout"));
    body->setSpacing(0);
    auto* header = new QFrame(form.root);
    header->setObjectName(QStringLiteral("frame"));
    header->setFrameShape(QFrame::NoFrame);
    header->setFrameShadow(QFrame::Raised);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setObjectName(QStringLiteral("horizontalLayout"));
    headerRow->setSpacing(0);
    headerRow->setContentsMargins(0, 0, 0, 0);
    // The owner differs by group: the header frame for the first five labels, the inner frame for
    // the value columns.
    const auto label = [&](QWidget* owner, const char* text, const char* name, int id, int margin) {
        auto* shown = Named(new QLabel(Tr(text), owner), name, id, kKindStatic);
        shown->setFrameShape(QFrame::StyledPanel);
        shown->setMargin(margin);
        return shown;
    };
    constexpr const char* kNames[] = {"labelType", "labelChannel", "labelTime", "labelDuration", "labelPitch"};
    constexpr const char* kTexts[] = {"Type", "Voice", "Time", "Duration", "Pitch"};
    for (int i = 0; i < 5; ++i) {
        // Names, texts and ids are matched by index, so a column must be changed in all three. The
        // fifth label, "Pitch", goes without the margin of 6 that the others have.
        form.headers[static_cast<std::size_t>(i)] =
            label(header, kTexts[i], kNames[i], CMidiEventList::kHeaderIds[static_cast<std::size_t>(i)], i < 4 ? 6 : 0);
        headerRow->addWidget(form.headers[static_cast<std::size_t>(i)], 1);
    }
    // The type column keeps room for the longest kind name ("Pitch Bend
    // Change"): a narrow window takes its width from the other columns.
    int widest = 0;
    for (int status : {midiNoteOff, midiNoteOn, midiKeyPressure, midiControlChange, midiProgramChange,
                       midiChannelPressure, midiPitchBend, midiSysEx, midiMeta}) {
        const CString name = CMidiTrackEvent::GetMidiStatusName(status);
        // Measured with the label's own font and the translated or plain name the event class
        // returns, so the width follows both.
        widest = std::max(widest, form.headers[0]->fontMetrics().horizontalAdvance(
                                      QString::fromUtf8(static_cast<const char*>(name))));
    }
    // The text width alone would be clipped by margin and frame on both sides: with a widest name
    // of 110, a margin of 6 and a frame of 1 the minimum is 110 + 2 * 7 = 124.
    form.headers[0]->setMinimumWidth(widest + 2 * (form.headers[0]->margin() + form.headers[0]->frameWidth()));
    auto* values = new QFrame(header);
    values->setObjectName(QStringLiteral("frameP"));
    values->setFrameShape(QFrame::StyledPanel);
    values->setFrameShadow(QFrame::Raised);
    auto* valueRow = new QHBoxLayout(values);
    valueRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    valueRow->setSpacing(0);
    valueRow->setContentsMargins(0, 0, 0, 0);
    constexpr const char* kValueNames[] = {"labelP1", "labelP2", "labelP3", "labelP4", "labelP5"};
    for (int i = 5; i < 10; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        // Slots 5 to 9 take names 0 to 4, so i = 5 is "labelP1" and i = 9 is "labelP5". Only the
        // first starts with a text; the other four start empty.
        form.headers[slot] =
            label(values, i == 5 ? "Velocity" : "", kValueNames[i - 5], CMidiEventList::kHeaderIds[slot], 6);
        valueRow->addWidget(form.headers[slot]);
    }
    // Stretch 3 against 1 for each of the five labels before it: of a header 800 wide the values
    // get about 300 and each label about 100, unless a minimum width takes more.
    headerRow->addWidget(values, 3);
    body->addWidget(header);

    form.listParent = new QWidget(form.root);
    form.listParent->setObjectName(QStringLiteral("listParentWidget"));
    form.listParent->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The list's parent has no layout, so the list gets no geometry here and doesn't follow its
    // parent's size by itself.
    form.list = Named(new QListWidget(form.listParent), "listWidget", CMidiEventList::kListId, kKindListBox);
    form.list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    body->addWidget(form.listParent);
    outer->addLayout(body);
    return form;
}

} // namespace jx
