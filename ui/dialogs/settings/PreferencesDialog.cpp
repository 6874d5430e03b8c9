/*
 * Shows the preference pages beside a list of their titles and moves values between the controls
 * and the stores. The constructor runs the page builders, which call addPage for a form and
 * addBinding for the closures of their controls, then loads every binding. Apply and OK run the
 * apply closures and write both stores to disk; Restore Defaults only changes the controls. The
 * look is previewed live, so committedTheme remembers the one last applied and reject() sends it
 * out again.
 */
#include "ui/dialogs/settings/PreferencesDialog.h"

#include "services/session/Session.h"
#include "services/settings/AppPaths.h"
#include "services/settings/Preferences.h"
#include "ui/widgets/controls/LengthEdit.h"
#include "ui/widgets/theme/Theme.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

/// Width of the list of pages: the longest title, "Dictionary & Spelling", with room.
constexpr int kPreferencesPageListWidth = 190;
/// The dialog's first size.
constexpr QSize kPreferencesDialogSize(720, 480);
/// Space between the rows of a page's form.
constexpr int kPreferencesFormSpacing = 6;
/// The least width of a page's fields, which otherwise keep their own: a short value in a field
/// across the whole page is hard to read.
constexpr int kPreferencesFieldWidth = 200;

/// True for the value fields of a page (not the line edits inside spin boxes).
bool isPreferenceField(const QWidget* widget)
{
    // Check boxes and colour buttons match none of these types and keep their natural width.
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || qobject_cast<const LengthEdit*>(widget);
}

} // namespace

// The session must not be null, as its preferences are read at once; a null font list falls back
// to the session's own. Members are initialised in the order of their declaration, so preferences
// has to be declared before committedTheme, which reads the look through it.
PreferencesDialog::PreferencesDialog(
    services::Session* session_, QWidget* parent, const services::FontListService* fonts_)
    : QDialog(parent)
    , session(session_)
    , preferences(session_->preferences())
    , fonts(fonts_ ? fonts_ : session_->fontListService())
    , updateStore(services::AppPaths::settings())
    , committedTheme(preferences->theme())
{
    setObjectName(QStringLiteral("preferencesDialog"));
    setWindowTitle(tr("Preferences"));
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    pageList = new QListWidget(this);
    pageList->setObjectName(QStringLiteral("preferencesPages"));
    pageList->setFixedWidth(kPreferencesPageListWidth);
    pageStack = new QStackedWidget(this);
    pageStack->setObjectName(QStringLiteral("preferencesStack"));
    body->addWidget(pageList, 0);
    body->addWidget(pageStack, 1);
    layout->addLayout(body, 1);

    // The order of these calls is the order of the titles. The page list and the stack must exist
    // by now, since addPage appends to both.
    buildGeneral();
    buildUnits();
    buildGuides();
    buildGrids();
    buildType();
    buildComposition();
    buildDisplay();
    buildSpelling();
    // The search is recursive and sees only widgets that already exist, so it has to follow the
    // builders.
    for (QWidget* field : pageStack->findChildren<QWidget*>()) {
        if (isPreferenceField(field))
            field->setMinimumWidth(kPreferencesFieldWidth);
    }
    // A row number is used directly as a stack index, which holds because addPage adds one entry
    // to each side.
    connect(pageList, &QListWidget::currentRowChanged, pageStack, &QStackedWidget::setCurrentIndex);
    pageList->setCurrentRow(0);

    // Why the settings could not be written; hidden while they could.
    problem = new QLabel(this);
    problem->setObjectName(QStringLiteral("preferencesProblem"));
    problem->setWordWrap(true);
    problem->hide();
    layout->addWidget(problem);

    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply | QDialogButtonBox::RestoreDefaults,
        this);
    buttons->setObjectName(QStringLiteral("preferencesButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PreferencesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PreferencesDialog::reject);
    // Apply and Restore Defaults do not raise the accepted signal of the button box, so their
    // clicks are connected one by one.
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] { apply(); });
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
        &PreferencesDialog::restoreDefaults);
    layout->addWidget(buttons);

    // Runs after all pages are built, so that every control has its entries and range before it
    // receives a value.
    for (const Binding& binding : std::as_const(bindings))
        binding.load();
    resize(kPreferencesDialogSize);
}

PreferencesDialog::~PreferencesDialog() = default;

// An unknown id leaves the current page as it is. The page itself changes through the row signal
// connected in the constructor.
void PreferencesDialog::selectPage(const QString& id)
{
    for (int row = 0; row < pageList->count(); ++row) {
        if (pageList->item(row)->data(Qt::UserRole).toString() == id)
            pageList->setCurrentRow(row);
    }
}

QString PreferencesDialog::currentPage() const
{
    const QListWidgetItem* item = pageList->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

QFormLayout* PreferencesDialog::addPage(const QString& id, const QString& title)
{
    auto* page = new QWidget(pageStack);
    page->setObjectName(QStringLiteral("preferencesPage.") + id);
    auto* column = new QVBoxLayout(page);
    auto* heading = new QLabel(title, page);
    heading->setFont(Theme::boldFont());
    column->addWidget(heading);
    auto* form = new QFormLayout;
    form->setVerticalSpacing(kPreferencesFormSpacing);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // This gives the form its parent widget, which the builders ask for as soon as they get the
    // form.
    column->addLayout(form);
    column->addStretch(1);
    pageStack->addWidget(page);
    auto* item = new QListWidgetItem(title, pageList);
    item->setData(Qt::UserRole, id);
    return form;
}

void PreferencesDialog::addBinding(
    std::function<void()> load, std::function<void()> apply, std::function<void()> reset)
{
    bindings.append(Binding { std::move(load), std::move(apply), std::move(reset) });
}

// Returns false when a store could not be written. committedTheme is updated even then, so a later
// Cancel keeps the look just applied instead of going back to the one from before.
bool PreferencesDialog::apply()
{
    for (const Binding& binding : std::as_const(bindings))
        binding.apply();
    const QString failure = writeSettings();
    committedTheme = preferences->theme();
    problem->setText(failure);
    problem->setVisible(!failure.isEmpty());
    // The values are in force for this run even when the file could not take them.
    Q_EMIT applied();
    return failure.isEmpty();
}

QString PreferencesDialog::writeSettings()
{
    // Both stores are synced before either result is tested, so a failure of the first does not
    // keep the update settings from being written.
    const bool stored = preferences->sync();
    updateStore->sync();
    if (stored && updateStore->status() == QSettings::NoError)
        return {};
    // Names one place: if only the update store failed, its file; if the preferences failed, alone
    // or together with it, their location.
    return tr("The preferences could not be saved to \"%1\"; they apply until the program quits.")
        .arg(stored ? updateStore->fileName() : preferences->storeLocation());
}

// Stores nothing: the defaults take effect with Apply or OK, and Cancel drops them.
void PreferencesDialog::restoreDefaults()
{
    for (const Binding& binding : std::as_const(bindings))
        binding.reset();
}

// After a failed write the dialog stays open, so that the message set by apply() can be read.
void PreferencesDialog::accept()
{
    if (apply())
        QDialog::accept();
}

void PreferencesDialog::reject()
{
    // Takes back any preview before the dialog closes. Escape and the window's close button also
    // arrive here through QDialog.
    Q_EMIT themePreview(committedTheme);
    QDialog::reject();
}

} // namespace qv::ui
