#pragma once

// The "Instructions.txt" report of a package: what it holds and what is wrong with it, as plain
// English text with Windows line ends, for the printer who receives it.

#include "color/ColorEngine.h"
#include "io/output/package/Packager.h"
#include "text/results/LayoutSnapshot.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv::io {

/// What the report reads.
struct PackageReportInput
{
    PackageOptions options; ///< contact, what was copied, the PDF preset's name
    QString name; ///< the cleaned document name
    const model::DocumentData* document = nullptr; ///< the snapshot packaged (not its rewritten copy)
    color::ColorEngine colors;
    text::LayoutSnapshot layout; ///< null: no fonts and no layout findings
    QList<PackagedLink> links;
    QList<PackagedFont> fonts;
    bool pdfMade = false;
    QStringList pdfWarnings;
    QDateTime packagedAt; ///< invalid: now
};

/// The whole report, every line ended by carriage return and line feed.
QString composePackageReport(const PackageReportInput& input);

/// The text padded with spaces to `width` characters, or followed by one space when it is as long or
/// longer, so columns never run together.
QString padColumn(const QString& text, int width);

} // namespace qv::io
