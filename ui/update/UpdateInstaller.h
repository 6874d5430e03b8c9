#pragma once

// Handing a verified update package to the user.

#include <QObject>
#include <QString>

#include <functional>

namespace qv::update {

/// Checks the package once more and shows it in the file manager, where the user opens it to
/// install it. The program never runs a downloaded file itself. Its own messages are not
/// translated.
class UpdateInstaller : public QObject
{
    Q_OBJECT

public:
    explicit UpdateInstaller(QObject* parent = nullptr);

    /// In place of showing the package in the file manager (`revealInFileManager`): called with
    /// the package's path, answers whether it was shown. Nothing in the program sets it.
    std::function<bool(const QString& packagePath)> launcher;

    /// Shows the package at `packagePath` when it is a regular file whose SHA-256 digest equals
    /// `expectedSha256` (letter case aside; an empty digest never matches). True when shown;
    /// otherwise `launchFailed` says why.
    bool install(const QString& packagePath, const QString& expectedSha256);

Q_SIGNALS:
    /// The package is shown.
    void installerLaunched();
    /// The package was not shown: `reason` says why.
    void launchFailed(const QString& reason);
};

} // namespace qv::update
