#include "ui/dialogs/search/DictionaryDialog.h"

#include "services/spelling/SpellService.h"
#include "ui/contracts/InteractionRequests.h"
#include "ui/contracts/ShellServices.h"
#include "ui/contracts/ShellText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

/// The window's first size.
constexpr QSize kDictionarySize(360, 420);

QString documentsLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

DictionaryDialog::DictionaryDialog(services::SpellService* service, QWidget* parent, ShellServices* shell)
    : QDialog(parent)
    , m_service(service)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("dictionaryDialog"));
    setWindowTitle(tr("User Dictionary"));
    auto* layout = new QVBoxLayout(this);

    auto* form = new QFormLayout;
    m_languageCombo = new QComboBox(this);
    m_languageCombo->setObjectName(QStringLiteral("dictionary.language"));
    for (const QString& tag : services::SpellService::languages())
        m_languageCombo->addItem(services::languageDisplayName(tag), tag);
    form->addRow(tr("Language:"), m_languageCombo);
    layout->addLayout(form);

    auto* inputRow = new QHBoxLayout;
    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("dictionary.input"));
    m_input->setPlaceholderText(tr("Word"));
    m_addButton = new QPushButton(tr("&Add"), this);
    m_addButton->setObjectName(QStringLiteral("dictionary.add"));
    m_addButton->setAutoDefault(false);
    m_addButton->setEnabled(false);
    inputRow->addWidget(m_input, 1);
    inputRow->addWidget(m_addButton);
    layout->addLayout(inputRow);

    m_wordList = new QListWidget(this);
    m_wordList->setObjectName(QStringLiteral("dictionary.words"));
    m_wordList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_wordList, 1);
    m_messageLabel = new QLabel(this);
    m_messageLabel->setObjectName(QStringLiteral("dictionary.message"));
    m_messageLabel->setWordWrap(true);
    layout->addWidget(m_messageLabel);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    const auto action = [&](const QString& text, const QString& name) {
        QPushButton* made = buttons->addButton(text, QDialogButtonBox::ActionRole);
        made->setObjectName(name);
        made->setAutoDefault(false);
        return made;
    };
    m_removeButton = action(tr("&Remove"), QStringLiteral("dictionary.remove"));
    connect(m_removeButton, &QPushButton::clicked, this, &DictionaryDialog::removeSelected);
    if (m_shell) {
        connect(action(tr("&Import..."), QStringLiteral("dictionary.import")), &QPushButton::clicked, this,
            &DictionaryDialog::askImport);
        connect(action(tr("&Export..."), QStringLiteral("dictionary.export")), &QPushButton::clicked, this,
            &DictionaryDialog::askExport);
    }
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_languageCombo, &QComboBox::currentIndexChanged, this, &DictionaryDialog::refresh);
    connect(m_input, &QLineEdit::textChanged, this,
        [this](const QString& text) { m_addButton->setEnabled(!text.trimmed().isEmpty()); });
    connect(m_input, &QLineEdit::returnPressed, this, [this] {
        if (m_addButton->isEnabled())
            m_addButton->click();
    });
    connect(m_addButton, &QPushButton::clicked, this, &DictionaryDialog::addWord);
    connect(m_wordList, &QListWidget::itemSelectionChanged, this,
        [this] { m_removeButton->setEnabled(!m_wordList->selectedItems().isEmpty()); });
    if (m_service)
        connect(m_service, &services::SpellService::userDictionaryChanged, this, &DictionaryDialog::refresh);
    refresh();
    resize(kDictionarySize);
}

QString DictionaryDialog::language() const
{
    return m_languageCombo->currentData().toString();
}

void DictionaryDialog::refresh()
{
    m_wordList->clear();
    if (m_service)
        m_wordList->addItems(m_service->userWords(language()));
    m_removeButton->setEnabled(false);
}

void DictionaryDialog::addWord()
{
    if (m_service && m_service->addWord(m_input->text().trimmed(), language()))
        m_input->clear();
}

void DictionaryDialog::removeSelected()
{
    if (!m_service)
        return;
    QStringList words;
    for (const QListWidgetItem* item : m_wordList->selectedItems())
        words.append(item->text());
    for (const QString& word : std::as_const(words))
        m_service->removeWord(word, language());
}

void DictionaryDialog::askImport()
{
    const QString path = m_shell->askFileName({ FileDialogRequest::OpenFile, QStringLiteral("importDictionary"),
        tr("Import User Dictionary"), documentsLocation(), tr("Text Files (*.txt);;All Files (*)") });
    if (!path.isEmpty())
        importFile(path);
}

int DictionaryDialog::importFile(const QString& path)
{
    if (!m_service)
        return -1;
    const services::DictionaryChange imported = m_service->importUserWords(path, language());
    // The service says why a file gave nothing (too large, unreadable, no such language).
    if (imported.count < 0)
        m_messageLabel->setText(imported.message.isEmpty() ? tr("The file could not be read.") : imported.message);
    else {
        const QString counted = countText(imported.count, tr("1 new word imported."), tr("%1 new words imported."));
        m_messageLabel->setText(imported.saved ? counted : counted + QLatin1Char(' ') + imported.message);
    }
    refresh();
    return imported.count;
}

void DictionaryDialog::askExport()
{
    const QString path = m_shell->askFileName({ FileDialogRequest::SaveFile, QStringLiteral("exportDictionary"),
        tr("Export User Dictionary"), documentsLocation() + QStringLiteral("/User Dictionary %1.txt").arg(language()),
        tr("Text Files (*.txt)") });
    if (!path.isEmpty())
        exportFile(path);
}

bool DictionaryDialog::exportFile(const QString& path)
{
    const bool written = m_service && m_service->exportUserWords(path, language());
    m_messageLabel->setText(written ? countText(m_wordList->count(), tr("1 word exported."), tr("%1 words exported."))
                                    : tr("The file could not be written."));
    return written;
}

} // namespace qv::ui
