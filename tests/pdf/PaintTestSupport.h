/*
 * A test double that stands in for the export resources: code under test calls the virtual
 * methods, and a test then reads the public vectors to see what was registered. The add methods
 * append an entry and hand back its position, and nothing here removes or reorders entries, so an
 * index stays valid for the object's life. An index of -1 stands for "nothing", such as an invalid
 * colour or a null image.
 */
#pragma once

// Export tables for the paint device tests: a colour table that grows as colours are asked for,
// and records of the images, placeholders and groups the device registers.

#include "io/pdf/paint/ExportResources.h"
#include "io/pdf/paint/Markers.h"

#include <QImage>

#include <vector>

namespace qv::test {

class TableResources : public qv::io::pdf::ExportResources
{
public:
    // Pictures and shadow masks share this record and one vector, so their indices run in one
    // sequence: a picture, a mask and a picture get 0, 1 and 2.
    struct Image
    {
        QImage image;
        double ppi = 0;
        QByteArray cropKey;
        // Stays -1 for pictures, which tells the two kinds apart.
        int shadowColor = -1; ///< the colour of a shadow mask
    };

    std::vector<qv::io::pdf::ExportColor> colors;
    std::vector<Image> images;
    std::vector<std::pair<int, quint8>> placeholders; ///< image index and blend
    std::vector<qv::io::pdf::PdfGroup> groups;
    bool crop = false;

    /// Adds an entry and returns its index.
    int addColor(double c, double m, double y, double k, bool overprint = false, const QString& spot = {})
    {
        qv::io::pdf::ExportColor e;
        e.cmyk = { c, m, y, k };
        e.overprint = overprint;
        e.spotName = spot;
        colors.push_back(e);
        return int(colors.size()) - 1;
    }

    int colorCount() const override { return int(colors.size()); }
    // The bounds-checked at() throws for -1, which the cast turns into a huge position.
    qv::io::pdf::ExportColor colorEntry(int index) const override { return colors.at(size_t(index)); }
    bool cropImagesToFrames() const override { return crop; }

    // Reuses only plain entries: no spot name, no blend, no overprint. The components are compared
    // exactly, which works for entries this method added itself, as they came from the same QColor
    // getters. An entry made by addColor with 0.1 is not found again, because QColor rounds its
    // channels to 16 bits.
    int colorIndex(const QColor& color) override
    {
        if (!color.isValid())
            return -1;
        const QColor cmyk = color.spec() == QColor::Cmyk ? color : color.toCmyk();
        for (size_t i = 0; i < colors.size(); ++i) {
            const auto& e = colors[i];
            if (e.spotName.isEmpty() && e.blend == 0 && !e.overprint && e.cmyk[0] == cmyk.cyanF()
                && e.cmyk[1] == cmyk.magentaF() && e.cmyk[2] == cmyk.yellowF() && e.cmyk[3] == cmyk.blackF())
                return int(i);
        }
        return addColor(cmyk.cyanF(), cmyk.magentaF(), cmyk.yellowF(), cmyk.blackF());
    }

    // Leaves the entry at `index` alone and appends a copy that differs only in blend. In a table
    // of three, a new blend for entry 1 returns 3, while the blend it already has returns 1. An
    // index out of range comes back unchanged, so -1 passes through.
    int blendVariant(int index, quint8 blend) override
    {
        if (index < 0 || index >= colorCount() || colors[size_t(index)].blend == blend)
            return index;
        qv::io::pdf::ExportColor variant = colors[size_t(index)];
        variant.blend = blend;
        colors.push_back(variant);
        return colorCount() - 1;
    }

    int addImage(const QImage& image, double ppi, const QByteArray& cropKey) override
    {
        if (image.isNull())
            return -1;
        images.push_back({ image, ppi, cropKey, -1 });
        return int(images.size()) - 1;
    }

    // The colour must already be in the table, so a -1 from colorIndex leads to -1 here and
    // nothing is recorded.
    int addShadow(const QImage& mask, int colorIndex) override
    {
        if (mask.isNull() || colorIndex < 0 || colorIndex >= colorCount())
            return -1;
        images.push_back({ mask, 0, {}, colorIndex });
        return int(images.size()) - 1;
    }

    QImage toCmyk(const QImage& image, QImage* alpha) override
    {
        // Cleared first, so a null alpha image afterwards means that no transparency was found,
        // whatever the caller's image held before.
        if (alpha)
            *alpha = QImage();
        if (image.isNull())
            return {};
        // Taken from the source image, since the CMYK format has no alpha channel to read it from
        // later.
        if (alpha && qv::io::pdf::hasTransparency(image))
            *alpha = image.convertToFormat(QImage::Format_Alpha8);
        return image.format() == QImage::Format_CMYK8888 ? image : image.convertToFormat(QImage::Format_CMYK8888);
    }

    int addPlaceholder(int imageIndex, quint8 blend) override
    {
        placeholders.emplace_back(imageIndex, blend);
        return int(placeholders.size()) - 1;
    }

    int addGroup(qv::io::pdf::PdfGroup group) override
    {
        groups.push_back(std::move(group));
        return int(groups.size()) - 1;
    }
};

} // namespace qv::test
