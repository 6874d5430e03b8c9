/*
 * Shows and changes the numbering section that starts at one page of the open document. The
 * constructor picks the page, builds the widgets and fills them through loadSection; apply later
 * turns the widgets back into an optional section and sets it on the document it is given. The
 * page id chosen at construction is what ties the two together. openNumberingAndSection is the way
 * in, and turns down cases where no document page is meant.
 */
#include "ui/dialogs/document/NumberingSectionDialog.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "services/session/OpenDocument.h"
#include "ui/dialogs/base/DocumentChecks.h"
#include "ui/dialogs/base/FormHelpers.h"
#include "ui/dialogs/base/StyleCombos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

/// The highest number a section can start at.
constexpr int kLastSectionStart = 999999;
/// The longest section prefix.
constexpr int kLongestSectionPrefix = 8;

} // namespace

NumberingSectionDialog::NumberingSectionDialog(const ShellContext& shell)
    : DocumentDialog(shell, QStringLiteral("numberingAndSectionDialog"), tr("Numbering & Section Options"),
          tr("Section Options"), false)
{
    std::optional<model::Section> section;
    QString label;
    if (const services::OpenDocument* open = openDocument()) {
        // Holding the shared pointer keeps the snapshot alive while `record` points into it.
        const std::shared_ptr<const model::DocumentData> snapshot = open->document()->data();
        m_page = open->selection()->activePage();
        // An active page that is not among the document's pages is replaced by the first page.
        // With no pages at all the id stays as it was, no record is found, and the label and
        // section remain empty.
        if (snapshot->pageIndex(m_page) < 0 && !snapshot->pages.isEmpty())
            m_page = snapshot->pages.constFirst().id;
        if (const model::Page* record = snapshot->page(m_page)) {
            section = record->section;
            label = snapshot->pageLabel(m_page);
        }
    }
    body->addWidget(new QLabel(tr("Page %1").arg(label), this));
    m_start = new QCheckBox(tr("&Start section"), this);
    m_start->setObjectName(QStringLiteral("sectionStart"));
    body->addWidget(m_start);

    QFormLayout* form = addFormGroup(body, tr("Page Numbering"));
    // Both radio buttons get this same parent, which is what makes them exclusive: checking one
    // unchecks the other.
    QWidget* group = form->parentWidget();
    m_continue = new QRadioButton(tr("&Automatic page numbering"), group);
    m_continue->setObjectName(QStringLiteral("sectionContinue"));
    form->addRow(m_continue);
    m_startAt = new QRadioButton(tr("Start page numbering &at:"), group);
    m_startAt->setObjectName(QStringLiteral("sectionStartAt"));
    m_number = new QSpinBox(group);
    m_number->setObjectName(QStringLiteral("sectionNumber"));
    m_number->setRange(1, kLastSectionStart);
    form->addRow(m_startAt, m_number);
    m_style = new QComboBox(group);
    m_style->setObjectName(QStringLiteral("sectionStyle"));
    addNumberStyleItems(m_style);
    form->addRow(tr("St&yle:"), m_style);
    m_prefix = new QLineEdit(group);
    m_prefix->setObjectName(QStringLiteral("sectionPrefix"));
    m_prefix->setMaxLength(kLongestSectionPrefix);
    form->addRow(tr("Section &prefix:"), m_prefix);
    m_includePrefix = new QCheckBox(tr("&Include prefix when numbering pages"), group);
    m_includePrefix->setObjectName(QStringLiteral("sectionIncludePrefix"));
    form->addRow(QString(), m_includePrefix);
    m_marker = new QLineEdit(group);
    m_marker->setObjectName(QStringLiteral("sectionMarker"));
    form->addRow(tr("Section &marker:"), m_marker);
    body->addStretch(1);

    // Filled before the connections are made, so the half-loaded widgets do not trigger
    // updateEnabled; loadSection calls it once at its end.
    loadSection(section);
    connect(m_start, &QCheckBox::toggled, this, &NumberingSectionDialog::updateEnabled);
    // Watching this one button is enough, because choosing the other one toggles it too.
    connect(m_startAt, &QRadioButton::toggled, this, &NumberingSectionDialog::updateEnabled);
}

NumberingSectionDialog::~NumberingSectionDialog() = default;

void NumberingSectionDialog::loadSection(const std::optional<model::Section>& section)
{
    // A page without a section shows the defaults of model::Section with the box unticked, so
    // ticking it starts from those values.
    const model::Section shown = section.value_or(model::Section());
    m_start->setChecked(section.has_value());
    (shown.continueNumbering ? m_continue : m_startAt)->setChecked(true);
    m_number->setValue(shown.startAt);
    setComboValue(m_style, int(shown.style));
    m_prefix->setText(shown.prefix);
    m_includePrefix->setChecked(shown.includePrefix);
    m_marker->setText(shown.marker);
    updateEnabled();
}

void NumberingSectionDialog::updateEnabled()
{
    // Unticking only disables the fields. They keep their contents, which come back into use if
    // the box is ticked again before applying.
    const bool on = m_start->isChecked();
    for (QWidget* field : std::initializer_list<QWidget*> { m_continue, m_startAt, m_style, m_prefix, m_includePrefix, m_marker })
        field->setEnabled(on);
    // The number needs both conditions: with the section ticked but automatic numbering chosen, it
    // stays disabled.
    m_number->setEnabled(on && m_startAt->isChecked());
}

bool NumberingSectionDialog::apply(model::Document& edited)
{
    // Looked up afresh by id in the document being edited; if the page is not there, nothing is
    // changed.
    const model::Page* record = edited.data()->page(m_page);
    if (!record)
        return false;
    // Left unset when the box is unticked, which asks setSectionOptions for a page that starts no
    // section.
    std::optional<model::Section> section;
    if (m_start->isChecked()) {
        model::Section wanted;
        wanted.style = core::NumberStyle(comboValue(m_style, 0));
        wanted.continueNumbering = m_continue->isChecked();
        // Stored even with automatic numbering, so a start number of 5 is still shown when the
        // dialog is next opened on this page.
        wanted.startAt = m_number->value();
        wanted.prefix = m_prefix->text();
        wanted.includePrefix = m_includePrefix->isChecked();
        wanted.marker = m_marker->text();
        section = wanted;
    }
    // Equal settings, including none before and none now, count as success without touching the
    // document.
    if (section == record->section)
        return true;
    if (edited.setSectionOptions(m_page, section))
        return true;
    const QString reason = edited.lastError();
    // The document's own reason comes first; the general sentence stands in only when it gives
    // none.
    showProblem(reason.isEmpty() ? tr("The section could not be changed.") : reason);
    return false;
}

void openNumberingAndSection(const ShellContext& context)
{
    services::OpenDocument* open = checkedDocument(context, DocumentCheck::WritableOrNew);
    if (!open || !context.services)
        return;
    const model::Selection* selection = open->selection();
    // Both tests are needed. An active page outside the document with no active master goes on to
    // the dialog, whose constructor falls back to the first page; with a master active, that
    // fallback would edit a page the user is not looking at.
    if (open->document()->data()->pageIndex(selection->activePage()) < 0 && selection->activeMaster() != core::kNoId) {
        if (context.showHint)
            context.showHint(QCoreApplication::translate("QObject", "Sections start on document pages, not on master pages"));
        return;
    }
    // Lives on the stack, so it is destroyed as soon as runModal returns.
    NumberingSectionDialog dialog(context);
    context.services->runModal(&dialog);
}

} // namespace qv::ui
