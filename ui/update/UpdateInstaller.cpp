/*
 * Checks a package file right before showing it, and reports the outcome both as a signal and as
 * the return value. The checks run from file kind to digest to display, and the first failure ends
 * the call.
 */
#include "ui/update/UpdateInstaller.h"

#include "ui/update/UpdatePackage.h"
#include "ui/widgets/desktop/FileManager.h"

#include <QFileInfo>

namespace qv::update {

UpdateInstaller::UpdateInstaller(QObject* parent)
    : QObject(parent)
{
}

bool UpdateInstaller::install(const QString& packagePath, const QString& expectedSha256)
{
    const QFileInfo file(packagePath);
    // `isFile` follows links, so a link to a regular file needs the second test to be refused.
    if (!file.isFile() || file.isSymLink()) {
        Q_EMIT launchFailed(QStringLiteral("The update package does not exist: %1").arg(packagePath));
        return false;
    }
    if (!fileMatchesDigest(packagePath, expectedSha256)) {
        Q_EMIT launchFailed(QStringLiteral("The update package's digest does not match \u2014 refusing to install it "
                                           "(the file may be damaged or tampered with). Download it again."));
        return false;
    }
    // An unset `launcher` is false here, which selects the file manager.
    const bool shown = launcher ? launcher(packagePath) : ui::revealInFileManager(packagePath);
    if (!shown) {
        Q_EMIT launchFailed(QStringLiteral("The file manager could not show the update package %1.").arg(packagePath));
        return false;
    }
    Q_EMIT installerLaunched();
    return true;
}

} // namespace qv::update
