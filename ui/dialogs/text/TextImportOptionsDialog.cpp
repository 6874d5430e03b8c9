/*
 * Collects the choices for importing text and exchanges them as an io::TextImportOptions value.
 * The constructor builds the two groups, the "show these options" box and the buttons, then fills
 * the option widgets with the defaults through setOptions(). A caller can replace those values
 * with another setOptions() call and read the result with options() after the dialog is accepted.
 * The dialog itself stores nothing; its state lives in the widgets.
 */
#include "ui/dialogs/text/TextImportOptionsDialog.h"

#include "ui/dialogs/base/FormHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

/// The character sets offered for plain text, after "Detect automatically"; each is its own data.
constexpr const char* kImportEncodings[]
    = { "UTF-8", "UTF-16LE", "UTF-16BE", "Windows-1252", "ISO-8859-1", "CP1250", "CP1251", "CP932" };

// Adds the box with an empty label, which lines it up with the fields of the form's other rows.
// The returned box belongs to `parent`, not to the caller.
QCheckBox* addImportCheck(QFormLayout* form, const QString& name, const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    form->addRow(QString(), box);
    return box;
}

} // namespace

TextImportOptionsDialog::TextImportOptionsDialog(
    const QString& fileName, bool plainText, bool showOptions, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("textImportOptionsDialog"));
    // The file name goes into the title only when there is one, which avoids an empty pair of
    // brackets.
    setWindowTitle(fileName.isEmpty() ? tr("Import Options") : tr("Import Options (%1)").arg(fileName));
    QVBoxLayout* layout = makeDialogLayout(this);
    buildFormatting(layout);
    buildPlainText(layout, plainText);
    // Finds the groups among the dialog's children, so both must exist by now.
    alignGroupLabels(findChildren<QGroupBox*>());
    m_showOptions = new QCheckBox(tr("Show these options when placing text"), this);
    m_showOptions->setObjectName(QStringLiteral("placeShowOptions"));
    // This state is not part of io::TextImportOptions: setOptions() leaves it alone, and
    // showsOptionsWhenPlacing() reports it separately.
    m_showOptions->setChecked(showOptions);
    layout->addWidget(m_showOptions);
    layout->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("dialogButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Comes after the build calls because it writes to the widgets they create.
    setOptions(io::TextImportOptions());
}

TextImportOptionsDialog::~TextImportOptionsDialog() = default;

void TextImportOptionsDialog::buildFormatting(QVBoxLayout* layout)
{
    QGroupBox* group = nullptr;
    // The third argument receives the group box, which then becomes the parent of the widgets
    // below.
    QFormLayout* form = addFormGroup(layout, tr("Formatting"), &group);
    m_formatting = new QComboBox(group);
    m_formatting->setObjectName(QStringLiteral("importFormatting"));
    // The values 0 and 1 go into options.formatting unchanged, so renumbering the items would
    // change what the importer is told.
    addComboItem(m_formatting, tr("Preserve styles and formatting"), 0);
    addComboItem(m_formatting, tr("Remove styles and formatting"), 1);
    form->addRow(tr("Text:"), m_formatting);
    m_tablesAsText
        = addImportCheck(form, QStringLiteral("importTablesAsText"), tr("Convert tables to tabbed text"), group);
    m_smartQuotes = addImportCheck(form, QStringLiteral("importSmartQuotes"), tr("Use typographer's quotes"), group);
    m_footnotes = addImportCheck(form, QStringLiteral("importFootnotes"), tr("Import footnotes"), group);
}

void TextImportOptionsDialog::buildPlainText(QVBoxLayout* layout, bool plainText)
{
    // Sets m_plainTextGroup, which the following lines use as parent; this call therefore has to
    // come first.
    QFormLayout* form = addFormGroup(layout, tr("Plain Text"), &m_plainTextGroup);
    m_encoding = new QComboBox(m_plainTextGroup);
    m_encoding->setObjectName(QStringLiteral("importEncoding"));
    m_encoding->addItem(tr("Detect automatically"), QString());
    // The names are shown untranslated and double as item data, so options() returns exactly the
    // name listed.
    for (const char* name : kImportEncodings)
        m_encoding->addItem(QLatin1String(name), QString::fromLatin1(name));
    form->addRow(tr("Character set:"), m_encoding);
    m_paragraphs = new QComboBox(m_plainTextGroup);
    m_paragraphs->setObjectName(QStringLiteral("importParagraphs"));
    addComboItem(m_paragraphs, tr("Every line is a paragraph"), 0);
    addComboItem(m_paragraphs, tr("Blank lines separate paragraphs"), 1);
    form->addRow(tr("Paragraphs:"), m_paragraphs);
    m_stripSpaces
        = addImportCheck(form, QStringLiteral("importStripSpaces"), tr("Remove extra spaces"), m_plainTextGroup);
    // Disabling the group greys out its fields but does not clear them; options() still reports
    // their values for a file that is not plain text.
    m_plainTextGroup->setEnabled(plainText);
}

void TextImportOptionsDialog::setOptions(const io::TextImportOptions& options)
{
    setComboValue(m_formatting, options.formatting);
    setComboValue(m_paragraphs, options.paragraphs);
    m_tablesAsText->setChecked(options.tablesAsText);
    m_smartQuotes->setChecked(options.smartQuotes);
    m_footnotes->setChecked(options.footnotes);
    m_stripSpaces->setChecked(options.stripExtraSpaces);
    // The search is case-sensitive and gives -1 when no item carries the encoding.
    int index = m_encoding->findData(options.encoding);
    if (index < 0) {
        // An encoding outside the list is kept instead of being replaced by another. The first one
        // added follows the nine built-in items and gets index 9; a later call with the same name
        // finds it and adds no duplicate.
        m_encoding->addItem(options.encoding, options.encoding);
        index = m_encoding->count() - 1;
    }
    m_encoding->setCurrentIndex(index);
}

// Reads the widgets at the time of the call, whether or not the dialog was accepted, so the caller
// has to check the dialog's result itself.
io::TextImportOptions TextImportOptionsDialog::options() const
{
    io::TextImportOptions options;
    options.formatting = comboValue(m_formatting, 0);
    options.tablesAsText = m_tablesAsText->isChecked();
    options.smartQuotes = m_smartQuotes->isChecked();
    options.footnotes = m_footnotes->isChecked();
    // Taken from the item data because the text of the first item is a translated phrase, not a
    // character set name.
    options.encoding = m_encoding->currentData().toString();
    options.paragraphs = comboValue(m_paragraphs, 0);
    options.stripExtraSpaces = m_stripSpaces->isChecked();
    return options;
}

bool TextImportOptionsDialog::showsOptionsWhenPlacing() const
{
    return m_showOptions->isChecked();
}

} // namespace qv::ui
