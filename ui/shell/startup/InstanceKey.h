#pragma once

// Who the single instance belongs to, and where its socket lives.

#include <QString>

namespace qv::ui {

/// The user the program runs for: USER, else the account's name, else the home folder's name;
/// reduced to letters, digits, '.', '_' and '-' (at most 64 characters), since it becomes part of
/// a file name.
QString instanceUserName();
/// "QuorvaneSellevon-" + user, and for a hermetic run "-hermetic-" + the first 16 hexadecimal
/// digits of the SHA-256 of the settings folder's absolute path: runs over different folders
/// (parallel tests) stay apart, runs over one folder share one instance.
QString singleInstanceKey(const QString& user, const QString& hermeticFolder);
/// The folder the instance sockets live in: XDG_RUNTIME_DIR when it is a folder of this user that
/// nobody else may enter, else "Instance" in the data folder, made so; empty when neither is
/// private (the program then runs without a single instance).
QString instanceSocketFolder();
/// The full socket path of `key`; empty when there is no private folder for it.
QString instanceServerName(const QString& key);

} // namespace qv::ui
