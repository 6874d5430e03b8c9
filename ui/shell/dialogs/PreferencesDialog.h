#pragma once

// The program's preferences, a page at a time.

#include <QDialog>
#include <QString>

class QComboBox;
class QListWidget;
class QStackedWidget;

namespace qv::services {
class Session;
} // namespace qv::services

namespace qv::ui {

/// The Preferences dialog: a list of pages beside the page shown. OK writes the settings and
/// announces `applied`; choosing a look previews it at once, and Cancel takes the preview back.
class PreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    /// The dialog over the session's preferences.
    PreferencesDialog(services::Session* session, QWidget* parent = nullptr);

    /// Shows the page whose key is `page` ("interface"); an unknown key changes nothing.
    void showPage(const QString& page);
    /// The key of the page shown.
    QString currentPage() const;

Q_SIGNALS:
    /// The settings were written.
    void applied();
    /// The user picked a look to preview ("light" or "dark"); nothing is stored yet.
    void themePreview(const QString& name);
    /// The user asked for the active document's grid settings.
    void documentGridsRequested();

private:
    void apply();

    services::Session* m_session;
    QListWidget* m_pages = nullptr;
    QStackedWidget* m_stack = nullptr;
    QComboBox* m_theme = nullptr;
    bool m_previewed = false;
};

} // namespace qv::ui
