/*
 * Offers buttons that align and distribute the target objects, each click running one edit in a
 * transaction on the document. The tables at the top drive build(): their order gives the order of
 * the buttons, and the row number of the "Align to" list is cast straight to model::AlignTo.
 * refresh() derives all enabled states from the selection, the chosen row and the spacing switch,
 * and it moves the list to the key object row and back as a key object comes and goes. The user's
 * own choice is saved as a row number and restored once, when a document is first bound.
 */
#include "ui/panels/object/AlignPanel.h"

#include "model/document/Document.h"
#include "model/document/OperationTypes.h"
#include "model/document/Selection.h"
#include "model/operations/AlignableObjects.h"
#include "model/snapshot/DocumentData.h"
#include "services/settings/Preferences.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/PanelTexts.h"
#include "ui/panels/base/ValueField.h"
#include "ui/panels/object/ObjectWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::ui {

namespace {

// The saved value is a row number, so changing the order of the rows would change the meaning of
// values already stored.
const QString kAlignToKey = QStringLiteral("panels/align/alignTo");
/// The "Align to" rows, in the order of `model::AlignTo`.
constexpr int kKeyObjectRow = 1;
constexpr int kFirstPageRow = 2; // margins, page and spread align even one object
constexpr int kAlignLabelWidth = 76;
constexpr double kSpacingLimit = 5000; // points either way

struct AlignButtonSpec
{
    const char* objectName;
    const char* icon;
    const char* toolTip;
    // The mode handed to the document. The tool tip above also serves as the label of the edit.
    model::AlignMode mode;
};

const AlignButtonSpec kAlignButtons[] = {
    { "alignLeft", "align-left", QT_TRANSLATE_NOOP("qv::ui::AlignPanel", "Align Left"), model::AlignMode::left },
    { "alignCenterH", "align-center-h", QT_TRANSLATE_NOOP("qv::ui::AlignPanel", "Align Horizontal Centers"),
        model::AlignMode::centerH },
    { "alignRight", "align-right", QT_TRANSLATE_NOOP("qv::ui::AlignPanel", "Align Right"), model::AlignMode::right },
    { "alignTop", "align-top", QT_TRANSLATE_NOOP("qv::ui::AlignPanel", "Align Top"), model::AlignMode::top },
    { "alignCenterV", "align-center-v", QT_TRANSLATE_NOOP("qv::ui::AlignPanel", "Align Vertical Centers"),
        model::AlignMode::centerV },
    { "alignBottom", "align-bottom", QT_TRANSLATE_NOOP("qv::ui::AlignPanel", "Align Bottom"), model::AlignMode::bottom },
};

struct DistributeButtonSpec
{
    const char* objectName;
    const char* icon; // null: painted, of `kind` and `vertical`
    // 0 marks the left edge, 1 the centre and 2 the right edge; when `vertical` is set, these
    // become top, centre and bottom. Not used when an icon name is given.
    int kind;
    bool vertical;
    const char* toolTip;
    model::DistributeMode mode;
};

const DistributeButtonSpec kDistributeButtons[] = {
    { "distributeLeft", nullptr, 0, false, QT_TRANSLATE_NOOP("qv::ui::AlignPanel", "Distribute Left Edges"),
        model::DistributeMode::left },
    { "distributeCenterH", nullptr, 1, false,
        QT_TRANSLATE_NOOP("qv::ui::AlignPanel", "Distribute Horizontal Centers"), model::DistributeMode::centerH },
    { "distributeRight", nullptr, 2, false, QT_TRANSLATE_NOOP("qv::ui::AlignPanel", "Distribute Right Edges"),
        model::DistributeMode::right },
    { "distributeTop", nullptr, 0, true, QT_TRANSLATE_NOOP("qv::ui::AlignPanel", "Distribute Top Edges"),
        model::DistributeMode::top },
    { "distributeCenterV", nullptr, 1, true, QT_TRANSLATE_NOOP("qv::ui::AlignPanel", "Distribute Vertical Centers"),
        model::DistributeMode::centerV },
    { "distributeBottom", nullptr, 2, true, QT_TRANSLATE_NOOP("qv::ui::AlignPanel", "Distribute Bottom Edges"),
        model::DistributeMode::bottom },
    { "distributeSpaceH", "distribute-h", 0, false,
        QT_TRANSLATE_NOOP("qv::ui::AlignPanel", "Distribute Horizontal Space"), model::DistributeMode::spaceH },
    { "distributeSpaceV", "distribute-v", 0, true, QT_TRANSLATE_NOOP("qv::ui::AlignPanel", "Distribute Vertical Space"),
        model::DistributeMode::spaceV },
};
// Index of the first spacing button, so the edge and centre entries have to stay in front in the
// table.
constexpr int kEdgeDistributeButtons = 6; // the rest are the spacing buttons

const char* const kAlignToRows[] = {
    QT_TRANSLATE_NOOP("qv::ui::AlignPanel", "Selection"),
    QT_TRANSLATE_NOOP("qv::ui::AlignPanel", "Key Object"),
    QT_TRANSLATE_NOOP("qv::ui::AlignPanel", "Margins"),
    QT_TRANSLATE_NOOP("qv::ui::AlignPanel", "Page"),
    QT_TRANSLATE_NOOP("qv::ui::AlignPanel", "Spread"),
};
// Upper bound for a saved row number; it follows the table when a row is added.
constexpr int kAlignToRowCount = int(std::size(kAlignToRows));

} // namespace

QIcon alignDistributeIcon(int kind, bool vertical)
{
    return objectGlyphIcon(
        [kind, vertical](QPainter& painter, const QColor& color) {
            // Swaps x and y, so one drawing serves both directions: the bar at (2, 3) of 4 by 10
            // comes out at (3, 2) as 10 by 4, and the upright marker lines become level ones.
            if (vertical)
                painter.setTransform(QTransform(0, 1, 1, 0, 0, 0), true);
            QPen line(color, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
            for (const QRectF& rect : { QRectF(2, 3, 4, 10), QRectF(10, 5, 4, 6) }) {
                // Needed on each pass because the first bar leaves the line pen set, which would
                // put an outline around the second one.
                painter.setPen(Qt::NoPen);
                painter.setBrush(fadedColor(color, 0.55));
                painter.drawRect(rect);
                // For the first bar, which spans 2 to 6, this gives 2.5, 4 or 5.5. The half pixel
                // keeps an edge line inside the bar.
                const double x = kind == 0 ? rect.left() + 0.5 : kind == 1 ? rect.center().x() : rect.right() - 0.5;
                painter.setPen(line);
                painter.drawLine(QPointF(x, 1), QPointF(x, 15));
            }
        },
        QSizeF(16, 16));
}

AlignPanel::AlignPanel(QObject* parent)
    : ObjectPanelBase(QStringLiteral("align"), tr("Align"), QKeySequence(Qt::SHIFT | Qt::Key_F7), parent)
{
    buildWhenShown([this] {
        setWidget(build());
        wrapInScrollArea();
    });
}

QWidget* AlignPanel::build()
{
    auto* root = new QWidget;
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);

    layout->addWidget(makeBoldLabel(tr("Align Objects"), root));
    // The lambda copies the mode and the translated tip, so nothing refers to the loop's variables
    // after build() returns.
    for (const AlignButtonSpec& spec : kAlignButtons) {
        const QString tip = tr(spec.toolTip);
        QToolButton* button = makePanelToolButton(QLatin1String(spec.icon), tip, QLatin1String(spec.objectName), root);
        connect(button, &QToolButton::clicked, this, [this, mode = spec.mode, tip] { align(mode, tip); });
        m_alignButtons.append(button);
    }
    layout->addWidget(makeHotTextRow(m_alignButtons, true, root));

    layout->addWidget(makeBoldLabel(tr("Distribute Objects"), root));
    QList<QWidget*> spaceRow;
    // The table feeds two rows: all buttons go into m_distributeButtons so that refresh() can
    // switch them together, and those from kEdgeDistributeButtons on are also collected for the
    // spacing row.
    for (int i = 0; i < int(std::size(kDistributeButtons)); ++i) {
        const DistributeButtonSpec& spec = kDistributeButtons[i];
        const QString tip = tr(spec.toolTip);
        QToolButton* button = spec.icon
            ? makePanelToolButton(QLatin1String(spec.icon), tip, QLatin1String(spec.objectName), root)
            : makeObjectToolButton(
                  alignDistributeIcon(spec.kind, spec.vertical), tip, QLatin1String(spec.objectName), false, root);
        connect(button, &QToolButton::clicked, this, [this, button, mode = spec.mode] {
            distribute(mode, button->toolTip());
        });
        m_distributeButtons.append(button);
        if (i >= kEdgeDistributeButtons)
            spaceRow.append(button);
    }
    layout->addWidget(makeHotTextRow(m_distributeButtons.mid(0, kEdgeDistributeButtons), true, root));

    layout->addWidget(makeBoldLabel(tr("Distribute Spacing"), root));
    m_useSpacing = new QCheckBox(tr("Use spacing"), root);
    m_useSpacing->setObjectName(QStringLiteral("alignUseSpacing"));
    m_useSpacing->setToolTip(tr("Distribute with this distance instead of spreading the objects evenly"));
    // The switch decides whether two objects are enough to distribute and whether the distance can
    // be edited, so the states have to be worked out again.
    connect(m_useSpacing, &QCheckBox::toggled, this, [this] { refresh(); });
    m_spacing = makeObjectValueField(QStringLiteral("alignSpacing"), horizontalUnit(), -kSpacingLimit, kSpacingLimit);
    m_spacing->setToolTip(tr("Spacing used by the distribute buttons"));
    spaceRow << m_useSpacing << m_spacing;
    layout->addWidget(makeHotTextRow(spaceRow, true, root));

    layout->addWidget(makePanelSeparator(root));
    m_alignTo = new QComboBox(root);
    m_alignTo->setObjectName(QStringLiteral("alignTo"));
    // Filled before the signal is connected: the first row added changes the index from -1 to 0,
    // and that must not run the handler.
    for (const char* row : kAlignToRows)
        m_alignTo->addItem(tr(row));
    m_alignTo->setToolTip(tr("What the objects are aligned to and distributed within"));
    // Until the saved row has been restored, changes are not written, so the list's initial row
    // cannot overwrite the preference.
    connect(m_alignTo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_alignToRestored && preferences())
            preferences()->setValue(kAlignToKey, index);
        refresh();
    });
    layout->addWidget(makeHotTextRow({ makeDimLabel(tr("Align to"), root, kAlignLabelWidth), m_alignTo }, true, root));

    m_keyLabel = new QLabel(root);
    m_keyLabel->setObjectName(QStringLiteral("alignKeyObject"));
    m_keyLabel->setToolTip(tr("The key object stays where it is; the others are aligned to it"));
    m_keyLabel->hide();
    layout->addWidget(m_keyLabel);
    layout->addStretch(1);
    return root;
}

int AlignPanel::alignToRow() const
{
    // An empty choice, -1, counts as the first row, so the cast to model::AlignTo gets a valid
    // number.
    return std::max(0, m_alignTo->currentIndex());
}

int AlignPanel::savedAlignTo() const
{
    const int saved = preferences() ? preferences()->value(kAlignToKey, 0).toInt() : 0;
    // Guards against a stored number outside the list: 9 becomes 4 and -1 becomes 0.
    return std::clamp(saved, 0, kAlignToRowCount - 1);
}

void AlignPanel::documentBound()
{
    // Runs through once per panel. Documents bound later keep the row chosen in the meantime, and
    // without preferences it is tried again at the next binding.
    if (m_alignToRestored || !preferences())
        return;
    m_alignTo->setCurrentIndex(savedAlignTo()); // writes nothing: not restored yet
    m_alignToRestored = true;
}

core::Id AlignPanel::keyObject() const
{
    const model::Selection* chosen = selection();
    const auto data = documentData();
    if (!chosen || !data)
        return core::kNoId;
    const core::Id key = chosen->keyObject();
    // The selection's key object counts only while it still exists in the document and is among
    // the targets; otherwise callers see no key at all.
    if (key == core::kNoId || !data->object(key) || !targetObjects().contains(key))
        return core::kNoId;
    return key;
}

QList<core::Id> AlignPanel::eligibleObjects() const
{
    const auto data = documentData();
    // Used for counting in refresh(). The edits themselves are given all target objects.
    return data ? model::alignableObjects(*data, targetObjects()) : QList<core::Id>();
}

void AlignPanel::align(model::AlignMode mode, const QString& label)
{
    const QList<core::Id> ids = targetObjects();
    if (ids.isEmpty())
        return;
    // The row number doubles as the model::AlignTo value. A key is looked up only for the key
    // object row, and without one nothing is edited, not even an empty transaction.
    const int to = alignToRow();
    core::Id key = core::kNoId;
    if (to == kKeyObjectRow) {
        key = keyObject();
        if (key == core::kNoId)
            return;
    }
    editInTransaction(label, [&](model::Document& doc) { doc.alignObjects(ids, mode, model::AlignTo(to), key); });
}

void AlignPanel::distribute(model::DistributeMode mode, const QString& label)
{
    const QList<core::Id> ids = targetObjects();
    if (ids.isEmpty())
        return;
    // Left empty, it asks for an even spread; a value, even 0, is a fixed distance. The checkbox
    // and not the number therefore decides.
    std::optional<double> spacing;
    if (m_useSpacing->isChecked())
        spacing = m_spacing->value();
    const auto to = model::AlignTo(alignToRow());
    editInTransaction(label, [&](model::Document& doc) { doc.distributeObjects(ids, mode, to, spacing); });
}

void AlignPanel::refresh()
{
    setFieldUnit(m_spacing, horizontalUnit());
    const core::Id key = keyObject();
    // The row is greyed out and not removed, because removing it would shift the row numbers that
    // are saved and cast.
    if (auto* rows = qobject_cast<QStandardItemModel*>(m_alignTo->model()))
        rows->item(kKeyObjectRow)->setEnabled(key != core::kNoId);

    {
        // The automatic switch to and from the key object is never saved.
        const QSignalBlocker blocker(m_alignTo);
        // Switches only at the moment a key appears. If the user then picks Page while the key
        // stays, m_lastKey is already set and the choice is left alone. The blocker also keeps
        // setCurrentIndex() from calling refresh() again from inside itself.
        if (key != core::kNoId && m_lastKey == core::kNoId && alignToRow() != kKeyObjectRow) {
            m_alignTo->setCurrentIndex(kKeyObjectRow);
        } else if (key == core::kNoId && alignToRow() == kKeyObjectRow) {
            // With the key gone its row cannot stay chosen. The list returns to the saved row, or
            // to Selection if the saved row is the key object row itself.
            const int saved = savedAlignTo();
            m_alignTo->setCurrentIndex(saved == kKeyObjectRow ? 0 : saved);
        }
    }
    // Must follow the comparison above, which needs the key from the previous refresh.
    m_lastKey = key;

    const auto data = documentData();
    const model::PageObject* keyRecord = data && key != core::kNoId ? data->object(key) : nullptr;
    m_keyLabel->setVisible(keyRecord != nullptr);
    if (keyRecord)
        m_keyLabel->setText(tr("Key: %1").arg(objectDisplayName(*data, *keyRecord)));

    const qsizetype n = eligibleObjects().size();
    // Margins, page and spread give a fixed frame, so one object is enough; the selection or a key
    // object takes at least two.
    const qsizetype need = alignToRow() >= kFirstPageRow ? 1 : 2;
    for (QWidget* button : std::as_const(m_alignButtons))
        button->setEnabled(n >= need);
    // Three or more objects can be distributed in every case. Two are enough with a page row or a
    // set spacing, so two objects with Selection and no spacing leave the buttons disabled, and
    // one object does so in every case.
    const bool distributes = n > 2 || (n == 2 && (need == 1 || m_useSpacing->isChecked()));
    for (QWidget* button : std::as_const(m_distributeButtons))
        button->setEnabled(distributes);
    m_useSpacing->setEnabled(n > 0);
    m_alignTo->setEnabled(n > 0);
    // The distance has an effect only while the checkbox is on, so the field follows both
    // conditions.
    m_spacing->setEnabled(n > 0 && m_useSpacing->isChecked());
}

} // namespace qv::ui
