#include "model/format/DocumentFile.h"

#include "model/format/DocumentEnvelope.h"

#include <QFileInfo>
#include <QSaveFile>

#include <new>

namespace qv::model {

namespace {

/// Streams the snapshot into the open save file; false, with `error` set, when anything fails.
bool writeInto(QSaveFile& file, const DocumentData& data, const QString& linkFolder, QString& error)
{
    // Memory can run out with a large document: the save then fails and the old file stays.
    try {
        return writeDocument(file, data, linkFolder, &error);
    } catch (const std::bad_alloc&) {
        error = QStringLiteral("There is not enough memory to save the document.");
        return false;
    }
}

} // namespace

bool saveDocumentFile(const DocumentData& data, const QString& path, QString* error)
{
    return saveDocumentFile(data, path, QFileInfo(path).absolutePath(), error);
}

bool saveDocumentFile(const DocumentData& data, const QString& path, const QString& linkFolder, QString* error)
{
    QString message;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        message = QStringLiteral("The file could not be written: %1").arg(file.errorString());
    } else if (writeInto(file, data, linkFolder, message)) {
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
