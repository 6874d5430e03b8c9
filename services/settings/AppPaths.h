#pragma once

// Where the program keeps its per-user data and its configuration.

#include <QString>

#include <memory>

class QSettings;

namespace qv::services::AppPaths {

/// The environment variable that moves the data folder and the settings into one folder.
inline constexpr char kSettingsDirVariable[] = "SELLEVON_SETTINGS_DIR";

/// Creates `path` with its missing parents and returns it unchanged, made or not.
QString ensureDir(const QString& path);
/// The per-user data folder, created (for the user alone) when missing: the folder that
/// SELLEVON_SETTINGS_DIR names, made absolute against the folder that was current at the first
/// call, else the platform's application-data folder. An empty value, or one that names
/// something other than a folder (reported once as a warning), counts as unset.
QString dataDir();
/// A new settings store the caller owns, in the program's own settings format
/// (`settingsFileFormat`, whose values are only strings, lists and bytes): "settings.ini" in the
/// data folder while the variable holds a usable folder, else the file of the platform's native
/// settings for the program's organisation and application.
std::unique_ptr<QSettings> settings();
/// The user's preflight profiles folder (created when missing).
QString preflightDir();
/// The autosave copies and lock files folder, for the user alone (created when missing).
QString recoveryDir();
/// The user dictionaries folder (created when missing).
QString spellingDir();
/// The user PDF presets folder; not created here (its writers make it).
QString pdfPresetsDir();
/// The folder file dialogs start in when nothing better is known: "Documents" inside the data
/// folder while SELLEVON_SETTINGS_DIR is set (created), else the user's documents folder.
QString documentsDir();

} // namespace qv::services::AppPaths
