#include "model/format/DocumentFile.h"

#include "model/format/DocumentEnvelope.h"

#include <QFileInfo>
#include <QSaveFile>

namespace qv::model {

bool saveDocumentFile(const DocumentData& data, const QString& path, QString* error)
{
    QString message;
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
