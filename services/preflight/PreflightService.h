#pragma once

// The preflight of one open document, checked again in the background after each change; and the
// built-in and user profiles, listed, saved, deleted, imported and exported.

#include "services/OpResult.h"
#include "services/preflight/PreflightProfile.h"
#include "services/preflight/PreflightResult.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace qv::model {
class Document;
}

namespace qv::services {

class LayoutService;
class LinkService;
struct PreflightFonts;

/// Keeps one document's preflight switched on or off with its active profile, checks the
/// document on Qt's global pool `checkDelay()` after the last change of the document, its layout
/// or its links (a burst of changes gives one check), and publishes the newest result. A check
/// overtaken by a newer change is cancelled and its result dropped. Every operation is called on
/// the GUI thread; the static profile operations read the Preflight folder afresh each time.
class PreflightService : public QObject
{
    Q_OBJECT

public:
    /// Time from the last change to the check, in milliseconds.
    static constexpr int kCheckDelayMs = 400;

    /// The preflight of `document` (which must outlive the service), reading the layout and link
    /// services when given (either may go away first). Takes the switch and the profile name from
    /// the document's settings, and only those; schedules the first check.
    PreflightService(qv::model::Document* document, LayoutService* layoutService, LinkService* linkService,
        QObject* parent = nullptr);
    /// Cancels a running check; its result is dropped.
    ~PreflightService() override;

    /// True while preflight is switched on for the document.
    bool isEnabled() const;
    /// Switches preflight on (a check follows) or off (the empty result is published at once).
    void setEnabled(bool on);

    /// The active profile.
    PreflightProfile profile() const;
    /// Makes `profile` active when it differs from the active one in any field, and checks again.
    void setProfile(const PreflightProfile& profile);
    /// Makes the profile of that name (any case) active; false when there is none.
    bool setProfileByName(const QString& name);

    /// The published result, groups included.
    PreflightResult summary() const;
    /// Errors of the published result.
    int errorCount() const;
    /// Warnings of the published result.
    int warningCount() const;
    /// True while switched on and a check is counting down or running.
    bool isChecking() const;
    /// True when switched off, or when the published result answers the latest change.
    bool isUpToDate() const;
    /// Starts the check at once when one is due, without waiting for the countdown.
    void checkNowIfPending();

    /// The countdown from the last change to the check, in milliseconds.
    int checkDelay() const;
    /// Sets the countdown (0: at the next turn of the event loop); a running countdown restarts.
    void setCheckDelay(int msecs);
    /// Sets the font tests the checks ask (PreflightFonts::system() by default), for the checks
    /// that start from now on.
    void setFonts(const PreflightFonts& fonts);

    // ---- Profiles (the built-in ones and the user's files in the Preflight folder) ----

    /// The built-in profiles, then the user's sorted by name ignoring case; unreadable files skipped.
    static QList<PreflightProfile> profiles();
    /// The first profile of `profiles()` of that name, ignoring case; copied to `out` when given.
    static bool findProfile(const QString& name, PreflightProfile* out);
    /// True for the name of a built-in profile, ignoring case (not trimmed).
    static bool isBuiltInProfile(const QString& name);
    /// Saves a user profile under its trimmed name, replacing one of that name.
    static OpResult saveProfile(const PreflightProfile& profile);
    /// Deletes the user profile of that name (its exact letters, trimmed).
    static OpResult deleteProfile(const QString& name);
    /// Reads a profile from any file without storing it; `out` is set on success only.
    static OpResult importProfile(const QString& path, PreflightProfile* out);
    /// Writes a profile, unchanged, to any file.
    static OpResult exportProfile(const PreflightProfile& profile, const QString& path);

Q_SIGNALS:
    /// A new result was published.
    void resultsChanged();
    /// The published error or warning count changed.
    void summaryChanged(int errors, int warnings);
    /// `isChecking()` changed.
    void checkingChanged(bool checking);
    /// The active profile changed.
    void profileChanged();

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace qv::services
