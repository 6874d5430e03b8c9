#pragma once

// One row of a document's list of placed images, as the Links panel, preflight and the headless
// link tools read it.

#include "core/Id.h"

#include <QDateTime>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>

namespace qv::services {

/// The status of a placed image's link; the numbers are stable (panels and tools show them).
enum LinkStatus : int {
    kLinkOk = 0, ///< the file is as it was when placed or last updated (or not checked yet)
    kLinkModified = 1, ///< the file's size or time differs from what the link recorded
    kLinkMissing = 2, ///< no file at the link's path
    kLinkEmbedded = 3, ///< the image is stored in the document
};

/// One image frame of a document with what is known of its file. A value type.
struct LinkInfo
{
    qv::core::Id frame = qv::core::kNoId; ///< the graphic frame; 0 for no image
    QString name; ///< file name of the link's path, else the embedded file's name
    QString path; ///< the link's absolute path as stored
    int status = kLinkOk; ///< a LinkStatus
    /// For a missing link with something else at its path, what is there ("a folder", "a named
    /// pipe", "a socket", "a device"); empty otherwise.
    QString notAFile;
    bool embedded = false; ///< the image is stored in the document
    qv::core::Id page = qv::core::kNoId; ///< the page the frame is on; 0 on the pasteboard
    QString pageName; ///< the page's label; "PB" on the pasteboard
    bool hasImageInfo = false; ///< `format` to `iccProfile` come from a successful probe
    qint64 fileSize = -1; ///< bytes: of the embedded data, of the file as last checked, else as recorded
    QDateTime modified; ///< the file's modification time as last checked (UTC); null when unknown
    QString format; ///< format name of the probe ("PNG", "JPEG", ...)
    QString colorSpace; ///< "RGB", "Gray", "CMYK" or "Unknown"
    int bitDepth = 8; ///< bits per channel
    bool hasAlpha = false; ///< the image has transparency
    bool vector = false; ///< a vector image (SVG)
    QString iccProfile; ///< description of the file's ICC profile
    QSize pixelSize { -1, -1 }; ///< the image's pixel size as the frame records it
    QSizeF actualPpi { 0, 0 }; ///< pixels x 72 / size in points, per axis
    QSizeF effectivePpi { 0, 0 }; ///< resolution at the placed size, content scale included
    double scaleX = 100; ///< absolute horizontal content scale, percent
    double scaleY = 100; ///< absolute vertical content scale, percent
};

/// What `LinkService::relinkToFolder` came to.
struct RelinkToFolderResult
{
    int relinked = 0; ///< frames relinked
    int failed = 0; ///< candidates not relinked: no single file of their name, or the relink failed
    QList<qv::core::Id> frames; ///< the relinked frames, in the order they were relinked
    bool searchCut = false; ///< the folder held more entries than are looked at; some were not searched
    QString notice; ///< the user-facing account of the cut; empty when the whole folder was searched
};

} // namespace qv::services
