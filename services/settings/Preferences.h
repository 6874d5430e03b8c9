#pragma once

// The typed application preferences over the settings store.

#include "core/Units.h"
#include "model/DocumentSettings.h"

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSettings;

namespace qv::services {

namespace prefs {
template<typename T> struct Key;
enum class Group;
} // namespace prefs

/// The typed face of the settings store: every key with its type, default and change group, the
/// recent files and fonts, the saved workspaces, and plain access to the keys other parts own.
/// Nothing is cached: every getter reads the store, and a missing or unreadable value reads as
/// the key's default. Every write announces `changed(key)` first, then the key's group signal.
/// GUI thread only.
class Preferences : public QObject
{
    Q_OBJECT

public:
    /// Opens the settings store of `AppPaths::settings()`.
    explicit Preferences(QObject* parent = nullptr);
    /// Writes pending changes and closes the store.
    ~Preferences() override;

    // ---- Plain access to keys of other parts ----

    /// The stored value of `key`, or `defaultValue` when it is missing.
    QVariant value(const QString& key, const QVariant& defaultValue = {}) const;
    /// The built-in default of the typed preference `key`, what a missing entry reads as (a
    /// core::Unit or model::DisplayQuality for those keys); invalid for a key it does not type.
    static QVariant defaultValue(const QString& key);
    /// Stores `value` and announces it, unless the key already holds an equal value.
    void setValue(const QString& key, const QVariant& value);
    /// Removes `key` and announces it, when it exists.
    void remove(const QString& key);
    /// Writes pending changes and reads changes made elsewhere; false when the settings file could
    /// not be written or read (the values stay in force for this run).
    bool sync();
    /// The settings file (or native store) the preferences live in, for messages.
    QString storeLocation() const;

    // ---- Typed keys ----

    /// "appearance/theme": the look, "dark" or "light".
    QString theme() const;
    /// Sets "appearance/theme".
    void setTheme(const QString& theme);
    /// "color/blackOverprints": [Black] overprints at 100% in new documents.
    bool blackOverprints() const;
    /// Sets "color/blackOverprints".
    void setBlackOverprints(bool on);
    /// "composition/hjViolations": highlight H&J violations.
    bool highlightHjViolations() const;
    /// Sets "composition/hjViolations".
    void setHighlightHjViolations(bool on);
    /// "composition/keepViolations": highlight keep violations.
    bool highlightKeepViolations() const;
    /// Sets "composition/keepViolations".
    void setHighlightKeepViolations(bool on);
    /// "composition/overset": highlight overset text.
    bool highlightOverset() const;
    /// Sets "composition/overset".
    void setHighlightOverset(bool on);
    /// "composition/substitutedFonts": highlight substituted fonts.
    bool highlightSubstitutedFonts() const;
    /// Sets "composition/substitutedFonts".
    void setHighlightSubstitutedFonts(bool on);
    /// "dictionary/dynamic": dynamic spelling.
    bool dynamicSpelling() const;
    /// Sets "dictionary/dynamic".
    void setDynamicSpelling(bool on);
    /// "dictionary/language": the spelling language and the default language of new documents.
    QString dictionaryLanguage() const;
    /// Sets "dictionary/language".
    void setDictionaryLanguage(const QString& language);
    /// "display/antialiasing".
    bool antialiasing() const;
    /// Sets "display/antialiasing".
    void setAntialiasing(bool on);
    /// "display/performance": the default display quality.
    qv::model::DisplayQuality displayPerformance() const;
    /// Sets "display/performance".
    void setDisplayPerformance(qv::model::DisplayQuality quality);
    /// "display/preserveObjectLevel": keep object-level display settings.
    bool preserveObjectLevel() const;
    /// Sets "display/preserveObjectLevel".
    void setPreserveObjectLevel(bool on);
    /// "files/autosaveMinutes": minutes between autosaves; 0 turns autosave off.
    int autosaveMinutes() const;
    /// Sets "files/autosaveMinutes".
    void setAutosaveMinutes(int minutes);
    /// "files/recentLimit": how many recent documents are kept (used as at least 1).
    int recentFilesLimit() const;
    /// Sets "files/recentLimit"; the list is shortened at the next `addRecentFile`.
    void setRecentFilesLimit(int limit);
    /// "grid/baseline": baseline grid colour of new documents.
    QColor baselineGridColor() const;
    /// Sets "grid/baseline" (stored without alpha).
    void setBaselineGridColor(const QColor& color);
    /// "grid/document": document grid colour of new documents.
    QColor documentGridColor() const;
    /// Sets "grid/document".
    void setDocumentGridColor(const QColor& color);
    /// "guides/bleed": bleed guide colour.
    QColor bleedGuideColor() const;
    /// Sets "guides/bleed".
    void setBleedGuideColor(const QColor& color);
    /// "guides/column": column guide colour of new documents.
    QColor columnGuideColor() const;
    /// Sets "guides/column".
    void setColumnGuideColor(const QColor& color);
    /// "guides/inBack": guides and grids behind the objects.
    bool guidesInBack() const;
    /// Sets "guides/inBack".
    void setGuidesInBack(bool on);
    /// "guides/margin": margin guide colour of new documents.
    QColor marginGuideColor() const;
    /// Sets "guides/margin".
    void setMarginGuideColor(const QColor& color);
    /// "guides/ruler": ruler guide colour of new documents.
    QColor rulerGuideColor() const;
    /// Sets "guides/ruler".
    void setRulerGuideColor(const QColor& color);
    /// "guides/slug": slug guide colour.
    QColor slugGuideColor() const;
    /// Sets "guides/slug".
    void setSlugGuideColor(const QColor& color);
    /// "guides/smart": smart guide colour.
    QColor smartGuideColor() const;
    /// Sets "guides/smart".
    void setSmartGuideColor(const QColor& color);
    /// "guides/snapDistance": the snap zone.
    double snapDistance() const;
    /// Sets "guides/snapDistance".
    void setSnapDistance(double distance);
    /// "increments/baselineShift": the baseline shift step.
    double baselineShiftIncrement() const;
    /// Sets "increments/baselineShift".
    void setBaselineShiftIncrement(double step);
    /// "increments/cursorKey": the cursor key step.
    double cursorKeyIncrement() const;
    /// Sets "increments/cursorKey".
    void setCursorKeyIncrement(double step);
    /// "increments/kerning": the kerning and tracking step in thousandths of an em.
    int kerningIncrement() const;
    /// Sets "increments/kerning".
    void setKerningIncrement(int step);
    /// "increments/sizeLeading": the size and leading step.
    double sizeLeadingIncrement() const;
    /// Sets "increments/sizeLeading".
    void setSizeLeadingIncrement(double step);
    /// "type/defaultFamily": font family of new documents' base paragraph style.
    QString defaultFontFamily() const;
    /// Sets "type/defaultFamily".
    void setDefaultFontFamily(const QString& family);
    /// "type/defaultSize": font size in points of the same.
    double defaultFontSize() const;
    /// Sets "type/defaultSize".
    void setDefaultFontSize(double size);
    /// "type/defaultStyle": font style name of the same.
    QString defaultFontStyle() const;
    /// Sets "type/defaultStyle".
    void setDefaultFontStyle(const QString& style);
    /// "type/hiddenCharacters": show hidden characters.
    bool showHiddenCharacters() const;
    /// Sets "type/hiddenCharacters".
    void setShowHiddenCharacters(bool on);
    /// "type/smartQuotes": typographer's quotes.
    bool smartQuotes() const;
    /// Sets "type/smartQuotes".
    void setSmartQuotes(bool on);
    /// "units/horizontal": horizontal ruler unit and that of new documents.
    qv::core::Unit horizontalUnits() const;
    /// Sets "units/horizontal".
    void setHorizontalUnits(qv::core::Unit unit);
    /// "units/stroke": stroke unit.
    qv::core::Unit strokeUnits() const;
    /// Sets "units/stroke".
    void setStrokeUnits(qv::core::Unit unit);
    /// "units/textSize": text size unit.
    qv::core::Unit textSizeUnits() const;
    /// Sets "units/textSize".
    void setTextSizeUnits(qv::core::Unit unit);
    /// "units/vertical": vertical ruler unit and that of new documents.
    qv::core::Unit verticalUnits() const;
    /// Sets "units/vertical".
    void setVerticalUnits(qv::core::Unit unit);

    // ---- Recent files and fonts ----

    /// The stored recent files without empty entries, missing files and repeats; the store stays as it is.
    QStringList recentFiles() const;
    /// Puts a file first in the recent list (absolute and cleaned), dropping its other entries
    /// and those of missing files, and keeps at most `recentFilesLimit()` (at least 1).
    void addRecentFile(const QString& path);
    /// Drops every recent entry of a file; announced only when the list got shorter.
    void removeRecentFile(const QString& path);
    /// Empties the recent list, when it holds anything.
    void clearRecentFiles();
    /// The recent font families, most recent first, as stored.
    QStringList recentFonts() const;
    /// Puts a family first in the recent fonts, keeping at most ten; nothing when it is first already.
    void addRecentFont(const QString& family);

    // ---- Workspaces ----

    /// "workspaces/" and the lower-case hexadecimal form of the name's UTF-8 bytes.
    static QString workspaceKey(const QString& name);
    /// The saved workspaces' names, sorted without regard to case.
    QStringList workspaceNames() const;
    /// The saved window state of a workspace; empty when none.
    QByteArray workspaceState(const QString& name) const;
    /// Saves a workspace's window state, unless the name is empty or the same state is saved.
    void saveWorkspace(const QString& name, const QByteArray& state);
    /// Removes a saved workspace, and the current-workspace name when it is this one.
    void removeWorkspace(const QString& name);
    /// The current workspace's name; empty when none.
    QString currentWorkspace() const;
    /// Sets the current workspace's name.
    void setCurrentWorkspace(const QString& name);

Q_SIGNALS:
    /// A key was written or removed; first signal of every change.
    void changed(const QString& key);
    /// A unit or increment changed.
    void unitsChanged();
    /// A guide or grid setting changed.
    void guidesAndGridChanged();
    /// A type setting changed.
    void typeChanged();
    /// A composition highlight changed.
    void compositionChanged();
    /// A display setting changed.
    void displayChanged();
    /// A spelling setting changed.
    void spellingChanged();
    /// The autosave interval changed.
    void autosaveChanged();
    /// A colour setting changed.
    void colorChanged();
    /// The theme changed.
    void themeChanged();
    /// The recent files or their limit changed.
    void recentFilesChanged();
    /// The recent fonts changed.
    void recentFontsChanged();
    /// A workspace or the current workspace changed.
    void workspacesChanged();

private:
    template<typename T> T read(const prefs::Key<T>& key) const;
    template<typename T> void write(const prefs::Key<T>& key, const T& value);
    void announce(const QString& key, prefs::Group group);
    QStringList storedList(const char* key) const;
    void storeRecentFiles(const QStringList& files);

    std::unique_ptr<QSettings> m_settings;
};

} // namespace qv::services
