/*
 * Shows the control bar as a stack of pages and fills the page that fits the view's state: object
 * geometry, text formatting, page size or nothing. Signals from the document, selection, text
 * editor, tool state and preferences lead to sync, which picks a page, loads its fields from the
 * snapshot or the editor and then brings it to the front. User input goes the other way, through
 * the connections of connectEdits to the edit methods. The pages must be built before the edits
 * are connected, and the command table found before the alignment buttons are made.
 */
#include "ui/canvas/frame/ControlBar.h"

#include "ui/canvas/frame/ControlBar_p.h"

#include "core/Units.h"
#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/geometry/ImageFitting.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/geometry/TransformMath.h"
#include "model/snapshot/DocumentData.h"
#include "services/fonts/FontListService.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/session/Session.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/commands/SelectionQueries.h"
#include "ui/canvas/commands/TransformCommands.h"
#include "ui/canvas/fields/CanvasFormDialog.h"
#include "ui/canvas/fields/CanvasValueField.h"
#include "ui/canvas/frame/ActionButtons.h"
#include "ui/canvas/frame/CanvasParts.h"
#include "ui/canvas/objtools/ObjectTools.h"
#include "ui/canvas/text/TextEditor.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/state/UiState.h"
#include "ui/widgets/theme/Theme.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QStackedLayout>
#include <QToolButton>

#include <array>

namespace qv::ui {

namespace {

// Equals the context in the QT_TRANSLATE_NOOP marks below; if the two differed, the marked texts
// would not be found in a translation.
constexpr char kControlBarContext[] = "qv::ui::ControlBarWidget";
/// The bar's height.
constexpr int kBarHeight = 34;
/// The narrowest the bar lets its dock become.
constexpr int kBarMinimumWidth = 120;
/// Margins and spacing of each page's row.
constexpr int kPageMarginX = 8;
constexpr int kPageMarginY = 2;
constexpr int kPageSpacing = 4;
/// Widths of the lists.
constexpr int kFontFamilyMinWidth = 160;
constexpr int kFontStyleMinWidth = 110;
constexpr int kParagraphStyleMinWidth = 150;

/// The values each field is as wide as, so that every one of them reads whole in any unit: a
/// position or size on or beside the largest page a document may have; scales to ten times up
/// or down in either direction; turns either way; the shear the commands take; the type sizes,
/// leading and text strokes the edits take.
struct ShownRange
{
    double lowest;
    double highest;
};
// Positions can lie on either side of the origin, so this range is symmetric, while sizes start at
// 0.
constexpr ShownRange kPositionRange { -services::NewDocumentSpec::kMaxPageSide, services::NewDocumentSpec::kMaxPageSide };
constexpr ShownRange kSizeRange { 0, services::NewDocumentSpec::kMaxPageSide };
constexpr ShownRange kScaleRange { -1000, 1000 };
constexpr ShownRange kRotationRange { -180, 180 };
constexpr ShownRange kShearRange { -commands::kMaxShearDegrees, commands::kMaxShearDegrees };
constexpr ShownRange kFontSizeRange { 0, kBarMaxFontSize };
constexpr ShownRange kLeadingRange { 0, kBarMaxLeading };
constexpr ShownRange kTextStrokeRange { 0, kBarMaxTextStroke };
/// How the automatic leading reads: its value in parentheses.
const QString kAutoLeadingPattern = QStringLiteral("(%1)");

/// The text alignment buttons of the text page.
constexpr std::array<BarCommand, 4> kAlignmentCommands { {
    { "canvas.alignLeft", "align-text-left", QT_TRANSLATE_NOOP("qv::ui::ControlBarWidget", "Align Left"), "", false },
    { "canvas.alignCenter", "align-text-center", QT_TRANSLATE_NOOP("qv::ui::ControlBarWidget", "Align Center"), "", false },
    { "canvas.alignRight", "align-text-right", QT_TRANSLATE_NOOP("qv::ui::ControlBarWidget", "Align Right"), "", false },
    { "canvas.justify", "align-text-justify", QT_TRANSLATE_NOOP("qv::ui::ControlBarWidget", "Justify"), "", false },
} };

QString barText(const char* text)
{
    return QCoreApplication::translate(kControlBarContext, text);
}

/// A page of the bar: a widget named `name` with a row of the bar's margins.
QHBoxLayout* addPage(QStackedLayout* pages, const char* name)
{
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(kPageMarginX, kPageMarginY, kPageMarginX, kPageMarginY);
    row->setSpacing(kPageSpacing);
    // The stack numbers its pages in the order they are added, and that index is read as a
    // ControlBarPage, so the order of the addPage calls matters.
    pages->addWidget(page);
    return row;
}

/// A value field of the bar, as wide as the widest value of `range` reads.
CanvasValueField* makeField(QWidget* page, const char* name, CanvasValueField::Kind kind, ShownRange range)
{
    auto* field = new CanvasValueField(kind, page);
    field->setObjectName(QString::fromLatin1(name));
    // This fixes the field's width. A unit, suffix or number of decimals set later makes the field
    // measure itself again, so those can follow in any order.
    field->setShownRange(range.lowest, range.highest);
    return field;
}

/// A label and its value field, added to `row`.
CanvasValueField* addField(
    QHBoxLayout* row, const char* label, const char* name, CanvasValueField::Kind kind, ShownRange range)
{
    // The row was installed on its page by addPage, so the layout's parent widget is that page.
    QWidget* page = row->parentWidget();
    auto* caption = new QLabel(barText(label), page);
    CanvasValueField* field = makeField(page, name, kind, range);
    caption->setBuddy(field);
    row->addWidget(caption);
    row->addWidget(field);
    return field;
}

/// An angle as the bar shows it: exactly zero for a negative zero.
double shownAngle(double degrees)
{
    // Negating a rotation of 0 gives -0.0, which compares equal to 0, so the plain 0 is returned
    // in its place.
    return degrees == 0 ? 0 : degrees;
}

} // namespace

// ---- What the edits share ----

ControlBarTarget controlBarTarget(const CanvasView* view, const model::DocumentData& data)
{
    const QList<core::Id> selected = commands::selectedObjects(view);
    // With none or several objects selected there is no single transform to show, and the target
    // stays empty.
    if (selected.size() != 1)
        return {};
    const model::PageObject* object = data.object(selected.constFirst());
    // Groups and objects anchored in a story get an empty target too, so the bar treats them by
    // the bounds of the selection.
    if (!object || object->kind == model::ObjectKind::group || object->anchorStory != core::kNoId)
        return {};
    // The object pointer comes from the given data, so the caller has to keep that snapshot alive
    // while it uses the target.
    return { object, data.containerOf(object->id) };
}

QPointF objectReferencePosition(const CanvasView* view, const model::PageObject& object)
{
    // The reference point is taken on the untransformed bounds and then mapped, so it turns and
    // shears with the object instead of sitting on the box around the result.
    return object.transform.map(model::referencePoint(model::objectBounds(object), commands::referencePoint(view)));
}

QPointF shownPosition(const CanvasView* view, const model::DocumentData& data, const ControlBarTarget& target)
{
    // Inside a frame the position counts from the top left corner of the frame's own bounds, and
    // the ruler origin plays no part. With that corner at (10, 10) and the reference point at (25,
    // 40), the fields show 15 and 30.
    if (target.object && target.container != core::kNoId) {
        const model::PageObject* frame = data.object(target.container);
        // A container that is not found in the data counts as having its corner at (0, 0).
        const QPointF corner = frame ? model::objectBounds(*frame).topLeft() : QPointF();
        return objectReferencePosition(view, *target.object) - corner;
    }
    // Outside a frame, and for an empty target, the selection's reference position is measured
    // from the ruler origin.
    return commands::referencePosition(view) - view->rulerOrigin();
}

// ---- Construction ----

ControlBarWidget::ControlBarWidget(CanvasView* canvasView, QWidget* parent)
    : QWidget(parent)
    , view(canvasView)
{
    setObjectName(QStringLiteral("canvasControlBar"));
    setFixedHeight(kBarHeight);
    const CanvasParts* parts = CanvasParts::of(view);
    commands = parts ? parts->commandTable() : nullptr;
    // Without a command table the bar makes its own, with disabled actions under the same ids, so
    // buildAlignmentButtons finds its actions the same way in both cases.
    if (!commands) {
        commands = new QObject(this);
        commands->setObjectName(QStringLiteral("controlStandInCommands"));
        for (const BarCommand& command : kAlignmentCommands)
            addStandInCommand(commands, command, kControlBarContext);
    }
    pagesLayout = new QStackedLayout(this);
    pagesLayout->setContentsMargins(0, 0, 0, 0);
    // The bar never holds the window wide: in a narrow window its fields run out of sight on the
    // right, as a strip of controls does.
    pagesLayout->setSizeConstraint(QLayout::SetNoConstraint);
    // The empty page is added first, followed by the object, text and page size pages. currentPage
    // and sync cast between this index and ControlBarPage, so the order must match the
    // enumeration.
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("control.emptyPage"));
    pagesLayout->addWidget(empty);
    buildObjectPage();
    buildTextPage();
    buildPageSizePage();
    // Needs the fields of all the pages to exist. The document is bound next, and sync then shows
    // the first state.
    connectEdits();
    rebindDocument();
    sync();
}

ControlBarWidget::~ControlBarWidget() = default;

QSize ControlBarWidget::minimumSizeHint() const
{
    // A fixed small width, independent of the fields on the pages.
    return QSize(kBarMinimumWidth, kBarHeight);
}

ControlBarPage ControlBarWidget::currentPage() const
{
    // Valid because the stack's indices follow the order of the enumeration.
    return static_cast<ControlBarPage>(pagesLayout->currentIndex());
}

void ControlBarWidget::buildObjectPage()
{
    QHBoxLayout* row = addPage(pagesLayout, "control.objectPage");
    QWidget* page = row->parentWidget();
    referencePointWidget = new ReferencePointWidget(view, page);
    referencePointWidget->setObjectName(QStringLiteral("control.referencePoint"));
    referencePointWidget->setFixedSize(kReferencePointSide, kReferencePointSide);
    referencePointWidget->setToolTip(barText("Reference point"));
    Theme::updateOnChange(referencePointWidget);
    row->addWidget(referencePointWidget);
    xField = addField(row, QT_TRANSLATE_NOOP("qv::ui::ControlBarWidget", "X:"), "control.x", CanvasValueField::Length,
        kPositionRange);
    yField = addField(row, QT_TRANSLATE_NOOP("qv::ui::ControlBarWidget", "Y:"), "control.y", CanvasValueField::Length,
        kPositionRange);
    wField = addField(row, QT_TRANSLATE_NOOP("qv::ui::ControlBarWidget", "W:"), "control.w", CanvasValueField::Length,
        kSizeRange);
    hField = addField(row, QT_TRANSLATE_NOOP("qv::ui::ControlBarWidget", "H:"), "control.h", CanvasValueField::Length,
        kSizeRange);
    constrainButton = new QToolButton(page);
    constrainButton->setObjectName(QStringLiteral("control.constrain"));
    constrainButton->setCheckable(true);
    constrainButton->setAutoRaise(true);
    constrainButton->setIcon(Theme::icon(QStringLiteral("chain")));
    constrainButton->setToolTip(barText("Constrain proportions for width, height and scale"));
    row->addWidget(constrainButton);
    scaleXField = addField(row, QT_TRANSLATE_NOOP("qv::ui::ControlBarWidget", "Scale X:"), "control.scaleX",
        CanvasValueField::Number, kScaleRange);
    scaleYField = addField(row, QT_TRANSLATE_NOOP("qv::ui::ControlBarWidget", "Y:"), "control.scaleY",
        CanvasValueField::Number, kScaleRange);
    rotationField = addField(row, QT_TRANSLATE_NOOP("qv::ui::ControlBarWidget", "Rotate:"), "control.rotation",
        CanvasValueField::Number, kRotationRange);
    shearField = addField(row, QT_TRANSLATE_NOOP("qv::ui::ControlBarWidget", "Shear:"), "control.shear",
        CanvasValueField::Number, kShearRange);
    // The suffix belongs to the text being measured, so setting it also widens the fixed width of
    // these fields.
    for (CanvasValueField* scale : { scaleXField, scaleYField })
        scale->setSuffix(QStringLiteral("%"));
    for (CanvasValueField* angle : { rotationField, shearField })
        angle->setSuffix(QStringLiteral("°"));
    // The stretch takes up the spare width, so the fields stay together on the left.
    row->addStretch();
}

void ControlBarWidget::buildTextPage()
{
    QHBoxLayout* row = addPage(pagesLayout, "control.textPage");
    QWidget* page = row->parentWidget();
    fontFamilyBox = new QComboBox(page);
    fontFamilyBox->setObjectName(QStringLiteral("control.fontFamily"));
    fontFamilyBox->setMinimumWidth(kFontFamilyMinWidth);
    fontFamilyBox->setToolTip(barText("Font family"));
    fontStyleBox = new QComboBox(page);
    fontStyleBox->setObjectName(QStringLiteral("control.fontStyle"));
    fontStyleBox->setMinimumWidth(kFontStyleMinWidth);
    fontStyleBox->setToolTip(barText("Font style"));
    row->addWidget(fontFamilyBox);
    row->addWidget(fontStyleBox);
    fontSizeField = addField(row, QT_TRANSLATE_NOOP("qv::ui::ControlBarWidget", "Size:"), "control.fontSize",
        CanvasValueField::Length, kFontSizeRange);
    leadingField = addField(row, QT_TRANSLATE_NOOP("qv::ui::ControlBarWidget", "Leading:"), "control.leading",
        CanvasValueField::Length, kLeadingRange);
    leadingField->setToolTip(barText("Leading. In parentheses: automatic. Type a value for a fixed leading, \"auto\" or "
                                     "nothing for automatic."));
    strokeLabel = new QLabel(barText("Stroke:"), page);
    textStrokeWeightField = makeField(page, "control.textStrokeWeight", CanvasValueField::Length, kTextStrokeRange);
    textStrokeWeightField->setToolTip(
        barText("Weight of the text's stroke (shown while the stroke box of the Tools panel is in front)"));
    strokeLabel->setBuddy(textStrokeWeightField);
    // The label and its field start hidden; syncTextPage shows them together once the stroke has
    // the focus.
    strokeLabel->hide();
    textStrokeWeightField->hide();
    row->addWidget(strokeLabel);
    row->addWidget(textStrokeWeightField);
    buildAlignmentButtons(page);
    paragraphStyleBox = new QComboBox(page);
    paragraphStyleBox->setObjectName(QStringLiteral("control.paragraphStyle"));
    paragraphStyleBox->setMinimumWidth(kParagraphStyleMinWidth);
    paragraphStyleBox->setToolTip(barText("Paragraph style"));
    row->addWidget(paragraphStyleBox);
    row->addStretch();
}

void ControlBarWidget::buildAlignmentButtons(QWidget* page)
{
    // The cast holds for pages made by addPage, which gives each one a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(page->layout());
    for (const BarCommand& entry : kAlignmentCommands) {
        QAction* action = findCommand(commands, QString::fromLatin1(entry.actionId));
        // A command the table does not have gets no button, and the others move up.
        if (!action)
            continue;
        // The button's name swaps the id's prefix: "canvas.alignLeft" loses its first seven
        // characters and becomes "control.alignLeft". A side of 0 leaves the button's size to the
        // layout.
        row->addWidget(makeActionButton(page, action,
            QStringLiteral("control.") + action->objectName().mid(kCanvasIdPrefixLength),
            QString::fromLatin1(entry.iconKey), 0));
    }
}

void ControlBarWidget::buildPageSizePage()
{
    QHBoxLayout* row = addPage(pagesLayout, "control.pageSizePage");
    pageWidthField = addField(row, QT_TRANSLATE_NOOP("qv::ui::ControlBarWidget", "Page W:"), "control.pageW",
        CanvasValueField::Length, kSizeRange);
    pageHeightField = addField(row, QT_TRANSLATE_NOOP("qv::ui::ControlBarWidget", "H:"), "control.pageH",
        CanvasValueField::Length, kSizeRange);
    pageWidthField->setToolTip(barText("Width of the active page"));
    pageHeightField->setToolTip(barText("Height of the active page"));
    row->addStretch();
}

void ControlBarWidget::connectEdits()
{
    // In the paired edits, true stands for the horizontal field and false for the vertical one. A
    // field emits valueEdited from commit and not from setValue, so filling the bar does not start
    // an edit.
    connect(xField, &CanvasValueField::valueEdited, this, [this](double v) { editPosition(true, v); });
    connect(yField, &CanvasValueField::valueEdited, this, [this](double v) { editPosition(false, v); });
    connect(wField, &CanvasValueField::valueEdited, this, [this](double v) { editSize(true, v); });
    connect(hField, &CanvasValueField::valueEdited, this, [this](double v) { editSize(false, v); });
    connect(scaleXField, &CanvasValueField::valueEdited, this, [this](double v) { editScale(true, v); });
    connect(scaleYField, &CanvasValueField::valueEdited, this, [this](double v) { editScale(false, v); });
    connect(rotationField, &CanvasValueField::valueEdited, this, [this](double v) { editRotation(v); });
    connect(shearField, &CanvasValueField::valueEdited, this, [this](double v) { editShear(v); });
    connect(pageWidthField, &CanvasValueField::valueEdited, this, [this](double v) { editPageSize(true, v); });
    connect(pageHeightField, &CanvasValueField::valueEdited, this, [this](double v) { editPageSize(false, v); });
    // textActivated is emitted for a choice by the user and not for setCurrentIndex, so
    // syncFontLists can select items without changing the text's font.
    connect(fontFamilyBox, &QComboBox::textActivated, this, [this](const QString& text) { editFontFamily(text); });
    connect(fontStyleBox, &QComboBox::textActivated, this, [this](const QString& text) { editFontStyle(text); });
    connect(fontSizeField, &CanvasValueField::valueEdited, this, [this](double v) { editFontSize(v); });
    connect(leadingField, &CanvasValueField::valueEdited, this, [this](double v) { editLeading(v); });
    // The raw text is kept because the field puts its old value back when it cannot read what was
    // typed, such as "auto", and does so before editLeadingText runs. textEdited leaves out text
    // set by the program, so filling the field does not count as typing.
    connect(leadingField, &QLineEdit::textEdited, this, [this](const QString& text) {
        leadingText = text;
        leadingTyped = true;
    });
    // After the field's own reading of the text, which it connected first.
    connect(leadingField, &QLineEdit::editingFinished, this, [this] { editLeadingText(); });
    connect(textStrokeWeightField, &CanvasValueField::valueEdited, this, [this](double v) { editStrokeWeight(v); });
    connect(paragraphStyleBox, &QComboBox::activated, this, [this](int index) { editParagraphStyle(index); });
    // The connections above need only the bar's own widgets; those below need a view.
    if (!view)
        return;
    // The connections move to the new document before sync reads from it.
    connect(view, &CanvasView::documentBound, this, [this] {
        rebindDocument();
        sync();
    });
    connect(view, &CanvasView::rulerOriginChanged, this, &ControlBarWidget::sync);
    // Changes in the text editor, as well as those of the document, refresh the text page.
    if (TextEditor* editor = TextEditor::of(view))
        connect(editor, &TextEditor::changed, this, &ControlBarWidget::sync);
}

void ControlBarWidget::rebindDocument()
{
    // The connections to the former document and selection are dropped first, so that those no
    // longer refresh the bar and binding the same document again does not connect it twice.
    for (const QMetaObject::Connection& connection : std::as_const(documentConnections))
        disconnect(connection);
    documentConnections.clear();
    // With no document bound, the list simply stays empty until the next documentBound.
    if (!view || !view->document())
        return;
    model::Selection* selection = view->selection();
    documentConnections.append(connect(selection, &model::Selection::selectionChanged, this, &ControlBarWidget::sync));
    documentConnections.append(connect(view->document(), &model::Document::changed, this, &ControlBarWidget::sync));
    documentConnections.append(connect(selection, &model::Selection::activePageChanged, this, &ControlBarWidget::sync));
}

void ControlBarWidget::watchUiState()
{
    UiState* state = view ? view->uiState() : nullptr;
    // sync calls this each time, since the state may not be there yet when the bar is built. The
    // flag makes sure the filter and the connections are set up only once.
    if (stateWatched || !state)
        return;
    stateWatched = true;
    // A dynamic property has no change signal of its own, so its changes are caught as events in
    // eventFilter.
    state->installEventFilter(this);
    connect(state, &UiState::toolChanged, this, &ControlBarWidget::sync);
    if (services::Preferences* prefs = view->preferences())
        connect(prefs, &services::Preferences::unitsChanged, this, &ControlBarWidget::sync);
}

bool ControlBarWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (view && watched == view->uiState() && event->type() == QEvent::DynamicPropertyChange) {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
        // Another reference point changes the X and Y shown as well as the marked point, so both
        // the widget and the fields are refreshed.
        if (name == "qv.referencePoint") {
            referencePointWidget->update();
            sync();
        } else if (name == objtools::kStrokeFocusProperty) {
            sync();
        }
    }
    // The event is only observed and goes on to the base class, so the state still receives it.
    return QWidget::eventFilter(watched, event);
}

// ---- Filling ----

void ControlBarWidget::sync()
{
    // A signal raised while the fields are being filled can lead back here; the guard drops such a
    // nested call.
    if (syncing)
        return;
    syncing = true;
    // Comes before the page is chosen, so that a state which has just appeared is watched from the
    // first sync that sees it.
    watchUiState();
    const ControlBarPage page = choosePage();
    switch (page) {
    case ControlBarPage::object:
        syncObjectPage();
        break;
    case ControlBarPage::text:
        syncTextPage();
        break;
    case ControlBarPage::pageSize:
        syncPageSizePage();
        break;
    case ControlBarPage::empty:
        break;
    }
    // The page is switched after it has been filled, so it does not come up with values from its
    // last use.
    if (pagesLayout->currentIndex() != static_cast<int>(page))
        pagesLayout->setCurrentIndex(static_cast<int>(page));
    syncing = false;
}

ControlBarPage ControlBarWidget::choosePage() const
{
    // The checks go by priority: text editing wins over the page tool, and the page tool over a
    // selection. With objects selected and the page tool active, the page size is shown.
    if (!view || !view->document())
        return ControlBarPage::empty;
    if (commands::isEditingText(view))
        return ControlBarPage::text;
    const UiState* state = view->uiState();
    if (state && state->toolId() == QLatin1String("page"))
        return ControlBarPage::pageSize;
    if (!commands::selectedObjects(view).isEmpty())
        return ControlBarPage::object;
    return ControlBarPage::empty;
}

void ControlBarWidget::syncObjectPage()
{
    // Held to the end of the method because target.object points into this snapshot.
    const auto snap = view->snapshot();
    // X and W use the unit of the horizontal axis, Y and H that of the vertical one, as the two
    // may differ.
    xField->setUnit(canvasAxisUnit(view, true));
    wField->setUnit(canvasAxisUnit(view, true));
    yField->setUnit(canvasAxisUnit(view, false));
    hField->setUnit(canvasAxisUnit(view, false));
    const ControlBarTarget target = controlBarTarget(view, *snap);
    const bool inFrame = target.object && target.container != core::kNoId;
    xField->setToolTip(inFrame ? barText("X position of the reference point, relative to the containing frame")
                               : barText("X position of the reference point"));
    yField->setToolTip(inFrame ? barText("Y position of the reference point, relative to the containing frame")
                               : barText("Y position of the reference point"));
    const QPointF position = shownPosition(view, *snap, target);
    xField->setValue(position.x());
    yField->setValue(position.y());
    if (target.object) {
        // Width and height are the untransformed bounds times the size of the scale, while the
        // scale fields keep its sign. Bounds 100 points wide at a scale of -0.5 show W as 50
        // points and Scale X as -50 %.
        const model::TransformParts parts = model::decomposeTransform(target.object->transform);
        const QRectF bounds = model::objectBounds(*target.object);
        wField->setValue(bounds.width() * std::abs(parts.scaleX));
        hField->setValue(bounds.height() * std::abs(parts.scaleY));
        scaleXField->setValue(parts.scaleX * 100);
        scaleYField->setValue(parts.scaleY * 100);
        // The bar shows rotation with the opposite sign of the transform, so 30 degrees there
        // reads -30 here; shear keeps its sign.
        rotationField->setValue(shownAngle(-parts.rotation));
        shearField->setValue(shownAngle(parts.shear));
    } else {
        // Without a single target the fields show the bounds of the whole selection, with neutral
        // values for scale, rotation and shear.
        const QRectF bounds = commands::selectionBounds(view);
        wField->setValue(bounds.width());
        hField->setValue(bounds.height());
        scaleXField->setValue(100);
        scaleYField->setValue(100);
        rotationField->setValue(0);
        shearField->setValue(0);
    }
    // A selection with nothing in it to transform still shows its numbers, but the fields are
    // disabled.
    const bool transformable = !commands::transformTargets(view).isEmpty();
    for (CanvasValueField* field : { xField, yField, wField, hField, scaleXField, scaleYField, rotationField, shearField })
        field->setEnabled(transformable);
}

void ControlBarWidget::syncTextPage()
{
    const TextEditor* editor = TextEditor::of(view);
    if (!editor)
        return;
    const core::CharFormat chars = editor->currentCharProps();
    const core::ParaFormat para = editor->currentParaAttr();
    const bool editable = commands::canEdit(view);
    syncFontLists(chars.fontFamily, chars.fontStyle);

    // Type size and leading follow the text size unit of the preferences rather than the rulers'
    // units, and fall back to points.
    const core::Unit textUnit = view->preferences() ? view->preferences()->textSizeUnits() : core::Unit::pt;
    fontSizeField->setUnit(textUnit);
    leadingField->setUnit(textUnit);
    fontSizeField->setValue(chars.size);
    // A negative leading stands for automatic, which is worked out from the paragraph's percentage
    // of the type size: 120 % of 12 points gives 14.4.
    leadingIsAuto = chars.leading < 0;
    const double leading = leadingIsAuto ? para.autoLeadingPercent * chars.size / 100 : chars.leading;
    leadingField->setValue(leading);
    // setValue shows the bare number, so the parentheses have to be added after it. They are left
    // out while the user is typing in the field.
    if (leadingIsAuto && !(leadingField->hasFocus() && leadingTyped))
        leadingField->setText(leadingField->displayText(leading, kAutoLeadingPattern));

    const bool strokeShown = objtools::strokeFocus(view);
    strokeLabel->setVisible(strokeShown);
    textStrokeWeightField->setVisible(strokeShown);
    textStrokeWeightField->setValue(chars.strokeWeight);
    textStrokeWeightField->setEnabled(editable);

    syncParagraphStyles(para.paragraphStyle);
    // The list's type is written out because the widgets are of different classes, from which no
    // common element type could be deduced.
    for (QWidget* field : std::initializer_list<QWidget*> {
             fontFamilyBox, fontStyleBox, fontSizeField, leadingField, paragraphStyleBox })
        field->setEnabled(editable);
}

void ControlBarWidget::syncFontLists(const QString& family, const QString& style)
{
    const services::Session* session = view->session();
    services::FontListService* fonts = session ? session->fontListService() : nullptr;
    if (fontFamilyBox->count() == 0 && fonts) {
        // Installed families carry data; a family the caret uses that is not installed is put on
        // top without any, and gives way to the next such family rather than piling up.
        for (const QString& installed : fonts->families())
            fontFamilyBox->addItem(installed, true);
    }
    // If the caret goes from one family that is not installed to another, the first sits at index
    // 0 without data and is removed here; the search below then misses the second, which is
    // inserted at 0.
    if (fontFamilyBox->count() > 0 && !fontFamilyBox->itemData(0).isValid() && fontFamilyBox->itemText(0) != family)
        fontFamilyBox->removeItem(0);
    int familyIndex = fontFamilyBox->findText(family, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (familyIndex < 0) {
        fontFamilyBox->insertItem(0, family);
        familyIndex = 0;
    }
    fontFamilyBox->setCurrentIndex(familyIndex);

    QStringList styles = fonts ? fonts->stylesOf(family) : QStringList();
    // A style the family does not offer is put in front, so the box can still show what the text
    // uses.
    if (!style.isEmpty() && !styles.contains(style))
        styles.prepend(style);
    QStringList shown;
    for (int i = 0; i < fontStyleBox->count(); ++i)
        shown.append(fontStyleBox->itemText(i));
    // The list is rebuilt only when it differs, so a sync that only follows the caret within one
    // font leaves the items alone.
    if (shown != styles) {
        fontStyleBox->clear();
        fontStyleBox->addItems(styles);
    }
    // Only an empty style can be absent from the list by now; findText then gives -1 and the box
    // shows no choice.
    fontStyleBox->setCurrentIndex(fontStyleBox->findText(style, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void ControlBarWidget::syncParagraphStyles(core::Id styleId)
{
    const auto snap = view->snapshot();
    const QList<model::ParagraphStyle>& styles = snap->paragraphStyles;
    // The extra item is the entry for no style at the top, so style i sits at item i + 1: three
    // styles make four items, the first of them at item 1.
    bool same = paragraphStyleBox->count() == styles.size() + 1;
    for (qsizetype i = 0; same && i < styles.size(); ++i) {
        const int item = static_cast<int>(i) + 1;
        // Both id and name are compared, so renaming or reordering styles also rebuilds the list.
        same = paragraphStyleBox->itemData(item).toULongLong() == styles[i].id
            && paragraphStyleBox->itemText(item) == styles[i].name;
    }
    if (!same) {
        paragraphStyleBox->clear();
        paragraphStyleBox->addItem(barText("[No Paragraph Style]"), QVariant::fromValue<core::Id>(core::kNoId));
        for (const model::ParagraphStyle& style : styles)
            paragraphStyleBox->addItem(style.name, QVariant::fromValue<core::Id>(style.id));
    }
    // Text without a style finds the top entry through kNoId; an id that is not in the list gives
    // -1, which leaves the box without a choice.
    paragraphStyleBox->setCurrentIndex(paragraphStyleBox->findData(QVariant::fromValue<core::Id>(styleId)));
}

void ControlBarWidget::syncPageSizePage()
{
    pageWidthField->setUnit(canvasAxisUnit(view, true));
    pageHeightField->setUnit(canvasAxisUnit(view, false));
    const auto snap = view->snapshot();
    const core::Id page = view->selection() ? view->selection()->activePage() : core::kNoId;
    const bool exists = page != core::kNoId && snap->page(page);
    // A size of -1 by -1 is invalid to QSizeF, so a missing page needs no flag of its own: isValid
    // below then keeps both fields disabled.
    const QSizeF size = exists ? snap->pageSize(page) : QSizeF(-1, -1);
    pageWidthField->setValue(size.width());
    pageHeightField->setValue(size.height());
    const bool editable = commands::canEdit(view) && size.isValid();
    pageWidthField->setEnabled(editable);
    pageHeightField->setEnabled(editable);
}

ControlBarWidget* createControlBar(CanvasView* view)
{
    // The bar is made without a parent, so it belongs to the caller until a widget takes it.
    return new ControlBarWidget(view);
}

} // namespace qv::ui
