#pragma once

// Who the single instance belongs to, and where its socket lives.

#include <QList>
#include <QString>

class QLocalSocket;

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
/// private.
QString instanceSocketFolder();

/// One name an instance may listen on.
struct InstanceAddress
{
    QString name; ///< the socket's path, or its name in the abstract namespace
    bool abstract = false; ///< in Linux's abstract namespace: no file, reached by name alone
};

/// The names of `key`'s instance, in the order a start tries them: the socket in the private
/// socket folder, named by a digest of the key so that the name is short whatever the key, when
/// its path fits a socket address; then a name in the abstract namespace, made of the user id and
/// a digest of the folder and the key, which fits whatever the folder's length and serves when
/// the socket cannot be made. An abstract name has no rights of its own: both ends check that the
/// other runs as this user (`isPeerThisUser`).
QList<InstanceAddress> instanceAddresses(const QString& key);
/// The lock file the starts of `key` take in turn beside the socket; empty without a private
/// folder.
QString instanceLockPath(const QString& key);
/// Points `socket` at `address` (the abstract namespace too) before it connects.
void useInstanceAddress(QLocalSocket& socket, const InstanceAddress& address);
/// True when the process at the other end of the connected local socket `descriptor` runs as
/// this user.
bool isPeerThisUser(qintptr descriptor);

} // namespace qv::ui
