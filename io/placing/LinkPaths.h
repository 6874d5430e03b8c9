#pragma once

// The facts of a placed file on disk and its path relative to the document's folder: what a link
// record keeps so that a moved document still finds its files.

#include <QString>
#include <QtGlobal>

namespace qv::io {

/// A placed file as the file system describes it.
struct LinkedFileFacts
{
    QString absolutePath; ///< absolute and cleaned, with forward slashes; empty without a regular file
    qint64 fileSize = -1; ///< bytes; -1 without a regular file
    qint64 modifiedMs = 0; ///< last modification, milliseconds since 1970-01-01 UTC; 0 without a file

    /// Member-wise comparison.
    friend bool operator==(const LinkedFileFacts&, const LinkedFileFacts&) = default;
};

/// `path` made absolute against the working folder and cleaned, with forward slashes.
QString absoluteCleanPath(const QString& path);

/// The facts of the regular file at `path`; empty facts for anything else (missing, a folder, a device).
LinkedFileFacts linkedFileFacts(const QString& path);

/// The volume root of an absolute path: a lower-cased drive letter with its colon ("c:"), the
/// lower-cased "//server/share" of a network path, otherwise "/".
QString pathRoot(const QString& path);

/// The path of `path` relative to `folder` with forward slashes ("sub/a.png", "../b.png"); empty
/// when either is empty or when the two lie under different roots.
QString relativeLinkPath(const QString& folder, const QString& path);

} // namespace qv::io
