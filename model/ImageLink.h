#pragma once

#include "core/Id.h"

#include <QByteArray>
#include <QString>

namespace qv::model {

/// Where a placed image's data comes from: a linked file or an embedded one.
struct ImageLink
{
    QString absolutePath;
    QString relativePath; ///< relative to the document's folder
    bool embedded = false; ///< the data is in the snapshot's embedded files
    qv::core::Id embeddedId = qv::core::kNoId; ///< its key there
    qint64 modifiedMs = 0; ///< the linked file's modification time
    qint64 fileSize = 0; ///< the linked file's size in bytes

    /// True when the link names no file and embeds nothing.
    bool isEmpty() const { return absolutePath.isEmpty() && relativePath.isEmpty() && !embedded; }

    /// Member-wise comparison.
    friend bool operator==(const ImageLink&, const ImageLink&) = default;
};

/// A file embedded in the document.
struct EmbeddedFile
{
    QString name;
    QByteArray data;

    /// Member-wise comparison.
    friend bool operator==(const EmbeddedFile&, const EmbeddedFile&) = default;
};

} // namespace qv::model
