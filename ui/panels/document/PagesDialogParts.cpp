/*
 * Builds form rows, combos and count fields for the page dialogs, and turns page sets into text
 * and the user's choices back into indexes and ids. pageRangeText writes what parsePageRange has
 * to read, so its choice between labels and positions follows what the parser treats as special.
 * The order of the position combo's items is tied to PagePosition, by which readPagePosition
 * interprets the current index. Master ids travel as quint64 item data from fillMasterCombo to
 * comboMasterId. No state is kept between calls, and the document is only read.
 */
#include "ui/panels/document/PagesDialogParts.h"

#include "model/snapshot/DocumentData.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/base/ValueField.h"
#include "ui/panels/document/PagesPanel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::ui {

namespace {

using core::Id;

constexpr int kFormHorizontalSpacing = 8;
constexpr int kFormVerticalSpacing = 6;
constexpr int kPositionRowSpacing = 4;
constexpr int kPageFieldMaximumWidth = 80;
constexpr int kCountFieldMinimumWidth = 80;

/// The items of a page position row, in order.
enum PagePosition { afterPage, beforePage, atStart, atEnd };

// Free functions have no tr(), so the panel's context is named here. A text absent from that
// context is shown untranslated.
QString pagesText(const char* text)
{
    return QCoreApplication::translate("qv::ui::PagesPanel", text);
}

/// Whether every page label names its own page when read back: distinct without regard to
/// case, and neither a range or list separator nor a position mark nor outer blanks in any.
bool labelsReadBack(const model::DocumentData& data)
{
    QSet<QString> seen;
    for (int i = 0; i < data.pages.size(); ++i) {
        const QString label = data.pageLabelAt(i);
        // One unsuitable label rejects the whole document: "A-1" would read as a range from "A" to
        // "1".
        if (label.isEmpty() || label.contains(u'-') || label.contains(u',') || label.startsWith(u'+')
            || label.trimmed() != label)
            return false;
        const QString folded = label.toCaseFolded();
        if (seen.contains(folded))
            return false;
        seen.insert(folded);
    }
    return true;
}

} // namespace

QFormLayout* addPanelFormLayout(QVBoxLayout* layout)
{
    auto* form = new QFormLayout;
    form->setHorizontalSpacing(kFormHorizontalSpacing);
    form->setVerticalSpacing(kFormVerticalSpacing);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addLayout(form);
    return form;
}

PagePositionRow addPagePositionRow(QDialog* dialog, QFormLayout* form, const QString& label, const QString& comboName,
    const QString& fieldName, const QString& pageText)
{
    PagePositionRow row;
    auto* line = new QHBoxLayout;
    line->setSpacing(kPositionRowSpacing);
    row.combo = new QComboBox(dialog);
    row.combo->setObjectName(comboName);
    row.combo->addItems({ pagesText("After Page"), pagesText("Before Page"), pagesText("At Start of Document"),
        pagesText("At End of Document") });
    row.field = new QLineEdit(pageText, dialog);
    row.field->setObjectName(fieldName);
    row.field->setMaximumWidth(kPageFieldMaximumWidth);
    line->addWidget(row.combo, 1);
    line->addWidget(row.field);
    QLineEdit* field = row.field;
    // The items are added before this connection, which leaves index 0 ("After Page") current and
    // the field enabled, so no first call is needed. The lambda holds the field pointer itself,
    // since `row` is a local that is gone when the signal fires.
    QObject::connect(row.combo, &QComboBox::currentIndexChanged, field,
        [field](int index) { field->setEnabled(index == afterPage || index == beforePage); });
    form->addRow(label, line);
    return row;
}

int readPagePosition(const PagePositionRow& row, const model::DocumentData& data, QString* error)
{
    switch (row.combo->currentIndex()) {
    case atStart: return 0;
    case atEnd: return int(data.pages.size());
    default: break;
    }
    const QList<int> pages = parsePageRange(data, row.field->text(), error);
    if (pages.isEmpty())
        return -1;
    // With the third page named (index 2), "Before Page" gives 2 and "After Page" gives 3. After
    // the last of 5 pages gives 5, the same as the end position.
    return pages.constFirst() + (row.combo->currentIndex() == afterPage ? 1 : 0);
}

void fillMasterCombo(QComboBox* combo, const model::DocumentData& data, Id current, Id exclude)
{
    combo->clear();
    combo->addItem(pagesText("[None]"), QVariant::fromValue<quint64>(core::kNoId));
    for (const model::Master& master : data.masters) {
        // Basing a master on one of its own descendants would close a loop: with B based on A,
        // editing A must not offer B.
        if (exclude != core::kNoId && data.masterChain(master.id).contains(exclude))
            continue;
        combo->addItem(masterDisplayName(master), QVariant::fromValue<quint64>(master.id));
    }
    // findData gives -1 for an id that was left out or is gone; the clamp turns that into item 0,
    // "[None]".
    const int found = combo->findData(QVariant::fromValue<quint64>(current));
    combo->setCurrentIndex(std::max(0, found));
}

Id comboMasterId(const QComboBox* combo)
{
    return combo->currentData().value<quint64>();
}

ValueField* makeCountField(QWidget* parent, const QString& objectName, int min, int max, int value)
{
    auto* field = new ValueField(parent);
    field->setObjectName(objectName);
    field->setDecimals(0);
    field->setRange(min, max);
    field->setMinimumWidth(kCountFieldMinimumWidth);
    field->setValue(value);
    return field;
}

QString pageRangeText(const model::DocumentData& data, QList<int> pageIndexes)
{
    // Both the removal of duplicates and the search for runs compare neighbours only, so sorting
    // comes first: 3, 0, 1, 1 becomes 0, 1, 3.
    std::sort(pageIndexes.begin(), pageIndexes.end());
    pageIndexes.erase(std::unique(pageIndexes.begin(), pageIndexes.end()), pageIndexes.end());
    const bool useLabels = labelsReadBack(data);
    const auto pageText = [&](int index) {
        return useLabels ? data.pageLabelAt(index) : QStringLiteral("+%1").arg(index + 1);
    };
    QStringList items;
    // `j` ends on the last page of the run that starts at `i`, and the next round starts behind
    // it. Indexes 0, 1, 2, 3, 6 give a run from 0 to 3 and a single 6, written "+1-+4, +7" as
    // positions. An empty list gives an empty text.
    for (int i = 0; i < pageIndexes.size();) {
        int j = i;
        while (j + 1 < pageIndexes.size() && pageIndexes.at(j + 1) == pageIndexes.at(j) + 1)
            ++j;
        items.append(j > i ? pageText(pageIndexes.at(i)) + QLatin1Char('-') + pageText(pageIndexes.at(j))
                           : pageText(pageIndexes.at(i)));
        i = j + 1;
    }
    return items.join(QStringLiteral(", "));
}

} // namespace qv::ui
