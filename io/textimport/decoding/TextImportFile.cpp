/*
 * Turns the status of one size-limited file read into a yes or no answer plus a message for the
 * user, and clears an earlier message on success so that no old error stays behind.
 */
#include "io/textimport/decoding/TextImportFile.h"

#include "io/files/RegularFile.h"

namespace qv::io {

bool readTextImportFile(const QString& path, QByteArray* bytes, QString* error, qint64 maxBytes)
{
    QString reason;
    QString message;
    switch (readRegularFile(path, maxBytes, bytes, &reason)) {
    case FileReadStatus::ok:
        if (error)
            error->clear();
        return true;
    case FileReadStatus::tooLarge:
        message = QStringLiteral("The file is too large to import as text");
        break;
    case FileReadStatus::cannotOpen:
        message = cannotOpenMessage(path, reason);
        break;
    }
    if (error)
        *error = message;
    return false;
}

} // namespace qv::io
