/*
 * Shows and edits the character formatting of the targeted text. refresh() takes the current
 * target, merges what its runs share and puts the result into the controls, where an unset field
 * shows as mixed. An edit runs the other way: a control fills a CharProps patch with just the
 * fields it changes, and applyToTarget() writes it to the target as it is at that moment. Kerning
 * at a caret and the automatic leading percentage take paths of their own. The controls exist only
 * once build() has run, and the toggles, the offered languages and the last merged properties are
 * kept between calls.
 */
#include "ui/panels/text/CharacterPanel.h"

#include "core/LengthParser.h"
#include "core/Units.h"
#include "model/PropertyValues.h"
#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/fonts/FontListService.h"
#include "services/session/Session.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/PanelDialogs.h"
#include "ui/panels/base/PanelHooks.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/base/ValueField.h"
#include "ui/panels/text/PanelGrid.h"
#include "ui/panels/text/TextFontCombo.h"
#include "ui/widgets/state/UiState.h"
#include "ui/widgets/theme/Theme.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>

#include <cmath>

namespace qv::ui {

namespace {

/// Width of the grid labels, in pixels: wide enough for "Language" in the UI font, so that both
/// grids line up.
constexpr int kCharLabelWidth = 60;
/// The paragraph separator: no character to kern after the caret.
constexpr char16_t kCharParagraphSeparator = 0x2029;
/// The font size presets, in points.
constexpr double kCharSizePresets[] = { 6, 7, 8, 9, 10, 11, 12, 14, 18, 24, 30, 36, 48, 60, 72 };
/// Typed manual kerning is limited to this range (1/1000 em).
constexpr double kCharKerningMin = -1000;
constexpr double kCharKerningMax = 10000;
/// Automatic leading shown when the paragraphs' percentages differ: the usual 120 %, of 12 pt
/// when the size is mixed as well.
constexpr double kCharDefaultAutoLeading = 1.2;
// With nothing known the two give 1.2 * 12 = 14.4 pt.
constexpr double kCharDefaultSize = 12;
/// Longest language code shown whole in the chooser.
constexpr int kLanguageNameChars = 32;

// Codes are compared with case, so "en-us" would be listed as a language of its own.
const QString kEnglishUs = QStringLiteral("en-US");
const QString kEnglishUk = QStringLiteral("en-GB");

/// The character after a caret that is before its story's end and not a paragraph end.
bool caretBeforeCharacter(const model::DocumentData& data, const TextTarget& target)
{
    if (target.kind != TextTarget::caret || target.ranges.isEmpty())
        return false;
    const model::Story* story = data.story(target.ranges.first().story);
    const int caret = target.ranges.first().start;
    // The length is tested before charAt(), so a caret at the story's end asks for no character.
    return story && caret < story->length() && story->charAt(caret) != QChar(kCharParagraphSeparator);
}

/// The language codes of the fixed three, in their order.
int languageRank(const QString& code)
{
    // The two English codes come first, the empty code (no language) third; the others share rank
    // 3 and are ordered among themselves by orderedLanguages().
    if (code == kEnglishUs)
        return 0;
    if (code == kEnglishUk)
        return 1;
    return code.isEmpty() ? 2 : 3;
}

} // namespace

// Gives the text for display only. The chooser keeps the full code as item data, so picking a
// shortened entry still applies the whole code.
QString languageDisplayName(const QString& code)
{
    if (code.isEmpty())
        return CharacterPanel::tr("[No Language]");
    if (code == kEnglishUs)
        return CharacterPanel::tr("English: USA");
    if (code == kEnglishUk)
        return CharacterPanel::tr("English: UK");
    // A code of 40 characters shows its first 31 and an ellipsis, 32 in all.
    if (code.size() > kLanguageNameChars)
        return code.left(kLanguageNameChars - 1) + QChar(0x2026);
    return code;
}

// A set has no dependable order, and refreshLanguages() compares this list entry by entry with the
// chooser, so the order must depend on the codes alone. For example "fr", "", "de" and "en-GB"
// come out as "en-GB", "", "de", "fr".
QStringList orderedLanguages(const QSet<QString>& codes)
{
    QStringList list(codes.begin(), codes.end());
    std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        const int ra = languageRank(a);
        const int rb = languageRank(b);
        // Compared with case, so two codes that differ only in case still have a fixed order.
        return ra != rb ? ra < rb : QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    return list;
}

CharacterPanel::CharacterPanel(QObject* parent)
    : PanelBase(QStringLiteral("character"), tr("Character"), QKeySequence(QStringLiteral("Ctrl+T")), parent, 2)
    , languages { kEnglishUs, kEnglishUk, QString() }
{
    // Handed over as a callback: the control pointers aren't set before build() has run.
    buildWhenShown([this] {
        setWidget(build());
        wrapInScrollArea();
    });
}

// ---- Building ----

QWidget* CharacterPanel::build()
{
    auto* root = new QWidget;
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);

    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    familyCombo = new TextFontCombo(root);
    familyCombo->setObjectName(QStringLiteral("charFontFamily"));
    familyCombo->setToolTip(tr("Font family: type to search"));
    connect(familyCombo, &TextFontCombo::familyChosen, this, [this](const QString& family) { applyFontFamily(family); });
    top->addWidget(familyCombo, 1);
    top->addWidget(createFlyoutButton(root));
    layout->addLayout(top);

    // Holds all controls but the family chooser and the flyout button. refresh() can then disable
    // them in one call, while the flyout button keeps working.
    body = new QWidget(root);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(4);

    styleCombo = new QComboBox(body);
    styleCombo->setObjectName(QStringLiteral("charFontStyle"));
    styleCombo->setToolTip(tr("Font style"));
    styleCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    styleCombo->setMinimumContentsLength(8);
    // activated reports a choice by the user and not a setCurrentIndex() call, so showing a value
    // in refresh() doesn't write it back to the text.
    connect(styleCombo, &QComboBox::activated, this, [this](int index) {
        model::CharProps patch;
        // The item data is the plain style name; the item text may have brackets around it.
        patch.fontStyle = styleCombo->itemData(index).toString();
        applyToTarget(patch, tr("Font Style"));
        refresh();
    });
    bodyLayout->addWidget(styleCombo);

    // The layout of body must be in place by now, as the value rows are appended to it.
    buildValueRows(body);
    buildToggleRow(bodyLayout);

    languageCombo = new QComboBox(body);
    languageCombo->setObjectName(QStringLiteral("charLanguage"));
    languageCombo->setToolTip(tr("Language (hyphenation and spelling)"));
    languageCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    languageCombo->setMinimumContentsLength(8);
    connect(languageCombo, &QComboBox::activated, this, [this](int index) {
        model::CharProps patch;
        // The entry for no language sets the field to an empty code. That is a value to apply,
        // unlike an unset field, which changes nothing.
        patch.language = languageCombo->itemData(index).toString();
        applyToTarget(patch, tr("Language"));
        refresh();
    });
    PanelGrid languageGrid(body, kCharLabelWidth);
    languageGrid.addWide(tr("Language"), languageCombo);
    bodyLayout->addLayout(languageGrid.layout());
    bodyLayout->addStretch(1);

    layout->addWidget(body);
    // Comes after buildToggleRow(), which has already put the toggle actions into the flyout; the
    // menu entries follow them.
    buildMenu();
    return root;
}

void CharacterPanel::buildValueRows(QWidget* parent)
{
    const core::Unit pt = core::Unit::pt;
    sizeField = makeUnitField(QStringLiteral("charSize"), tr("Font size"), pt, 0.1, 1296, parent);
    sizePresetsButton = makePanelToolButton(
        QStringLiteral("chevron-down"), tr("Font size presets"), QStringLiteral("charSizePresets"), parent);
    connect(sizePresetsButton, &QToolButton::clicked, this, [this] { showSizePresets(); });
    // Negative leading stands for automatic, so it lies outside this range and is set by the Auto
    // Leading flyout action instead.
    leadingField = makeUnitField(
        QStringLiteral("charLeading"), tr("Leading (line spacing); in parentheses: automatic"), pt, 0, 5000, parent);
    kerningCombo = new QComboBox(parent);
    kerningCombo->setObjectName(QStringLiteral("charKerning"));
    kerningCombo->setToolTip(tr("Kerning: Metrics, Optical, or a number in 1/1000 em between two characters"));
    kerningCombo->setAccessibleName(kerningCombo->toolTip());
    kerningCombo->setEditable(true);
    // Typed amounts must not become list entries; by default, Enter in an editable combo box adds
    // the text to the list.
    kerningCombo->setInsertPolicy(QComboBox::NoInsert);
    kerningCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    kerningCombo->setMinimumContentsLength(3);
    // The default completer could turn a typed 1 into a listed amount such as 10 before Enter is
    // pressed.
    kerningCombo->setCompleter(nullptr);
    // These two must stay at indexes 0 and 1, since refreshKerning() selects them by index.
    kerningCombo->addItems({ tr("Metrics"), tr("Optical") });
    for (int amount : { -100, -75, -50, -25, -10, -5, 0, 5, 10, 25, 50, 75, 100 })
        kerningCombo->addItem(QString::number(amount));
    // A picked entry goes through the same parsing as typed text, so names and amounts need no
    // separate handling.
    connect(kerningCombo, &QComboBox::activated, this,
        [this](int index) { applyKerningText(kerningCombo->itemText(index)); });
    connect(kerningCombo->lineEdit(), &QLineEdit::returnPressed, this,
        [this] { applyKerningText(kerningCombo->lineEdit()->text()); });
    trackingField = makeNumberField(
        QStringLiteral("charTracking"), tr("Tracking in 1/1000 em"), -1000, 10000, 0, QString(), parent);
    const QString percent = QStringLiteral("%");
    verticalScaleField
        = makeNumberField(QStringLiteral("charVerticalScale"), tr("Vertical scale"), 1, 1000, 1, percent, parent);
    horizontalScaleField
        = makeNumberField(QStringLiteral("charHorizontalScale"), tr("Horizontal scale"), 1, 1000, 1, percent, parent);
    baselineShiftField = makeUnitField(
        QStringLiteral("charBaselineShift"), tr("Baseline shift (up is positive)"), pt, -100000, 100000, parent);
    skewField = makeNumberField(
        QStringLiteral("charSkew"), tr("Skew (false italic)"), -85, 85, 1, QStringLiteral("\u00B0"), parent);
    strokeWeightField = makeUnitField(QStringLiteral("charStrokeWeight"),
        tr("Stroke weight of the text outline (needs a stroke color)"), pt, 0, 800, parent);

    // Each field is tied to the one property it writes. Kerning isn't bound this way: it sets a
    // mode as well as an amount, and may go to the character after the caret.
    bindValueField(sizeField, tr("Font Size"), &model::CharProps::size);
    bindValueField(leadingField, tr("Leading"), &model::CharProps::leading);
    bindValueField(trackingField, tr("Tracking"), &model::CharProps::tracking);
    bindValueField(verticalScaleField, tr("Vertical Scale"), &model::CharProps::verticalScale);
    bindValueField(horizontalScaleField, tr("Horizontal Scale"), &model::CharProps::horizontalScale);
    bindValueField(baselineShiftField, tr("Baseline Shift"), &model::CharProps::baselineShift);
    bindValueField(skewField, tr("Skew"), &model::CharProps::skew);
    bindValueField(strokeWeightField, tr("Text Stroke Weight"), &model::CharProps::strokeWeight);

    PanelGrid grid(parent, kCharLabelWidth);
    grid.addPair(tr("Size"), sizeField, sizePresetsButton);
    grid.addPair(tr("Leading"), leadingField);
    grid.addPair(tr("Kerning"), kerningCombo);
    grid.addPair(tr("Tracking"), trackingField);
    grid.addPair(tr("V Scale"), verticalScaleField);
    grid.addPair(tr("H Scale"), horizontalScaleField);
    grid.addPair(tr("Baseline"), baselineShiftField);
    grid.addPair(tr("Skew"), skewField);
    grid.addPair(tr("Stroke"), strokeWeightField);
    // Relies on the parent already having a box layout, which build() gives to body before the
    // call.
    qobject_cast<QBoxLayout*>(parent->layout())->addLayout(grid.layout());
}

void CharacterPanel::buildToggleRow(QBoxLayout* layout)
{
    using model::CharProps;
    using core::CapsMode;
    using core::PositionMode;
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // Each rule is a pair: a test that reads the merged properties, and a function that makes the
    // patch for the new state. All Caps and Small Caps share one field, so turning one on replaces
    // the other, and turning it off writes normal. A mixed field equals neither mode and shows
    // both as off.
    const auto caps = [](CapsMode mode) {
        return std::pair { [mode](const CharProps& p) { return p.caps == mode; },
            [mode](bool on) { CharProps p; p.caps = on ? mode : CapsMode::normal; return p; } };
    };
    const auto position = [](PositionMode mode) {
        return std::pair { [mode](const CharProps& p) { return p.position == mode; },
            [mode](bool on) { CharProps p; p.position = on ? mode : PositionMode::normal; return p; } };
    };
    // Off is written as false rather than left unset, since an unset field would change nothing.
    // Mixed text shows as off, so the first click turns the flag on for the whole target.
    const auto flag = [](std::optional<bool> CharProps::*member) {
        return std::pair { [member](const CharProps& p) { return (p.*member).value_or(false); },
            [member](bool on) { CharProps p; p.*member = on; return p; } };
    };
    const auto add = [&](const char* key, const QString& glyph, const QString& label, const auto& rule) {
        addToggle(row, QString::fromLatin1(key), glyph, label, rule.first, rule.second);
    };
    add("allCaps", QStringLiteral("TT"), tr("All Caps"), caps(CapsMode::allCaps));
    add("smallCaps", QStringLiteral("Tt"), tr("Small Caps"), caps(CapsMode::smallCaps));
    add("superscript", QStringLiteral("T\u00B9"), tr("Superscript"), position(PositionMode::superscript));
    add("subscript", QStringLiteral("T\u2081"), tr("Subscript"), position(PositionMode::subscript));
    add("underline", QStringLiteral("U"), tr("Underline"), flag(&CharProps::underline));
    add("strikethrough", QStringLiteral("S"), tr("Strikethrough"), flag(&CharProps::strikethrough));
    add("ligatures", QStringLiteral("fi"), tr("Ligatures"), flag(&CharProps::ligatures));
    add("noBreak", QStringLiteral("NB"), tr("No Break"), flag(&CharProps::noBreak));
    QFont underlined = Theme::uiFont();
    underlined.setUnderline(true);
    // The indexes follow the order of the add() calls above: 4 is underline and 5 is
    // strikethrough. A toggle added before them moves both.
    toggles[4].button->setFont(underlined);
    QFont struck = Theme::uiFont();
    struck.setStrikeOut(true);
    toggles[5].button->setFont(struck);
    row->addStretch(1);
    layout->addLayout(row);
}

void CharacterPanel::buildMenu()
{
    addFlyoutSeparator();
    addFlyoutAction(QStringLiteral("underlineOptions"), tr("Underline Options..."),
        [this] { openDialog(QStringLiteral("underlineOptions")); });
    addFlyoutAction(QStringLiteral("strikethroughOptions"), tr("Strikethrough Options..."),
        [this] { openDialog(QStringLiteral("strikethroughOptions")); });
    addFlyoutSeparator();
    addFlyoutAction(QStringLiteral("autoLeading"), tr("Auto Leading"), [this] {
        model::CharProps patch;
        // refreshLeading() reads a negative value as automatic.
        patch.leading = -1;
        applyToTarget(patch, tr("Auto Leading"));
        refresh();
    });
    // The entry before turns automatic leading on for the characters; this one sets the percentage
    // it uses, which is a property of the paragraphs.
    addFlyoutAction(QStringLiteral("autoLeadingOptions"), tr("Auto Leading..."), [this] { runAutoLeadingDialog(); });
    addFlyoutAction(QStringLiteral("resetScaling"), tr("Reset Scaling"), [this] {
        model::CharProps patch;
        // Scales are in percent, so 100 is the unscaled width and height.
        patch.horizontalScale = 100;
        patch.verticalScale = 100;
        applyToTarget(patch, tr("Reset Scaling"));
        refresh();
    });
}

// Makes a button and a checkable flyout action for one option. Both run the same handler, and
// refresh() sets both from the merged properties, so they stay in step whichever was used.
void CharacterPanel::addToggle(QBoxLayout* row, const QString& key, const QString& glyph, const QString& label,
    std::function<bool(const model::CharProps&)> isOn, std::function<model::CharProps(bool)> patch)
{
    // The key "allCaps" gives the object name "charAllCaps".
    const QString name = QStringLiteral("char") + key.left(1).toUpper() + key.mid(1);
    QToolButton* button = makeTextToggleButton(glyph, label, name, body);
    row->addWidget(button);
    QAction* action = addFlyoutAction(key, label);
    action->setCheckable(true);
    // Taken before the append below, so it is the position of the new entry. The handler keeps the
    // index and not a reference, because later appends may move the list's elements.
    const qsizetype index = toggles.size();
    const auto run = [this, index](bool checked) {
        applyToTarget(toggles[index].patch(checked), toggles[index].label);
        refresh();
    };
    // clicked and triggered come from the user; setChecked() in refresh() emits neither, so a
    // refresh can't start another edit.
    connect(button, &QToolButton::clicked, this, run);
    connect(action, &QAction::triggered, this, run);
    toggleActions.append(action);
    toggles.append(ToggleOption { button, action, std::move(isOn), std::move(patch), label });
}

void CharacterPanel::bindValueField(ValueField* field, const QString& label, NumberMember member)
{
    // The captured member pointer lets one handler serve all the numeric fields. The patch sets
    // that single member, so other properties of mixed text stay as they are.
    bindLiveTextField(this, field, label, [this, label, member](double value) {
        model::CharProps patch;
        patch.*member = value;
        applyToTarget(patch, label);
    });
}

// ---- Edits ----

services::FontListService* CharacterPanel::fontList() const
{
    // Null without a session; the callers test for it and then do without the font list.
    return context().session ? context().session->fontListService() : nullptr;
}

// Reads the selection on each call, so an edit reaches what is selected at that moment and not
// what the last refresh saw. Gives an unusable target while no document is bound.
TextTarget CharacterPanel::currentTarget() const
{
    const auto data = documentData();
    if (!data || !boundDocument())
        return {};
    return textTargetOf(*data, selection());
}

void CharacterPanel::applyToTarget(const model::CharProps& props, const QString& label)
{
    model::Document* doc = document();
    if (!doc)
        return;
    const TextTarget target = currentTarget();
    if (!target.isUsable())
        return;
    // Tested here because the write for a caret inside text only changes the typing format and
    // doesn't look at the read-only state. The refresh puts the document's value back into the
    // control, which already shows the new one.
    if (doc->isReadOnly()) {
        showReadOnlyHint();
        refresh();
        return;
    }
    // At a caret inside text this sets the typing format and makes no undo step; otherwise the
    // whole target changes in one step.
    applyCharProps(doc, selection(), target, props, label);
}

void CharacterPanel::applyFontFamily(const QString& family)
{
    const auto data = documentData();
    if (!data)
        return;
    const TextTarget target = currentTarget();
    if (!target.isUsable())
        return;
    // Read before the edit, as the old style is needed to choose one in the new family.
    const model::CharProps common = commonCharProps(*data, selection(), target);
    services::FontListService* fonts = fontList();
    model::CharProps patch;
    patch.fontFamily = family;
    // With mixed styles the field stays unset and the patch changes the family alone.
    if (common.fontStyle && fonts)
        patch.fontStyle = fonts->matchStyle(family, *common.fontStyle);
    // Family and style travel in one patch, so a single undo takes back both.
    applyToTarget(patch, tr("Font"));
    if (fonts)
        fonts->addRecentFont(family);
    refresh();
}

void CharacterPanel::applyKerning(core::KerningMode mode, double amount)
{
    model::Document* doc = document();
    const auto data = documentData();
    if (!doc || !data)
        return;
    const TextTarget target = currentTarget();
    if (!target.isUsable())
        return;
    model::CharProps patch;
    // The amount goes along for manual mode only; for Metrics and Optical it stays unset in the
    // patch and the argument isn't used.
    patch.kerning = mode;
    if (mode == core::KerningMode::manual)
        patch.manualKerning = amount;
    if (caretBeforeCharacter(*data, target)) {
        // Manual kerning belongs to the character after the caret, not to the typing format.
        const TextTarget::Range caret = target.ranges.first();
        const core::CharFormat next = data->charFormatAt(caret.story, caret.start);
        // The character is changed when a number is given or when it already has one. With the
        // caret between A and V, -50 makes the V manual, and choosing Metrics afterwards finds
        // that and resets the same V. If the V isn't manual, Metrics goes to the typing format
        // further down.
        if (mode == core::KerningMode::manual || next.kerning == core::KerningMode::manual) {
            editInTransaction(tr("Kerning"),
                [&](model::Document& edited) { edited.applyCharProps(caret.story, caret.start, 1, patch); });
            return;
        }
    }
    // Reached for ranges, cells and frames, for a caret at a paragraph's or story's end, and for a
    // named mode before a character without manual kerning.
    applyToTarget(patch, tr("Kerning"));
}

void CharacterPanel::applyKerningText(const QString& text)
{
    const QString typed = text.trimmed();
    // The beginning of a name is enough, in any case, in the UI language or in English: "opt"
    // selects Optical.
    const auto names = [&](const char* word, const QString& translated) {
        return translated.startsWith(typed, Qt::CaseInsensitive)
            || QString::fromLatin1(word).startsWith(typed, Qt::CaseInsensitive);
    };
    // Empty text must be kept out, because each name starts with it and it would be taken for
    // Metrics.
    if (!typed.isEmpty()) {
        if (names("Metrics", tr("Metrics"))) {
            applyKerning(core::KerningMode::metrics, 0);
        } else if (names("Optical", tr("Optical"))) {
            applyKerning(core::KerningMode::optical, 0);
        } else {
            bool ok = false;
            const double value = core::parseNumber(typed, lastCommon.manualKerning.value_or(0), &ok);
            // Rounded to whole units, then limited: 12.6 becomes 13 and 20000 becomes 10000. The
            // finite test comes first since clamp would let a NaN through.
            if (ok && std::isfinite(value))
                applyKerning(core::KerningMode::manual, std::clamp(std::round(value), kCharKerningMin, kCharKerningMax));
        }
    }
    // Runs even when nothing was applied, so text that can't be read is replaced by the actual
    // kerning.
    refresh();
}

void CharacterPanel::showSizePresets()
{
    QMenu menu;
    for (double size : kCharSizePresets) {
        // The label is in points whatever unit the size field shows; the plain number travels as
        // the action's data.
        QAction* action = menu.addAction(core::formatLength(size, core::Unit::pt, 1));
        action->setObjectName(QStringLiteral("size.%1").arg(size));
        action->setData(size);
    }
    QAction* chosen = execPanelMenu(&menu, sizePresetsButton->mapToGlobal(QPoint(0, sizePresetsButton->height())));
    // Null when the menu was closed without a choice.
    if (!chosen)
        return;
    model::CharProps patch;
    // The action belongs to the local menu, so its data is read before the function returns.
    patch.size = chosen->data().toDouble();
    applyToTarget(patch, tr("Font Size"));
    refresh();
}

void CharacterPanel::reloadFontFamilies()
{
    if (services::FontListService* fonts = fontList())
        familyCombo->setFamilies(fonts->recentFonts(), fonts->families());
}

// ---- Binding and refreshing ----

void CharacterPanel::documentBound()
{
    services::FontListService* fonts = fontList();
    // The dynamic property remembers that the signals are connected; binding another document
    // would otherwise connect them again and reload the list twice per change. It is set only once
    // there is a font list, so a bind without a session leaves the connecting to a later one.
    if (fonts && !property("fontsBound").toBool()) {
        setProperty("fontsBound", true);
        // Queued, so the family list is refilled from the event loop and not in the midst of
        // applyFontFamily(), which itself adds a recent font.
        connect(fonts, &services::FontListService::recentFontsChanged, this, [this] { reloadFontFamilies(); },
            Qt::QueuedConnection);
        connect(fonts, &services::FontListService::fontsChanged, this,
            [this] {
                reloadFontFamilies();
                refresh();
            },
            Qt::QueuedConnection);
        reloadFontFamilies();
    }
    // Starts over with the three fixed entries, so codes found in the previous document are no
    // longer offered.
    languages = { kEnglishUs, kEnglishUk, QString() };
    collectLanguages();
}

void CharacterPanel::stateChanged(const QByteArray& key)
{
    // refresh() asks strokeHasFocus() when it decides whether the stroke weight can be edited, so
    // a change of this state has to reach it.
    if (key == "qv.strokeFocus")
        refresh();
}

void CharacterPanel::refresh()
{
    const auto data = documentData();
    // Without a document the target stays unusable and no merged field is set: the controls are
    // emptied and disabled and don't keep showing old values.
    const TextTarget target = data ? currentTarget() : TextTarget {};
    const bool hasTarget = target.isUsable();
    familyCombo->setEnabled(hasTarget);
    body->setEnabled(hasTarget);
    // The flyout actions don't belong to body, so disabling it leaves them as they were.
    for (QAction* action : std::as_const(toggleActions))
        action->setEnabled(hasTarget);

    // Units are looked up on each refresh and set ahead of the values below.
    sizeField->setUnitKind(textSizeUnit());
    leadingField->setUnitKind(textSizeUnit());
    baselineShiftField->setUnitKind(textSizeUnit());
    strokeWeightField->setUnitKind(strokeUnit());

    const model::CharProps common = hasTarget ? commonCharProps(*data, selection(), target) : model::CharProps {};
    // Kept for applyKerningText(), which passes the current manual amount to the number parser.
    lastCommon = common;
    familyCombo->setCurrentFamily(common.fontFamily);
    refreshStyleList(common);
    sizeField->setOptionalValue(common.size);
    refreshLeading(data.get(), target, common);
    trackingField->setOptionalValue(common.tracking);
    verticalScaleField->setOptionalValue(common.verticalScale);
    horizontalScaleField->setOptionalValue(common.horizontalScale);
    baselineShiftField->setOptionalValue(common.baselineShift);
    skewField->setOptionalValue(common.skew);
    strokeWeightField->setOptionalValue(common.strokeWeight);
    // A mixed stroke color isn't none: part of the text may have a stroke, so the weight stays
    // editable. Where the whole target has none, the field is enabled only while the stroke has
    // the focus.
    const bool strokeNone = common.strokeSwatch && *common.strokeSwatch == model::kNoneSwatch;
    strokeWeightField->setEnabled(hasTarget && (!strokeNone || strokeHasFocus(context().uiState)));
    refreshKerning(data.get(), target, hasTarget, common);
    for (const ToggleOption& option : std::as_const(toggles)) {
        const bool on = hasTarget && option.isOn(common);
        option.button->setChecked(on);
        option.action->setChecked(on);
    }
    refreshLanguages(common.language);
}

void CharacterPanel::refreshStyleList(const model::CharProps& common)
{
    const QSignalBlocker blocker(styleCombo);
    const QString family = common.fontFamily.value_or(QString());
    services::FontListService* fonts = fontList();
    const QStringList styles = fonts && !family.isEmpty() ? fonts->stylesOf(family) : QStringList();
    QStringList wanted = styles;
    // A style the installed family doesn't offer is added at the end, so that the chooser can
    // still show what the text uses.
    if (common.fontStyle && !wanted.contains(*common.fontStyle, Qt::CaseInsensitive))
        wanted.append(*common.fontStyle);
    QStringList shown;
    for (int i = 0; i < styleCombo->count(); ++i)
        shown.append(styleCombo->itemData(i).toString());
    // The family is compared too, because equal names can need different texts: Regular and Bold
    // may both exist in one family, while in another Bold is missing and must appear as [Bold].
    if (shown != wanted || family != styleListFamily) {
        styleCombo->clear();
        for (const QString& style : std::as_const(wanted))
            styleCombo->addItem(styles.contains(style) ? style : QStringLiteral("[%1]").arg(style), style);
        styleListFamily = family;
    }
    int current = -1;
    if (common.fontStyle) {
        for (int i = 0; i < styleCombo->count() && current < 0; ++i) {
            // Ignores case like the test for a missing style above; a stored "bold" then selects
            // "Bold" and not an empty entry. With mixed styles the index stays -1.
            if (styleCombo->itemData(i).toString().compare(*common.fontStyle, Qt::CaseInsensitive) == 0)
                current = i;
        }
    }
    styleCombo->setCurrentIndex(current);
}

void CharacterPanel::refreshLeading(
    const model::DocumentData* data, const TextTarget& target, const model::CharProps& common)
{
    // Unset means that the leading differs within the target or that there is no target.
    if (!common.leading) {
        leadingField->setOptionalValue(std::nullopt);
        return;
    }
    // Zero is a real leading; only negative values are automatic.
    if (*common.leading >= 0) {
        leadingField->setValue(*common.leading);
        return;
    }
    // Automatic leading: the field holds the effective value, so a drag starts from it.
    const std::optional<double> percent
        = data && target.isUsable() ? commonParaProps(*data, target).autoLeadingPercent : std::nullopt;
    if (common.size && percent) {
        // A percentage of 120 and a size of 10 pt give 12 pt. The parentheses are display text
        // only, and the field's value remains 12.
        const double value = *percent * *common.size / 100;
        leadingField->setValue(value);
        leadingField->setDisplayText(QStringLiteral("(%1)").arg(core::formatLength(value, textSizeUnit(), 3)));
        return;
    }
    // Used when the size or the percentage is mixed. A known size of 10 pt gives 12, an unknown
    // one 14.4. No number is shown, as it wouldn't hold for the whole target.
    leadingField->setValue(kCharDefaultAutoLeading * common.size.value_or(kCharDefaultSize));
    leadingField->setDisplayText(tr("(Auto)"));
}

void CharacterPanel::refreshKerning(
    const model::DocumentData* data, const TextTarget& target, bool hasTarget, const model::CharProps& common)
{
    const QSignalBlocker blocker(kerningCombo);
    std::optional<core::KerningMode> mode = common.kerning;
    std::optional<double> amount = common.manualKerning;
    // Follows the same rule as applyKerning(): before a character, manual kerning is read from
    // that character, so the chooser shows what an edit there would change.
    if (data && caretBeforeCharacter(*data, target)) {
        const core::CharFormat next = data->charFormatAt(target.ranges.first().story, target.ranges.first().start);
        if (next.kerning == core::KerningMode::manual) {
            mode = core::KerningMode::manual;
            amount = next.manualKerning;
        } else if (mode == core::KerningMode::manual) {
            // The merged amount is what typed text would take and doesn't apply to the character
            // after the caret, so that character's own mode is shown instead.
            mode = next.kerning;
        }
    }
    if (!mode) {
        kerningCombo->setCurrentIndex(-1);
        // The dash means mixed; without a target the line stays empty.
        kerningCombo->setEditText(hasTarget ? emDashText() : QString());
    } else if (*mode == core::KerningMode::metrics) {
        kerningCombo->setCurrentIndex(0);
    } else if (*mode == core::KerningMode::optical) {
        kerningCombo->setCurrentIndex(1);
    } else {
        // The index goes first, since setting it to -1 clears the edit line. Amounts are shown as
        // text even when the list has the same number.
        kerningCombo->setCurrentIndex(-1);
        kerningCombo->setEditText(amount ? QString::number(*amount, 'f', 0) : emDashText());
    }
}

// ---- Languages and auto leading ----

void CharacterPanel::offerLanguage(const QString& code)
{
    // The 3 stands for the fixed entries, which are in the set from the start, so the limit counts
    // the codes found beyond them. A code already in the set passes and changes nothing.
    if (languages.size() < languageLimit + 3 || languages.contains(code))
        languages.insert(code);
}

void CharacterPanel::collectLanguages()
{
    const auto data = documentData();
    if (!data)
        return;
    // Styles are read before the text, so their codes get a place first when there are more codes
    // than the limit allows.
    for (const model::ParagraphStyle& style : data->paragraphStyles) {
        if (style.chars.language)
            offerLanguage(*style.chars.language);
    }
    for (const model::CharacterStyle& style : data->characterStyles) {
        if (style.props.language)
            offerLanguage(*style.props.language);
    }
    for (const auto& story : data->stories) {
        // The visitor stops once the chooser is full: a file may hold any number of codes.
        story->anyCharAttr([this](const model::CharAttr& attr) {
            if (attr.props.language)
                offerLanguage(*attr.props.language);
            return languages.size() >= languageLimit + 3;
        });
        // The visitor's return value ends the walk through one story; this ends the walk over the
        // stories.
        if (languages.size() >= languageLimit + 3)
            break;
    }
}

void CharacterPanel::refreshLanguages(const std::optional<QString>& current)
{
    if (current)
        languages.insert(*current); // the current code is always offered, past the limit too
    const QStringList list = orderedLanguages(languages);
    const QSignalBlocker blocker(languageCombo);
    // The chooser is refilled only when its codes differ. The item data is compared and not the
    // text, because two long codes with the same beginning look alike once shortened.
    bool same = languageCombo->count() == list.size();
    for (int i = 0; same && i < list.size(); ++i)
        same = languageCombo->itemData(i).toString() == list[i];
    if (!same) {
        languageCombo->clear();
        for (const QString& code : list)
            languageCombo->addItem(languageDisplayName(code), code);
    }
    // Stays -1 for mixed languages, so no entry is selected. An empty code is a value and selects
    // the entry for no language.
    int index = -1;
    for (int i = 0; current && i < languageCombo->count() && index < 0; ++i) {
        if (languageCombo->itemData(i).toString() == *current)
            index = i;
    }
    languageCombo->setCurrentIndex(index);
}

// The percentage is a paragraph property, so this edit goes through applyParaProps() and reaches
// the whole of each paragraph that the target touches, even from a caret.
void CharacterPanel::runAutoLeadingDialog()
{
    const auto data = documentData();
    const TextTarget target = currentTarget();
    if (!data || !target.isUsable())
        return;
    QDialog dialog(dialogParent());
    QVBoxLayout* layout = initPanelDialog(&dialog, QStringLiteral("autoLeadingDialog"), tr("Auto Leading"));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(makeDimLabel(tr("Auto leading, percent of the font size"), &dialog));
    ValueField* field = makeNumberField(QStringLiteral("autoLeadingPercent"),
        tr("Automatic leading as a percentage of the font size"), 0, 500, 1, QStringLiteral("%"), &dialog);
    row->addWidget(field, 1);
    layout->addLayout(row);
    // Paragraphs with different percentages leave the field mixed.
    field->setOptionalValue(commonParaProps(*data, target).autoLeadingPercent);
    addDialogButtons(&dialog, layout);
    // Accepting a field that is still mixed writes nothing, so each paragraph keeps its own
    // percentage.
    if (execPanelDialog(&dialog) != QDialog::Accepted || field->isMixed())
        return;
    // The document and, below, the target are taken again after the dialog has closed; the earlier
    // ones served only to fill the field.
    model::Document* doc = document();
    if (!doc)
        return;
    // This edit doesn't pass through applyToTarget(), so it needs a read-only test of its own to
    // tell the user why nothing changes.
    if (doc->isReadOnly()) {
        showHint(tr("This document is read-only."));
        return;
    }
    model::ParaProps patch;
    patch.autoLeadingPercent = field->value();
    applyParaProps(doc, currentTarget(), patch, tr("Auto Leading"));
    refresh();
}

} // namespace qv::ui
