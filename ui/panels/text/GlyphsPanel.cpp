/*
 * Shows the glyphs of one font in a grid and inserts the activated one into the selected text. The
 * font comes from the text through refresh() or from the two choosers; either way selectFont()
 * resolves the names and loadFont() starts a timed scan. Each scanSlice() adds to m_glyphMap,
 * which maps a glyph index to its code point, and rebuildGlyphList() turns that map, the filter
 * and the check box into grid entries. insertGlyph() edits the story and then records the glyph in
 * m_recent, which is mirrored in the recent row and the preferences.
 */
#include "ui/panels/text/GlyphsPanel.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/fonts/FontListService.h"
#include "services/session/Session.h"
#include "services/settings/Preferences.h"
#include "text/fonts/FaceMetrics.h"
#include "text/fonts/FontRegistry.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/targets/TextTarget.h"
#include "ui/panels/text/GlyphScan.h"
#include "ui/panels/text/TextFontCombo.h"
#include "ui/widgets/theme/Theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

const QString kCellSizeKey = QStringLiteral("panels/glyphs/cellSize");
const QString kShowUnencodedKey = QStringLiteral("panels/glyphs/showUnencoded");
const QString kRecentKey = QStringLiteral("panels/glyphs/recent");
// The slider's cell sizes, in pixels.
constexpr int kSmallestCell = 24;
// Both limits lie inside the grid's own 20 to 96, so the clamp in setCellSize() leaves a slider
// value as it is.
constexpr int kLargestCell = 80;
// The style and filter choosers stay this many characters wide at least.
constexpr int kChooserMinimumCharacters = 6;

/// The filter chooser's entries, in order; their data is the GlyphFilter value.
constexpr const char* kFilterNames[] = {
    QT_TRANSLATE_NOOP("qv::ui::GlyphsPanel", "Entire Font"),
    QT_TRANSLATE_NOOP("qv::ui::GlyphsPanel", "Punctuation"),
    QT_TRANSLATE_NOOP("qv::ui::GlyphsPanel", "Numbers"),
    QT_TRANSLATE_NOOP("qv::ui::GlyphsPanel", "Symbols"),
    QT_TRANSLATE_NOOP("qv::ui::GlyphsPanel", "Currency"),
    QT_TRANSLATE_NOOP("qv::ui::GlyphsPanel", "Latin"),
    QT_TRANSLATE_NOOP("qv::ui::GlyphsPanel", "Greek"),
    QT_TRANSLATE_NOOP("qv::ui::GlyphsPanel", "Cyrillic"),
};

/// A family or style name in a stored recent glyph: "%" and the "|" that parts the fields escaped
/// as "%25" and "%7C", so that a name may hold any character.
QString escapeRecentField(const QString& name)
{
    QString escaped = name;
    // "%" has to go first: done second, it would also escape the "%" of each "%7C" just written.
    // "A|B%" becomes "A|B%25" and then "A%7CB%25".
    escaped.replace(QLatin1Char('%'), QLatin1String("%25"));
    escaped.replace(QLatin1Char('|'), QLatin1String("%7C"));
    return escaped;
}

/// One stored recent glyph as "code|family|style" text (the settings hold strings only): the code
/// point in hexadecimal, the names escaped.
QString recentToText(const RecentGlyph& glyph)
{
    // U+00E9 in Arial Regular gives "e9|Arial|Regular"; the hexadecimal has no prefix and no
    // padding.
    return QString::number(quint32(glyph.codePoint), 16) + QLatin1Char('|') + escapeRecentField(glyph.family)
        + QLatin1Char('|') + escapeRecentField(glyph.style);
}

/// A code point from its hexadecimal text; 0 when it is none or out of Unicode.
char32_t codePointFromHex(const QString& text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    // The result 0 doubles as the mark of a bad entry, which loadRecent() drops. "e9" gives 0xE9;
    // "xyz" fails to parse and "110000" lies just past the last code point, so both give 0.
    return ok && value <= 0x10FFFF ? char32_t(value) : 0;
}

/// A stored recent glyph from its "code|family|style" text; code point 0 when the text is
/// malformed.
RecentGlyph recentFromText(const QString& text)
{
    // The split comes before the decoding, since a decoded name may itself hold "|". Empty fields
    // are kept, so an entry with an empty style still has three parts.
    const QStringList parts = text.split(QLatin1Char('|'));
    if (parts.size() != 3)
        return {};
    return { codePointFromHex(parts.at(0)), QUrl::fromPercentEncoding(parts.at(1).toUtf8()),
        QUrl::fromPercentEncoding(parts.at(2).toUtf8()) };
}

} // namespace

GlyphsPanel::GlyphsPanel(QObject* parent)
    : PanelBase(QStringLiteral("glyphs"), tr("Glyphs"), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_F11), parent, Qt::RightDockWidgetArea)
{
    // An interval of 0 fires whenever the event loop has no other events waiting, so the scan
    // advances slice by slice while the panel still reacts to input.
    m_scanTimer.setInterval(0);
    connect(&m_scanTimer, &QTimer::timeout, this, [this] { scanSlice(); });
    buildWhenShown([this] { setWidget(build()); });
}

QWidget* GlyphsPanel::build()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);

    auto* fontRow = new QHBoxLayout;
    fontRow->setSpacing(4);
    m_familyCombo = new TextFontCombo(content);
    m_familyCombo->setObjectName(QStringLiteral("glyphsFamily"));
    m_familyCombo->setToolTip(tr("Font whose glyphs are shown: type to search"));
    fontRow->addWidget(m_familyCombo, 1);
    fontRow->addWidget(createFlyoutButton(content));
    layout->addLayout(fontRow);

    auto* chooserRow = new QHBoxLayout;
    chooserRow->setSpacing(4);
    m_styleCombo = new QComboBox(content);
    m_styleCombo->setObjectName(QStringLiteral("glyphsStyle"));
    m_styleCombo->setToolTip(tr("Font style"));
    m_filterCombo = new QComboBox(content);
    m_filterCombo->setObjectName(QStringLiteral("glyphsFilter"));
    m_filterCombo->setToolTip(tr("Show"));
    // The position in kFilterNames is stored as item data and later cast to GlyphFilter, so the
    // names must keep the order of that enum's values.
    for (int i = 0; i < int(std::size(kFilterNames)); ++i)
        m_filterCombo->addItem(tr(kFilterNames[i]), i);
    // Both choosers are sized by a fixed character count rather than by their longest item, so a
    // font with long style names does not force the panel wider.
    for (QComboBox* combo : { m_styleCombo, m_filterCombo }) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(kChooserMinimumCharacters);
        chooserRow->addWidget(combo, 1);
    }
    layout->addLayout(chooserRow);

    m_recentRow = new GlyphsRecentRow(content);
    m_recentRow->setObjectName(QStringLiteral("glyphsRecent"));
    layout->addWidget(m_recentRow);
    m_grid = new GlyphsGridView(content);
    m_grid->setObjectName(QStringLiteral("glyphsGrid"));
    layout->addWidget(m_grid, 1);

    auto* sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(4);
    m_unencodedBox = new QCheckBox(tr("Unencoded"), content);
    m_unencodedBox->setObjectName(QStringLiteral("glyphsShowUnencoded"));
    m_unencodedBox->setToolTip(tr("Show unencoded glyphs: glyphs without a Unicode value (they cannot be inserted)"));
    sizeRow->addWidget(m_unencodedBox);
    sizeRow->addSpacing(8);
    QLabel* small = makeDimLabel(QStringLiteral("A"), content);
    small->setFont(Theme::smallFont());
    sizeRow->addWidget(small);
    m_sizeSlider = new QSlider(Qt::Horizontal, content);
    m_sizeSlider->setObjectName(QStringLiteral("glyphsSize"));
    m_sizeSlider->setToolTip(tr("Glyph size"));
    m_sizeSlider->setRange(kSmallestCell, kLargestCell);
    // The range is set before the value, because the slider clamps a value to the range it has at
    // that moment.
    m_sizeSlider->setValue(m_grid->cellSize());
    sizeRow->addWidget(m_sizeSlider, 1);
    QLabel* large = makeDimLabel(QStringLiteral("A"), content);
    large->setFont(Theme::boldFont());
    sizeRow->addWidget(large);
    layout->addLayout(sizeRow);

    addFlyoutAction(QStringLiteral("clearRecent"), tr("Clear Recently Used Glyphs"), [this] {
        // The list, the row and the stored copy are emptied together: a click in the row reports
        // an index that is looked up in m_recent, so the two must hold the same entries in the
        // same order.
        m_recent.clear();
        m_recentRow->setEntries(m_recent);
        saveRecent();
    });
    // Connecting comes last because filling the choosers and setting the slider emit change
    // signals. Handled earlier, those would call rebuildGlyphList() before the grid and check box
    // exist, or write the default cell size over the stored one.
    connectControls();
    return content;
}

void GlyphsPanel::connectControls()
{
    // The present style is passed on as a wish; selectFont() replaces it with the one the new
    // family resolves to.
    connect(m_familyCombo, &TextFontCombo::familyChosen, this, [this](const QString& chosen) { selectFont(chosen, m_style); });
    // activated is emitted for a choice by the user and not for changes made in code, so
    // syncFontControls() can set the index without coming back here.
    connect(m_styleCombo, &QComboBox::activated, this, [this](int index) { selectFont(m_family, m_styleCombo->itemText(index)); });
    connect(m_filterCombo, &QComboBox::currentIndexChanged, this, [this] { rebuildGlyphList(); });
    connect(m_recentRow, &GlyphsRecentRow::entryClicked, this, [this](int index) {
        if (index >= 0 && index < m_recent.size()) {
            // Copied rather than referenced: insertGlyph() ends in remember(), which removes and
            // prepends entries of m_recent while the names are still in use.
            const RecentGlyph glyph = m_recent.at(index);
            insertGlyph(glyph.codePoint, glyph.family, glyph.style);
        }
    });
    connect(m_grid, &GlyphsGridView::glyphActivated, this, [this](char32_t code) { insertGlyph(code, m_family, m_style); });
    connect(m_grid, &GlyphsGridView::unencodedActivated, this,
        [this](uint glyph) { showHint(tr("Glyph %1 has no Unicode value and cannot be inserted.").arg(glyph)); });
    connect(m_unencodedBox, &QCheckBox::toggled, this, [this](bool on) {
        if (services::Preferences* prefs = preferences())
            prefs->setValue(kShowUnencodedKey, on);
        rebuildGlyphList();
    });
    connect(m_sizeSlider, &QSlider::valueChanged, this, [this](int value) {
        m_grid->setCellSize(value);
        if (services::Preferences* prefs = preferences())
            prefs->setValue(kCellSizeKey, value);
    });
}

// ---- following the document ----

void GlyphsPanel::documentBound()
{
    services::FontListService* fonts = context().session ? context().session->fontListService() : nullptr;
    // The flag is set once the service is there, so a call without a session leaves the hookup to
    // a later one, and repeated calls do not connect twice.
    if (!m_fontListHooked && fonts) {
        m_fontListHooked = true;
        m_familyCombo->setFamilies({}, fonts->families());
        // Queued, so the reload runs from the event loop and not inside the service's emit.
        // loadFont() is called directly because selectFont() would return early: the names are the
        // same although the font data behind them may have changed.
        connect(fonts, &services::FontListService::fontsChanged, this, [this, fonts] {
            m_familyCombo->setFamilies({}, fonts->families());
            syncFontControls();
            loadFont();
        }, Qt::QueuedConnection);
    }
    services::Preferences* prefs = preferences();
    if (!m_preferencesLoaded && prefs) {
        m_preferencesLoaded = true;
        loadRecent();
        {
            // Blocked so that restoring the value does not store it again. The slider clamps what
            // it is given, and the grid is then set by hand from the slider: a stored 200 gives 80
            // for both.
            const QSignalBlocker blocker(m_sizeSlider);
            m_sizeSlider->setValue(prefs->value(kCellSizeKey, m_grid->cellSize()).toInt());
        }
        m_grid->setCellSize(m_sizeSlider->value());
        // With its signal blocked the box neither stores its state nor rebuilds the list here;
        // rebuildGlyphList() reads it afresh on every run.
        const QSignalBlocker blocker(m_unencodedBox);
        m_unencodedBox->setChecked(prefs->value(kShowUnencodedKey, false).toBool());
    }
}

void GlyphsPanel::refresh()
{
    const std::shared_ptr<const model::DocumentData> data = documentData();
    const TextTarget target = data ? textTargetOf(*data, selection()) : TextTarget();
    if (target.isUsable()) {
        const model::CharProps props = commonCharProps(*data, selection(), target);
        if (props.fontFamily) {
            const QString textStyle = props.fontStyle.value_or(QStringLiteral("Regular"));
            // The comparison is with the text's last seen font, not with the font shown. A font
            // picked in the panel therefore stays while the text font is unchanged: with the text
            // in Arial and Symbol picked here, further refreshes keep Symbol until the text
            // reports another font or style.
            if (*props.fontFamily != m_textFamily || textStyle != m_textStyle) {
                m_textFamily = *props.fontFamily;
                m_textStyle = textStyle;
                selectFont(m_textFamily, m_textStyle);
            }
        }
    }
    if (m_family.isEmpty())
        selectFont(text::FontRegistry::instance().fallbackFamily(), QStringLiteral("Regular"));
}

// ---- the font shown ----

void GlyphsPanel::selectFont(const QString& family, const QString& style)
{
    if (family.isEmpty())
        return;
    // The requested names may differ from the face found, in case or by substitution, so the
    // resolved names are the ones kept and compared.
    const text::ResolvedFace face = text::FontRegistry::instance().resolveFace(family, style);
    // The family as documents name it: the foundry the system loads the face under is no part of it.
    const QString newFamily = face.family.isEmpty() ? family : text::familyWithoutFoundry(face.family);
    const QString newStyle = face.style.isEmpty() ? style : face.style;
    if (newFamily == m_family && newStyle == m_style) {
        // The choosers are synced even when the font stays the same, as they may still show a
        // requested name that resolved back to the present face. Returning here spares a new scan.
        syncFontControls();
        return;
    }
    m_family = newFamily;
    m_style = newStyle;
    syncFontControls();
    loadFont();
}

void GlyphsPanel::syncFontControls()
{
    m_familyCombo->setCurrentFamily(m_family.isEmpty() ? std::nullopt : std::optional<QString>(m_family));
    const QSignalBlocker blocker(m_styleCombo);
    const QStringList styles = text::FontRegistry::instance().stylesOf(m_family);
    QStringList shown;
    for (int i = 0; i < m_styleCombo->count(); ++i)
        shown.append(m_styleCombo->itemText(i));
    // The items are refilled just when the family's styles differ from those listed.
    if (shown != styles) {
        m_styleCombo->clear();
        m_styleCombo->addItems(styles);
    }
    // MatchFixedString ignores case, so "bold italic" finds "Bold Italic". Without a match the
    // index is -1 and the chooser shows no style.
    m_styleCombo->setCurrentIndex(m_styleCombo->findData(m_style, Qt::DisplayRole, Qt::MatchFixedString));
}

void GlyphsPanel::loadFont()
{
    // The old scan is stopped and its results dropped before the font changes, because glyph
    // indexes mean something only within their own font. If the new font is invalid, the grid
    // stays empty and the timer stays stopped.
    m_scanTimer.stop();
    m_glyphMap.clear();
    m_glyphCount = 0;
    m_scanNext = m_scanEnd = 0;
    m_grid->setGlyphs({});
    m_rawFont = text::rawFont({ m_family, m_style });
    m_grid->setRawFont(m_rawFont);
    if (!m_rawFont.isValid())
        return;
    m_glyphCount = glyphCountOfMaxp(m_rawFont.fontTable("maxp"));
    m_scanNext = glyphScanStart;
    m_scanEnd = glyphScanEnd(m_rawFont);
    m_scanTimer.start();
}

void GlyphsPanel::scanSlice()
{
    // The last slice is cut at m_scanEnd, which is exclusive.
    const char32_t end = std::min<char32_t>(m_scanEnd, m_scanNext + glyphScanSlice);
    for (char32_t codePoint = m_scanNext; codePoint < end; ++codePoint) {
        if (!isScannedCodePoint(codePoint) || !m_rawFont.supportsCharacter(codePoint))
            continue;
        const QList<quint32> glyphs = m_rawFont.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
        // Glyph 0 is the font's missing-glyph shape and does not count as found. Code points rise
        // during the scan, so the first one to reach a glyph is the lowest: if U+0041 and U+0391
        // share glyph 36, the map keeps 36 with U+0041.
        if (glyphs.size() == 1 && glyphs.constFirst() != 0 && !m_glyphMap.contains(glyphs.constFirst()))
            m_glyphMap.insert(glyphs.constFirst(), codePoint);
    }
    // The position and the timer are settled before the rebuild, which asks isScanning(); this
    // lets the rebuild after the last slice include the unencoded glyphs.
    m_scanNext = end;
    if (end >= m_scanEnd)
        m_scanTimer.stop();
    rebuildGlyphList();
}

void GlyphsPanel::rebuildGlyphList()
{
    const auto filter = GlyphFilter(m_filterCombo->currentData().toInt());
    QList<GlyphEntry> entries;
    // Until the scan ends, a glyph missing from the map may still get a code point, so unencoded
    // glyphs wait for the end. Under any filter but the entire font the check box has no effect.
    if (m_unencodedBox->isChecked() && filter == GlyphFilter::entireFont && !isScanning()) {
        entries.reserve(m_glyphCount);
        // With a count of 4 and a map of 1 to U+0041 and 3 to U+0042, the entries are glyphs 0 to
        // 3 with code points 0, U+0041, 0 and U+0042.
        for (int glyph = 0; glyph < m_glyphCount; ++glyph)
            entries.append({ quint32(glyph), m_glyphMap.value(quint32(glyph), 0) });
        // Mapped glyphs at or above the count are added too; with a count of 0 this loop alone
        // lists everything the scan found.
        for (auto it = m_glyphMap.lowerBound(quint32(m_glyphCount)); it != m_glyphMap.cend(); ++it)
            entries.append({ it.key(), it.value() });
    } else {
        // The map iterates by key, so the cells are in order of glyph index, not of code point.
        for (auto it = m_glyphMap.cbegin(); it != m_glyphMap.cend(); ++it) {
            if (passesGlyphFilter(it.value(), filter))
                entries.append({ it.key(), it.value() });
        }
    }
    m_grid->setGlyphs(entries);
}

// ---- inserting ----

bool GlyphsPanel::insertGlyph(char32_t codePoint, const QString& glyphFamily, const QString& glyphStyle)
{
    model::Document* doc = document();
    model::Selection* sel = selection();
    // Returns false and changes nothing unless there is a document, a text position in a story and
    // a real code point.
    if (!doc || !sel || sel->text().story == core::kNoId || codePoint == 0)
        return false;
    const std::shared_ptr<const model::DocumentData> data = doc->data();
    const model::Selection::TextRange range = sel->text();
    const model::Story* story = data->story(range.story);
    if (!story)
        return false;
    // The anchor lies after the cursor when text was selected backwards, hence the smaller and the
    // larger of the two.
    const int pos = std::min(range.anchor, range.cursor);
    const int end = std::max(range.anchor, range.cursor);
    const QString text = QString::fromUcs4(&codePoint, 1);

    // A pending typing format takes precedence over the attributes in the text. Otherwise a caret
    // uses the attributes for insertion at its position, and a selection those of its first
    // character.
    const std::optional<model::CharAttr> typing = sel->typingFormat();
    model::CharAttr base;
    if (typing) {
        base = *typing;
    } else {
        const model::CharAttrPtr found = pos == end ? story->insertionCharAttr(pos) : story->charAttrAt(pos);
        base = found ? *found : model::CharAttr();
    }
    const model::CharAttrPtr baseRecord = std::make_shared<const model::CharAttr>(base);
    // The font is compared in its resolved form, paragraph attributes included, so a font the text
    // merely inherits is not written again as an override on the character.
    const core::CharFormat format = data->charFormat(story->paraAttr(story->paragraphAt(pos)), baseRecord);
    const bool fontDiffers = !glyphFamily.isEmpty()
        && (format.fontFamily.compare(glyphFamily, Qt::CaseInsensitive) != 0
            || format.fontStyle.compare(glyphStyle, Qt::CaseInsensitive) != 0);
    std::optional<model::CharAttr> attributes;
    // A bare caret with no pending format and a matching font passes no attributes. In the other
    // cases they are a copy of the base in which at most family and style change, so its other
    // properties carry over to the glyph.
    if (fontDiffers || typing || pos != end) {
        attributes = base;
        if (fontDiffers) {
            attributes->props.fontFamily = glyphFamily;
            attributes->props.fontStyle = glyphStyle;
        }
    }

    bool inserted = false;
    editInTransaction(tr("Insert Glyph"), [&](model::Document& document) {
        inserted = pos == end ? document.insertText(range.story, pos, text, false, attributes)
                              : document.replaceText(range.story, pos, end - pos, text, false, attributes);
    });
    if (!inserted)
        return false;
    // The caret lands after the glyph, counted in UTF-16 units: U+1D11E takes two, so inserted at
    // 10 it leaves the caret at 12.
    sel->setText(range.story, pos + int(text.size()), pos + int(text.size()));
    // The base goes back in as typing format, not the altered copy, so that text typed next has
    // the surrounding font instead of the glyph's.
    if (fontDiffers)
        sel->setTypingFormat(base);
    remember({ codePoint, glyphFamily, glyphStyle });
    return true;
}

// ---- recent glyphs ----

void GlyphsPanel::remember(const RecentGlyph& glyph)
{
    // Entries are equal when code point, family and style all match, so one character in two fonts
    // takes two places. Using a known glyph again moves it to the front: A, B, C becomes B, A, C
    // after B.
    m_recent.removeAll(glyph);
    m_recent.prepend(glyph);
    while (m_recent.size() > recentLimit)
        m_recent.removeLast();
    m_recentRow->setEntries(m_recent);
    saveRecent();
}

void GlyphsPanel::loadRecent()
{
    m_recent.clear();
    if (services::Preferences* prefs = preferences()) {
        // A single item reads back from the settings file as a plain text, which this takes too.
        for (const QString& item : prefs->value(kRecentKey).toStringList()) {
            const RecentGlyph glyph = recentFromText(item);
            // Malformed entries are skipped without ending the loop, and the limit is applied here
            // too, since the stored list may be longer. The stored order, most recent first, is
            // kept.
            if (glyph.codePoint != 0 && m_recent.size() < recentLimit)
                m_recent.append(glyph);
        }
    }
    m_recentRow->setEntries(m_recent);
}

void GlyphsPanel::saveRecent()
{
    services::Preferences* prefs = preferences();
    // Without preferences the list still works in memory but is not stored.
    if (!prefs)
        return;
    QStringList items;
    for (const RecentGlyph& glyph : std::as_const(m_recent))
        items.append(recentToText(glyph));
    prefs->setValue(kRecentKey, items);
}

} // namespace qv::ui
