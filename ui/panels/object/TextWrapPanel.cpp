/*
 * Builds a panel that shows and edits how text flows around the selected leaf objects, plus one
 * option of the selected text frames. Control runs in two directions: build() wires the widgets to
 * edits that go through editProps or applyProps, and refresh() reads the appearances back into the
 * widgets. An edit copies an object's current wrap or frame options, changes part of the copy and
 * hands the whole copy back, so settings that were not touched keep their per-object values.
 * Button and combo indexes are cast straight to model enums, so their order is part of the logic.
 */
#include "ui/panels/object/TextWrapPanel.h"

#include "model/PageObject.h"
#include "model/snapshot/DocumentData.h"
#include "ui/panels/base/MixedCheckBox.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/ValueField.h"
#include "ui/panels/object/ObjectWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace qv::ui {

namespace {

constexpr double kMaxOffset = 1000;
// The order matters beyond indexing the name and field tables: code here tests `i <= kBottom` for
// vertical offsets and `i >= kLeft` for horizontal ones, so top and bottom must stay first.
enum OffsetIndex { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };

// Returns a reference into `wrap`, so assigning to the result changes that wrap. An index outside
// the enum falls through to the top offset.
double& offsetOf(model::TextWrap& wrap, int index)
{
    switch (index) {
    case kBottom:
        return wrap.offsets.bottom;
    case kLeft:
        return wrap.offsets.left;
    case kRight:
        return wrap.offsets.right;
    default:
        return wrap.offsets.top;
    }
}

// Takes the wrap by value because offsetOf needs a mutable one, while refresh() reads from const
// appearances.
double offsetValue(model::TextWrap wrap, int index)
{
    return offsetOf(wrap, index);
}

// The names sit outside the class, so the context is spelled out here; it has to match the class
// whose tr() looks them up later.
const char* const kOffsetNames[] = {
    QT_TRANSLATE_NOOP("qv::ui::TextWrapPanel", "Top"),
    QT_TRANSLATE_NOOP("qv::ui::TextWrapPanel", "Bottom"),
    QT_TRANSLATE_NOOP("qv::ui::TextWrapPanel", "Left"),
    QT_TRANSLATE_NOOP("qv::ui::TextWrapPanel", "Right"),
};
const char* const kOffsetFields[] = { "textWrapTop", "textWrapBottom", "textWrapLeft", "textWrapRight" };

/// Two columns of text lines with the object that sends the text on.
QIcon textWrapNextColumnIcon()
{
    return objectGlyphIcon(
        [](QPainter& painter, const QColor& color) {
            painter.setPen(QPen(color, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter.setBrush(Qt::NoBrush);
            for (const double y : { 2.5, 4.5 })
                painter.drawLine(QPointF(1, y), QPointF(7, y));
            // Draws seven lines, at y = 2.5 to 14.5, for a full right column. The left column has
            // just two, with the object's box below them.
            for (double y = 2.5; y < 15; y += 2)
                painter.drawLine(QPointF(9.5, y), QPointF(15, y));
            painter.setBrush(fadedColor(color, 0.4));
            painter.drawRect(QRectF(1.5, 7.5, 5, 5));
        },
        QSizeF(16, 16));
}

} // namespace

TextWrapPanel::TextWrapPanel(QObject* parent)
    : ObjectPanelBase(QStringLiteral("textWrap"), tr("Text Wrap"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W), parent)
{
    // The widget members are set in build(), and refresh() uses them without null checks, so
    // build() has to run first.
    buildWhenShown([this] {
        setWidget(build());
        wrapInScrollArea();
    });
}

QWidget* TextWrapPanel::build()
{
    auto* root = new QWidget;
    QGridLayout* grid = makeObjectPanelGrid(root);

    m_modeRow = new ObjectChoiceRow(this);
    // The position in this table becomes the model::WrapMode value on a click, and refresh() turns
    // the mode back into a button index. Reordering rows would therefore apply the wrong mode. A
    // null icon selects the glyph drawn above.
    const struct
    {
        const char* name;
        const char* tip;
        const char* icon;
    } modes[] = {
        { "textWrapNone", QT_TR_NOOP("No text wrap"), "text-wrap-none" },
        { "textWrapBoundingBox", QT_TR_NOOP("Wrap around bounding box"), "text-wrap-bbox" },
        { "textWrapContour", QT_TR_NOOP("Wrap around object shape"), "text-wrap-contour" },
        { "textWrapJumpObject", QT_TR_NOOP("Jump object"), "text-wrap-jump" },
        { "textWrapNextColumn", QT_TR_NOOP("Jump to next column"), nullptr },
    };
    QList<QWidget*> modeButtons;
    for (const auto& mode : modes) {
        QToolButton* button = mode.icon
            ? makePanelToggleButton(QLatin1String(mode.icon), tr(mode.tip), QLatin1String(mode.name), root)
            : makeObjectToolButton(textWrapNextColumnIcon(), tr(mode.tip), QLatin1String(mode.name), true, root);
        m_modeRow->addButton(button);
        modeButtons.append(button);
    }
    connect(m_modeRow, &ObjectChoiceRow::choiceClicked, this, [this](int index) {
        applyWrap(tr("Text Wrap"), [index](model::TextWrap& wrap) { wrap.mode = model::WrapMode(index); });
    });
    int row = 0;
    grid->addWidget(makeHotTextRow(modeButtons, true, root), row++, 0, 1, 2);

    m_link = makePanelToggleButton(QStringLiteral("chain"), tr("Make all offsets the same"), QStringLiteral("textWrapLink"), root);
    // The link state lives only in this button, not in the document. As it starts checked, the
    // first offset edit writes all four sides, even if they differed before.
    m_link->setChecked(true);
    for (int i = 0; i < 4; ++i) {
        const QString name = tr(kOffsetNames[i]);
        const core::Unit unit = i <= kBottom ? verticalUnit() : horizontalUnit();
        ValueField* field = makeObjectValueField(QLatin1String(kOffsetFields[i]), unit, -kMaxOffset, kMaxOffset);
        field->setToolTip(tr("%1 offset").arg(name));
        bindLiveField(field, &ScrubValue::valueChanged, tr("Text Wrap Offset"), [this, i](double v) { applyOffset(i, v); });
        m_offsets[std::size_t(i)] = field;
        QList<QWidget*> fields { field };
        if (i == kTop)
            fields.append(m_link);
        m_offsetLabels[std::size_t(i)] = addCaptionedRow(grid, row, name, makeHotTextRow(fields, true, root), root);
    }

    m_side = new QComboBox(root);
    m_side->setObjectName(QStringLiteral("textWrapSide"));
    m_side->addItems({ tr("Both Right & Left Sides"), tr("Left Side"), tr("Right Side"), tr("Largest Area") });
    // Sizes the combo by a minimum of ten characters instead of its longest entry, so long
    // translations do not widen the panel.
    m_side->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_side->setMinimumContentsLength(10);
    // `activated` fires on user choice only, so the value set by refresh() does not start another
    // edit. The entry order must match model::WrapSide.
    connect(m_side, &QComboBox::activated, this, [this](int index) {
        applyWrap(tr("Wrap To"), [index](model::TextWrap& wrap) { wrap.side = model::WrapSide(index); });
    });
    addCaptionedRow(grid, row, tr("Wrap to"), m_side, root);

    m_invert = new MixedCheckBox(tr("Invert"), root);
    m_invert->setObjectName(QStringLiteral("textWrapInvert"));
    m_invert->setToolTip(tr("Text flows inside the wrap shape instead of around it"));
    connect(m_invert, &MixedCheckBox::toggledByUser, this, [this](bool on) {
        applyWrap(tr("Invert Text Wrap"), [on](model::TextWrap& wrap) { wrap.invert = on; });
    });
    grid->addWidget(m_invert, row++, 0, 1, 2);
    grid->addWidget(makePanelSeparator(root), row++, 0, 1, 2);

    m_ignore = new MixedCheckBox(tr("Ignore Text Wrap"), root);
    m_ignore->setObjectName(QStringLiteral("textWrapIgnore"));
    m_ignore->setToolTip(tr("The text of the selected text frames is not pushed away by wrapping objects"));
    connect(m_ignore, &MixedCheckBox::toggledByUser, this, [this](bool on) {
        editProps(tr("Ignore Text Wrap"), targetTextFrames(), [on](const model::ObjectAppearance& appearance, model::ObjectProps& props) {
            model::TextFrameOptions options = appearance.textFrame;
            options.ignoreTextWrap = on;
            props.textFrame = options;
        });
        refresh();
    });
    grid->addWidget(m_ignore, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    return root;
}

// Narrows the leaf targets to text frames. The list is empty without a document, and ids that no
// longer resolve to an object are skipped.
QList<core::Id> TextWrapPanel::targetTextFrames() const
{
    QList<core::Id> frames;
    const auto data = documentData();
    if (!data)
        return frames;
    for (const core::Id id : targetLeafObjects()) {
        const model::PageObject* object = data->object(id);
        if (object && object->kind == model::ObjectKind::textFrame)
            frames.append(id);
    }
    return frames;
}

void TextWrapPanel::applyWrap(const QString& label, const std::function<void(model::TextWrap&)>& edit)
{
    // `edit` is captured by reference, so the callback must have run by the time this call
    // returns.
    editProps(label, targetLeafObjects(), [&edit](const model::ObjectAppearance& appearance, model::ObjectProps& props) {
        model::TextWrap wrap = appearance.textWrap;
        edit(wrap);
        props.textWrap = wrap;
    });
    refresh();
}

// Writes one offset, or all four when linked. Unlike applyWrap(), it does not call refresh()
// itself.
void TextWrapPanel::applyOffset(int index, double value)
{
    const bool linked = m_link->isChecked();
    applyProps(targetLeafObjects(), [=](const model::ObjectAppearance& appearance, model::ObjectProps& props) {
        model::TextWrap wrap = appearance.textWrap;
        if (linked) {
            wrap.offsets = { value, value, value, value };
        } else {
            offsetOf(wrap, index) = value;
            // The mode is checked per object, which matters in a mixed selection. With the link
            // off, setting Left to 12 gives a bounding box object left = 12, while a contour
            // object gets both left = 12 and top = 12.
            if (wrap.mode == model::WrapMode::contour)
                wrap.offsets.top = value; // a contour wrap's one offset is its top
        }
        props.textWrap = wrap;
    });
}

void TextWrapPanel::refresh()
{
    const QList<model::ObjectAppearance> appearances = appearancesOf(targetLeafObjects());
    const bool hasTargets = !appearances.isEmpty();
    // Empty when the selected objects have different modes; no button is then marked, as the index
    // becomes -1.
    const auto mode = commonValue(appearances, [](const auto& a) { return a.textWrap.mode; });
    m_modeRow->setEnabled(hasTargets);
    m_modeRow->setCurrentIndex(mode ? int(*mode) : -1);

    using model::WrapMode;
    // An empty `mode` compares unequal to `none`, so a mixed selection keeps its offsets editable.
    const bool active = hasTargets && mode != WrapMode::none;
    const bool contour = mode == WrapMode::contour;
    const bool jump = mode == WrapMode::jumpObject || mode == WrapMode::jumpToNextColumn;
    const bool nextColumn = mode == WrapMode::jumpToNextColumn;
    for (int i = 0; i < 4; ++i) {
        ValueField* field = m_offsets[std::size_t(i)];
        setFieldUnit(field, i <= kBottom ? verticalUnit() : horizontalUnit());
        setFieldValue(field,
            hasTargets ? commonValue(appearances, [i](const auto& a) { return offsetValue(a.textWrap, i); })
                       : std::optional<double>(0));
        // Contour leaves only Top usable, jump object leaves Top and Bottom, and jump to next
        // column leaves Top alone. For Bottom (i = 1), jump object passes all three tests, but
        // next column is caught by the last one.
        const bool excluded = (i > kTop && contour) || (i >= kLeft && jump) || (i == kBottom && nextColumn);
        field->setEnabled(active && !excluded);
        const bool shown = !(i > kTop && contour);
        // Hides the row widget around the field rather than the field alone, together with its
        // caption. Top stays visible in each mode, so the link button in its row is hidden
        // separately.
        field->parentWidget()->setVisible(shown);
        m_offsetLabels[std::size_t(i)]->setVisible(shown);
    }
    m_offsetLabels[kTop]->setText(contour ? tr("Offset") : tr(kOffsetNames[kTop]));
    m_link->setVisible(!contour);
    m_link->setEnabled(active);

    // Side and invert apply to bounding box and contour wraps. A mixed selection also enables
    // them, even if none of its objects has such a mode.
    const bool shaped = hasTargets && (!mode || *mode == WrapMode::boundingBox || contour);
    m_side->setEnabled(shaped);
    m_invert->setEnabled(shaped);
    const auto side = commonValue(appearances, [](const auto& a) { return a.textWrap.side; });
    // Three cases: the shared side's index, no value when the sides differ, and the first entry
    // when nothing is selected.
    setComboValue(m_side, hasTargets ? (side ? std::optional<int>(int(*side)) : std::nullopt) : 0);
    setCheckValue(m_invert,
        hasTargets ? commonValue(appearances, [](const auto& a) { return a.textWrap.invert; }) : std::optional<bool>(false));

    // Uses its own target list, so with a frame and a rectangle selected the box is enabled and
    // shows the frame's state alone.
    const QList<model::ObjectAppearance> frames = appearancesOf(targetTextFrames());
    m_ignore->setEnabled(!frames.isEmpty());
    setCheckValue(m_ignore,
        frames.isEmpty() ? std::optional<bool>(false) : commonValue(frames, [](const auto& a) { return a.textFrame.ignoreTextWrap; }));
}

} // namespace qv::ui
