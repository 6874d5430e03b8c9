/*
 * Builds a form of footnote settings, fills it from the document and writes back the fields whose
 * reading has changed since. The constructor copies the stored options to m_loaded, creates the
 * widgets, loads them, and then reads them back into m_shown as the baseline for detecting edits.
 * options() turns the widgets into a value again, and apply compares that value with m_shown field
 * by field on top of the document's current settings. Signals are connected last and lead to
 * inputChanged. An option therefore passes through a build method, loadOptions, options() and
 * apply, and has to appear in all four.
 */
#include "ui/dialogs/document/FootnoteOptionsDialog.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "ui/contracts/ShellUnits.h"
#include "ui/dialogs/base/FormHelpers.h"
#include "ui/dialogs/base/StyleCombos.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

/// The highest footnote number numbering can start at.
constexpr int kLastStartNumber = 99999;
/// The longest footnote length a field takes, in points (ten feet).
constexpr double kLongestFootnoteLength = 8640;

/// Takes `now` into `stored` when it differs from what was shown; a field left alone keeps the
/// stored value, also one it could not show as it is.
template<typename T> void takeChanged(T& stored, const T& now, const T& shown)
{
    // The test is against what was shown, not against the stored value. If a stored 9000 shows as
    // 8640 and is left alone, `now` and `shown` are both 8640 and the 9000 stays. Using only ==
    // means a type needs no != operator.
    if (!(now == shown))
        stored = now;
}

} // namespace

FootnoteOptionsDialog::FootnoteOptionsDialog(const ShellContext& shell)
    : DocumentDialog(shell, QStringLiteral("footnoteOptionsDialog"), tr("Document Footnote Options"),
          tr("Footnote Options"), true)
{
    // Without a document m_loaded keeps its default options, and the form is still built and
    // filled from those.
    if (const model::Document* edited = document())
        m_loaded = edited->data()->settings.footnotes;
    // The groups appear in the dialog in the order of these calls. All four must run before
    // loadOptions, which uses every widget pointer without a null test.
    buildNumbering();
    buildFormatting();
    buildLayout();
    buildRule();
    body->addStretch(1);
    loadOptions(m_loaded);
    // The baseline is read from the widgets instead of copied from m_loaded. A widget may not be
    // able to show a stored value as it is, and with a plain copy that difference would look like
    // a user edit and be written.
    m_shown = options();
    connectSignals();
}

FootnoteOptionsDialog::~FootnoteOptionsDialog() = default;

void FootnoteOptionsDialog::buildNumbering()
{
    QFormLayout* form = addFormGroup(body, tr("Numbering"));
    m_style = new QComboBox(this);
    m_style->setObjectName(QStringLiteral("footnoteStyle"));
    addNumberStyleItems(m_style);
    form->addRow(tr("Style:"), m_style);
    m_startAt = new QSpinBox(this);
    m_startAt->setObjectName(QStringLiteral("footnoteStartAt"));
    // The spin box holds values to this range. A stored start of 0 would show as 1, m_shown would
    // also hold 1, and the 0 would stay stored until the user picks another number.
    m_startAt->setRange(1, kLastStartNumber);
    form->addRow(tr("Start at:"), m_startAt);
    m_restart = new QComboBox(this);
    m_restart->setObjectName(QStringLiteral("footnoteRestart"));
    // Every item carries its enumerator as a number. loadOptions selects by that number and
    // options() casts it back, so rows can be reordered or retranslated without changing what is
    // stored.
    addComboItem(m_restart, tr("Never (continuous)"), int(model::FootnoteRestart::never));
    addComboItem(m_restart, tr("Every page"), int(model::FootnoteRestart::eachPage));
    addComboItem(m_restart, tr("Every spread"), int(model::FootnoteRestart::eachSpread));
    addComboItem(m_restart, tr("Every section"), int(model::FootnoteRestart::eachSection));
    form->addRow(tr("Restart numbering:"), m_restart);
    m_prefix = new QLineEdit(this);
    m_prefix->setObjectName(QStringLiteral("footnotePrefix"));
    form->addRow(tr("Prefix:"), m_prefix);
    m_suffix = new QLineEdit(this);
    m_suffix->setObjectName(QStringLiteral("footnoteSuffix"));
    form->addRow(tr("Suffix:"), m_suffix);
}

void FootnoteOptionsDialog::buildFormatting()
{
    QFormLayout* form = addFormGroup(body, tr("Formatting"));
    m_position = new QComboBox(this);
    m_position->setObjectName(QStringLiteral("footnotePosition"));
    addComboItem(m_position, tr("Superscript"), int(model::MarkerPosition::superscript));
    addComboItem(m_position, tr("Subscript"), int(model::MarkerPosition::subscript));
    addComboItem(m_position, tr("Normal"), int(model::MarkerPosition::normal));
    form->addRow(tr("Reference number position:"), m_position);
    m_charStyle = new QComboBox(this);
    m_charStyle->setObjectName(QStringLiteral("footnoteCharStyle"));
    form->addRow(tr("Reference character style:"), m_charStyle);
    m_paragraphStyle = new QComboBox(this);
    m_paragraphStyle->setObjectName(QStringLiteral("footnoteParagraphStyle"));
    form->addRow(tr("Footnote paragraph style:"), m_paragraphStyle);
    // The style lists come from the document and have to be filled before loadOptions selects
    // entries by id. With no document both combos stay empty.
    if (const model::Document* edited = document()) {
        fillCharacterStyleCombo(m_charStyle, *edited->data());
        fillParagraphStyleCombo(m_paragraphStyle, *edited->data(), QString());
    }
    m_separator = new QLineEdit(this);
    m_separator->setObjectName(QStringLiteral("footnoteSeparator"));
    m_separator->setToolTip(tr("Between the number and the footnote text; ^t is a tab."));
    form->addRow(tr("Separator:"), m_separator);
}

// Creates a length field owned by the dialog and adds it to the form as a labelled row. All of
// them share the upper limit of 8640 points (120 inches of 72 points), while the caller picks the
// lower one: 0 for spaces, weight and width, and -8640 for values that may point the other way.
LengthEdit* FootnoteOptionsDialog::addLength(
    QFormLayout* form, const QString& label, const QString& name, core::Unit unit, double minimum)
{
    auto* field = new LengthEdit(unit, this);
    field->setObjectName(name);
    field->setRange(minimum, kLongestFootnoteLength);
    form->addRow(label, field);
    return field;
}

void FootnoteOptionsDialog::buildLayout()
{
    QFormLayout* form = addFormGroup(body, tr("Layout"));
    // Both spaces are measured down the page, so they use the vertical unit, which may differ from
    // the horizontal one.
    const core::Unit unit = verticalUnit(context);
    m_spaceBefore
        = addLength(form, tr("Space before first footnote:"), QStringLiteral("footnoteSpaceBefore"), unit, 0);
    m_spaceBetween
        = addLength(form, tr("Space between footnotes:"), QStringLiteral("footnoteSpaceBetween"), unit, 0);
    m_allowSplit = new QCheckBox(tr("Allow split footnotes"), this);
    m_allowSplit->setObjectName(QStringLiteral("footnoteAllowSplit"));
    form->addRow(QString(), m_allowSplit);
}

void FootnoteOptionsDialog::buildRule()
{
    QFormLayout* form = addFormGroup(body, tr("Rule Above"));
    m_ruleOn = new QCheckBox(tr("Rule on"), this);
    m_ruleOn->setObjectName(QStringLiteral("footnoteRuleOn"));
    form->addRow(QString(), m_ruleOn);
    // A rule's weight reads in points, as every stroke weight does; its extent in the document's units.
    const core::Unit across = horizontalUnit(context);
    m_ruleWeight = addLength(form, tr("Weight:"), QStringLiteral("footnoteRuleWeight"), core::Unit::pt, 0);
    m_ruleWidth = addLength(form, tr("Width:"), QStringLiteral("footnoteRuleWidth"), across, 0);
    // The indent and the offset below it are signed shifts, so their range runs from -8640 to
    // 8640, unlike weight and width, which start at 0.
    m_ruleIndent = addLength(
        form, tr("Left indent:"), QStringLiteral("footnoteRuleIndent"), across, -kLongestFootnoteLength);
    m_ruleOffset = addLength(form, tr("Offset:"), QStringLiteral("footnoteRuleOffset"), verticalUnit(context),
        -kLongestFootnoteLength);
}

void FootnoteOptionsDialog::loadOptions(const model::FootnoteOptions& loaded)
{
    // While this is set, the handlers from connectSignals ignore widget changes. A load that runs
    // with signals connected thus reports once, through the call at the end, and not for every
    // field while half of them still hold old values.
    m_loading = true;
    setComboValue(m_style, int(loaded.style));
    m_startAt->setValue(loaded.startAt);
    setComboValue(m_restart, int(loaded.restart));
    m_prefix->setText(loaded.prefix);
    m_suffix->setText(loaded.suffix);
    setComboValue(m_position, int(loaded.markerPosition));
    // The style ids may name styles the combos do not list. Whatever a combo then shows is also
    // what m_shown records, so apply leaves the stored id alone unless the user picks another
    // entry.
    selectComboId(m_charStyle, loaded.markerCharStyle);
    selectComboId(m_paragraphStyle, loaded.paragraphStyle);
    // The separator is converted for display here and converted back in options(). The two calls
    // must stay paired, or the marks shown in the field would end up in the stored text.
    m_separator->setText(encodeTabMarks(loaded.separator));
    m_spaceBefore->setValue(loaded.spaceBeforeFirst);
    m_spaceBetween->setValue(loaded.spaceBetween);
    m_allowSplit->setChecked(loaded.allowSplit);
    m_ruleOn->setChecked(loaded.ruleOn);
    m_ruleWeight->setValue(loaded.ruleWeight);
    m_ruleWidth->setValue(loaded.ruleWidth);
    m_ruleIndent->setValue(loaded.ruleLeftIndent);
    m_ruleOffset->setValue(loaded.ruleOffset);
    m_loading = false;
    inputChanged();
}

void FootnoteOptionsDialog::connectSignals()
{
    // One handler serves widgets with different signal signatures, because Qt lets a functor take
    // fewer arguments than the signal sends.
    const auto changed = [this] {
        if (!m_loading)
            inputChanged();
    };
    for (QComboBox* box : { m_style, m_restart, m_position, m_charStyle, m_paragraphStyle })
        connect(box, &QComboBox::currentIndexChanged, this, changed);
    // Text fields report when editing ends, by Enter or loss of focus, and not on each keystroke.
    // options() reads the text directly, so it also sees text that has not been reported yet.
    for (QLineEdit* edit : { m_prefix, m_suffix, m_separator })
        connect(edit, &QLineEdit::editingFinished, this, changed);
    for (LengthEdit* field : { m_spaceBefore, m_spaceBetween, m_ruleWeight, m_ruleWidth, m_ruleIndent, m_ruleOffset })
        connect(field, &LengthEdit::valueChanged, this, changed);
    connect(m_startAt, &QSpinBox::valueChanged, this, changed);
    connect(m_allowSplit, &QCheckBox::toggled, this, changed);
    connect(m_ruleOn, &QCheckBox::toggled, this, changed);
}

model::FootnoteOptions FootnoteOptionsDialog::options() const
{
    // Starting from the loaded options keeps the value of any member that has no widget here.
    model::FootnoteOptions read = m_loaded;
    read.style = core::NumberStyle(comboValue(m_style, 0));
    read.startAt = m_startAt->value();
    read.restart = model::FootnoteRestart(comboValue(m_restart, 0));
    read.prefix = m_prefix->text();
    read.suffix = m_suffix->text();
    read.markerPosition = model::MarkerPosition(comboValue(m_position, 0));
    read.markerCharStyle = comboCurrentId(m_charStyle);
    read.paragraphStyle = comboCurrentId(m_paragraphStyle);
    read.separator = decodeTabMarks(m_separator->text());
    read.spaceBeforeFirst = m_spaceBefore->value();
    read.spaceBetween = m_spaceBetween->value();
    read.allowSplit = m_allowSplit->isChecked();
    read.ruleOn = m_ruleOn->isChecked();
    read.ruleWeight = m_ruleWeight->value();
    read.ruleWidth = m_ruleWidth->value();
    read.ruleLeftIndent = m_ruleIndent->value();
    read.ruleOffset = m_ruleOffset->value();
    return read;
}

bool FootnoteOptionsDialog::apply(model::Document& edited)
{
    // This is a copy: the document changes only through setDocumentSettings below. Starting from
    // its current settings keeps everything outside the footnote options as it is now.
    model::DocumentSettings settings = edited.data()->settings;
    const model::FootnoteOptions now = options();
    model::FootnoteOptions& stored = settings.footnotes;
    // `stored` is a reference into the copied settings, so the state before the merge needs a copy
    // of its own. As a second reference it would always compare equal and no edit would be
    // written.
    const model::FootnoteOptions before = stored;
    // Fields are merged one at a time. If space before goes from 0 to 12 and nothing else is
    // touched, that one member is replaced. A field left out of this list would lose its edits
    // without any message.
    takeChanged(stored.style, now.style, m_shown.style);
    takeChanged(stored.startAt, now.startAt, m_shown.startAt);
    takeChanged(stored.restart, now.restart, m_shown.restart);
    takeChanged(stored.prefix, now.prefix, m_shown.prefix);
    takeChanged(stored.suffix, now.suffix, m_shown.suffix);
    takeChanged(stored.markerPosition, now.markerPosition, m_shown.markerPosition);
    takeChanged(stored.markerCharStyle, now.markerCharStyle, m_shown.markerCharStyle);
    takeChanged(stored.paragraphStyle, now.paragraphStyle, m_shown.paragraphStyle);
    takeChanged(stored.separator, now.separator, m_shown.separator);
    takeChanged(stored.spaceBeforeFirst, now.spaceBeforeFirst, m_shown.spaceBeforeFirst);
    takeChanged(stored.spaceBetween, now.spaceBetween, m_shown.spaceBetween);
    takeChanged(stored.allowSplit, now.allowSplit, m_shown.allowSplit);
    takeChanged(stored.ruleOn, now.ruleOn, m_shown.ruleOn);
    takeChanged(stored.ruleWeight, now.ruleWeight, m_shown.ruleWeight);
    takeChanged(stored.ruleWidth, now.ruleWidth, m_shown.ruleWidth);
    takeChanged(stored.ruleLeftIndent, now.ruleLeftIndent, m_shown.ruleLeftIndent);
    takeChanged(stored.ruleOffset, now.ruleOffset, m_shown.ruleOffset);
    // Nothing to write counts as success, and the document is not called at all.
    if (stored == before)
        return true;
    if (edited.setDocumentSettings(settings))
        return true;
    // The document's own reason is preferred, and a general sentence stands in when it gives none.
    // The false result tells the caller that nothing was applied.
    const QString reason = edited.lastError();
    showProblem(reason.isEmpty() ? tr("The options could not be applied.") : reason);
    return false;
}

} // namespace qv::ui
