/*
 * Turns values entered in the bar's fields into document changes, and implements the nine-point
 * picker that sets the reference point. Object edits take a fresh snapshot, resolve their target
 * through controlBarTarget, then either change that one object directly or hand the change to the
 * transform commands for the whole selection. Text edits put the changed property into a CharProps
 * and pass it to the view's TextEditor. Numeric edits end in sync(), whether applied or refused,
 * so a field doesn't keep a value the document didn't take.
 */
#include "ui/canvas/frame/ControlBar.h"

#include "ui/canvas/frame/ControlBar_p.h"

#include "core/LengthParser.h"
#include "model/CharProps.h"
#include "model/document/Document.h"
#include "model/document/OperationTypes.h"
#include "model/document/Selection.h"
#include "model/geometry/ImageFitting.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/geometry/TransformMath.h"
#include "model/snapshot/DocumentData.h"
#include "services/UndoMacro.h"
#include "services/fonts/FontListService.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/session/Session.h"
#include "ui/canvas/commands/SelectionQueries.h"
#include "ui/canvas/commands/TransformCommands.h"
#include "ui/canvas/fields/CanvasValueField.h"
#include "ui/canvas/text/TextEditor.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/state/UiState.h"
#include "ui/widgets/theme/Theme.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <cmath>

namespace qv::ui {

namespace {

/// Below this a side or a scale counts as flat: nothing can be scaled from it.
constexpr double kFlatSide = 1e-9;
/// Below this a scale percentage counts as zero.
constexpr double kZeroScale = 1e-12;

/// Where `point` lies inside `rect`, as fractions of its sides (0 on a flat side).
QPointF fractionIn(const QRectF& rect, QPointF point)
{
    // A point at x 30 in a rect that starts at 10 and is 40 wide gives 0.5. The flat test prevents
    // a division by zero. The result isn't clamped, so a point outside the rect gives a fraction
    // below 0 or above 1.
    return { rect.width() > kFlatSide ? (point.x() - rect.left()) / rect.width() : 0,
        rect.height() > kFlatSide ? (point.y() - rect.top()) / rect.height() : 0 };
}

/// `transform` moved so that the local point `local` lands where `before` put it.
QTransform keepingPoint(QTransform transform, const QTransform& before, QPointF local)
{
    // The shift is measured after mapping, so it has to be multiplied on the right, where Qt
    // applies it last. If `before` is the identity and `transform` doubles, local (10, 0) lands at
    // (20, 0), and a shift of (-10, 0) brings it back.
    const QPointF shift = before.map(local) - transform.map(local);
    return transform * QTransform::fromTranslate(shift.x(), shift.y());
}

/// One document edit as its own undo step `label`; false when the document refused it.
template<typename Edit>
bool inMacro(model::Document* document, const char* label, Edit edit)
{
    // The label is looked up at run time in this context, so callers must mark it with
    // QT_TRANSLATE_NOOP under the same one. The macro opens before the edit runs so that the edit
    // falls inside it.
    services::UndoMacro macro(*document, QCoreApplication::translate("qv::ui::ControlBarWidget", label));
    const bool done = edit();
    if (done)
        macro.commit();
    else
        macro.cancel();
    return done;
}

} // namespace

// ---- Object page ----

void ControlBarWidget::editPosition(bool horizontal, double value)
{
    // The typed value is the new coordinate of the shown position, so only the difference is
    // applied: 50 typed over a shown x of 30 moves by (20, 0). A target with a container is
    // transformed by its id in an undo step of its own; anything else goes through moveBy.
    const auto snap = view->snapshot();
    const ControlBarTarget target = controlBarTarget(view, *snap);
    const QPointF shown = shownPosition(view, *snap, target);
    const QPointF delta = horizontal ? QPointF(value - shown.x(), 0) : QPointF(0, value - shown.y());
    if (target.object && target.container != core::kNoId) {
        if (!commands::transformTargets(view).isEmpty()) {
            const core::Id id = target.object->id;
            inMacro(view->document(), QT_TRANSLATE_NOOP("qv::ui::ControlBarWidget", "Move"), [&] {
                return view->document()->transformObjects({ id }, QTransform::fromTranslate(delta.x(), delta.y()));
            });
        }
    } else {
        commands::moveBy(view, delta, false);
    }
    sync();
}

void ControlBarWidget::editSize(bool horizontal, double value)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!(value > 0) || commands::transformTargets(view).isEmpty()) {
        sync();
        return;
    }
    const auto snap = view->snapshot();
    const ControlBarTarget target = controlBarTarget(view, *snap);
    const bool constrain = constrainButton->isChecked();
    if (target.object) {
        const model::TransformParts parts = model::decomposeTransform(target.object->transform);
        // A mirrored object has a negative scale, but its size is shown and divided as a positive
        // length.
        const double sx = std::abs(parts.scaleX);
        const double sy = std::abs(parts.scaleY);
        const QRectF bounds = model::objectBounds(*target.object);
        const QSizeF shown(bounds.width() * sx, bounds.height() * sy);
        const double current = horizontal ? shown.width() : shown.height();
        // Flat sides and scales are left alone because they are divisors below. The edit changes
        // the object's own bounds and leaves its scale as it is: with bounds 100 wide at scale 2
        // the shown width is 200, and typing 300 gives a ratio of 1.5 and a local width of 150.
        // With constrain on, the other side is multiplied by the same ratio.
        if (current > kFlatSide && sx > kFlatSide && sy > kFlatSide) {
            const double ratio = value / current;
            QSizeF wanted = shown;
            if (horizontal)
                wanted = QSizeF(value, constrain ? shown.height() * ratio : shown.height());
            else
                wanted = QSizeF(constrain ? shown.width() * ratio : shown.width(), value);
            const QSizeF local(wanted.width() / sx, wanted.height() / sy);
            // The new rect is laid out around the reference point in local coordinates. For bounds
            // from 0 to 100 with the centre chosen, the point is 50 and its share 0.5, so a width
            // of 150 starts at -25 and the centre stays at 50.
            const QPointF ref = model::referencePoint(bounds, commands::referencePoint(view));
            const QPointF share = fractionIn(bounds, ref);
            view->document()->resizeObject(target.object->id,
                QRectF(ref.x() - share.x() * local.width(), ref.y() - share.y() * local.height(), local.width(),
                    local.height()));
        }
    } else {
        // Without a single target object the selection's joint bounds are scaled by a factor: 200
        // typed over 100 gives 2, and the other axis gets 2 or 1 depending on constrain.
        const QRectF bounds = commands::selectionBounds(view);
        const double current = horizontal ? bounds.width() : bounds.height();
        if (current > kFlatSide) {
            const double r = value / current;
            const double other = constrain ? r : 1;
            commands::scaleBy(view, horizontal ? r : other, horizontal ? other : r, false);
        }
    }
    sync();
}

void ControlBarWidget::editScale(bool horizontal, double value)
{
    const auto snap = view->snapshot();
    const ControlBarTarget target = controlBarTarget(view, *snap);
    // Without a single target the percentage is relative to the present size, so 50 halves the
    // selection. For one object it is absolute: at 200 percent, typing 50 gives a factor of 0.25.
    // The sign of the scale is kept here, unlike in editSize.
    double current = 100;
    if (target.object) {
        const model::TransformParts parts = model::decomposeTransform(target.object->transform);
        current = 100 * (horizontal ? parts.scaleX : parts.scaleY);
    }
    // A zero `current` can't be divided by, and a zero `value` would flatten the object so that no
    // later factor could restore it.
    if (std::abs(value) <= kZeroScale || std::abs(current) <= kZeroScale) {
        sync();
        return;
    }
    const double r = value / current;
    const double other = constrainButton->isChecked() ? r : 1;
    const double fx = horizontal ? r : other;
    const double fy = horizontal ? other : r;
    if (target.object && target.container != core::kNoId) {
        if (!commands::transformTargets(view).isEmpty()) {
            const model::PageObject& object = *target.object;
            const QPointF ref = model::referencePoint(model::objectBounds(object), commands::referencePoint(view));
            // The factor stands on the left, so it acts along the object's own axes before its
            // rotation and shear. keepingPoint then undoes the drift of the reference point.
            const QTransform scaled = keepingPoint(QTransform::fromScale(fx, fy) * object.transform, object.transform, ref);
            inMacro(view->document(), QT_TRANSLATE_NOOP("qv::ui::ControlBarWidget", "Scale"),
                [&] { return view->document()->setTransform(object.id, scaled); });
        }
    } else {
        commands::scaleBy(view, fx, fy, false);
    }
    sync();
}

void ControlBarWidget::editRotation(double value)
{
    const auto snap = view->snapshot();
    const ControlBarTarget target = controlBarTarget(view, *snap);
    // With a model rotation of 30 the field stands for -30; typing 45 gives a turn of -45 - 30 =
    // -75, which leaves the model at -45. Without a single target `current` is 0, so the typed
    // angle is a relative turn.
    const double current = target.object ? model::decomposeTransform(target.object->transform).rotation : 0;
    // The field shows counter-clockwise degrees; the model and the commands turn clockwise.
    const double turn = -value - current;
    if (target.object && target.container != core::kNoId) {
        if (!commands::transformTargets(view).isEmpty()) {
            // Starting from the identity yields the turn alone, about the object's reference
            // position, ready to be added to its transform. A turn of zero is skipped so that it
            // leaves no undo step.
            const QTransform rotation = model::rotateAround(QTransform(), objectReferencePosition(view, *target.object), turn);
            const core::Id id = target.object->id;
            if (!rotation.isIdentity())
                inMacro(view->document(), QT_TRANSLATE_NOOP("qv::ui::ControlBarWidget", "Rotate"),
                    [&] { return view->document()->transformObjects({ id }, rotation); });
        }
    } else {
        commands::rotateBy(view, turn, false);
    }
    sync();
}

void ControlBarWidget::editShear(double value)
{
    // The limit itself is refused too, and so is NaN, since the comparison is negated.
    if (!(std::abs(value) < commands::kMaxShearDegrees) || commands::transformTargets(view).isEmpty()) {
        sync();
        return;
    }
    const auto snap = view->snapshot();
    const ControlBarTarget target = controlBarTarget(view, *snap);
    if (target.object) {
        const model::PageObject& object = *target.object;
        // Only the shear part is replaced, so rotation and scale carry over when the parts are
        // composed again. This makes the value absolute for one object.
        model::TransformParts parts = model::decomposeTransform(object.transform);
        parts.shear = value;
        const QPointF ref = model::referencePoint(model::objectBounds(object), commands::referencePoint(view));
        view->document()->setTransform(object.id, keepingPoint(model::composeTransform(parts), object.transform, ref));
    } else {
        commands::shearBy(view, value, false);
    }
    sync();
}

// ---- Text page ----

void ControlBarWidget::editFontFamily(const QString& family)
{
    TextEditor* editor = TextEditor::of(view);
    // While `syncing` is set, a change of the box comes from filling it and must not be written
    // back to the text.
    if (syncing || !editor)
        return;
    model::CharProps props;
    props.fontFamily = family;
    const services::Session* session = view->session();
    const QStringList styles = session && session->fontListService() ? session->fontListService()->stylesOf(family)
                                                                      : QStringList();
    // A style the new family lacks is replaced: with "Black" showing, a family of Light and
    // Regular gets Regular, and one of Light and Medium gets Light. If no styles are known, only
    // the family is set.
    if (!styles.isEmpty() && !styles.contains(fontStyleBox->currentText()))
        props.fontStyle = styles.contains(QStringLiteral("Regular")) ? QStringLiteral("Regular") : styles.constFirst();
    editor->applyCharacterFormat(props);
    if (session && session->fontListService())
        session->fontListService()->addRecentFont(family);
    focusView();
}

void ControlBarWidget::editFontStyle(const QString& style)
{
    TextEditor* editor = TextEditor::of(view);
    if (syncing || !editor)
        return;
    model::CharProps props;
    props.fontStyle = style;
    editor->applyCharacterFormat(props);
    focusView();
}

void ControlBarWidget::editFontSize(double value)
{
    TextEditor* editor = TextEditor::of(view);
    // A size out of range is dropped, and the focus then stays where it is; sync() puts the
    // document's size back.
    if (editor && value >= kBarMinFontSize && value <= kBarMaxFontSize) {
        model::CharProps props;
        props.size = value;
        editor->applyCharacterFormat(props);
        focusView();
    }
    sync();
}

void ControlBarWidget::editLeading(double value)
{
    // The number has been dealt with here, so clearing the flag keeps editLeadingText from
    // handling the same typing again.
    leadingTyped = false;
    TextEditor* editor = TextEditor::of(view);
    if (editor && value >= 0 && value <= kBarMaxLeading) {
        model::CharProps props;
        props.leading = value;
        editor->applyCharacterFormat(props);
        focusView();
    }
    sync();
}

// Covers the switch between automatic and fixed leading, which a plain number can't express.
void ControlBarWidget::editLeadingText()
{
    if (!leadingTyped)
        return;
    // Cleared before the work, so a further call, even one made while the format is applied or the
    // focus moves, returns at once.
    leadingTyped = false;
    TextEditor* editor = TextEditor::of(view);
    bool applied = false;
    if (editor && editor->isActive() && commands::canEdit(view)) {
        // An empty field means automatic, as does the word in English or in the interface
        // language, in either case.
        const QString typed = leadingText.trimmed();
        const bool automatic = typed.isEmpty() || typed.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0
            || typed.compare(QCoreApplication::translate("qv::ui::ControlBarWidget", "auto"), Qt::CaseInsensitive) == 0;
        // Negative leading stands for automatic. Typing "auto" over a fixed leading writes -1, and
        // typing a length over an automatic one writes that length. The other two combinations
        // assign nothing, nor does text that fails to parse or is out of range.
        const bool autoNow = editor->currentCharProps().leading < 0;
        model::CharProps props;
        if (automatic && !autoNow) {
            props.leading = -1;
        } else if (!automatic && autoNow) {
            bool ok = false;
            const double points = core::parseLength(typed, leadingField->unit(), leadingField->value(), &ok);
            if (ok && std::isfinite(points) && points >= 0 && points <= kBarMaxLeading)
                props.leading = points;
        }
        if (props.leading)
            applied = editor->applyCharacterFormat(props);
    }
    if (applied)
        focusView();
    sync();
}

void ControlBarWidget::editStrokeWeight(double value)
{
    TextEditor* editor = TextEditor::of(view);
    // Zero is accepted as a weight. Unlike the size and leading edits, this one returns the focus
    // to the view even when the value is refused.
    if (editor && value >= 0 && value <= kBarMaxTextStroke) {
        model::CharProps props;
        props.strokeWeight = value;
        editor->applyCharacterFormat(props);
    }
    sync();
    focusView();
}

void ControlBarWidget::editParagraphStyle(int index)
{
    // Qt reports index -1 when a combo box has no current item.
    if (syncing || index < 0 || !commands::canEdit(view))
        return;
    const model::Selection::TextRange range = view->selection()->text();
    if (range.story == core::kNoId)
        return;
    // The cursor may lie before the anchor: anchor 12 and cursor 5 give start 5 and length 7. A
    // bare caret gives length 0.
    const int start = std::min(range.anchor, range.cursor);
    const int length = std::abs(range.cursor - range.anchor);
    view->document()->applyParagraphStyle(range.story, start, length,
        paragraphStyleBox->itemData(index).value<core::Id>(), model::ClearOverrides::paragraph);
    focusView();
}

void ControlBarWidget::focusView()
{
    if (view)
        view->setFocus(Qt::OtherFocusReason);
}

// ---- Page size page ----

void ControlBarWidget::editPageSize(bool horizontal, double value)
{
    const core::Id page = view->selection() ? view->selection()->activePage() : core::kNoId;
    const auto snap = view->snapshot();
    // The sides a document can have at all: the page operation refuses only sides that are not positive.
    const bool acceptable = value >= services::NewDocumentSpec::kMinPageSide
        && value <= services::NewDocumentSpec::kMaxPageSide;
    // The active page must still exist in the snapshot, which also supplies the side that isn't
    // edited: typing width 500 on a 600 by 800 page asks for 500 by 800. If the document refuses,
    // its last error is shown as a hint.
    if (commands::canEdit(view) && page != core::kNoId && snap->page(page) && acceptable) {
        QSizeF size = snap->pageSize(page);
        if (horizontal)
            size.setWidth(value);
        else
            size.setHeight(value);
        if (!view->document()->setPageSize({ page }, size))
            view->showHint(view->document()->lastError());
    }
    sync();
}

// ---- The reference point picker ----

namespace {
/// The picker's inset and the side of its nine squares.
constexpr double kPickerInset = 4;
constexpr double kPickerSquare = 5;
/// The index 0..8 of a point of the picker.
constexpr int kReferencePoints = 9;
} // namespace

ReferencePointWidget::ReferencePointWidget(CanvasView* canvasView, QWidget* parent)
    : QWidget(parent)
    , view(canvasView)
{ }

QSize ReferencePointWidget::sizeHint() const
{
    return QSize(kReferencePointSide, kReferencePointSide);
}

void ReferencePointWidget::mousePressEvent(QMouseEvent* event)
{
    UiState* state = view ? view->uiState() : nullptr;
    if (event->button() != Qt::LeftButton || !state)
        return;
    // The distance between neighbouring centres, taken from the width for both axes, so the picker
    // has to be square. At a width of 32 it is 12, with centres at 4, 16 and 28.
    const double cell = (width() - 2 * kPickerInset) / 2;
    const QPointF pos = event->position();
    int nearest = 0;
    double best = std::numeric_limits<double>::infinity();
    // Points are numbered row by row, so 5 is column 2 of row 1, the middle of the right edge. A
    // click anywhere picks the nearest point, and on a tie the lower index wins because the
    // comparison is strict.
    for (int i = 0; i < kReferencePoints; ++i) {
        const QPointF centre(kPickerInset + (i % 3) * cell, kPickerInset + (i / 3) * cell);
        const double distance = QLineF(centre, pos).length();
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    state->setProperty("qv.referencePoint", nearest);
    update();
}

void ReferencePointWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Must stay the same layout as in mousePressEvent, or clicks would select other squares than
    // the ones drawn.
    const double cell = (width() - 2 * kPickerInset) / 2;
    QPen outline(Theme::color(ColorRole::BorderLight), 1);
    outline.setCapStyle(Qt::SquareCap);
    outline.setJoinStyle(Qt::BevelJoin);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(kPickerInset, kPickerInset, 2 * cell, 2 * cell));
    // Read afresh at each paint, since the picker holds no copy of the choice.
    const int current = commands::referencePoint(view);
    painter.setPen(QPen(Theme::color(ColorRole::Text), 1));
    for (int i = 0; i < kReferencePoints; ++i) {
        const QPointF centre(kPickerInset + (i % 3) * cell, kPickerInset + (i / 3) * cell);
        // The squares are filled, not just outlined, so that they cover the frame line running
        // beneath them.
        painter.setBrush(Theme::color(i == current ? ColorRole::Text : ColorRole::Panel));
        painter.drawRect(QRectF(centre.x() - kPickerSquare / 2, centre.y() - kPickerSquare / 2, kPickerSquare, kPickerSquare));
    }
}

} // namespace qv::ui
