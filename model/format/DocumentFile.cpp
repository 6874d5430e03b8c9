#include "model/format/DocumentFile.h"

#include "model/format/DocumentEnvelope.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace qv::model {

bool saveDocumentFile(const DocumentData& data, const QString& path, QString* error)
{
    QString message;
    // The system would take the name only up to a NUL and write another file.
    if (path.contains(QChar(u'\0'))) {
        if (error)
            *error = QStringLiteral("The file could not be written: the file name holds a NUL character.");
        return false;
    }
    // The missing folders are made first, as every atomic write of the system does.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        message = QStringLiteral("The file could not be written: %1").arg(file.errorString());
    } else if (writeDocument(file, data, QFileInfo(file.fileName()).absolutePath(), &message)) {
        if (file.commit())
            return true;
        message = QStringLiteral("The file could not be written: %1").arg(file.errorString());
    } else {
        file.cancelWriting();
    }
    if (error)
        *error = message;
    return false;
}

} // namespace qv::model
