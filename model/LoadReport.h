#pragma once

#include <QString>
#include <QStringList>

namespace qv::model {

/// The outcome of reading a document file; a default report holds the values before a read.
struct LoadReport
{
    bool ok = false; ///< the read succeeded
    QString message; ///< why the file could not be read; empty on success
    int errorOffset = -1; ///< byte offset of a JSON syntax error, clamped to the input
    int errorLine = 0; ///< line of the syntax error, from 1
    int errorColumn = 0; ///< column of the syntax error, from 1, in characters
    int fileVersion = 0; ///< the "version" of a readable file
    bool newerVersion = false; ///< the file comes from a newer format version; opened read-only
    QStringList warnings; ///< warnings of the read and the repair, in the order they arose
};

} // namespace qv::model
