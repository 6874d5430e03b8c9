/*
 * Lets the user edit the text frame options of several frames at once, starting from the first
 * frame's values. The constructor builds the widgets, fills them through loadOptions() and
 * connects their signals last. From then on an edit runs through onEdited(), which updates the
 * enabled state and the computed column width. options() turns the widgets back into a value, and
 * m_shown keeps that value as it stood after loading. apply() compares the two, so what the user
 * changed can be merged into the stored options of the separate frames.
 */
#include "ui/dialogs/text/TextFrameOptionsDialog.h"

#include "model/PageObject.h"
#include "model/document/Document.h"
#include "model/document/OperationTypes.h"
#include "model/document/Selection.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/session/OpenDocument.h"
#include "text/compose/FrameColumns.h"
#include "ui/contracts/ShellUnits.h"
#include "ui/dialogs/base/FormHelpers.h"
#include "ui/dialogs/base/SidesEditor.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

/// The value of an Align item that enables the paragraph spacing limit.
constexpr int kJustifyValue = static_cast<int>(model::VerticalJustification::justify);
/// The value of the auto-sizing item that keeps the frame's size.
constexpr int kAutoSizeOffValue = static_cast<int>(model::AutoSize::off);

/// A length field in `unit` over `minimum` to `maximum` points, named `name`.
LengthEdit* makeFrameLength(const QString& name, core::Unit unit, double minimum, double maximum, QWidget* parent)
{
    auto* field = new LengthEdit(unit, parent);
    field->setObjectName(name);
    field->setRange(minimum, maximum);
    return field;
}

/// A combo box named `name`.
QComboBox* makeFrameCombo(const QString& name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    return box;
}

} // namespace

// Selected objects take precedence over the text selection; the story is looked up only when no
// selected object is a text frame.
QList<core::Id> selectedTextFrames(services::OpenDocument* document)
{
    QList<core::Id> frames;
    if (!document)
        return frames;
    // Holding the shared pointer keeps this snapshot, and the object and story pointers taken from
    // it, alive until the function returns.
    const std::shared_ptr<const model::DocumentData> snapshot = document->document()->data();
    const model::Selection* selection = document->selection();
    for (const core::Id id : selection->objects()) {
        // The lookup can give null for an id the snapshot does not hold, so the pointer is tested
        // before its kind.
        const model::PageObject* object = snapshot->object(id);
        if (object && object->kind == model::ObjectKind::textFrame)
            frames.append(id);
    }
    // With no frame and no text selection this returns the empty list, which the dialog's
    // validate() later turns into a message.
    if (!frames.isEmpty() || selection->text().story == core::kNoId)
        return frames;
    if (const model::Story* story = snapshot->story(snapshot->rootStory(selection->text().story)))
        return story->frames;
    return frames;
}

void fillReferencePointCombo(QComboBox* box)
{
    // The position in this array is the item's value, which options() casts straight to
    // model::ReferencePoint, so the order has to match that enumeration. "Center" is the fifth
    // name and gets 4, "Bottom right" gets 8. QT_TRANSLATE_NOOP only marks the texts for
    // extraction; the translation happens in the loop below, under the same "QObject" context.
    static const char* const kPointNames[] = { QT_TRANSLATE_NOOP("QObject", "Top left"),
        QT_TRANSLATE_NOOP("QObject", "Top center"), QT_TRANSLATE_NOOP("QObject", "Top right"),
        QT_TRANSLATE_NOOP("QObject", "Left"), QT_TRANSLATE_NOOP("QObject", "Center"),
        QT_TRANSLATE_NOOP("QObject", "Right"), QT_TRANSLATE_NOOP("QObject", "Bottom left"),
        QT_TRANSLATE_NOOP("QObject", "Bottom center"), QT_TRANSLATE_NOOP("QObject", "Bottom right") };
    int value = 0;
    for (const char* name : kPointNames)
        addComboItem(box, QCoreApplication::translate("QObject", name), value++);
}

TextFrameOptionsDialog::TextFrameOptionsDialog(const ShellContext& shell, const QList<core::Id>& frames)
    : DocumentDialog(shell, QStringLiteral("textFrameOptionsDialog"), tr("Text Frame Options"),
          tr("Text Frame Options"), true)
    , m_frames(frames)
{
    // Stays at the default options when there is no document or no frame, so the dialog can still
    // be built and validate() can report the empty list.
    model::TextFrameOptions first;
    if (const model::Document* edited = document(); edited && !m_frames.isEmpty()) {
        const std::shared_ptr<const model::DocumentData> snapshot = edited->data();
        first = snapshot->appearanceOf(m_frames.constFirst()).textFrame;
        // Without this object m_frameWidth keeps its initial -1, which switches off the computed
        // width in showColumnWidth().
        if (const model::PageObject* frame = snapshot->object(m_frames.constFirst()))
            m_frameWidth = model::objectBounds(*frame).width();
    }
    // The order of these calls is the order of the groups in the dialog. They must all run before
    // loadOptions() and connectChanges(), which use the widget pointers they set.
    buildColumns();
    buildInsets();
    buildVerticalJustification();
    buildFirstBaseline();
    buildAutoSize();
    m_ignoreWrap = new QCheckBox(tr("Ignore text wrap"), this);
    m_ignoreWrap->setObjectName(QStringLiteral("frameIgnoreWrap"));
    body->addWidget(m_ignoreWrap);
    body->addStretch(1);
    // Collects the group boxes by searching the children, so it has to follow the last build call.
    alignGroupLabels(findChildren<QGroupBox*>());
    // Loading comes before connecting, so filling the widgets for the first time triggers no edit
    // handling.
    loadOptions(first);
    connectChanges();
}

TextFrameOptionsDialog::~TextFrameOptionsDialog() = default;

void TextFrameOptionsDialog::buildColumns()
{
    // The gutter and the column width are displayed in the shell's horizontal unit, while their
    // ranges are given in points.
    const core::Unit unit = horizontalUnit(context);
    QFormLayout* form = addFormGroup(body, tr("Columns"));
    m_columns = new QSpinBox(this);
    m_columns->setObjectName(QStringLiteral("frameColumns"));
    m_columns->setRange(1, kMaxColumns);
    form->addRow(tr("Number:"), m_columns);
    m_gutter = makeFrameLength(QStringLiteral("frameGutter"), unit, 0, kMaxGutter, this);
    form->addRow(tr("Gutter:"), m_gutter);
    m_fixedWidth = new QCheckBox(tr("Fixed column width"), this);
    m_fixedWidth->setObjectName(QStringLiteral("frameFixedWidth"));
    form->addRow(QString(), m_fixedWidth);
    // The lowest width is 1 pt rather than 0, so a smaller stored width appears as 1 pt;
    // m_storedColumnWidth takes that into account.
    m_columnWidth = makeFrameLength(QStringLiteral("frameColumnWidth"), unit, kMinColumnWidth, kMaxColumnWidth, this);
    form->addRow(tr("Width:"), m_columnWidth);
    m_balance = new QCheckBox(tr("Balance columns"), this);
    m_balance->setObjectName(QStringLiteral("frameBalance"));
    form->addRow(QString(), m_balance);
}

void TextFrameOptionsDialog::buildInsets()
{
    m_insets = new SidesEditor(QStringLiteral("frameInset"), horizontalUnit(context), this);
    m_insets->setObjectName(QStringLiteral("frameInset"));
    addFormGroup(body, tr("Inset Spacing"))->addRow(m_insets);
}

void TextFrameOptionsDialog::buildVerticalJustification()
{
    QFormLayout* form = addFormGroup(body, tr("Vertical Justification"));
    m_verticalJustify = makeFrameCombo(QStringLiteral("frameVerticalJustify"), this);
    // The items carry the enumerators' numbers as values, so their order can change without
    // affecting what options() reads.
    addComboItem(m_verticalJustify, tr("Top"), static_cast<int>(model::VerticalJustification::top));
    addComboItem(m_verticalJustify, tr("Center"), static_cast<int>(model::VerticalJustification::center));
    addComboItem(m_verticalJustify, tr("Bottom"), static_cast<int>(model::VerticalJustification::bottom));
    addComboItem(m_verticalJustify, tr("Justify"), kJustifyValue);
    form->addRow(tr("Align:"), m_verticalJustify);
    // Measured in points whatever the shell's unit is, unlike the gutter, column width and insets.
    // updateEnabled() leaves it editable only for "Justify".
    m_spacingLimit = makeFrameLength(QStringLiteral("frameSpacingLimit"), core::Unit::pt, 0, kMaxSpacing, this);
    form->addRow(tr("Paragraph spacing limit:"), m_spacingLimit);
}

void TextFrameOptionsDialog::buildFirstBaseline()
{
    QFormLayout* form = addFormGroup(body, tr("First Baseline"));
    m_firstBaseline = makeFrameCombo(QStringLiteral("frameFirstBaseline"), this);
    addComboItem(m_firstBaseline, tr("Ascent"), static_cast<int>(model::FirstBaseline::ascent));
    addComboItem(m_firstBaseline, tr("Cap height"), static_cast<int>(model::FirstBaseline::capHeight));
    addComboItem(m_firstBaseline, tr("Leading"), static_cast<int>(model::FirstBaseline::leading));
    addComboItem(m_firstBaseline, tr("x height"), static_cast<int>(model::FirstBaseline::xHeight));
    addComboItem(m_firstBaseline, tr("Fixed"), static_cast<int>(model::FirstBaseline::fixed));
    form->addRow(tr("Offset:"), m_firstBaseline);
    m_firstBaselineMin = makeFrameLength(QStringLiteral("frameFirstBaselineMin"), core::Unit::pt, 0, kMaxSpacing, this);
    form->addRow(tr("Minimum:"), m_firstBaselineMin);
}

void TextFrameOptionsDialog::buildAutoSize()
{
    QFormLayout* form = addFormGroup(body, tr("Auto-Size"));
    m_autoSize = makeFrameCombo(QStringLiteral("frameAutoSize"), this);
    // Uses the constant that updateEnabled() compares with, which ties this item to the disabled
    // "Keep in place" box.
    addComboItem(m_autoSize, tr("Off"), kAutoSizeOffValue);
    addComboItem(m_autoSize, tr("Height only"), static_cast<int>(model::AutoSize::height));
    addComboItem(m_autoSize, tr("Width only"), static_cast<int>(model::AutoSize::width));
    addComboItem(m_autoSize, tr("Height and width"), static_cast<int>(model::AutoSize::both));
    form->addRow(tr("Auto-sizing:"), m_autoSize);
    m_autoSizeAnchor = makeFrameCombo(QStringLiteral("frameAutoSizeAnchor"), this);
    fillReferencePointCombo(m_autoSizeAnchor);
    form->addRow(tr("Keep in place:"), m_autoSizeAnchor);
}

// Sends the change signals of the thirteen input widgets to onEdited(). A widget added to the
// dialog needs a connection here too, or its changes would not refresh the dependent fields.
void TextFrameOptionsDialog::connectChanges()
{
    const auto edited = [this] { onEdited(); };
    connect(m_columns, &QSpinBox::valueChanged, this, edited);
    for (LengthEdit* field : { m_gutter, m_columnWidth, m_spacingLimit, m_firstBaselineMin })
        connect(field, &LengthEdit::valueChanged, this, edited);
    for (QCheckBox* box : { m_fixedWidth, m_balance, m_ignoreWrap })
        connect(box, &QCheckBox::toggled, this, edited);
    connect(m_insets, &SidesEditor::changed, this, edited);
    for (QComboBox* box : { m_verticalJustify, m_firstBaseline, m_autoSize, m_autoSizeAnchor })
        connect(box, &QComboBox::currentIndexChanged, this, edited);
}

// Builds the value afresh from the widgets on each call. loadOptions(), showColumnWidth() and
// apply() all rely on it, so they see the same clamped values.
model::TextFrameOptions TextFrameOptionsDialog::options() const
{
    model::TextFrameOptions read;
    read.columns = m_columns->value();
    read.gutter = m_gutter->value();
    read.fixedColumnWidth = m_fixedWidth->isChecked();
    // While the width is not fixed, the field shows a computed number that must not count as
    // input. With 100 pt loaded and 150 pt computed, this returns 100; ticking "Fixed column
    // width" makes it return 150, and clearing the box brings back 100.
    read.columnWidth = read.fixedColumnWidth ? m_columnWidth->value() : m_storedColumnWidth;
    read.balanceColumns = m_balance->isChecked();
    read.insets = m_insets->sides();
    read.verticalJustify = static_cast<model::VerticalJustification>(comboValue(m_verticalJustify, 0));
    read.paragraphSpacingLimit = m_spacingLimit->value();
    read.firstBaseline = static_cast<model::FirstBaseline>(comboValue(m_firstBaseline, 0));
    read.firstBaselineMin = m_firstBaselineMin->value();
    read.autoSize = static_cast<model::AutoSize>(comboValue(m_autoSize, 0));
    read.autoSizeAnchor = static_cast<model::ReferencePoint>(comboValue(m_autoSizeAnchor, 0));
    read.ignoreTextWrap = m_ignoreWrap->isChecked();
    return read;
}

// Can also be called after the signals are connected, which is when the m_loading guard matters.
// The baseline m_shown is taken anew, so earlier edits no longer count as changes.
void TextFrameOptionsDialog::loadOptions(const model::TextFrameOptions& shown)
{
    // The setters below emit change signals; without the flag, onEdited() would work on a mix of
    // old and new values.
    m_loading = true;
    m_columns->setValue(shown.columns);
    m_gutter->setValue(shown.gutter);
    m_fixedWidth->setChecked(shown.fixedColumnWidth);
    m_columnWidth->setValue(shown.columnWidth);
    // Read back from the field instead of copied from `shown`, to get the value after clamping:
    // 0.5 pt becomes 1 pt here. It has to happen before showColumnWidth() puts a computed width
    // into the same field.
    m_storedColumnWidth = m_columnWidth->value();
    m_balance->setChecked(shown.balanceColumns);
    m_insets->setSides(shown.insets);
    setComboValue(m_verticalJustify, static_cast<int>(shown.verticalJustify));
    m_spacingLimit->setValue(shown.paragraphSpacingLimit);
    setComboValue(m_firstBaseline, static_cast<int>(shown.firstBaseline));
    m_firstBaselineMin->setValue(shown.firstBaselineMin);
    setComboValue(m_autoSize, static_cast<int>(shown.autoSize));
    setComboValue(m_autoSizeAnchor, static_cast<int>(shown.autoSizeAnchor));
    m_ignoreWrap->setChecked(shown.ignoreTextWrap);
    m_loading = false;
    // Taken from the widgets, not from `shown`, so that clamping is no edit: 50 stored columns
    // show as 40, the baseline says 40, and an untouched field matches it.
    m_shown = options();
    // Runs with m_loading already cleared, since it brings the dependent fields in line with the
    // loaded values and fills in the computed width.
    updateEnabled();
    inputChanged();
}

void TextFrameOptionsDialog::onEdited()
{
    if (m_loading)
        return;
    updateEnabled();
    inputChanged();
}

// Derives the state of the three dependent fields from the controls that govern them. It works
// from current values alone, so it can run after any change and in any order of edits.
void TextFrameOptionsDialog::updateEnabled()
{
    // When the box is cleared the field turns into a display of the computed width.
    m_columnWidth->setEnabled(m_fixedWidth->isChecked());
    m_spacingLimit->setEnabled(comboValue(m_verticalJustify, 0) == kJustifyValue);
    m_autoSizeAnchor->setEnabled(comboValue(m_autoSize, kAutoSizeOffValue) != kAutoSizeOffValue);
    showColumnWidth();
}

// Puts the width of the first frame's columns into the disabled field. A width typed earlier is
// overwritten once the box is cleared, so ticking the box again starts from the computed width.
void TextFrameOptionsDialog::showColumnWidth()
{
    // A fixed width belongs to the user and is left alone; a negative frame width means there is
    // no frame to compute from.
    if (m_fixedWidth->isChecked() || m_frameWidth < 0)
        return;
    const model::TextFrameOptions read = options();
    // The columns share what the side insets leave: a 300 pt frame with 10 pt insets left and
    // right gives 280 pt.
    const double inner = m_frameWidth - read.insets.left - read.insets.right;
    // Without the blocker, setValue() would emit valueChanged and lead through onEdited() and
    // updateEnabled() back into this method. The block ends with the scope.
    const QSignalBlocker quiet(m_columnWidth);
    m_columnWidth->setValue(text::frameColumns(read, inner).width);
}

QString TextFrameOptionsDialog::validate() const
{
    return m_frames.isEmpty() ? tr("Select a text frame first.") : QString();
}

// Merges the edits into each frame separately and hands the results to the document in one call.
// Returns true when nothing needs changing.
bool TextFrameOptionsDialog::apply(model::Document& edited)
{
    const model::TextFrameOptions read = options();
    const std::shared_ptr<const model::DocumentData> snapshot = edited.data();
    QList<model::ObjectPropsEdit> edits;
    for (const core::Id id : std::as_const(m_frames)) {
        // Frames that are no longer in the document are passed over, so the remaining ones still
        // get their options.
        if (!snapshot->object(id))
            continue;
        const model::TextFrameOptions stored = snapshot->appearanceOf(id).textFrame;
        using Options = model::TextFrameOptions;
        // A field whose value in `read` differs from m_shown is taken from `read`; the others stay
        // as in `stored`. If the first frame shows a 12 pt gutter and only the column count is
        // changed, a second frame with a 20 pt gutter keeps its 20. The insets are listed as one
        // member, so a change to one side carries all four over. A new option has to be added to
        // this list, to options() and to loadOptions().
        const model::TextFrameOptions wanted = withUserEdits(stored, m_shown, read,
            &Options::columns, &Options::gutter, &Options::fixedColumnWidth, &Options::columnWidth,
            &Options::balanceColumns, &Options::insets, &Options::verticalJustify, &Options::paragraphSpacingLimit,
            &Options::firstBaseline, &Options::firstBaselineMin, &Options::autoSize, &Options::autoSizeAnchor,
            &Options::ignoreTextWrap);
        // Leaving out frames that already have the wanted options is what makes an untouched OK
        // end with an empty list.
        if (wanted == stored)
            continue;
        model::ObjectPropsEdit edit;
        edit.id = id;
        edit.props.textFrame = wanted;
        edits.append(edit);
    }
    // The empty list is tested first, so the document is not called at all when there is nothing
    // to write.
    if (edits.isEmpty() || edited.applyEachObjectProps(edits))
        return true;
    // The document's own reason is preferred; the general text covers a failure that left none.
    const QString reason = edited.lastError();
    showProblem(reason.isEmpty() ? tr("The options could not be applied.") : reason);
    return false;
}

} // namespace qv::ui
