/*
 * Lets the user choose the look, with a live preview that can be taken back. The constructor reads
 * the stored theme and wires everything: a change in the combo box emits themePreview and sets
 * m_previewed, OK goes through apply to the session's preferences, and rejecting emits the stored
 * theme again. The dialog changes no look itself; it relies on whoever listens to its signals.
 */
#include "ui/shell/dialogs/PreferencesDialog.h"

#include "services/session/Session.h"
#include "services/settings/Preferences.h"
#include "ui/dialogs/base/FormHelpers.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

/// Width of the list of pages.
constexpr int kPageListWidth = 160;
/// The dialog's first size.
constexpr QSize kPreferencesSize(640, 420);

} // namespace

PreferencesDialog::PreferencesDialog(services::Session* session, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("preferencesDialog"));
    setWindowTitle(tr("Preferences"));
    auto* layout = makeDialogLayout(this);
    auto* body = new QHBoxLayout;
    m_pages = new QListWidget(this);
    m_pages->setObjectName(QStringLiteral("pref.pages"));
    m_pages->setFixedWidth(kPageListWidth);
    m_stack = new QStackedWidget(this);
    body->addWidget(m_pages);
    body->addWidget(m_stack, 1);
    layout->addLayout(body, 1);

    auto* interfacePage = new QWidget(m_stack);
    auto* form = new QFormLayout(interfacePage);
    m_theme = new QComboBox(interfacePage);
    m_theme->setObjectName(QStringLiteral("pref.theme"));
    m_theme->addItem(tr("Dark"), QStringLiteral("dark"));
    m_theme->addItem(tr("Light"), QStringLiteral("light"));
    const QString stored = session ? session->preferences()->theme() : QString();
    // Anything but "light", including the empty text used without a session, selects Dark.
    m_theme->setCurrentIndex(stored == QLatin1String("light") ? 1 : 0);
    form->addRow(tr("Look:"), m_theme);
    m_stack->addWidget(interfacePage);
    auto* item = new QListWidgetItem(tr("Interface"), m_pages);
    // The key showPage and currentPage work with, independent of the translated label.
    item->setData(Qt::UserRole, QStringLiteral("interface"));
    m_pages->setCurrentRow(0);
    // Row numbers serve directly as stack indexes, so pages must be added to the list and the
    // stack in the same order.
    connect(m_pages, &QListWidget::currentRowChanged, m_stack, &QStackedWidget::setCurrentIndex);
    // Connected after the stored look is selected, so that filling the combo box does not count as
    // a preview.
    connect(m_theme, &QComboBox::currentIndexChanged, this, [this] {
        m_previewed = true;
        Q_EMIT themePreview(m_theme->currentData().toString());
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Stored before the dialog closes, so the new theme is in place when accepted is emitted.
        apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Listens to the dialog rather than the button, so Escape also takes the preview back. The
    // stored name was captured at construction, and nothing is emitted if no look was tried.
    connect(this, &QDialog::rejected, this, [this, stored] {
        if (m_previewed)
            Q_EMIT themePreview(stored);
    });
    layout->addWidget(buttons);
    resize(kPreferencesSize);
}

void PreferencesDialog::showPage(const QString& page)
{
    for (int row = 0; row < m_pages->count(); ++row) {
        if (m_pages->item(row)->data(Qt::UserRole).toString() == page) {
            m_pages->setCurrentRow(row);
            return;
        }
    }
}

QString PreferencesDialog::currentPage() const
{
    const QListWidgetItem* item = m_pages->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void PreferencesDialog::apply()
{
    if (m_session)
        m_session->preferences()->setTheme(m_theme->currentData().toString());
    Q_EMIT applied();
}

} // namespace qv::ui
