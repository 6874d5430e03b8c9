/*
 * Keeps two word lists: `m_starting`, the document's exceptions when the dialog opens, and
 * `m_working`, which adding, removing and importing change. Words enter through validate and
 * putWord, which leaves one word per sort key, and refresh then sorts the list and refills the
 * widget. The document itself is touched in apply alone, which compares the two lists and passes
 * on the difference. Export writes the working list, including changes the document does not have
 * yet.
 */
#include "ui/dialogs/styles/HyphenationExceptionsDialog.h"

#include "io/files/AtomicWrite.h"
#include "io/files/RegularFile.h"
#include "model/document/Document.h"
#include "services/hyphenation/HyphenationExceptions.h"
#include "services/settings/AppPaths.h"
#include "ui/contracts/InteractionRequests.h"
#include "ui/contracts/ShellServices.h"
#include "ui/dialogs/base/FormHelpers.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::ui {

namespace {

namespace exceptions = services::HyphenationExceptions;

/// The first size of the dialog.
constexpr QSize kHyphenationDialogSize(380, 440);

/// A push button that Return in the input does not press unless asked.
QPushButton* makeRowButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

HyphenationExceptionsDialog::HyphenationExceptionsDialog(const ShellContext& shell)
    : DocumentDialog(shell, QStringLiteral("hyphenationExceptionsDialog"), tr("Hyphenation Exceptions"),
          tr("Hyphenation Exceptions"), false)
{
    // Without a document both lists start empty.
    if (const model::Document* edited = document())
        m_starting = exceptions::sortedWords(*edited);
    m_working = m_starting;
    resize(kHyphenationDialogSize);

    body->addWidget(makeNoteLabel(tr("Mark the places where a word may be hyphenated with a tilde: data~base. A word "
                                     "without a tilde is never hyphenated."),
        this));
    auto* inputRow = new QHBoxLayout;
    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("hyphenation.input"));
    m_input->setPlaceholderText(tr("Word"));
    m_addButton = makeRowButton(tr("&Add"), "hyphenation.add", this);
    // The field starts empty and textChanged has not fired yet, so the disabled state is set by
    // hand. It also keeps Return in a blank field from adding anything, as click() does nothing on
    // a disabled button.
    m_addButton->setEnabled(false);
    inputRow->addWidget(m_input, 1);
    inputRow->addWidget(m_addButton);
    body->addLayout(inputRow);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("hyphenation.words"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    body->addWidget(m_list, 1);

    auto* buttonRow = new QHBoxLayout;
    m_removeButton = makeRowButton(tr("&Remove"), "hyphenation.remove", this);
    auto* importButton = makeRowButton(tr("&Import..."), "hyphenation.import", this);
    auto* exportButton = makeRowButton(tr("&Export..."), "hyphenation.export", this);
    buttonRow->addWidget(m_removeButton);
    buttonRow->addWidget(importButton);
    buttonRow->addWidget(exportButton);
    buttonRow->addStretch(1);
    body->addLayout(buttonRow);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("hyphenation.message"));
    m_message->setWordWrap(true);
    body->addWidget(m_message);

    connect(m_input, &QLineEdit::textChanged, this,
        [this](const QString& text) { m_addButton->setEnabled(!text.trimmed().isEmpty()); });
    // Return adds the word instead of pressing OK.
    connect(m_input, &QLineEdit::returnPressed, m_addButton, &QPushButton::click);
    connect(m_addButton, &QPushButton::clicked, this, [this] {
        if (addWord(m_input->text()))
            m_input->clear();
    });
    connect(m_list, &QListWidget::itemSelectionChanged, this,
        [this] { m_removeButton->setEnabled(!m_list->selectedItems().isEmpty()); });
    connect(m_removeButton, &QPushButton::clicked, this, [this] {
        // The texts are copied first because removeWord refreshes the list, which deletes the
        // items the selection points to.
        QStringList selected;
        for (const QListWidgetItem* item : m_list->selectedItems())
            selected.append(item->text());
        for (const QString& word : std::as_const(selected))
            removeWord(word);
    });
    connect(importButton, &QPushButton::clicked, this, [this] { askImport(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { askExport(); });
    refresh();
}

// Sorts the working list and rebuilds the widget from it. The rebuild drops the selection, so
// Remove is disabled until a word is selected again.
void HyphenationExceptionsDialog::refresh()
{
    // The document's key, so that the dialog and the line breaker agree on what one word is.
    std::stable_sort(m_working.begin(), m_working.end(),
        [](const QString& a, const QString& b) { return exceptions::sortKey(a) < exceptions::sortKey(b); });
    m_list->clear();
    m_list->addItems(m_working);
    m_removeButton->setEnabled(false);
}

// The new word goes to the end, out of order, so a caller has to call refresh() afterwards.
// importFile does that once after its loop instead of once a line.
void HyphenationExceptionsDialog::putWord(const QString& word)
{
    const QString key = exceptions::sortKey(word);
    m_working.removeIf([&key](const QString& listed) { return exceptions::sortKey(listed) == key; });
    m_working.append(word);
}

bool HyphenationExceptionsDialog::addWord(const QString& input)
{
    QString refusal;
    const QString word = exceptions::validate(input, &refusal);
    // An empty result is a refusal. The Add button clears the field only on success, so a refused
    // word stays there to be corrected.
    if (word.isEmpty()) {
        m_message->setText(refusal);
        return false;
    }
    putWord(word);
    // For data~base the first part of the message reads "database", the word without its marks.
    m_message->setText(tr("%1 will be hyphenated as %2.")
            .arg(QString(word).remove(QLatin1Char('~')), exceptions::displayForm(word)));
    refresh();
    return true;
}

bool HyphenationExceptionsDialog::removeWord(const QString& word)
{
    const QString key = exceptions::sortKey(word.trimmed());
    const qsizetype removed
        = m_working.removeIf([&key](const QString& listed) { return exceptions::sortKey(listed) == key; });
    // Nothing matched the key, so the list and the message stay as they are.
    if (removed == 0)
        return false;
    m_message->clear();
    refresh();
    return true;
}

void HyphenationExceptionsDialog::askImport()
{
    if (!context.services)
        return;
    const QString path = context.services->askFileName({ FileDialogRequest::OpenFile,
        QStringLiteral("importHyphenationExceptions"), tr("Import Hyphenation Exceptions"),
        services::AppPaths::documentsDir(), tr("Text Files (*.txt);;All Files (*)") });
    if (!path.isEmpty())
        importFile(path);
}

int HyphenationExceptionsDialog::importFile(const QString& path)
{
    // Only a regular file within the limit: a FIFO or a device would stall the dialog.
    QByteArray bytes;
    QString reason;
    if (io::readRegularFile(path, kMaxImportBytes, &bytes, &reason) != io::FileReadStatus::ok) {
        m_message->setText(tr("The file could not be read: %1").arg(reason));
        // The working list is unchanged at this point. -1 sets a failed read apart from 0, a file
        // that was read but held no usable word.
        return -1;
    }
    int imported = 0;
    int skipped = 0;
    // Splitting at the line feed is enough for Windows files too, since trimming each line removes
    // the carriage return.
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        // Blank lines and lines starting with # count neither as imported nor as skipped.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        // The reason for a refusal is not collected; the closing message gives just the number of
        // skipped lines.
        const QString word = exceptions::validate(trimmed, nullptr);
        if (word.isEmpty()) {
            ++skipped;
            continue;
        }
        putWord(word);
        // Counts accepted lines, not distinct words: two lines with the same key add 2, though the
        // later one replaces the earlier in the list. Three good lines, one refused line and a #
        // line give 3 imported and 1 skipped.
        ++imported;
    }
    refresh();
    m_message->setText(skipped == 0 ? tr("%1 words imported.").arg(imported)
                                    : tr("%1 words imported, %2 lines skipped.").arg(imported).arg(skipped));
    return imported;
}

void HyphenationExceptionsDialog::askExport()
{
    if (!context.services)
        return;
    const QString path = context.services->askFileName({ FileDialogRequest::SaveFile,
        QStringLiteral("exportHyphenationExceptions"), tr("Export Hyphenation Exceptions"),
        services::AppPaths::documentsDir() + QStringLiteral("/Hyphenation Exceptions.txt"), tr("Text Files (*.txt)") });
    if (!path.isEmpty())
        exportFile(path);
}

bool HyphenationExceptionsDialog::exportFile(const QString& path)
{
    // One word a line in UTF-8 with its tildes, the form importFile reads back.
    QByteArray bytes;
    for (const QString& word : std::as_const(m_working)) {
        bytes += word.toUtf8();
        bytes += '\n';
    }
    io::AtomicWriteOptions options;
    // An empty working list is a valid export and gives an empty file.
    options.allowEmpty = true;
    QString reason;
    if (!io::writeFileAtomically(path, bytes, &reason, options)) {
        m_message->setText(tr("The file could not be written: %1").arg(reason));
        return false;
    }
    m_message->setText(tr("%1 words exported.").arg(m_working.size()));
    return true;
}

bool HyphenationExceptionsDialog::apply(model::Document& edited)
{
    // Whole strings are compared here, not keys. If data~base became da~tabase, the old form is
    // missing from the working list and is removed, and the new form is missing from the starting
    // list and is added below. Words found in both lists are not touched.
    for (const QString& word : std::as_const(m_starting)) {
        if (!m_working.contains(word))
            edited.removeHyphenationException(word);
    }
    for (const QString& word : std::as_const(m_working)) {
        if (m_starting.contains(word))
            continue;
        if (!edited.addHyphenationException(word)) {
            // The document's own reason is preferred; the general text stands in when it gives
            // none. The first refused word ends the loop.
            const QString reason = edited.lastError();
            showProblem(reason.isEmpty() ? tr("\"%1\" could not be added.").arg(word) : reason);
            return false;
        }
    }
    return true;
}

} // namespace qv::ui
