#pragma once

// The export's own fonts: every face its text writer drew in, each with one font subset whose glyphs
// are numbered in the order the pages first show them. Pages are numbered in page order after they
// are painted, wherever and in whatever order they were painted, so the codes, the subsets and the
// file are those of a run that painted page after page.

#include "io/pdf/paint/PendingText.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace qv::io::pdf {

/// The faces and glyph codes of one export.
class GlyphNumbering
{
public:
    /// One face of the export's fonts.
    struct Face
    {
        QByteArray key; ///< as TextFace::key
        std::shared_ptr<const void> source; ///< as TextFace::source
        std::vector<quint16> glyphs { 0 }; ///< by code; code 0 is the font's .notdef glyph
        std::vector<double> widths { 0 }; ///< by code, in thousandths of the size
        std::map<quint16, QString> clusterTexts; ///< by glyph id: what the glyph stands for, where set
        std::vector<qint32> codes; ///< by glyph id: its code plus one; 0 for none yet
    };

    /// Gives each face of one painting its number, a new one where the export has none for it yet,
    /// and takes in the characters it records for clusters where none are known.
    void numberFaces(TextFaces& faces);
    /// Numbers the glyphs of `content`'s items in the order the items show them, in faces numbered
    /// by numberFaces. False when a face would need more codes than a font subset holds.
    bool numberGlyphs(TakenContent& content);
    /// The faces by number.
    const std::vector<Face>& faces() const { return m_faces; }

private:
    std::vector<Face> m_faces;
    std::map<QByteArray, int> m_numbers; ///< face key to number
};

} // namespace qv::io::pdf
