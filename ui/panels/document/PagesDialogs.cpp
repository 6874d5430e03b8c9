// The Pages panel's dialogs: Insert Pages, Move Pages, Apply Master, New Master and Master
// Options, Page Size, Numbering & Section Options, and the Delete Master question.

#include "ui/panels/document/PagesPanel.h"

#include "core/Units.h"
#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "ui/panels/base/PanelDialogs.h"
#include "ui/panels/base/PanelHooks.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/base/PanelTexts.h"
#include "ui/panels/base/ValueField.h"
#include "ui/panels/document/PagesDialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace qv::ui {

namespace {

using core::Id;

constexpr int kMaxInsertedPages = 9999;
constexpr int kMaxSectionStart = 999999;
constexpr int kMasterPrefixLength = 4;
constexpr int kMasterPrefixWidth = 80;
constexpr int kMasterNameMinimumWidth = 220;
constexpr int kPageListMinimumWidth = 200;
constexpr int kSizeFieldMinimumWidth = 110;
// In points, like the maximum: 15552 / 72 = 216 inches.
constexpr double kMinimumPageSide = 1;
/// 216 inches, the largest page side the document takes.
constexpr double kMaximumPageSide = 15552;
/// Sizes closer than this, in points, count as unchanged.
constexpr double kSizeChangeEpsilon = 1e-6;
constexpr int kSectionPrefixLength = 8;
constexpr int kSectionMarkerMinimumWidth = 200;
constexpr int kSectionIndent = 16;
constexpr int kDeleteTextMinimumWidth = 340;
const QString kPageListPlaceholder = QStringLiteral("1-4, 7");

/// The whole number a count field holds, at least `floor`.
int wholeNumber(const ValueField* field, int floor)
{
    // Rounds to the nearest whole number before applying the floor: 2.6 gives 3, while 0.2 gives 0
    // and is raised to a floor of 1.
    return std::max(floor, int(std::lround(field->value())));
}

/// The first capital letter no master has as its prefix; empty when all 26 are taken.
QString freeMasterPrefix(const model::DocumentData& data)
{
    // With the prefixes "A" and "C" taken, this gives "B". The comparison is exact, so a master
    // with the prefix "a" or "AB" does not use up "A".
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        const QString prefix(QChar { letter });
        if (std::none_of(data.masters.cbegin(), data.masters.cend(),
                [&prefix](const model::Master& master) { return master.prefix == prefix; }))
            return prefix;
    }
    return {};
}

/// The pages' effective sizes along one side, when all are equal.
std::optional<double> commonSide(const model::DocumentData& data, const QList<Id>& pages, bool width)
{
    // An empty page list also ends with no value. The caller hands the result to a side field,
    // where no value stands for mixed sizes.
    std::optional<double> common;
    for (const Id page : pages) {
        const QSizeF size = data.pageSize(page);
        const double side = width ? size.width() : size.height();
        // The comparison is exact, unlike the tolerance used when sizes are applied, so a tiny
        // difference already makes the side mixed.
        if (common && *common != side)
            return std::nullopt;
        common = side;
    }
    return common;
}

} // namespace

// Asks for a count, a position and a master, then inserts the pages and selects them. The document
// is touched only after the dialog was accepted and the position could be read.
void PagesPanel::insertPagesDialog()
{
    const auto data = documentData();
    model::Selection* sel = selection();
    if (!data || !document() || !sel)
        return;
    // The active page gives the defaults for both the position and the master. When it is not
    // among the document's pages the index is negative, and the last page stands in.
    int base = data->pageIndex(sel->activePage());
    if (base < 0)
        base = int(data->pages.size()) - 1;
    QDialog dialog(dialogParent());
    QVBoxLayout* layout = initPanelDialog(&dialog, QStringLiteral("insertPagesDialog"), tr("Insert Pages"));
    QFormLayout* form = addPanelFormLayout(layout);
    ValueField* count = makeCountField(&dialog, QStringLiteral("pagesInsertCount"), 1, kMaxInsertedPages, 1);
    form->addRow(tr("Pages:"), count);
    const PagePositionRow position = addPagePositionRow(&dialog, form, tr("Insert:"), QStringLiteral("pagesInsertPosition"),
        QStringLiteral("pagesInsertPage"), pageRangeText(*data, { base }));
    auto* master = new QComboBox(&dialog);
    master->setObjectName(QStringLiteral("pagesInsertMaster"));
    fillMasterCombo(master, *data, data->pages.at(base).master, core::kNoId);
    form->addRow(tr("Master:"), master);
    addDialogButtons(&dialog, layout);
    if (execPanelDialog(&dialog) != QDialog::Accepted)
        return;

    QString error;
    // The position is read against the snapshot current after the dialog closed, not the one the
    // fields were filled from, so the index fits the document about to be edited.
    const int at = readPagePosition(position, *documentData(), &error);
    if (at < 0) {
        showMessage(dialogParent(), tr("Insert Pages"), error, QString());
        return;
    }
    const int pages = wholeNumber(count, 1);
    const Id masterId = comboMasterId(master);
    // Filled by reference inside the transaction. It stays empty when nothing was inserted, and
    // the panel's selection is then left as it was.
    QList<Id> added;
    editInTransaction(pages == 1 ? tr("Insert Page") : tr("Insert Pages"),
        [&](model::Document& doc) { added = doc.insertPages(at, pages, masterId); });
    if (!added.isEmpty())
        setSelectedPages(added);
}

// Prefills the page list with the target pages, then turns both typed fields into ids and an
// insertion index for dropPages.
void PagesPanel::movePagesDialog()
{
    const auto data = documentData();
    if (!data)
        return;
    QList<int> targets;
    for (const Id page : targetPages())
        targets.append(data->pageIndex(page));
    QDialog dialog(dialogParent());
    QVBoxLayout* layout = initPanelDialog(&dialog, QStringLiteral("movePagesDialog"), tr("Move Pages"));
    QFormLayout* form = addPanelFormLayout(layout);
    auto* range = new QLineEdit(pageRangeText(*data, targets), &dialog);
    range->setObjectName(QStringLiteral("pagesMoveRange"));
    range->setPlaceholderText(kPageListPlaceholder);
    form->addRow(tr("Move pages:"), range);
    // The defaults are "After Page" and the last page, so accepting them unchanged means the end:
    // in a document of 10 pages, index 9 plus 1 gives 10.
    const PagePositionRow destination = addPagePositionRow(&dialog, form, tr("Destination:"),
        QStringLiteral("pagesMoveDestination"), QStringLiteral("pagesMovePage"),
        pageRangeText(*data, { int(data->pages.size()) - 1 }));
    addDialogButtons(&dialog, layout);
    if (execPanelDialog(&dialog) != QDialog::Accepted)
        return;

    const auto now = documentData();
    QString error;
    // The list and the destination are read against the same snapshot `now`, so their indexes
    // count the same pages.
    const QList<int> moved = parsePageRange(*now, range->text(), &error);
    // The destination is parsed only when the list gave pages. Otherwise a second parse could
    // replace the message about the list in `error`, and the single check on `at` below covers
    // both failures.
    const int at = moved.isEmpty() ? -1 : readPagePosition(destination, *now, &error);
    if (at < 0) {
        showMessage(dialogParent(), tr("Move Pages"), error, QString());
        return;
    }
    // Ids keep naming the same pages while positions shift during the move; `at` remains an index
    // into the page order before it.
    QList<Id> ids;
    for (const int index : moved)
        ids.append(now->pages.at(index).id);
    dropPages(ids, at, PagesDropMode::Auto);
}

// The target pages and the selected master only supply defaults; what gets changed is decided by
// the typed list and the combo when the dialog is accepted.
void PagesPanel::applyMasterDialog()
{
    const auto data = documentData();
    if (!data)
        return;
    const QList<Id> targets = targetPages();
    // The preselected master is the one chosen in the panel. If "[None]" is chosen there, the id
    // stays kNoId and the combo shows "[None]"; with no choice at all, the first target page's
    // current master is shown.
    Id shown = m_selectedMaster;
    if (shown == core::kNoId && !m_noneMasterSelected && !targets.isEmpty())
        shown = data->page(targets.constFirst())->master;
    QList<int> indexes;
    for (const Id page : targets)
        indexes.append(data->pageIndex(page));
    QDialog dialog(dialogParent());
    QVBoxLayout* layout = initPanelDialog(&dialog, QStringLiteral("applyMasterDialog"), tr("Apply Master"));
    QFormLayout* form = addPanelFormLayout(layout);
    auto* master = new QComboBox(&dialog);
    master->setObjectName(QStringLiteral("applyMasterMaster"));
    // No master is excluded here: pages take a master but are not part of a chain of masters, so
    // no loop can arise.
    fillMasterCombo(master, *data, shown, core::kNoId);
    form->addRow(tr("Apply master:"), master);
    auto* pages = new QLineEdit(pageRangeText(*data, indexes), &dialog);
    pages->setObjectName(QStringLiteral("applyMasterPages"));
    pages->setPlaceholderText(kPageListPlaceholder);
    pages->setMinimumWidth(kPageListMinimumWidth);
    form->addRow(tr("To pages:"), pages);
    addDialogButtons(&dialog, layout);
    if (execPanelDialog(&dialog) != QDialog::Accepted)
        return;

    const auto now = documentData();
    QString error;
    // An unreadable or empty list stops here with the parser's message, before any transaction is
    // opened.
    const QList<int> listed = parsePageRange(*now, pages->text(), &error);
    if (listed.isEmpty()) {
        showMessage(dialogParent(), tr("Apply Master"), error, QString());
        return;
    }
    QList<Id> ids;
    for (const int index : listed)
        ids.append(now->pages.at(index).id);
    // Choosing "[None]" gives kNoId, which is passed on to applyMaster like any other choice.
    const Id masterId = comboMasterId(master);
    editInTransaction(tr("Apply Master"), [&](model::Document& doc) { doc.applyMaster(ids, masterId); });
}

// One dialog serves both cases: an id found in the document edits that master, any other id
// creates a new one. Returns true only if a master was changed or created, so cancelling,
// accepting without changes and a refused edit give false.
bool PagesPanel::runMasterDialog(Id master)
{
    const auto data = documentData();
    if (!data)
        return false;
    // Points into the snapshot held by `data`, which therefore has to stay alive while the fields
    // are being filled. Null selects the texts and defaults for a new master.
    const model::Master* existing = data->master(master);
    QDialog dialog(dialogParent());
    QVBoxLayout* layout = initPanelDialog(
        &dialog, QStringLiteral("masterOptionsDialog"), existing ? tr("Master Options") : tr("New Master"));
    QFormLayout* form = addPanelFormLayout(layout);
    auto* prefix = new QLineEdit(existing ? existing->prefix : freeMasterPrefix(*data), &dialog);
    prefix->setObjectName(QStringLiteral("masterPrefix"));
    prefix->setMaxLength(kMasterPrefixLength);
    prefix->setMaximumWidth(kMasterPrefixWidth);
    form->addRow(tr("Prefix:"), prefix);
    auto* name = new QLineEdit(existing ? existing->name : tr("Master"), &dialog);
    name->setObjectName(QStringLiteral("masterName"));
    name->setMinimumWidth(kMasterNameMinimumWidth);
    form->addRow(tr("Name:"), name);
    auto* basedOn = new QComboBox(&dialog);
    basedOn->setObjectName(QStringLiteral("masterBasedOn"));
    // The edited master is passed as the one to exclude, so neither it nor a master based on it
    // can be picked as its base.
    fillMasterCombo(basedOn, *data, existing ? existing->basedOn : core::kNoId, existing ? existing->id : core::kNoId);
    form->addRow(tr("Based on master:"), basedOn);
    // Shown for information only. An existing master reports its real page count, while a new one
    // is announced with 2 pages in a facing-pages document and 1 otherwise; the number is not
    // passed to createMaster.
    const int pageCount = existing ? int(existing->pages.size()) : (data->settings.facingPages ? 2 : 1);
    auto* pages = new QLabel(QString::number(pageCount), &dialog);
    pages->setObjectName(QStringLiteral("masterPageCount"));
    pages->setToolTip(tr("A master has one page, or two in a facing-pages document."));
    form->addRow(tr("Number of pages:"), pages);
    addDialogButtons(&dialog, layout);
    if (execPanelDialog(&dialog) != QDialog::Accepted)
        return false;

    const QString newPrefix = prefix->text().trimmed();
    const QString typedName = name->text().trimmed();
    // A name of blanks only falls back to the default name, whereas an empty prefix is passed on
    // as it is.
    const QString newName = typedName.isEmpty() ? tr("Master") : typedName;
    const Id newBase = comboMasterId(basedOn);
    const model::Master* stored = documentData()->master(master);
    if (stored) {
        // Accepting without a change opens no transaction. The comparison uses the trimmed texts,
        // so blanks added around a name do not count as a change.
        if (stored->prefix == newPrefix && stored->name == newName && stored->basedOn == newBase)
            return false;
        // The document's reason is copied inside the transaction, directly after the refused call,
        // and shown once the transaction is over, so no message box opens in the middle of an
        // edit.
        QString refusal;
        const bool changed = editInTransaction(tr("Master Options"), [&](model::Document& doc) {
            if (!doc.setMasterOptions(master, newPrefix, newName, newBase))
                refusal = doc.lastError();
        });
        if (!refusal.isEmpty())
            showMessage(dialogParent(), tr("Master Options"), refusal, QString());
        return changed;
    }
    // Remains kNoId unless createMaster delivers an id; the selection in the panel moves only to a
    // master that was really created.
    Id created = core::kNoId;
    editInTransaction(tr("New Master"), [&](model::Document& doc) { created = doc.createMaster(newPrefix, newName, newBase); });
    if (created == core::kNoId)
        return false;
    setSelectedMaster(created);
    return true;
}

// Gives the target pages a size of their own or returns them to the document size. A side with
// differing values may stay mixed, and each page then keeps its own value for that side.
void PagesPanel::pageSizeDialog()
{
    const auto data = documentData();
    const QList<Id> targets = targetPages();
    if (!data || targets.isEmpty())
        return;
    // Asks whether a page stores a size, not whether it differs from the document's: a page with a
    // stored size equal to the document size counts too.
    const bool anyOwnSize = std::any_of(
        targets.cbegin(), targets.cend(), [&data](Id page) { return data->page(page)->size.has_value(); });
    QDialog dialog(dialogParent());
    QVBoxLayout* layout = initPanelDialog(&dialog, QStringLiteral("pageSizeDialog"), tr("Page Size"));
    auto* count = new QLabel(pluralText(quint64(targets.size()), tr("%1 page"), tr("%1 pages")), &dialog);
    count->setObjectName(QStringLiteral("pageSizePages"));
    layout->addWidget(count);
    const QSizeF documentSize = data->settings.pageSize;
    auto* useDocument = new QCheckBox(tr("Use document size (%1 x %2)")
                                          .arg(core::formatLength(documentSize.width(), horizontalUnit(), 3),
                                              core::formatLength(documentSize.height(), verticalUnit(), 3)),
        &dialog);
    useDocument->setObjectName(QStringLiteral("pageSizeUseDocument"));
    useDocument->setChecked(!anyOwnSize);
    layout->addWidget(useDocument);
    QFormLayout* form = addPanelFormLayout(layout);
    // Must be called after the check box has its initial state, because each field reads that
    // state once and afterwards follows only its toggled signal.
    const auto makeSideField = [&](const QString& objectName, core::Unit unit, bool width) {
        auto* field = new ValueField(unit, &dialog);
        field->setObjectName(objectName);
        field->setRange(kMinimumPageSide, kMaximumPageSide);
        field->setMinimumWidth(kSizeFieldMinimumWidth);
        // Pages 300 and 400 wide leave the width mixed, while a height of 500 on both is shown as
        // a value.
        field->setOptionalValue(commonSide(*data, targets, width));
        field->setEnabled(!useDocument->isChecked());
        QObject::connect(useDocument, &QCheckBox::toggled, field, [field](bool on) { field->setEnabled(!on); });
        return field;
    };
    ValueField* width = makeSideField(QStringLiteral("pageSizeWidth"), horizontalUnit(), true);
    ValueField* height = makeSideField(QStringLiteral("pageSizeHeight"), verticalUnit(), false);
    form->addRow(tr("Width:"), width);
    form->addRow(tr("Height:"), height);
    addDialogButtons(&dialog, layout);
    if (execPanelDialog(&dialog) != QDialog::Accepted)
        return;

    const auto now = documentData();
    // No value removes the stored sizes. If no target had one when the dialog opened, there is
    // nothing to remove and no transaction is made.
    if (useDocument->isChecked()) {
        if (anyOwnSize)
            editInTransaction(tr("Page Size"), [&](model::Document& doc) { doc.setPageSize(targets, std::nullopt); });
        return;
    }
    // Pages that end up with one size are changed together, in the order of their first pages.
    QList<std::pair<QSizeF, QList<Id>>> groups;
    // Targets of 300 x 500, 400 x 500 and 300 x 600 with a mixed width and a height of 700 typed
    // give two groups: 300 x 700 with the first and third page, and 400 x 700 with the second.
    for (const Id page : targets) {
        const QSizeF current = now->pageSize(page);
        const QSizeF wanted(width->isMixed() ? current.width() : width->value(),
            height->isMixed() ? current.height() : height->value());
        // The test is against the effective size, so a page that follows the document and is given
        // that same size is skipped and gets no stored size.
        if (std::abs(wanted.width() - current.width()) < kSizeChangeEpsilon
            && std::abs(wanted.height() - current.height()) < kSizeChangeEpsilon)
            continue;
        // qFuzzyCompare is relative and unsuited to values near zero; the fields' minimum of 1
        // keeps typed sides away from there.
        auto group = std::find_if(groups.begin(), groups.end(), [&wanted](const auto& g) {
            return qFuzzyCompare(g.first.width(), wanted.width()) && qFuzzyCompare(g.first.height(), wanted.height());
        });
        if (group == groups.end())
            groups.append({ wanted, { page } });
        else
            group->second.append(page);
    }
    if (groups.isEmpty())
        return;
    // All groups go into one transaction, so several resulting sizes still make a single edit.
    editInTransaction(tr("Page Size"), [&groups](model::Document& doc) {
        for (const auto& [size, pages] : std::as_const(groups))
            doc.setPageSize(pages, size);
    });
}

// Edits the section that starts at the first target page; further selected pages are ignored.
// Unticking the start box removes that page's own section.
void PagesPanel::sectionOptionsDialog()
{
    const auto data = documentData();
    const QList<Id> targets = targetPages();
    if (!data || targets.isEmpty())
        return;
    const Id page = targets.constFirst();
    const int index = data->pageIndex(page);
    // A section stored on the page itself is shown as it is. Without one, the section in force at
    // the page supplies the style and prefix as a starting point.
    const std::optional<model::Section> own = data->pages.at(index).section;
    model::Section shown = own.value_or(data->sectionAt(index));
    if (!own) {
        // A proposed section goes on counting, except on the first page, which has no earlier
        // number to continue. On later pages the start number is reset to 1, so that an inherited
        // start such as 50 is not offered again.
        shown.continueNumbering = index != 0;
        if (index != 0)
            shown.startAt = 1;
        // The marker belongs to the section it was typed for, so a proposed section starts with an
        // empty one.
        shown.marker.clear();
    }

    QDialog dialog(dialogParent());
    QVBoxLayout* layout
        = initPanelDialog(&dialog, QStringLiteral("sectionDialog"), tr("Numbering & Section Options"));
    auto* start = new QCheckBox(tr("Start section at page %1").arg(data->pageLabelAt(index)), &dialog);
    start->setObjectName(QStringLiteral("sectionStart"));
    start->setChecked(own.has_value());
    layout->addWidget(start);
    // Holding all section fields in one widget lets the start box enable or disable them together.
    auto* group = new QWidget(&dialog);
    auto* indent = new QVBoxLayout(group);
    indent->setContentsMargins(kSectionIndent, 0, 0, 0);
    QFormLayout* form = addPanelFormLayout(indent);
    // Both radio buttons have `group` as their parent, which is what makes Qt treat them as
    // mutually exclusive.
    auto* automatic = new QRadioButton(tr("Automatic page numbering"), group);
    automatic->setObjectName(QStringLiteral("sectionAutomatic"));
    form->addRow(automatic);
    auto* startAtRadio = new QRadioButton(tr("Start page numbering at:"), group);
    startAtRadio->setObjectName(QStringLiteral("sectionStartAtRadio"));
    ValueField* startAt
        = makeCountField(group, QStringLiteral("sectionStartAt"), 1, kMaxSectionStart, std::max(1, shown.startAt));
    form->addRow(startAtRadio, startAt);
    (shown.continueNumbering ? automatic : startAtRadio)->setChecked(true);
    auto* style = new QComboBox(group);
    style->setObjectName(QStringLiteral("sectionStyle"));
    // The order has to match the values of core::NumberStyle from 0 up, because the index is cast
    // from the style here and back to it on accept.
    style->addItems({ tr("1, 2, 3, 4..."), tr("01, 02, 03..."), tr("a, b, c, d..."), tr("A, B, C, D..."),
        tr("i, ii, iii, iv..."), tr("I, II, III, IV...") });
    style->setCurrentIndex(int(shown.style));
    form->addRow(tr("Style:"), style);
    auto* prefix = new QLineEdit(shown.prefix, group);
    prefix->setObjectName(QStringLiteral("sectionPrefix"));
    prefix->setMaxLength(kSectionPrefixLength);
    form->addRow(tr("Section prefix:"), prefix);
    auto* includePrefix = new QCheckBox(tr("Include prefix when numbering pages"), group);
    includePrefix->setObjectName(QStringLiteral("sectionIncludePrefix"));
    includePrefix->setChecked(shown.includePrefix);
    form->addRow(QString(), includePrefix);
    auto* marker = new QLineEdit(shown.marker, group);
    marker->setObjectName(QStringLiteral("sectionMarker"));
    marker->setMinimumWidth(kSectionMarkerMinimumWidth);
    form->addRow(tr("Section marker:"), marker);
    layout->addWidget(group);
    // Set by hand because the start box got its state before the connection below existed, and
    // toggled reports only later changes.
    group->setEnabled(start->isChecked());
    QObject::connect(start, &QCheckBox::toggled, group, &QWidget::setEnabled);
    // Editing the number selects its radio button; otherwise the typed number would be stored with
    // continueNumbering still true.
    QObject::connect(startAt, &ValueField::editingStarted, startAtRadio, [startAtRadio] { startAtRadio->setChecked(true); });
    addDialogButtons(&dialog, layout);
    if (execPanelDialog(&dialog) != QDialog::Accepted)
        return;

    // Left without a value when the start box is unticked, which asks setSectionOptions for no
    // section on this page.
    std::optional<model::Section> wanted;
    if (start->isChecked()) {
        model::Section section;
        // A combo without a current item reports -1, which the clamp turns into the first style.
        section.style = core::NumberStyle(std::max(0, style->currentIndex()));
        section.continueNumbering = automatic->isChecked();
        section.startAt = wholeNumber(startAt, 1);
        // Prefix and marker are stored exactly as typed, so a trailing blank in a prefix is kept.
        section.prefix = prefix->text();
        section.includePrefix = includePrefix->isChecked();
        section.marker = marker->text();
        wanted = section;
    }
    // Two empty optionals are equal, so leaving the box unticked on a page without its own section
    // ends here, as does accepting an unchanged section.
    if (wanted == documentData()->pages.at(index).section)
        return;
    editInTransaction(tr("Numbering & Section Options"), [&](model::Document& doc) { doc.setSectionOptions(page, wanted); });
}

// Only asks; deleting is left to the caller. `replacement` must not be null, and it is written
// only when the user accepts, so after a false result it still holds the caller's value.
bool PagesPanel::askDeleteMaster(const model::Master& master, int usingPages, bool hasItems, Id* replacement)
{
    const auto data = documentData();
    QDialog dialog(dialogParent());
    QVBoxLayout* layout = initPanelDialog(&dialog, QStringLiteral("deleteMasterDialog"), tr("Delete Master"));
    QString text = tr("Delete the master \"%1\"?").arg(masterDisplayName(master));
    // The sentences about pages and items are added only where they apply; an unused, empty master
    // gets just the question.
    if (usingPages > 0)
        text += QLatin1Char(' ') + pluralText(quint64(usingPages), tr("%1 page uses it."), tr("%1 pages use it."));
    if (hasItems)
        text += QLatin1Char(' ') + tr("Its items are deleted; overridden items stay on their pages.");
    auto* label = new QLabel(text, &dialog);
    label->setObjectName(QStringLiteral("deleteMasterText"));
    label->setWordWrap(true);
    label->setMinimumWidth(kDeleteTextMinimumWidth);
    layout->addWidget(label);
    QFormLayout* form = addPanelFormLayout(layout);
    auto* combo = new QComboBox(&dialog);
    combo->setObjectName(QStringLiteral("deleteMasterReplacement"));
    // Proposes the master that the deleted one is based on, or "[None]" if it has no base. The
    // deleted master and those based on it are not offered.
    fillMasterCombo(combo, *data, master.basedOn, master.id);
    form->addRow(tr("Pages then use:"), combo);
    addDialogButtons(&dialog, layout, tr("Delete"));
    if (execPanelDialog(&dialog) != QDialog::Accepted)
        return false;
    *replacement = comboMasterId(combo);
    return true;
}

} // namespace qv::ui
