/*
 * Fills two option dialogs from a document snapshot, reads the controls back as whole option
 * values and writes them through the document only when they differ from what was loaded. The
 * corner dialog takes its values from the first selected object that exists, and a link button can
 * hold its four rows equal; a syncing flag keeps values set by code from counting as user edits.
 * The path dialog edits one object and converts between stored fractions and the percentages
 * shown. A free function at the end picks the object that the path dialog works on, from the
 * object selection or the text cursor.
 */
#include "ui/dialogs/styles/ObjectOptionsDialogs.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/contracts/ShellUnits.h"
#include "ui/dialogs/base/FormHelpers.h"
#include "ui/widgets/controls/LengthEdit.h"
#include "ui/widgets/theme/Icons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace qv::ui {

namespace {

/// The size a corner shows when no object gives one: the document's default corner size.
constexpr double kDefaultCornerSize = 12;
/// The grid column of each corner's shape, size and of the link button.
constexpr int kShapeColumn = 1;
// Column 0 holds the row labels and row 0 the headings, so the corner controls start at row 1,
// column 1.
constexpr int kSizeColumn = 2;
constexpr int kLinkColumn = 3;
/// The range of the spacing of text on a path, in points.
constexpr double kMaxPathSpacing = 1000;
/// Percent in a fraction of the path's length.
constexpr double kPercent = 100;

/// The object-name prefixes and labels of the corners, in the order of `CornerOptions`.
struct CornerRow
{
    // Completed with "Type" or "Size" to name the two controls of a row, for example
    // "cornerTopLeftType".
    const char* prefix;
    // Untranslated source text; the marker macro only registers it, and tr() in the constructor
    // looks it up when the row is made.
    const char* label;
};
// The index here is also the index into the combo and size arrays and into the corners of the
// options, so reordering the rows would attach labels to the wrong corners.
constexpr CornerRow kCornerRows[4] = {
    { "cornerTopLeft", QT_TRANSLATE_NOOP("qv::ui::CornerOptionsDialog", "Top left:") },
    { "cornerTopRight", QT_TRANSLATE_NOOP("qv::ui::CornerOptionsDialog", "Top right:") },
    { "cornerBottomRight", QT_TRANSLATE_NOOP("qv::ui::CornerOptionsDialog", "Bottom right:") },
    { "cornerBottomLeft", QT_TRANSLATE_NOOP("qv::ui::CornerOptionsDialog", "Bottom left:") },
};

/// The corner shapes with their stored values.
constexpr std::pair<const char*, model::CornerType> kCornerTypes[] = {
    { QT_TRANSLATE_NOOP("qv::ui::CornerOptionsDialog", "None"), model::CornerType::none },
    { QT_TRANSLATE_NOOP("qv::ui::CornerOptionsDialog", "Rounded"), model::CornerType::rounded },
    { QT_TRANSLATE_NOOP("qv::ui::CornerOptionsDialog", "Inverse Rounded"), model::CornerType::inverseRounded },
    { QT_TRANSLATE_NOOP("qv::ui::CornerOptionsDialog", "Bevel"), model::CornerType::bevel },
    { QT_TRANSLATE_NOOP("qv::ui::CornerOptionsDialog", "Inset"), model::CornerType::inset },
};

/// The alignments of text on a path with their stored values.
constexpr std::pair<const char*, model::PathTextAlign> kPathAligns[] = {
    { QT_TRANSLATE_NOOP("qv::ui::TypeOnPathOptionsDialog", "Baseline"), model::PathTextAlign::baseline },
    { QT_TRANSLATE_NOOP("qv::ui::TypeOnPathOptionsDialog", "Ascender"), model::PathTextAlign::ascender },
    { QT_TRANSLATE_NOOP("qv::ui::TypeOnPathOptionsDialog", "Descender"), model::PathTextAlign::descender },
    { QT_TRANSLATE_NOOP("qv::ui::TypeOnPathOptionsDialog", "Center"), model::PathTextAlign::center },
};

// Comparing each corner with the first is enough, because equality with one corner means equality
// among all four. Four rounded corners of 12 count as alike; changing one of them to bevel or to
// size 6 does not.
bool cornersAlike(const model::CornerOptions& corners)
{
    for (const model::CornerOptions::Corner& corner : corners.corners) {
        if (!(corner == corners.corners[0]))
            return false;
    }
    return true;
}

/// What `value` times `scale` shows as in a field of one decimal.
double shownTenths(double value, double scale)
{
    // A stored 0.12345 with scale 100 becomes 123.45, rounds to 123 and gives 12.3, the number a
    // field of one decimal displays.
    return std::round(value * scale * 10) / 10;
}

} // namespace

// ---- corners ----

CornerOptionsDialog::CornerOptionsDialog(const ShellContext& shell, const QList<core::Id>& objects)
    : DocumentDialog(shell, QStringLiteral("cornerOptionsDialog"), tr("Corner Options"), tr("Corner Options"), true)
    , m_objects(objects)
{
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Shape"), this), 0, kShapeColumn);
    grid->addWidget(new QLabel(tr("Size"), this), 0, kSizeColumn);
    for (int i = 0; i < 4; ++i) {
        const QString prefix = QLatin1String(kCornerRows[i].prefix);
        grid->addWidget(new QLabel(tr(kCornerRows[i].label), this), i + 1, 0);
        auto* type = new QComboBox(this);
        type->setObjectName(prefix + QStringLiteral("Type"));
        // The enum value travels as an int in the item's data, and corners() casts it back, so the
        // order of the entries can change without altering what is stored.
        for (const auto& [text, value] : kCornerTypes)
            addComboItem(type, tr(text), int(value));
        auto* size = new LengthEdit(horizontalUnit(shell), this);
        size->setObjectName(prefix + QStringLiteral("Size"));
        size->setRange(0, kMaxCornerSize);
        grid->addWidget(type, i + 1, kShapeColumn);
        grid->addWidget(size, i + 1, kSizeColumn);
        m_typeCombos[i] = type;
        m_sizeEdits[i] = size;
    }
    m_linkButton = new QToolButton(this);
    m_linkButton->setObjectName(QStringLiteral("cornerLink"));
    m_linkButton->setCheckable(true);
    m_linkButton->setIcon(Theme::icon(QStringLiteral("chain")));
    m_linkButton->setToolTip(tr("Make all corners the same"));
    m_linkButton->setAccessibleName(m_linkButton->toolTip());
    // Spans the four corner rows, so the button sits centred beside them and clear of the heading
    // row.
    grid->addWidget(m_linkButton, 1, kLinkColumn, 4, 1, Qt::AlignVCenter);
    body->addLayout(grid);
    m_hintLabel = makeNoteLabel(
        tr("Polygons, stars and paths use the first corner's shape and size on every sharp corner."), this);
    m_hintLabel->setObjectName(QStringLiteral("cornerHint"));
    body->addWidget(m_hintLabel);

    // The first object that still exists gives the values; any of another shape shows the hint.
    model::CornerOptions shown;
    // These values stay on screen only if there is no document or none of the objects exists in it
    // any more.
    for (model::CornerOptions::Corner& corner : shown.corners)
        corner = { model::CornerType::none, kDefaultCornerSize };
    bool otherShape = false;
    bool found = false;
    if (model::Document* edited = document()) {
        // Keeping the snapshot alive for the whole loop keeps its object pointers valid and makes
        // shapes and appearances come from one document state.
        const std::shared_ptr<const model::DocumentData> snapshot = edited->data();
        for (const core::Id id : m_objects) {
            const model::PageObject* object = snapshot->object(id);
            if (!object)
                continue;
            // Collected over every object that exists, not just the first, so one ellipse among
            // ten rectangles is enough to show the hint.
            otherShape = otherShape || object->shape != model::ShapeKind::rectangle;
            // Takes the appearance the snapshot resolves for the object, which includes what comes
            // from its style, so the dialog shows the corners as they look.
            if (!found)
                shown = snapshot->appearanceOf(id).corners;
            found = true;
        }
    }
    m_hintLabel->setVisible(otherShape);
    showCorners(shown);
    // The baseline is read back from the controls instead of copied from the loaded values. Any
    // rounding or clamping a control does is then on both sides of the comparison in apply() and
    // does not pass for an edit.
    m_loaded = corners();
    {
        const QSignalBlocker blocker(m_linkButton);
        // The dialog opens linked when the four corners already agree; with differing corners it
        // opens unlinked, so the first edit does not flatten them.
        m_linkButton->setChecked(cornersAlike(m_loaded));
    }

    // Connected after the controls are filled, so opening the dialog does not report input. Each
    // lambda captures its own copy of the index, which tells cornerEdited() which row changed.
    for (int i = 0; i < 4; ++i) {
        connect(m_typeCombos[i], &QComboBox::currentIndexChanged, this, [this, i] { cornerEdited(i); });
        connect(m_sizeEdits[i], &LengthEdit::valueChanged, this, [this, i] { cornerEdited(i); });
    }
    connect(m_linkButton, &QToolButton::toggled, this, [this](bool checked) { linkToggled(checked); });
}

// Builds a fresh value from the controls on each call, so it reflects an edit as soon as the
// control has taken it.
model::CornerOptions CornerOptionsDialog::corners() const
{
    model::CornerOptions corners;
    for (int i = 0; i < 4; ++i) {
        corners.corners[i].type = model::CornerType(m_typeCombos[i]->currentData().toInt());
        corners.corners[i].radius = m_sizeEdits[i]->value();
    }
    return corners;
}

void CornerOptionsDialog::showCorners(const model::CornerOptions& corners)
{
    // Setting a control emits its change signal, which leads back to cornerEdited(). The flag
    // makes that call return early; without it a linked edit would start copying again while only
    // some rows had been updated.
    m_syncing = true;
    for (int i = 0; i < 4; ++i) {
        setComboValue(m_typeCombos[i], int(corners.corners[i].type));
        m_sizeEdits[i]->setValue(corners.corners[i].radius);
    }
    m_syncing = false;
}

// Runs after the touched control has its new value. With the link on, setting the third corner's
// size to 20 gives all four corners size 20 and also the third corner's shape, since whole corners
// are copied. The user's edit ends in one inputChanged(), however many controls were rewritten.
void CornerOptionsDialog::cornerEdited(int corner)
{
    if (m_syncing)
        return;
    if (m_linkButton->isChecked()) {
        // The corner the user touched wins.
        model::CornerOptions all = corners();
        all.corners.fill(all.corners[corner]);
        showCorners(all);
    }
    inputChanged();
}

void CornerOptionsDialog::linkToggled(bool checked)
{
    if (m_syncing)
        return;
    // Switching the link on overwrites the other three corners with the top left one. Switching it
    // off changes no value; the corners just become independent again.
    if (checked)
        copyFirstCorner();
    inputChanged();
}

void CornerOptionsDialog::copyFirstCorner()
{
    model::CornerOptions all = corners();
    all.corners.fill(all.corners[0]);
    showCorners(all);
}

bool CornerOptionsDialog::apply(model::Document& edited)
{
    const model::CornerOptions now = corners();
    // Writing the first object's corners over every selected one would turn what they resolve
    // from their styles into overrides; an untouched dialog changes nothing.
    if (now == m_loaded)
        return true;
    // Only the corners are filled in, but as a complete set: changing one corner's size writes all
    // four corners shown to every object in the selection, including objects whose corners
    // differed from the first one's.
    model::ObjectProps props;
    props.corners = now;
    const bool ok = edited.applyObjectProps(m_objects, props);
    if (!ok)
        showProblem(edited.lastError());
    return ok;
}

// ---- text on a path ----

QDoubleSpinBox* makePercentSpin(QWidget* parent, const QString& objectName)
{
    // The maximum must be set before a value is: a new spin box stops at 99.99, so 100 % would be
    // clamped.
    auto* spin = new QDoubleSpinBox(parent);
    spin->setObjectName(objectName);
    spin->setRange(0, kPercent);
    spin->setDecimals(1);
    spin->setSuffix(QStringLiteral(" %"));
    return spin;
}

TypeOnPathOptionsDialog::TypeOnPathOptionsDialog(const ShellContext& shell, core::Id object)
    : DocumentDialog(shell, QStringLiteral("typeOnPathOptionsDialog"), tr("Type on a Path Options"),
          tr("Type on a Path Options"), true)
    , m_object(object)
{
    auto* form = new QFormLayout;
    m_effectCombo = new QComboBox(this);
    m_effectCombo->setObjectName(QStringLiteral("pathEffect"));
    m_effectCombo->addItem(tr("Rainbow"));
    // Has a single entry and stays disabled; options() does not read it.
    m_effectCombo->setEnabled(false);
    form->addRow(tr("Effect:"), m_effectCombo);
    m_alignCombo = new QComboBox(this);
    m_alignCombo->setObjectName(QStringLiteral("pathAlign"));
    for (const auto& [text, value] : kPathAligns)
        addComboItem(m_alignCombo, tr(text), int(value));
    form->addRow(tr("Align:"), m_alignCombo);
    m_spacingSpin = new QDoubleSpinBox(this);
    m_spacingSpin->setObjectName(QStringLiteral("pathSpacing"));
    // Set before the value is loaded, because the default range starts at 0 and would turn a
    // negative spacing into 0.
    m_spacingSpin->setRange(-kMaxPathSpacing, kMaxPathSpacing);
    m_spacingSpin->setDecimals(1);
    form->addRow(tr("Spacing:"), m_spacingSpin);
    m_flipCheck = new QCheckBox(tr("Flip"), this);
    m_flipCheck->setObjectName(QStringLiteral("pathFlip"));
    form->addRow(QString(), m_flipCheck);
    m_startSpin = makePercentSpin(this, QStringLiteral("pathStart"));
    form->addRow(tr("Text starts at:"), m_startSpin);
    m_endSpin = makePercentSpin(this, QStringLiteral("pathEnd"));
    form->addRow(tr("Text ends at:"), m_endSpin);
    body->addLayout(form);
    body->addWidget(makeNoteLabel(tr("Start and end are positions along the path, as a percentage of its length. "
                                     "Spacing tightens the characters around sharp curves."),
        this));

    m_loading = true;
    if (model::Document* edited = document()) {
        if (const model::PageObject* found = edited->data()->object(m_object))
            m_loaded = found->textPath;
        else
            m_loaded.story = core::kNoId;
    }
    setComboValue(m_alignCombo, int(m_loaded.align));
    m_spacingSpin->setValue(m_loaded.spacing);
    m_flipCheck->setChecked(m_loaded.flip);
    // Stored as a fraction of the path's length and shown as a percentage, so 0.25 appears as 25.0
    // %.
    m_startSpin->setValue(m_loaded.start * kPercent);
    m_endSpin->setValue(m_loaded.end * kPercent);
    m_loading = false;

    // One handler serves the five editable controls, since any change only has to announce that
    // the input differs; the values themselves are read later by options().
    const auto changed = [this] {
        if (!m_loading)
            inputChanged();
    };
    connect(m_alignCombo, &QComboBox::currentIndexChanged, this, changed);
    connect(m_spacingSpin, &QDoubleSpinBox::valueChanged, this, changed);
    connect(m_flipCheck, &QCheckBox::toggled, this, changed);
    connect(m_startSpin, &QDoubleSpinBox::valueChanged, this, changed);
    connect(m_endSpin, &QDoubleSpinBox::valueChanged, this, changed);
}

model::TextPathOptions TypeOnPathOptionsDialog::options() const
{
    // Starting from the loaded options carries over whatever has no control here, such as the
    // story the path holds.
    model::TextPathOptions options = m_loaded;
    // A field left as it opened keeps the exact value it rounded for display.
    const auto read = [](const QDoubleSpinBox* spin, double loaded, double scale) {
        // With 0.12345 loaded the field shows 12.3. While it still shows 12.3 the result is
        // 0.12345; dividing the shown number would give 0.123 and make an untouched dialog look
        // edited. Typing 12.4 gives 0.124.
        return spin->value() == shownTenths(loaded, scale) ? loaded : spin->value() / scale;
    };
    options.start = read(m_startSpin, m_loaded.start, kPercent);
    options.end = read(m_endSpin, m_loaded.end, kPercent);
    options.spacing = read(m_spacingSpin, m_loaded.spacing, 1);
    options.flip = m_flipCheck->isChecked();
    options.align = model::PathTextAlign(m_alignCombo->currentData().toInt());
    return options;
}

QString TypeOnPathOptionsDialog::validate() const
{
    // Compares the percentages as shown and requires a real stretch between them: 50.0 to 50.0 is
    // refused, 49.9 to 50.0 is accepted.
    if (m_startSpin->value() < m_endSpin->value())
        return {};
    return tr("The text must end after the place where it starts.");
}

bool TypeOnPathOptionsDialog::apply(model::Document& edited)
{
    const model::TextPathOptions now = options();
    // Relies on options() returning untouched fields exactly as loaded; otherwise a mere OK would
    // write rounded positions to the document.
    if (now == m_loaded)
        return true;
    const bool ok = edited.setTextPathOptions(m_object, now);
    if (!ok)
        showProblem(edited.lastError());
    return ok;
}

core::Id typeOnPathTarget(const ShellContext& shell)
{
    services::OpenDocument* open = shell.session ? shell.session->activeDocument() : nullptr;
    if (!open)
        return core::kNoId;
    const std::shared_ptr<const model::DocumentData> data = open->document()->data();
    const model::Selection* selection = open->selection();
    // A selected object wins over the text cursor, and among several the earliest in the
    // selection's order is taken. Objects missing from the snapshot are passed over.
    for (const core::Id id : selection->objects()) {
        const model::PageObject* object = data->object(id);
        if (object && object->textPath.story != core::kNoId)
            return id;
    }
    // With no suitable object selected, the story holding the text cursor decides, provided it is
    // the text of a path and not of another kind.
    const model::Story* story = data->story(selection->text().story);
    if (!story || story->kind != model::StoryKind::pathText)
        return core::kNoId;
    const model::PageObject* owner = data->object(story->owner);
    // The link must hold both ways: the story names its owner, and that owner must still name this
    // story as its path text. Otherwise there is no target.
    return owner && owner->textPath.story == story->id ? owner->id : core::kNoId;
}

} // namespace qv::ui
