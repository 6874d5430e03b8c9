/*
 * Shows figures about the current selection and never changes the document. build() creates the
 * labels and registers each under a text key, and the update methods write through setValue() by
 * that key, so the widget must be built before values can appear. A refresh takes the document
 * snapshot and the selection, fills geometry, paints and document facts, and then picks one
 * context block: text if one story can be counted, else a single placed image, else the document.
 * Two caches outlive a refresh: converted colour texts, and the last known statistics of each root
 * story, which stand in while the layout is not ready. Cursor movement takes a shorter path that
 * rewrites just the two cursor labels.
 */
#include "ui/panels/document/InfoPanel.h"

#include "color/ColorEngine.h"
#include "core/Units.h"
#include "model/document/Selection.h"
#include "model/geometry/ImageFitting.h"
#include "model/geometry/TransformMath.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/layout/LayoutService.h"
#include "services/layout/LayoutView.h"
#include "services/links/LinkService.h"
#include "services/session/OpenDocument.h"
#include "text/query/StoryQueries.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/base/SwatchChips.h"
#include "ui/panels/document/InfoTexts.h"
#include "ui/panels/targets/TextTarget.h"
#include "ui/widgets/containers/ElidedLabel.h"
#include "ui/widgets/state/UiState.h"
#include "ui/widgets/theme/ColorRole.h"
#include "ui/widgets/theme/Theme.h"
#include "ui/widgets/theme/ThemeNotifier.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace qv::ui {

using core::Id;

namespace {

// Every caption goes through captionLabel() with this one width, so the captions of the separate
// grids line up.
constexpr int kCaptionWidth = 76;
constexpr int kChipSize = 14;
constexpr int kLengthDecimals = 3;
constexpr int kPageSizeDecimals = 2;
constexpr int kAngleDecimals = 2;
/// Converted colour texts kept at most (fill and stroke of the recent selections).
constexpr qsizetype kKeptConversions = 64;
/// The line count of counts made without the layout.
constexpr int kUnknownLines = -1;
constexpr QChar kAngleSign(0x2220);
constexpr QChar kDegreeSign(0x00B0);
constexpr QChar kInfoTimesSign(0x00D7);
/// Tints compare as tint + 1 with this relative tolerance.
constexpr double kTintTolerance = 1e12;

// Adding 1 keeps a tint of 0 away from a purely relative comparison, where nothing but an exact 0
// would match it. For 50 and 50 + 1e-11 the scaled difference is about 10, below 51, so they are
// equal; at 50 + 1e-10 it is about 100 and they differ.
bool sameTint(double a, double b)
{
    const double x = a + 1;
    const double y = b + 1;
    return std::abs(x - y) * kTintTolerance <= std::min(std::abs(x), std::abs(y));
}

QString degreesText(double degrees)
{
    return numberText(degrees, kAngleDecimals) + kDegreeSign;
}

/// A caption of the measures and context grids, with its tool tip.
QLabel* captionLabel(const QString& text, const QString& tip, QWidget* parent)
{
    QLabel* label = makeDimLabel(text, parent, kCaptionWidth);
    if (!tip.isEmpty())
        label->setToolTip(tip);
    return label;
}

// Constructing the grid with `block` installs it as the block's layout. addValue() depends on that
// to find a parent for its labels, and build() depends on it when it casts a block's layout back
// to a grid.
QGridLayout* blockGrid(QWidget* block)
{
    auto* grid = new QGridLayout(block);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    return grid;
}

/// A straight two-point line's end points on the spread, when `object` is one.
bool lineEnds(const model::PageObject& object, QPointF* p1, QPointF* p2)
{
    // A path with more than one subpath, or with a third point, has no single length and angle, so
    // it is measured by its bounds like other objects. The outputs are left untouched in that
    // case.
    if (object.kind != model::ObjectKind::line || object.path.size() != 1 || object.path.constFirst().points.size() != 2)
        return false;
    *p1 = object.transform.map(object.path.constFirst().points.at(0).pos);
    *p2 = object.transform.map(object.path.constFirst().points.at(1).pos);
    return true;
}

} // namespace

// ---- The chip ----

InfoSwatchChip::InfoSwatchChip(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(kChipSize, kChipSize);
    Theme::updateOnChange(this);
}

// The chip shares ownership of the snapshot and the engine, so a paint event that comes later
// still reads the data the swatch id belongs to, even if the document has moved on to a newer
// snapshot.
void InfoSwatchChip::setSwatch(std::shared_ptr<const model::DocumentData> snapshot,
    std::shared_ptr<color::ColorEngine> engine, Id swatch, double tint)
{
    // This has to come before the move below, which leaves `snapshot` empty. Without a snapshot
    // the id could not be looked up, so it is dropped as well.
    m_swatch = snapshot ? swatch : core::kNoId;
    m_snapshot = std::move(snapshot);
    m_engine = std::move(engine);
    m_tint = tint;
    update();
}

QSize InfoSwatchChip::sizeHint() const
{
    return QSize(kChipSize, kChipSize);
}

void InfoSwatchChip::paintEvent(QPaintEvent*)
{
    // An empty chip draws nothing at all; this is how describePaint() shows a mixed or absent
    // paint.
    if (!m_snapshot || m_swatch == core::kNoId)
        return;
    QPainter painter(this);
    paintSwatchChip(&painter, QRectF(rect()), *m_snapshot, m_engine, m_swatch, m_tint, isEnabled());
}

// ---- Building ----

InfoPanel::InfoPanel(QObject* parent)
    : PanelBase(QStringLiteral("info"), tr("Info"), QKeySequence(Qt::Key_F8), parent, 2)
{
    // clearAll() comes last because it writes to the labels, chips and context stack that build()
    // creates.
    buildWhenShown([this] {
        setWidget(build());
        wrapInScrollArea();
        clearAll();
    });
}

// Adds a value label showing a dash and registers it under `key` for setValue() and valueText().
// The grid must already be installed on a widget, since that widget becomes the label's parent.
// Keys have to be unique across the panel: a second label with the same key would replace the
// first in the map, and the first would stay at its dash.
void InfoPanel::addValue(QGridLayout* grid, const char* key, int row, int column)
{
    auto* label = new ElidedLabel(emDashText(), grid->parentWidget());
    label->setObjectName(QLatin1String(key));
    label->setElideMode(Qt::ElideRight);
    // The horizontal size hint is ignored so that a long swatch name is elided instead of widening
    // the panel.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    grid->addWidget(label, row, column);
    m_valueLabels.insert(QByteArray(key), label);
}

QWidget* InfoPanel::build()
{
    auto* root = new QWidget;
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(4);

    auto* measures = new QWidget(root);
    QGridLayout* grid = blockGrid(measures);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(4, 1);
    grid->setColumnMinimumWidth(3, 18);
    // One line of the measures grid: a caption and one or two values, each with its axis sign. A
    // null `second` leaves columns 3 and 4 empty, as for the rotation.
    struct MeasureRow
    {
        QString caption;
        QString tip;
        QString firstAxis;
        const char* first;
        QString secondAxis;
        const char* second;
    };
    const MeasureRow rows[] = {
        { tr("Cursor"), tr("Position of the pointer on the rulers"), tr("X"), "infoCursorX", tr("Y"), "infoCursorY" },
        { tr("Position"), tr("Top-left corner of the selection on its page"), tr("X"), "infoX", tr("Y"), "infoY" },
        { tr("Size"), tr("Width and height of the selection"), tr("W"), "infoW", tr("H"), "infoH" },
        { tr("Rotation"), tr("Rotation of the selected object"), QString(kAngleSign), "infoRotation", QString(), nullptr },
        { tr("Line"), tr("Length and angle of the selected line"), tr("D"), "infoDistance", QString(kAngleSign),
            "infoAngle" },
    };
    int row = 0;
    for (const MeasureRow& measure : rows) {
        grid->addWidget(captionLabel(measure.caption, measure.tip, measures), row, 0);
        grid->addWidget(makeDimLabel(measure.firstAxis, measures), row, 1);
        addValue(grid, measure.first, row, 2);
        if (measure.second) {
            QLabel* axis = makeDimLabel(measure.secondAxis, measures);
            axis->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(axis, row, 3);
            addValue(grid, measure.second, row, 4);
        }
        ++row;
    }
    layout->addWidget(measures);
    layout->addWidget(makePanelSeparator(root));

    auto* paints = new QWidget(root);
    QGridLayout* paintGrid = blockGrid(paints);
    paintGrid->setHorizontalSpacing(6);
    paintGrid->setColumnStretch(2, 1);
    // A caption, the chip and the swatch's text, and below it the colour in the other model.
    const auto addPaintRows = [&](const QString& caption, const char* chipName, const char* key,
                                  const char* convertedKey, int line) {
        paintGrid->addWidget(captionLabel(caption, QString(), paints), line, 0);
        auto* chip = new InfoSwatchChip(paints);
        chip->setObjectName(QLatin1String(chipName));
        paintGrid->addWidget(chip, line, 1);
        addValue(paintGrid, key, line, 2);
        addValue(paintGrid, convertedKey, line + 1, 2);
        // The lookup works only after addValue() has registered the key; before that the map would
        // give a null label.
        m_valueLabels.value(convertedKey)->setDim(true);
        return chip;
    };
    // Each call fills two rows, the swatch and its converted colour, so the fill takes rows 0 and
    // 1 and the stroke starts at row 2.
    m_fillChip = addPaintRows(tr("Fill"), "infoFillChip", "infoFill", "infoFillConverted", 0);
    m_strokeChip = addPaintRows(tr("Stroke"), "infoStrokeChip", "infoStroke", "infoStrokeConverted", 2);
    layout->addWidget(paints);
    layout->addWidget(makePanelSeparator(root));

    m_contextStack = new QStackedWidget(root);
    m_contextStack->setObjectName(QStringLiteral("infoContext"));
    // Builds one page of the context stack from caption and key pairs. The object name given here
    // is what shownBlock() later reports.
    const auto makeBlock = [this](const char* name, const QList<std::pair<QString, const char*>>& captions) {
        auto* block = new QWidget(m_contextStack);
        block->setObjectName(QLatin1String(name));
        QGridLayout* blockLayout = blockGrid(block);
        int line = 0;
        for (const auto& [caption, key] : captions) {
            blockLayout->addWidget(captionLabel(caption, QString(), block), line, 0);
            addValue(blockLayout, key, line, 1);
            ++line;
        }
        // The empty row after the last caption takes the spare height, which keeps the rows
        // together at the top when another page of the stack is taller.
        blockLayout->setRowStretch(line, 1);
        m_contextStack->addWidget(block);
        return block;
    };
    m_textBlock = makeBlock("infoTextBlock", { { tr("Characters"), "infoCharacters" }, { tr("Words"), "infoWords" },
                                                 { tr("Lines"), "infoLines" }, { tr("Paragraphs"), "infoParagraphs" } });
    auto* textGrid = static_cast<QGridLayout*>(m_textBlock->layout());
    m_oversetLabel = new QLabel(m_textBlock);
    m_oversetLabel->setObjectName(QStringLiteral("infoOverset"));
    m_oversetLabel->setToolTip(tr("Overset: characters that do not fit the frames"));
    // The look's style sheet colours labels by their role; the palette serves without it.
    m_oversetLabel->setProperty("role", QStringLiteral("error"));
    // Column 2 of row 0 puts the overset mark beside the character count it belongs to.
    textGrid->addWidget(m_oversetLabel, 0, 2);
    textGrid->setColumnStretch(2, 1);
    const auto paintOverset = [this] {
        QPalette palette = m_oversetLabel->palette();
        palette.setColor(QPalette::WindowText, Theme::color(ColorRole::Error));
        m_oversetLabel->setPalette(palette);
    };
    // The colour is set once here and again on each theme change. The label is the connection's
    // context object, so the connection ends with the label and the lambda is not called for a
    // destroyed one.
    paintOverset();
    connect(ThemeNotifier::instance(), &ThemeNotifier::changed, m_oversetLabel, paintOverset);
    m_imageBlock = makeBlock("infoImageBlock", { { tr("Actual PPI"), "infoActualPpi" },
                                                   { tr("Effective PPI"), "infoEffectivePpi" },
                                                   { tr("Color Space"), "infoColorSpace" } });
    m_documentBlock = makeBlock("infoDocumentBlock",
        { { tr("Page Size"), "infoPageSize" }, { tr("Pages"), "infoPages" }, { tr("Document"), "infoModified" } });
    static_cast<QGridLayout*>(m_imageBlock->layout())->setColumnStretch(1, 1);
    static_cast<QGridLayout*>(m_documentBlock->layout())->setColumnStretch(1, 1);
    m_contextStack->setCurrentWidget(m_documentBlock);
    layout->addWidget(m_contextStack);
    layout->addStretch(1);
    return root;
}

// ---- Reading ----

QString InfoPanel::valueText(const char* key) const
{
    // An unregistered key gives a null label and so an empty text, which differs from the dash of
    // a registered label without a value.
    const ElidedLabel* label = m_valueLabels.value(QByteArray(key));
    return label ? label->text() : QString();
}

QString InfoPanel::oversetText() const
{
    return m_oversetLabel->text();
}

QString InfoPanel::shownBlock() const
{
    return m_contextStack->currentWidget()->objectName();
}

void InfoPanel::setValue(const char* key, const QString& text)
{
    // The key is wrapped without copying, which is enough for a lookup that ends before `key` can
    // go away; a stored key must own its bytes, as in addValue(). Unknown keys are ignored
    // silently, so a misspelt key shows up only as a label that never changes.
    if (ElidedLabel* label = m_valueLabels.value(QByteArray::fromRawData(key, qstrlen(key))))
        label->setText(text);
}

// ---- Refreshing ----

void InfoPanel::documentBound()
{
    // The statistics are keyed by story id alone, so counts from the previous document could
    // otherwise be shown for a story of the new one that has the same id.
    m_lastStatistics.clear();
    services::OpenDocument* open = boundDocument();
    if (!open)
        return;
    // Either service may be absent; the panel then goes without that trigger and refreshes on the
    // remaining ones.
    if (services::LayoutService* layout = open->layoutService())
        documentConnections() << connect(layout, &services::LayoutService::layoutChanged, this, &InfoPanel::refresh);
    if (services::LinkService* links = open->linkService())
        documentConnections() << connect(links, &services::LinkService::linksChanged, this, &InfoPanel::refresh);
    documentConnections() << connect(open, &services::OpenDocument::modifiedChanged, this, &InfoPanel::refresh);
    documentConnections() << connect(open->selection(), &model::Selection::activePageChanged, this, &InfoPanel::refresh);
}

void InfoPanel::stateChanged(const QByteArray& key)
{
    // The pointer position can change very often, so it updates two labels and leaves the
    // selection, paints and text counts alone. The format target decides whose paints are shown
    // and needs the full refresh.
    if (key == "qv.cursorPosition")
        updateCursor();
    else if (key == "qv.formatTarget")
        refresh();
}

void InfoPanel::refresh()
{
    const auto data = documentData();
    contentWidget()->setEnabled(data != nullptr);
    updateCursor();
    if (!data) {
        clearAll();
        return;
    }
    const model::Selection* selected = selection();
    // A text or cell selection leaves both object lists empty, so the geometry turns to dashes.
    // updateText() then depends on the selected story alone; with cells but no story it returns
    // false and the document block is shown.
    const bool textMode = selected && (selected->text().story != core::kNoId || selected->cells().table != core::kNoId);
    const QList<Id> objects = textMode ? QList<Id>() : selectedObjects(selected, *data);
    const QList<Id> leaves = textMode ? QList<Id>() : selectedLeafObjects(selected, *data);
    bool textFormat = textMode;
    // With objects selected, the paints of their text are shown only if the format target is text
    // and at least one leaf is a text frame. Otherwise the frames' own fill and stroke are shown.
    if (!textFormat && stateProperty(context().uiState, "qv.formatTarget").toString() == QLatin1String("text")) {
        textFormat = std::any_of(leaves.cbegin(), leaves.cend(), [&data](Id id) {
            const model::PageObject* object = data->object(id);
            return object && object->kind == model::ObjectKind::textFrame;
        });
    }
    updateGeometry(*data, objects);
    updatePaints(data, leaves, textFormat);
    updateDocument(*data);
    // The order sets the precedence. Both functions return false before writing any label, so a
    // block that is not chosen keeps its old values while hidden; the document block was already
    // filled above and can serve as the fallback.
    if (updateText(*data, leaves))
        m_contextStack->setCurrentWidget(m_textBlock);
    else if (updateImage(*data, leaves))
        m_contextStack->setCurrentWidget(m_imageBlock);
    else
        m_contextStack->setCurrentWidget(m_documentBlock);
}

void InfoPanel::clearAll()
{
    updateCursor();
    clearGeometry();
    // The null document alone makes describePaint() empty the chip and write dashes, whatever the
    // paint holds.
    describePaint(m_fillChip, "infoFill", "infoFillConverted", Paint(), nullptr);
    describePaint(m_strokeChip, "infoStroke", "infoStrokeConverted", Paint(), nullptr);
    for (const char* key : { "infoCharacters", "infoWords", "infoLines", "infoParagraphs", "infoActualPpi",
             "infoEffectivePpi", "infoColorSpace", "infoPageSize", "infoPages", "infoModified" })
        setValue(key, emDashText());
    if (!m_oversetLabel->text().isEmpty())
        m_oversetLabel->clear();
    m_contextStack->setCurrentWidget(m_documentBlock);
}

void InfoPanel::updateCursor()
{
    const QVariant position = stateProperty(context().uiState, "qv.cursorPosition");
    // Without a bound document there are no rulers to measure against, so a position left in the
    // state is ignored and dashes are shown.
    if (boundDocument() && position.isValid() && position.canConvert<QPointF>()) {
        const QPointF point = position.toPointF();
        setValue("infoCursorX", core::formatLength(point.x(), horizontalUnit(), kLengthDecimals));
        setValue("infoCursorY", core::formatLength(point.y(), verticalUnit(), kLengthDecimals));
    } else {
        setValue("infoCursorX", emDashText());
        setValue("infoCursorY", emDashText());
    }
}

void InfoPanel::clearGeometry()
{
    for (const char* key : { "infoX", "infoY", "infoW", "infoH", "infoRotation", "infoDistance", "infoAngle" })
        setValue(key, emDashText());
}

// Shows the united bounds of `objects`, relative to the page of the first one. Rotation, length
// and angle need a single object and become dashes for several.
void InfoPanel::updateGeometry(const model::DocumentData& data, const QList<Id>& objects)
{
    if (objects.isEmpty()) {
        clearGeometry();
        return;
    }
    // The box starts null, and uniting a null rectangle with another gives the other, so the first
    // bounds are taken over without the point (0, 0) being drawn in.
    QRectF box;
    for (const Id id : objects)
        box = box.united(data.bounds(id));
    const model::PageObject* first = objects.size() == 1 ? data.object(objects.constFirst()) : nullptr;
    QPointF p1;
    QPointF p2;
    const bool line = first && lineEnds(*first, &p1, &p2);
    // A line is measured from end to end. Its points may run in either direction, so the rectangle
    // is normalized: from (100, 50) to (40, 10) gives left 40, top 10, width 60 and height 40.
    if (line)
        box = QRectF(p1, p2).normalized();
    // Bounds are turned into page coordinates by subtracting the page's corner: a box at 300 on a
    // page starting at 210 shows X 90. If the first object has no page, the origin stays at (0, 0)
    // and the position is shown unshifted.
    QPointF origin;
    if (const model::PageObject* owner = data.object(objects.constFirst()); owner && data.page(owner->page))
        origin = data.pageRect(owner->page).topLeft();
    setValue("infoX", core::formatLength(box.left() - origin.x(), horizontalUnit(), kLengthDecimals));
    setValue("infoY", core::formatLength(box.top() - origin.y(), verticalUnit(), kLengthDecimals));
    setValue("infoW", core::formatLength(box.width(), horizontalUnit(), kLengthDecimals));
    setValue("infoH", core::formatLength(box.height(), verticalUnit(), kLengthDecimals));
    if (first && first->kind != model::ObjectKind::group) {
        // The transform turns clockwise on the page (y down); the panel counts counter-clockwise.
        const double rotation = model::decomposeTransform(first->transform).rotation;
        // Zero is handled apart because negating it would give a negative zero, which may be
        // printed with a minus sign. A transform rotation of 30 shows as -30.
        setValue("infoRotation", degreesText(rotation == 0 ? 0 : -rotation));
    } else {
        setValue("infoRotation", emDashText());
    }
    if (line) {
        const double dx = p2.x() - p1.x();
        const double dy = p2.y() - p1.y();
        // Negating dy makes upward angles positive although y grows downwards: from (0, 0) to (10,
        // -10) gives 45 degrees. For a level line drawn leftwards, dy is 0 and its negation is
        // -0.0, so atan2 gives -180; the step below turns that into 180, keeping the range above
        // -180 and up to 180.
        double angle = std::atan2(-dy, dx) * 180 / std::numbers::pi;
        if (angle <= -180)
            angle += 360;
        setValue("infoDistance", core::formatLength(std::hypot(dx, dy), horizontalUnit(), kLengthDecimals));
        setValue("infoAngle", degreesText(angle));
    } else {
        setValue("infoDistance", emDashText());
        setValue("infoAngle", emDashText());
    }
}

// Finds one fill and one stroke that hold for everything selected, either from the common
// character properties or from the leaves' appearances. Fill and stroke are judged separately, so
// a mixed stroke does not hide a common fill.
void InfoPanel::updatePaints(
    const std::shared_ptr<const model::DocumentData>& data, const QList<Id>& leaves, bool textFormat)
{
    Paint fill;
    Paint stroke;
    if (textFormat) {
        const TextTarget target = textTargetOf(*data, selection());
        const model::CharProps props = commonCharProps(*data, selection(), target);
        // A swatch missing from the common properties leaves the paint at its default, while a
        // missing tint counts as 100.
        if (props.fillSwatch)
            fill = { *props.fillSwatch, props.fillTint.value_or(100), true };
        if (props.strokeSwatch)
            stroke = { *props.strokeSwatch, props.strokeTint.value_or(100), true };
    } else {
        bool fillMixed = false;
        bool strokeMixed = false;
        bool firstLeaf = true;
        for (const Id id : leaves) {
            const model::ObjectAppearance appearance = data->appearanceOf(id);
            // The first leaf sets the reference and the others are compared with it. Two leaves
            // with the same swatch but tints 100 and 50 are mixed, and the paint is then marked
            // invalid.
            if (firstLeaf) {
                fill = { appearance.fill.swatch, appearance.fill.tint, true };
                stroke = { appearance.stroke.swatch, appearance.stroke.tint, true };
                firstLeaf = false;
                continue;
            }
            fillMixed = fillMixed || appearance.fill.swatch != fill.swatch || !sameTint(appearance.fill.tint, fill.tint);
            strokeMixed = strokeMixed || appearance.stroke.swatch != stroke.swatch
                || !sameTint(appearance.stroke.tint, stroke.tint);
        }
        fill.valid = fill.valid && !fillMixed;
        stroke.valid = stroke.valid && !strokeMixed;
    }
    describePaint(m_fillChip, "infoFill", "infoFillConverted", fill, data);
    describePaint(m_strokeChip, "infoStroke", "infoStrokeConverted", stroke, data);
}

// Writes one paint to its chip and its two labels together, so that the three never show different
// paints.
void InfoPanel::describePaint(InfoSwatchChip* chip, const char* valueKey, const char* convertedKey, const Paint& paint,
    const std::shared_ptr<const model::DocumentData>& data)
{
    const std::shared_ptr<color::ColorEngine> engine = colorEngine();
    if (!data || !paint.valid) {
        chip->setSwatch(data, engine, core::kNoId, 100);
        setValue(valueKey, emDashText());
        setValue(convertedKey, emDashText());
        return;
    }
    // A valid paint without a swatch is shown as swatch 1. This differs from an invalid paint,
    // which gives dashes and an empty chip.
    const Id id = paint.swatch == core::kNoId ? Id(1) : paint.swatch;
    chip->setSwatch(data, engine, id, paint.tint);
    setValue(valueKey, swatchValueText(*data, id, paint.tint));
    setValue(convertedKey, convertedText(*data, engine, paint));
}

// Gives the colour in the opposite model: RGB and Lab as CMYK, CMYK and gray as RGB. Ids up to 1,
// unknown swatches and gradients have no single colour to convert here and give a dash.
QString InfoPanel::convertedText(
    const model::DocumentData& data, const std::shared_ptr<color::ColorEngine>& engine, const Paint& paint)
{
    const Id id = paint.swatch;
    if (id <= 1 || !data.swatch(id) || data.isGradientSwatch(id))
        return emDashText();
    // A conversion goes through the colour engine's transforms: the last ones are kept, so that
    // a refresh per keystroke converts nothing it converted before.
    const QString key = QStringLiteral("%1/%2/%3/%4")
                            .arg(id)
                            .arg(paint.tint)
                            .arg(data.swatchRevision)
                            .arg(quintptr(engine.get()));
    // The key holds all that the text is derived from, so another tint, swatch revision or engine
    // makes a new key and the older text is simply not found.
    if (const auto known = m_convertedTexts.constFind(key); known != m_convertedTexts.cend())
        return *known;
    QString converted = emDashText();
    const core::ColorValue colour = data.swatchColor(id, paint.tint);
    switch (colour.space) {
    case core::ColorSpace::rgb:
    case core::ColorSpace::lab:
        // Without a CMYK profile there is no conversion to show, and the dash set above stays.
        if (engine->hasCmykProfile())
            converted = ui::colorValueText(engine->convert(colour, core::ColorSpace::cmyk));
        break;
    case core::ColorSpace::cmyk:
    case core::ColorSpace::gray:
        converted = ui::colorValueText(engine->convert(colour, core::ColorSpace::rgb));
        break;
    default: break;
    }
    // Clearing before the insert keeps the cache at 64 entries or fewer: the 65th text empties it
    // and becomes its only entry. Texts still in use are converted again at their next refresh.
    if (m_convertedTexts.size() >= kKeptConversions)
        m_convertedTexts.clear();
    m_convertedTexts.insert(key, converted);
    return converted;
}

// Fills the text block and returns true if the selection leads to exactly one story. A selected
// range is counted directly; a mere cursor or selected text frames give the figures of the whole
// root story.
bool InfoPanel::updateText(const model::DocumentData& data, const QList<Id>& leaves)
{
    Id story = core::kNoId;
    bool hasRange = false;
    int start = 0;
    int count = 0;
    const model::Selection* selected = selection();
    if (selected && selected->text().story != core::kNoId) {
        const model::Selection::TextRange range = selected->text();
        story = range.story;
        hasRange = range.anchor != range.cursor;
        // The cursor may stand before the anchor: anchor 12 and cursor 5 give start 5 and count 7.
        start = std::min(range.anchor, range.cursor);
        count = std::abs(range.cursor - range.anchor);
    } else {
        for (const Id id : leaves) {
            const model::PageObject* object = data.object(id);
            if (!object || object->kind != model::ObjectKind::textFrame || object->story == core::kNoId)
                continue;
            const Id root = data.rootStory(object->story);
            // Frames that share a root story count as one text. Frames of two different texts have
            // no common figures, so the block is given up. Other kinds of objects in the selection
            // were skipped above and do not prevent the count.
            if (story != core::kNoId && root != story)
                return false;
            story = root;
        }
        if (story == core::kNoId)
            return false;
    }
    const model::Story* text = data.story(story);
    if (!text)
        return false;
    int overset = 0;
    if (hasRange) {
        const int length = text->length();
        // The range is cut to the story's present length, start first because the count's limit
        // depends on it. In a story of 10 characters, start 8 with count 5 becomes 2.
        start = std::clamp(start, 0, length);
        count = std::clamp(count, 0, length - start);
        const TextCounts counts = textCounts(text->text(start, count));
        setValue("infoCharacters", QString::number(counts.characters));
        setValue("infoWords", QString::number(counts.words));
        // The line count comes from the layout of a whole story, so a range shows a dash here.
        // `overset` also stays 0, which clears the mark.
        setValue("infoLines", emDashText());
        setValue("infoParagraphs", QString::number(counts.paragraphs));
    } else {
        const Id root = data.rootStory(story) != core::kNoId ? data.rootStory(story) : story;
        services::LayoutService* layout = layoutService();
        const std::shared_ptr<const services::LayoutView> view = layout ? layout->view() : nullptr;
        const text::LayoutSnapshot* composed = layout ? layout->documentLayout() : nullptr;
        // There are three cases. A composed story gets fresh statistics from the layout. A story
        // never counted, or any story while no layout exists, has its plain text counted.
        // Otherwise the layout is still catching up, and the last figures stay on show until it
        // has composed the story again.
        if (composed && view && view->isStoryComposed(root)) {
            m_lastStatistics.insert(root, text::textStatistics(*composed, root));
        } else if (!m_lastStatistics.contains(root) || !composed) {
            // Not laid out yet and never counted: one count of the plain text, kept (lines
            // unknown) until the layout gives its own, so that typing counts no whole text.
            ++m_plainTextCounts;
            const model::Story* rootText = data.story(root) ? data.story(root) : text;
            const TextCounts counts = textCounts(rootText->plainText());
            text::TextStatistics plain;
            plain.characters = counts.characters;
            plain.words = counts.words;
            plain.lines = kUnknownLines;
            // An empty story still has one paragraph, whatever the plain count gives.
            plain.paragraphs = rootText->length() == 0 ? 1 : counts.paragraphs;
            plain.oversetCharacters = view ? view->oversetCharacters(root) : 0;
            m_lastStatistics.insert(root, plain);
        }
        // The copy has to be taken before the entry can be removed below. A count made while no
        // layout exists is not kept, so it cannot pass for a current one once a layout appears.
        const text::TextStatistics last = m_lastStatistics.value(root);
        if (!composed)
            m_lastStatistics.remove(root);
        setValue("infoCharacters", QString::number(last.characters));
        setValue("infoWords", QString::number(last.words));
        setValue("infoLines", last.lines == kUnknownLines ? emDashText() : QString::number(last.lines));
        setValue("infoParagraphs", QString::number(last.paragraphs));
        overset = last.oversetCharacters;
    }
    const QString mark = overset > 0 ? QStringLiteral("+%1").arg(overset) : QString();
    if (m_oversetLabel->text() != mark)
        m_oversetLabel->setText(mark);
    return true;
}

// Fills the image block if the one selected leaf is a graphic frame with a linked image, and
// returns false without writing anything otherwise.
bool InfoPanel::updateImage(const model::DocumentData& data, const QList<Id>& leaves)
{
    if (leaves.size() != 1)
        return false;
    const model::PageObject* frame = data.object(leaves.constFirst());
    if (!frame || frame->kind != model::ObjectKind::graphicFrame || frame->image.link.isEmpty())
        return false;
    services::OpenDocument* open = boundDocument();
    services::LinkService* links = open ? open->linkService() : nullptr;
    const services::LinkInfo info = links ? links->linkInfo(frame->id) : services::LinkInfo();
    const bool known = info.frame != core::kNoId;
    QSizeF actual = known && info.hasImageInfo ? info.actualPpi : QSizeF(0, 0);
    // The link's own figure is preferred, and the resolution stored with the placed image serves
    // when it is missing or zero. The negated test also catches a NaN.
    if (!(actual.width() > 0)) {
        const auto [actualX, actualY] = model::actualPpi(frame->image);
        actual = QSizeF(actualX, actualY);
    }
    const auto [effectiveX, effectiveY] = model::effectivePpi(frame->image);
    QSizeF effective(effectiveX, effectiveY);
    // The order is the reverse of the actual resolution: the frame's own placement is asked first,
    // and the link's figure only fills in when that gives nothing.
    if (!(effective.width() > 0) && known)
        effective = info.effectivePpi;
    setValue("infoActualPpi", ppiText(actual.width(), actual.height()));
    setValue("infoEffectivePpi", ppiText(effective.width(), effective.height()));
    setValue("infoColorSpace", known && info.hasImageInfo && !info.colorSpace.isEmpty() ? info.colorSpace : emDashText());
    return true;
}

void InfoPanel::updateDocument(const model::DocumentData& data)
{
    const model::Selection* selected = selection();
    Id page = selected ? selected->activePage() : core::kNoId;
    // An active page that is unset or no longer exists is replaced by the first page. If the
    // document has no pages, the page size from its settings is shown.
    if (!data.page(page) && !data.pages.isEmpty())
        page = data.pages.constFirst().id;
    const QSizeF size = data.page(page) ? data.pageSize(page) : data.settings.pageSize;
    setValue("infoPageSize",
        QStringLiteral("%1 %2 %3")
            .arg(core::formatLength(size.width(), horizontalUnit(), kPageSizeDecimals), kInfoTimesSign,
                core::formatLength(size.height(), verticalUnit(), kPageSizeDecimals)));
    setValue("infoPages", QString::number(data.pages.size()));
    services::OpenDocument* open = boundDocument();
    setValue("infoModified", open && open->isModified() ? tr("Modified") : tr("Not modified"));
}

} // namespace qv::ui
