/*
 * Hands out the final face numbers and glyph codes after painting, in order of first sight. A
 * painting's faces have to pass through numberFaces first, which writes into each the number that
 * numberGlyphs uses to find the shared Face. Since both add to the same faces, the order of the
 * calls decides the codes.
 */
#include "io/pdf/paint/GlyphNumbering.h"

#include <limits>

namespace qv::io::pdf {

namespace {

/// Codes a font subset takes: two bytes each.
constexpr size_t kMaxCodes = size_t(std::numeric_limits<quint16>::max()) + 1;

} // namespace

void GlyphNumbering::numberFaces(TextFaces& faces)
{
    for (TextFace& face : faces) {
        const auto [found, added] = m_numbers.try_emplace(face.key, int(m_faces.size()));
        if (added) {
            Face& made = m_faces.emplace_back();
            made.key = face.key;
            made.source = face.source;
        }
        face.number = found->second;
        // The first painting to record a cluster's characters for a glyph, in page order, decides.
        m_faces[size_t(face.number)].clusterTexts.insert(face.clusterTexts.begin(), face.clusterTexts.end());
    }
}

bool GlyphNumbering::numberGlyphs(TakenContent& content)
{
    if (content.items.empty())
        return true;
    const TextFaces& faces = *content.faces;
    for (const PendingTextItem& item : content.items) {
        const TextFace& source = faces.at(size_t(item.face));
        Face& face = m_faces.at(size_t(source.number));
        PendingGlyph* glyph = content.glyphs.data() + item.firstGlyph;
        for (quint32 i = 0; i < item.glyphCount; ++i, ++glyph) {
            const quint16 id = glyph->glyph;
            if (id >= face.codes.size())
                face.codes.resize(std::max<size_t>(size_t(id) + 1, 2 * face.codes.size()));
            qint32& code = face.codes[id];
            // Codes are stored plus one, so the zeros that resize fills in mean "none yet". The
            // first glyph other than 0 becomes the second entry of glyphs, is stored as 2 and
            // leaves as code 1.
            if (code == 0) {
                if (id == 0) {
                    code = 1; // .notdef keeps code 0
                    // The entry for code 0 exists from the start with width 0, so its real width
                    // is filled in here instead of appended.
                    face.widths[0] = source.widths.empty() ? 0 : source.widths[0];
                } else {
                    if (face.glyphs.size() >= kMaxCodes)
                        return false;
                    face.glyphs.push_back(id);
                    face.widths.push_back(id < source.widths.size() ? source.widths[id] : 0);
                    code = qint32(face.glyphs.size());
                }
            }
            glyph->code = quint16(code - 1);
        }
    }
    return true;
}

} // namespace qv::io::pdf
