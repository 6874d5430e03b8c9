#pragma once

// Swatch import: the colours of a swatch file added to a document as named colour swatches, in
// one undo step. Runs on the thread that owns the document.

#include "core/Id.h"
#include "io/swatches/AseFile.h"
#include "model/Swatch.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::model {
class Document;
}

namespace qv::io {

/// How swatch names are made from a file's entries.
struct AseImportOptions
{
    /// Prefix a colour in a named group with the group's name and the separator.
    bool useGroupNames = false;
    /// The text between group name and colour name.
    QString groupSeparator = QStringLiteral(" / ");
};

/// What an import did.
struct AseImportResult
{
    bool ok = false; ///< every converted swatch reached the document
    QString message; ///< the reason when `ok` is false
    /// Per converted swatch, in order, the document swatch it became or was matched to.
    QList<qv::core::Id> swatches;
    /// How many converted swatches bore a name no swatch of the document had before; 0 on failure.
    int added = 0;
    QStringList warnings; ///< the reader's warnings
};

/// Reads the swatch file at `path` and adds its colours to `document`.
AseImportResult importAseSwatches(
    qv::model::Document& document, const QString& path, const AseImportOptions& options);
/// Adds the colours of a read swatch file to `document` as one undo step "Load Swatches"; a name
/// the document has already keeps its swatch unchanged.
AseImportResult addAseColors(
    qv::model::Document& document, const AseReadResult& ase, const AseImportOptions& options);
/// The swatches made from the entries: named, the first entry of each name kept, spot entries
/// as spot swatches and every other entry as a process swatch.
QList<qv::model::Swatch> swatchesFromAse(const QList<AseColor>& colors, const AseImportOptions& options);
/// The name of a colour without one, from its components ("R=255 G=128 B=0", "C=13 M=0 Y=0 K=0").
QString defaultColorName(const qv::core::ColorValue& color);

} // namespace qv::io
