#pragma once

// The program's preferences, a page at a time: every control bound to one preference, stored only
// on Apply or OK, the look previewed as it is picked.

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QFormLayout;
class QLabel;
class QSettings;
class QListWidget;
class QStackedWidget;

namespace qv::services {
class FontListService;
class Preferences;
class Session;
} // namespace qv::services

namespace qv::ui {

/// The Preferences window: a list of eight pages beside the page shown, each control bound to one
/// preference (load shows it, apply stores it, reset shows its default). Apply and OK store every
/// control and write the store to disk, saying on the dialog when the file could not be written;
/// nothing is stored before. Picking a look previews it through `themePreview`; Cancel previews
/// the look last committed again. GUI thread only.
class PreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    /// How one control follows its preference; each callable captures the control.
    struct Binding
    {
        std::function<void()> load; ///< shows the stored value
        std::function<void()> apply; ///< stores the shown value
        std::function<void()> reset; ///< shows the built-in default; stores nothing
    };

    /// The dialog over the session's preferences, every value loaded. The Type page lists the
    /// families of `fonts` (null: the session's font list).
    PreferencesDialog(services::Session* session, QWidget* parent = nullptr,
        const services::FontListService* fonts = nullptr);
    ~PreferencesDialog() override;

    /// Shows the page whose id equals `id` exactly ("guides"); an unknown id changes nothing.
    void selectPage(const QString& id);
    /// The id of the page shown.
    QString currentPage() const;
    /// Registers a page and returns the form its builder fills.
    QFormLayout* addPage(const QString& id, const QString& title);
    /// Appends the binding of one control.
    void addBinding(std::function<void()> load, std::function<void()> apply, std::function<void()> reset);

    /// Stores every control's value, writes the store to disk and announces `applied`; false (and
    /// the reason shown on the dialog) when the settings file could not be written.
    bool apply();
    /// Shows the built-in default on every page; stores nothing.
    void restoreDefaults();
    /// Applies, then closes; stays open when the settings could not be written.
    void accept() override;
    /// Previews the committed look again, then closes.
    void reject() override;

Q_SIGNALS:
    /// The values were stored and the store was written (or the dialog says why not).
    void applied();
    /// The look to show now, "dark" or "light"; nothing is stored.
    void themePreview(const QString& theme);
    /// The user asked for the active document's grid settings; the dialog stays open.
    void documentGridsRequested();

private:
    void buildGeneral();
    void buildUnits();
    void buildGuides();
    void buildGrids();
    void buildType();
    void buildComposition();
    void buildDisplay();
    void buildSpelling();
    /// Why the last apply could not write the settings; empty when it could.
    QString writeSettings();

    services::Session* session;
    services::Preferences* preferences;
    const services::FontListService* fonts;
    QListWidget* pageList = nullptr;
    QStackedWidget* pageStack = nullptr;
    QLabel* problem = nullptr;
    /// The store the update checker reads its two keys from.
    std::unique_ptr<QSettings> updateStore;
    QList<Binding> bindings;
    QString committedTheme;
};

} // namespace qv::ui
