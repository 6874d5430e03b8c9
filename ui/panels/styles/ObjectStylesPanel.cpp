/*
 * Supplies the object-style side of the shared style list: which objects a command acts on, what
 * the rows show and which Document calls carry out each command. The base panel drives it through
 * the overridden hooks. Commands that act on the selection take a snapshot of the document first
 * and then edit the live document inside one transaction. New and break link share a pattern: they
 * move the targets to another style with their overrides cleared, then write back as overrides
 * whatever would look different.
 */
#include "ui/panels/styles/ObjectStylesPanel.h"

#include "model/ObjectAppearance.h"
#include "model/PageObject.h"
#include "model/document/Document.h"
#include "model/snapshot/ChangeSet.h"
#include "model/snapshot/DocumentData.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/styles/StyleCopies_p.h"

namespace qv::ui {

namespace {

// "[Basic Graphics Frame]" and "[Basic Text Frame]", the built-in object styles.
constexpr quint64 kBasicGraphicsFrame = 6;
constexpr quint64 kBasicTextFrame = 7;

/// Gives each target, now of a new style whose look is `look`, overrides for every setting in
/// which its look `before` the step differs, so that it looks as it did.
void keepAppearances(model::Document& document, const model::DocumentData& before, const QList<core::Id>& targets,
    const model::ObjectAppearance& look)
{
    // Works object by object, since each may have looked different before the step. If one was
    // drawn with a 2 pt stroke and another with 1 pt, and the style gives 1 pt, only the first
    // gets a stroke override. An empty diff is skipped, so a matching object stays free of
    // overrides.
    for (const core::Id target : targets) {
        const model::ObjectProps diff = model::appearanceDiff(before.appearanceOf(target), look);
        if (!diff.isEmpty())
            document.applyObjectProps({ target }, diff);
    }
}

} // namespace

ObjectStylesPanel::ObjectStylesPanel(QObject* parent)
    : StyleListPanel(QStringLiteral("objectStyles"), tr("Object Styles"), QKeySequence(Qt::CTRL | Qt::Key_F7), parent)
{
    Texts texts;
    texts.newStyleText = tr("New Object Style");
    texts.loadStylesText = tr("Load Object Styles...");
    texts.loadStylesKind = QStringLiteral("object");
    texts.offerLoadAll = false;
    texts.optionsDialogId = QStringLiteral("objectStyleOptions");
    texts.menuName = QStringLiteral("Object");
    texts.menuSection = QStringLiteral("Object Styles");
    texts.noneText = tr("[None]");
    buildUi(texts);
}

QList<core::Id> ObjectStylesPanel::targetsIn(const model::DocumentData& data) const
{
    return selectedLeafObjects(selection(), data);
}

QList<StyleListPanel::Row> ObjectStylesPanel::buildRows(const model::DocumentData& data) const
{
    // The first row stands for having no style. Its id 0 is the value the base panel tests for,
    // and marking it built in keeps it from being renamed, dragged or deleted.
    QList<Row> rows { { 0, tr("[None]"), true, tr("No object style") } };
    for (const model::ObjectStyle& style : data.objectStyles) {
        // The lookup yields null when the style is based on nothing, and the tip then names
        // "[None]" as the parent.
        const model::ObjectStyle* parent = data.objectStyle(style.basedOn);
        QString tip = style.name + QLatin1Char('\n') + tr("Based on: %1").arg(parent ? parent->name : tr("[None]"));
        if (!style.shortcut.isEmpty())
            tip += QLatin1Char('\n') + tr("Shortcut: %1").arg(style.shortcut);
        const bool builtIn = style.id == kBasicGraphicsFrame || style.id == kBasicTextFrame;
        rows.append({ style.id, style.name, builtIn, tip });
    }
    return rows;
}

StyleListPanel::CurrentStyle ObjectStylesPanel::currentStyle(const model::DocumentData& data) const
{
    CurrentStyle current;
    const QList<core::Id> targets = targetsIn(data);
    current.hasTarget = !targets.isEmpty();
    // Folds the targets into one answer. The first sets the style and a different one empties it;
    // an empty optional compares unequal to every id, so it stays empty from then on. For styles
    // 8, 9, 8 the value goes 8, empty, empty, which the base panel reads as mixed.
    for (const core::Id target : targets) {
        const model::PageObject* object = data.object(target);
        // A target that the snapshot does not hold counts as having no style.
        const quint64 style = object ? object->style : 0;
        if (target == targets.constFirst())
            current.style = style;
        else if (current.style != style)
            current.style.reset();
        // One target with overrides is enough to set the flag for the whole selection.
        current.hasOverrides = current.hasOverrides || data.hasObjectOverrides(target);
    }
    return current;
}

bool ObjectStylesPanel::touchesStyles(const model::ChangeSet& change) const
{
    return !change.objectStyles.isEmpty();
}

bool ObjectStylesPanel::doMove(model::Document& document, quint64 id, quint64 before)
{
    return document.moveObjectStyle(id, before);
}

bool ObjectStylesPanel::isStyleUsed(const model::DocumentData& data, quint64 id, bool withDerived) const
{
    return !data.objectsUsingObjectStyle(id, withDerived).isEmpty();
}

void ObjectStylesPanel::doApply(quint64 id, Qt::KeyboardModifiers modifiers)
{
    // The targets are worked out from the snapshot before the transaction starts. Alt is passed on
    // as the flag that clears overrides, which is also how the base panel's "Apply, Clearing
    // Overrides" gets its effect.
    const std::shared_ptr<const model::DocumentData> data = documentData();
    const QList<core::Id> targets = data ? targetsIn(*data) : QList<core::Id>();
    editInTransaction(tr("Apply Object Style"), [&](model::Document& document) {
        document.applyObjectStyle(targets, id, modifiers.testFlag(Qt::AltModifier));
    });
}

quint64 ObjectStylesPanel::doNew()
{
    // This snapshot is held through the whole method, because keepAppearances later needs the
    // looks from before the new style was applied.
    const std::shared_ptr<const model::DocumentData> data = documentData();
    if (!data)
        return 0;
    const QList<core::Id> targets = targetsIn(*data);
    model::ObjectStyle style;
    // The new style is modelled on the first target: the same parent, if that style still exists,
    // and the object's own settings as the style's settings. Without a target a plain style is
    // added and applied to nothing.
    if (!targets.isEmpty()) {
        if (const model::PageObject* first = data->object(targets.constFirst())) {
            style.basedOn = data->objectStyle(first->style) ? first->style : core::kNoId;
            style.props = first->props;
        }
    }
    quint64 id = 0;
    editInTransaction(tr("New Object Style"), [&](model::Document& document) {
        id = document.addObjectStyle(style);
        if (id == 0 || targets.isEmpty())
            return;
        // Clearing the overrides makes every target follow the new style fully. The next call then
        // restores the differences of targets that did not look like the first one. It reads the
        // style's look from document.data() rather than from the earlier snapshot, which does not
        // contain the new style.
        document.applyObjectStyle(targets, id, true);
        keepAppearances(document, *data, targets, document.data()->objectStyleAppearance(id));
    });
    return id;
}

quint64 ObjectStylesPanel::doDuplicate(model::Document& document, quint64 id)
{
    return addStyleCopy(document, document.data()->objectStyle(id), &model::Document::addObjectStyle);
}

bool ObjectStylesPanel::doDelete(model::Document& document, quint64 id, quint64 replacement, bool preserveFormatting)
{
    return document.deleteObjectStyle(id, replacement, preserveFormatting);
}

void ObjectStylesPanel::doRedefine(quint64 id)
{
    const std::shared_ptr<const model::DocumentData> data = documentData();
    const QList<core::Id> targets = data ? targetsIn(*data) : QList<core::Id>();
    if (targets.isEmpty())
        return;
    // Picks the object whose look the style takes over: the first target with overrides, or the
    // first target when none has them. With targets A, B and C where only B and C have overrides,
    // B is the source.
    core::Id source = targets.constFirst();
    for (const core::Id target : targets) {
        if (data->hasObjectOverrides(target)) {
            source = target;
            break;
        }
    }
    editInTransaction(tr("Redefine Object Style"),
        [&](model::Document& document) { document.redefineObjectStyle(id, source); });
}

void ObjectStylesPanel::doClearOverrides()
{
    const std::shared_ptr<const model::DocumentData> data = documentData();
    // The selected objects themselves: the document clears a group's members with it.
    const QList<core::Id> selected = data ? selectedObjects(selection(), *data) : QList<core::Id>();
    editInTransaction(tr("Clear Overrides"), [&](model::Document& document) { document.clearObjectOverrides(selected); });
}

void ObjectStylesPanel::doBreakLink()
{
    const std::shared_ptr<const model::DocumentData> data = documentData();
    const QList<core::Id> targets = data ? targetsIn(*data) : QList<core::Id>();
    if (targets.isEmpty())
        return;
    editInTransaction(tr("Break Link to Style"), [&](model::Document& document) {
        // Style 0 means no style. The overrides are cleared first, then rebuilt against the look
        // of style 0, so that settings which used to come from the style become the object's own.
        document.applyObjectStyle(targets, 0, true);
        keepAppearances(document, *data, targets, document.data()->objectStyleAppearance(0));
    });
}

bool ObjectStylesPanel::doRename(model::Document& document, quint64 id, const QString& name)
{
    return renameStyleCopy(document, document.data()->objectStyle(id), name, &model::Document::setObjectStyleOptions);
}

} // namespace qv::ui
