/*
 * Builds the paragraph controls when the panel is first needed, turns each user action into a
 * ParaProps patch and shows what the targeted paragraphs have in common. A patch sets one member
 * and leaves the others empty; applyToTarget finds the target from the current selection and hands
 * the patch on. Buttons, the check box and the composer entries go through applyAndRefresh, while
 * value fields call applyToTarget directly for each value. refresh reads the shared formatting
 * back into the same controls through the lists filled while building, so build has to run before
 * it. Converting lists to text takes its own path: the new texts are collected first and then
 * written in one transaction.
 */
#include "ui/panels/text/ParagraphPanel.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "text/layout/DocumentLayout.h"
#include "ui/panels/base/MixedCheckBox.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/ValueField.h"
#include "ui/panels/targets/TextTarget.h"
#include "ui/panels/text/PanelGrid.h"
#include "ui/panels/text/TextGlyphButton.h"

#include <QAction>
#include <QBoxLayout>
#include <QToolButton>

#include <cmath>

namespace qv::ui {

namespace {

/// Width of the grid labels, in pixels: "Drop Lines" and "Drop Chars" fit in the UI font.
constexpr int kParaLabelWidth = 68;
/// Ranges of the value rows: lengths in points, drop caps in lines and characters.
constexpr double kParaMaxLength = 100000;
constexpr int kParaMaxDropLines = 25;
constexpr int kParaMaxDropChars = 150;
/// The tab a list label is followed by in text.
constexpr char16_t kParaTab = 0x0009;

} // namespace

// A bullet label "•" becomes "•" plus a tab. A number label "3." gains the tab when its format
// contains "^t" and stays "3." when it does not.
QString listLabelAsText(const QString& label, core::ListType type, const QString& numberFormat)
{
    if (type == core::ListType::none || label.isEmpty())
        return label;
    const bool wantsTab
        = type == core::ListType::bullets || numberFormat.contains(QStringLiteral("^t"));
    // A label that already ends in a tab is returned as it is, so the tab is not doubled.
    if (wantsTab && !label.endsWith(QChar(kParaTab)))
        return label + QChar(kParaTab);
    return label;
}

ParagraphPanel::ParagraphPanel(QObject* parent)
    : PanelBase(QStringLiteral("paragraph"), tr("Paragraph"), QKeySequence(QStringLiteral("Ctrl+Alt+T")), parent, 2)
{
    // Building is deferred, so the control pointers stay null and the lists empty until this
    // callback has run.
    buildWhenShown([this] {
        setWidget(build());
        wrapInScrollArea();
    });
}

// ---- Building ----

QWidget* ParagraphPanel::build()
{
    auto* root = new QWidget;
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(4);
    auto* group = new QWidget(root);
    group->setObjectName(QStringLiteral("paraAlignment"));
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(1);
    // The strings are only marked for translation here; tr() looks them up when the buttons are
    // made. The order of the entries is the order of the buttons.
    const struct
    {
        const char* name;
        const char* tooltip;
        core::Alignment alignment;
    } alignments[] = {
        { "paraAlignLeft", QT_TR_NOOP("Align left"), core::Alignment::left },
        { "paraAlignCenter", QT_TR_NOOP("Align center"), core::Alignment::center },
        { "paraAlignRight", QT_TR_NOOP("Align right"), core::Alignment::right },
        { "paraJustifyLeft", QT_TR_NOOP("Justify with last line aligned left"), core::Alignment::justifyLeft },
        { "paraJustifyCenter", QT_TR_NOOP("Justify with last line centered"), core::Alignment::justifyCenter },
        { "paraJustifyRight", QT_TR_NOOP("Justify with last line aligned right"), core::Alignment::justifyRight },
        { "paraJustifyAll", QT_TR_NOOP("Justify all lines"), core::Alignment::justifyAll },
        { "paraAlignTowardsSpine", QT_TR_NOOP("Align towards spine"), core::Alignment::towardsSpine },
        { "paraAlignAwayFromSpine", QT_TR_NOOP("Align away from spine"), core::Alignment::awayFromSpine },
    };
    for (const auto& entry : alignments) {
        // The number of the alignment doubles as the glyph number of the button, so the enum and
        // the glyphs of TextGlyphButton have to stay in step.
        auto* button = new TextGlyphButton(
            int(entry.alignment), tr(entry.tooltip), QString::fromLatin1(entry.name), group);
        button->setCheckable(true);
        // Copied because the lambda outlives the local table.
        const core::Alignment alignment = entry.alignment;
        // The clicked signal is used, not toggled: setChecked in refresh emits toggled but not
        // clicked, so showing a state does not write it back to the document.
        connect(button, &QToolButton::clicked, this,
            [this, alignment] { applyAndRefresh(model::ParaProps { .alignment = alignment }, tr("Alignment")); });
        groupLayout->addWidget(button);
        // No button group makes these exclusive. refresh walks this list and presses the one
        // button that matches, which also presses a button again when a click on it has just
        // released it.
        alignmentButtons.append({ button, alignment });
    }
    top->addWidget(group);
    top->addStretch(1);
    top->addWidget(createFlyoutButton(root));
    layout->addLayout(top);

    // Everything below the alignment row sits in one widget, so a single setEnabled call in
    // refresh covers it. The alignment buttons lie outside and are enabled one by one.
    body = new QWidget(root);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(4);
    // The layout of the body has to be set before this call, which appends the grid to it; the
    // option row is added afterwards and so comes below.
    buildValueRows(body);
    bodyLayout->addWidget(buildOptionRow(body));
    bodyLayout->addStretch(1);
    layout->addWidget(body);
    buildMenu();
    return root;
}

// Fills a grid of four rows with two pairs each. The order of the table entries decides which
// fields stand side by side: left and right, first and last line, before and after, drop lines and
// drop characters.
void ParagraphPanel::buildValueRows(QWidget* parent)
{
    using P = model::ParaProps;
    // Each entry names the ParaProps member it edits through a member pointer, so one loop serves
    // both writing and reading. The two line indents accept negative values: with a left indent of
    // 18 and a first line indent of -18 the first line starts at 0, a hanging indent.
    const struct
    {
        const char* label;
        const char* name;
        const char* tooltip;
        const char* undo;
        bool vertical;
        double minimum;
        std::optional<double> P::*member;
    } lengths[] = {
        { QT_TR_NOOP("Left"), "paraLeftIndent", QT_TR_NOOP("Left indent"), QT_TR_NOOP("Left Indent"), false, 0,
            &P::leftIndent },
        { QT_TR_NOOP("Right"), "paraRightIndent", QT_TR_NOOP("Right indent"), QT_TR_NOOP("Right Indent"), false, 0,
            &P::rightIndent },
        { QT_TR_NOOP("First Line"), "paraFirstLineIndent", QT_TR_NOOP("First line indent (relative to the left indent)"),
            QT_TR_NOOP("First Line Indent"), false, -kParaMaxLength, &P::firstLineIndent },
        { QT_TR_NOOP("Last Line"), "paraLastLineIndent", QT_TR_NOOP("Last line right indent"),
            QT_TR_NOOP("Last Line Indent"), false, -kParaMaxLength, &P::lastLineIndent },
        { QT_TR_NOOP("Before"), "paraSpaceBefore", QT_TR_NOOP("Space before the paragraph"), QT_TR_NOOP("Space Before"),
            true, 0, &P::spaceBefore },
        { QT_TR_NOOP("After"), "paraSpaceAfter", QT_TR_NOOP("Space after the paragraph"), QT_TR_NOOP("Space After"),
            true, 0, &P::spaceAfter },
    };
    PanelGrid grid(parent, kParaLabelWidth);
    for (const auto& row : lengths) {
        // Vertical rows also start with the horizontal unit; refresh gives each length row its
        // proper one.
        ValueField* field = makeUnitField(
            QString::fromLatin1(row.name), tr(row.tooltip), horizontalUnit(), row.minimum, kParaMaxLength, parent);
        const auto member = row.member;
        // Only this member is set in the patch, so the other properties of the paragraphs are left
        // as they are.
        bindValueField(field, tr(row.undo), [member](double value) {
            P props;
            props.*member = value;
            return props;
        });
        valueRows.append(ValueRow { field, row.vertical, true, [member](const P& p) { return p.*member; } });
        grid.addPair(tr(row.label), field);
    }
    const struct
    {
        const char* label;
        const char* name;
        const char* tooltip;
        int minimum;
        int maximum;
        std::optional<int> P::*member;
    } counts[] = {
        { QT_TR_NOOP("Drop Lines"), "paraDropCapLines", QT_TR_NOOP("Drop cap: number of lines (0 or 1 = none)"), 0,
            kParaMaxDropLines, &P::dropCapLines },
        { QT_TR_NOOP("Drop Chars"), "paraDropCapChars", QT_TR_NOOP("Drop cap: number of characters"), 1,
            kParaMaxDropChars, &P::dropCapChars },
    };
    for (const auto& row : counts) {
        ValueField* field = makeNumberField(
            QString::fromLatin1(row.name), tr(row.tooltip), row.minimum, row.maximum, 0, QString(), parent);
        const auto member = row.member;
        bindValueField(field, tr("Drop Cap"), [member](double value) {
            P props;
            // The field delivers a double and the property is an int, so the value is rounded to
            // the nearest whole number, not cut: 2.6 would give 3.
            props.*member = int(std::lround(value));
            return props;
        });
        // Not a length, so refresh leaves its unit alone. An empty count is passed on as an empty
        // double, not as 0, so differing paragraphs are not shown as having no drop cap.
        valueRows.append(ValueRow { field, false, false, [member](const P& p) {
                                       return p.*member ? std::optional<double>(*(p.*member)) : std::nullopt;
                                   } });
        grid.addPair(tr(row.label), field);
    }
    // Needs a box layout on the parent. That layout takes over the QGridLayout, which therefore
    // outlives the local PanelGrid.
    qobject_cast<QBoxLayout*>(parent->layout())->addLayout(grid.layout());
}

QWidget* ParagraphPanel::buildOptionRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    hyphenateBox = new MixedCheckBox(tr("Hyphenate"), row);
    hyphenateBox->setObjectName(QStringLiteral("paraHyphenate"));
    hyphenateBox->setToolTip(tr("Hyphenate words at line ends"));
    connect(hyphenateBox, &MixedCheckBox::toggledByUser, this,
        [this](bool checked) { applyAndRefresh(model::ParaProps { .hyphenate = checked }, tr("Hyphenation")); });
    layout->addWidget(hyphenateBox);
    layout->addStretch(1);
    // Each of the two buttons writes its own fixed value and ignores its checked state. Clicking
    // the pressed one writes the same value again, and the refresh that follows presses it again.
    const auto gridButton = [&](int glyph, const QString& tooltip, const char* name, bool on) {
        auto* button = new TextGlyphButton(glyph, tooltip, QString::fromLatin1(name), row);
        button->setCheckable(true);
        connect(button, &QToolButton::clicked, this, [this, on] {
            applyAndRefresh(model::ParaProps { .alignToBaselineGrid = on }, tr("Align to Baseline Grid"));
        });
        layout->addWidget(button);
        return button;
    };
    gridOffButton = gridButton(TextGlyphButton::baselineGridOff, tr("Do not align to baseline grid"), "paraGridOff", false);
    gridOnButton = gridButton(TextGlyphButton::baselineGridOn, tr("Align to baseline grid"), "paraGridOn", true);
    layout->addSpacing(8);
    // Unlike the grid buttons, these act on the new checked state. Clicking a pressed Bullets
    // button sets the list type to none; clicking it while Numbering is pressed sets bullets, and
    // refresh then releases Numbering.
    const auto listButton = [&](const char* icon, const QString& tooltip, const char* name, core::ListType type,
                                const QString& label) {
        QToolButton* button = makePanelToggleButton(QString::fromLatin1(icon), tooltip, QString::fromLatin1(name), row);
        connect(button, &QToolButton::clicked, this, [this, type, label](bool checked) {
            applyAndRefresh(model::ParaProps { .listType = checked ? type : core::ListType::none }, label);
        });
        layout->addWidget(button);
        return button;
    };
    bulletsButton = listButton("bullets", tr("Bulleted list"), "paraBullets", core::ListType::bullets, tr("Bullets"));
    numberingButton
        = listButton("numbering", tr("Numbered list"), "paraNumbering", core::ListType::numbers, tr("Numbering"));
    return row;
}

void ParagraphPanel::buildMenu()
{
    const struct
    {
        const char* key;
        const char* text;
    } dialogs[] = {
        { "hyphenationSettings", QT_TR_NOOP("Hyphenation...") },
        { "hyphenationExceptions", QT_TR_NOOP("Hyphenation Exceptions...") },
        { "justificationSettings", QT_TR_NOOP("Justification...") },
        { "keepOptions", QT_TR_NOOP("Keep Options...") },
        { "paragraphRules", QT_TR_NOOP("Paragraph Rules...") },
        { "dropCapsAndNestedStyles", QT_TR_NOOP("Drop Caps and Nested Styles...") },
        { "bulletsAndNumbering", QT_TR_NOOP("Bullets and Numbering...") },
    };
    for (const auto& entry : dialogs) {
        const QString id = QString::fromLatin1(entry.key);
        // Kept in targetActions so that refresh can disable the entry while no text is targeted.
        targetActions.append(addFlyoutAction(id, tr(entry.text), [this, id] { openDialog(id); }));
    }
    // Left out of targetActions because usable text is not enough for it: refresh enables it by
    // the list type as well.
    convertAction = addFlyoutAction(QStringLiteral("convertListToText"), tr("Convert Bullets and Numbering to Text"),
        [this] { convertListToText(); });
    addFlyoutSeparator();
    // The two composer entries behave as a pair only through refresh, which checks the one that
    // matches; choosing the checked entry again leaves it checked.
    const auto composer = [this](const char* key, const QString& text, core::Composer value) {
        QAction* action = addFlyoutAction(QString::fromLatin1(key), text,
            [this, value] { applyAndRefresh(model::ParaProps { .composer = value }, tr("Composer")); });
        action->setCheckable(true);
        targetActions.append(action);
        return action;
    };
    paragraphComposerAction = composer("composerParagraph", tr("Paragraph Composer"), core::Composer::paragraph);
    singleLineComposerAction = composer("composerSingleLine", tr("Single-line Composer"), core::Composer::singleLine);
}

// The label serves twice: for the step opened when editing starts and for each value applied
// within it.
void ParagraphPanel::bindValueField(ValueField* field, const QString& label, PatchOf patch)
{
    bindLiveTextField(this, field, label,
        [this, label, patch = std::move(patch)](double value) { applyToTarget(patch(value), label); });
}

// ---- Edits ----

void ParagraphPanel::applyAndRefresh(const model::ParaProps& props, const QString& label)
{
    applyToTarget(props, label);
    refresh();
}

void ParagraphPanel::applyToTarget(const model::ParaProps& props, const QString& label)
{
    model::Document* doc = document();
    const auto data = documentData();
    if (!doc || !data)
        return;
    // The target is worked out anew for each edit, so a patch goes to the selection of this moment
    // and not to the one last shown.
    const TextTarget target = textTargetOf(*data, selection());
    if (!target.isUsable())
        return;
    if (doc->isReadOnly()) {
        showReadOnlyHint();
        // Value fields reach this without applyAndRefresh, so the rejected value is replaced by
        // the document's here.
        refresh();
        return;
    }
    applyParaProps(doc, target, props, label);
}

// Gives one conversion for each target range that holds at least one list paragraph. For
// paragraphs 4 to 6 where only 5 is numbered, with the label "2." and "^t" in its format, the
// texts are empty, "2." plus a tab, and empty.
QList<ListTextConversion> ParagraphPanel::listConversions() const
{
    QList<ListTextConversion> conversions;
    const auto data = documentData();
    if (!data)
        return conversions;
    const TextTarget target = textTargetOf(*data, selection());
    if (!target.isUsable())
        return conversions;
    for (const TextTarget::Range& range : target.ranges) {
        const model::Story* story = data->story(range.story);
        if (!story)
            continue;
        // Both ends are inclusive, so the loop below runs up to and including the last paragraph.
        const auto [first, last] = story->paragraphSpan(range.start, range.length);
        const QStringList labels = text::listLabels(*data, range.story);
        ListTextConversion conversion { range.story, first, last, {} };
        bool anyList = false;
        for (int paragraph = first; paragraph <= last; ++paragraph) {
            const core::ParaFormat format = data->paraFormatAt(range.story, paragraph);
            // The label list may be shorter than the story has paragraphs; a paragraph beyond its
            // end counts as having no label.
            const QString label = paragraph < labels.size() ? labels.at(paragraph) : QString();
            anyList = anyList || format.listType != core::ListType::none;
            // Paragraphs outside a list get an empty entry instead of being skipped, which keeps
            // entry i on paragraph first + i.
            conversion.texts.append(format.listType == core::ListType::none
                    ? QString()
                    : listLabelAsText(label, format.listType, format.numberFormat));
        }
        if (anyList)
            conversions.append(conversion);
    }
    return conversions;
}

void ParagraphPanel::convertListToText()
{
    // All texts are collected before the first change, so converting one range cannot alter the
    // labels read for another. With nothing to convert no transaction is opened.
    const QList<ListTextConversion> conversions = listConversions();
    if (conversions.isEmpty())
        return;
    editInTransaction(tr("Convert Bullets and Numbering to Text"), [&](model::Document& doc) {
        for (const ListTextConversion& conversion : conversions)
            doc.convertListToText(conversion.story, conversion.firstParagraph, conversion.lastParagraph, conversion.texts);
    });
}

// ---- Refreshing ----

void ParagraphPanel::refresh()
{
    const auto data = documentData();
    // Without data the default target has to report itself unusable, because the data is
    // dereferenced below whenever hasText is true.
    const TextTarget target = data ? textTargetOf(*data, selection()) : TextTarget {};
    const bool hasText = target.isUsable();
    body->setEnabled(hasText);
    for (const auto& [button, alignment] : std::as_const(alignmentButtons))
        button->setEnabled(hasText);
    for (QAction* action : std::as_const(targetActions))
        action->setEnabled(hasText);

    // A property on which the paragraphs differ is empty here. With no usable text all of them are
    // empty, which leaves the value fields without a value.
    const model::ParaProps common = hasText ? commonParaProps(*data, target) : model::ParaProps {};
    // An empty optional equals no alignment, so with mixed alignments no button is pressed.
    for (const auto& [button, alignment] : std::as_const(alignmentButtons))
        button->setChecked(hasText && common.alignment == alignment);
    for (const ValueRow& row : std::as_const(valueRows)) {
        // The unit is fetched on each refresh, so a changed unit setting shows up here; it is set
        // before the value.
        if (row.length)
            row.field->setUnitKind(row.vertical ? verticalUnit() : horizontalUnit());
        row.field->setOptionalValue(row.read(common));
    }
    // Without text the box gets a plain false; an empty value is passed only when targeted
    // paragraphs differ.
    setTriState(hyphenateBox, hasText ? common.hyphenate : std::optional<bool>(false));
    // The comparison with false is deliberate: an empty optional is not equal to false, whereas a
    // negation would press this button for mixed paragraphs too.
    gridOffButton->setChecked(hasText && common.alignToBaselineGrid == false);
    gridOnButton->setChecked(hasText && common.alignToBaselineGrid == true);
    bulletsButton->setChecked(hasText && common.listType == core::ListType::bullets);
    numberingButton->setChecked(hasText && common.listType == core::ListType::numbers);
    paragraphComposerAction->setChecked(hasText && common.composer == core::Composer::paragraph);
    singleLineComposerAction->setChecked(hasText && common.composer == core::Composer::singleLine);
    // An empty list type differs from none, so the entry stays enabled when only some of the
    // paragraphs are in a list.
    convertAction->setEnabled(hasText && common.listType != core::ListType::none);
}

} // namespace qv::ui
