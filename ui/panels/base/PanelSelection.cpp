#include "ui/panels/base/PanelSelection.h"

#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <algorithm>

namespace qv::ui {

namespace {

/// N - 1 when `text` reads as a base-10 integer 1..pageCount; -1 otherwise.
int pagePosition(const QString& text, int pageCount)
{
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    return ok && n >= 1 && n <= pageCount ? n - 1 : -1;
}

/// The page references of one document: its labels hashed once (case folded, the first page of
/// a label winning), so that a long list costs one pass over the pages.
class PageReferences
{
public:
    explicit PageReferences(const model::DocumentData& data)
        : m_pageCount(int(data.pages.size()))
    {
        m_byLabel.reserve(m_pageCount);
        // Walked from the end: QHash::insert keeps the last value, so the first page wins.
        for (int i = m_pageCount - 1; i >= 0; --i)
            m_byLabel.insert(data.pageLabelAt(i).toCaseFolded(), i);
    }

    /// What `pageIndexFromText` answers.
    int indexOf(const QString& text) const
    {
        const QString reference = text.trimmed();
        if (reference.isEmpty())
            return -1;
        if (reference.startsWith(u'+'))
            return pagePosition(reference.mid(1), m_pageCount);
        const auto label = m_byLabel.constFind(reference.toCaseFolded());
        return label != m_byLabel.cend() ? *label : pagePosition(reference, m_pageCount);
    }

    /// Pages `part` names: a whole reference, else the first hyphen (not the leading character)
    /// that splits it into two references, as a range in either order. False when none does.
    bool rangeOf(const QString& part, int* first, int* last) const
    {
        const int single = indexOf(part);
        if (single >= 0) {
            *first = *last = single;
            return true;
        }
        for (int at = int(part.indexOf(u'-', 1)); at > 0; at = int(part.indexOf(u'-', at + 1))) {
            const int left = indexOf(part.left(at));
            const int right = indexOf(part.mid(at + 1));
            if (left >= 0 && right >= 0) {
                *first = std::min(left, right);
                *last = std::max(left, right);
                return true;
            }
        }
        return false;
    }

private:
    int m_pageCount = 0;
    QHash<QString, int> m_byLabel;
};

} // namespace

QList<core::Id> selectedObjects(const model::Selection* selection, const model::DocumentData& data)
{
    QList<core::Id> ids;
    if (!selection)
        return ids;
    for (const core::Id id : selection->objects()) {
        if (data.object(id))
            ids.append(id);
    }
    return ids;
}

QList<core::Id> paintableObjects(const model::DocumentData& data, const QList<core::Id>& ids)
{
    QList<core::Id> leaves;
    QSet<core::Id> seen;
    for (const core::Id id : ids) {
        for (const core::Id leaf : data.leafObjects(id)) {
            if (!seen.contains(leaf) && data.object(leaf)) {
                seen.insert(leaf);
                leaves.append(leaf);
            }
        }
    }
    return leaves;
}

QList<core::Id> selectedLeafObjects(const model::Selection* selection, const model::DocumentData& data)
{
    return paintableObjects(data, selectedObjects(selection, data));
}

void activatePage(model::Selection* selection, core::Id page)
{
    if (selection && page != core::kNoId)
        selection->setActivePage(page);
}

int pageIndexFromText(const model::DocumentData& data, const QString& text)
{
    return PageReferences(data).indexOf(text);
}

QList<int> parsePageRange(const model::DocumentData& data, const QString& text, QString* error)
{
    // Trimmed before empty parts are dropped, so that " , " is an empty list, not a silent one.
    QStringList parts;
    for (const QString& part : text.split(u',')) {
        if (!part.trimmed().isEmpty())
            parts.append(part.trimmed());
    }
    if (parts.isEmpty()) {
        if (error)
            *error = QObject::tr("Type the pages, for example 1-4, 7.");
        return {};
    }
    const PageReferences pages(data);
    QSet<int> chosen;
    for (const QString& part : std::as_const(parts)) {
        int first = 0;
        int last = 0;
        if (!pages.rangeOf(part, &first, &last)) {
            if (error)
                *error = QObject::tr("There is no page \"%1\".").arg(part);
            return {};
        }
        for (int i = first; i <= last; ++i)
            chosen.insert(i);
    }
    QList<int> indices(chosen.begin(), chosen.end());
    std::sort(indices.begin(), indices.end());
    return indices;
}

QVariant stateProperty(const QObject* uiState, const char* name)
{
    return uiState ? uiState->property(name) : QVariant();
}

void setStateProperty(QObject* uiState, const char* name, const QVariant& value)
{
    if (uiState && uiState->property(name) != value)
        uiState->setProperty(name, value);
}

bool strokeHasFocus(const QObject* uiState)
{
    return stateProperty(uiState, "qv.strokeFocus").toBool();
}

void setStrokeFocus(QObject* uiState, bool strokeInFront)
{
    setStateProperty(uiState, "qv.strokeFocus", strokeInFront);
}

} // namespace qv::ui
