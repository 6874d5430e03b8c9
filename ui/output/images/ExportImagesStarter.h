#pragma once

// The image road of the Export command: the Export Images dialog for the chosen file, a question
// before images of earlier exports are replaced, then the export.

#include <QString>
#include <QStringList>

namespace qv::io {
struct RasterExportOptions;
} // namespace qv::io

namespace qv::model {
class DocumentData;
} // namespace qv::model

namespace qv::services {
class OpenDocument;
} // namespace qv::services

namespace qv::ui {
struct ShellContext;
} // namespace qv::ui

namespace qv::ui::output {

/// The image files of an export with `options` into `folder` that exist already, as paths, in
/// sheet order; empty for a page range that names no page.
QStringList existingExportImages(
    const model::DocumentData& data, const io::RasterExportOptions& options, const QString& folder);

/// Runs the Export Images dialog in `format` (0 PNG, 1 JPEG, 2 TIFF) for `document` and, once it
/// is accepted while the document is still open, exports into the folder of `path` under the
/// base name of `path`. Images there that the export would replace are named in one question
/// ("replaceImages") first; declining stops. The folder is remembered and a refused start is shown
/// as "outputNotStarted". The job's id, 0 when none was started. The file `path` itself is not
/// written.
int exportImagesThroughDialog(const ShellContext& shell, services::OpenDocument* document, const QString& path, int format);

} // namespace qv::ui::output
