#pragma once

// Fixtures of the output tests: documents of coloured pages and the files they leave for a person.
// The outside tools (pngcheck, exiftool, identify, tiffinfo, tiffdump, pdfinfo) run through the PDF
// tests' tool folder.

#include "../pdf/PdfTestSupport.h"
#include "../render/RenderTestSupport.h"
#include "EncodedImage.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace qv::test {

/// Ghostscript's CMYK profile (libgs-common), the outside CMYK profile of the image tests.
inline const QString kGhostscriptCmyk = QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc");

/// The bytes of a file; empty when it cannot be read.
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Writes a file; false when it could not.
inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// A document of `pages` pages of `size` points, page i covered by a rectangle of colours[i % n].
inline std::unique_ptr<model::Document> colouredPages(
    int pages, const QSizeF& size, const QList<core::ColorValue>& colours, bool facing = false)
{
    auto doc = makeDocument(size, pages, facing);
    QList<core::Id> swatches;
    for (qsizetype i = 0; i < colours.size(); ++i)
        swatches.append(addColorSwatch(*doc, QStringLiteral("Colour %1").arg(i + 1), colours.at(i)));
    for (int page = 0; page < pages; ++page)
        addStyled(*doc, model::makeRectObject(model::ObjectKind::shape, QRectF(QPointF(0, 0), size)),
            paintProps(swatches.at(page % swatches.size())), page);
    return doc;
}

/// Copies a written file into the output folder under `name` for a person to look at.
inline void keepCopy(const QString& path, const QString& name)
{
    keepInOutputFolder(name, fileBytes(path));
}

} // namespace qv::test
