/*
 * Builds the parts of a WordprocessingML document as plain byte strings and packs them into one
 * archive. package() is the entry point: it takes the main text from document(), which joins the
 * output of page() for 1 to `pages`, and nearly all text passes through run(). Nothing is parsed
 * or checked on the way, so the style, list and footnote ids written by page() must match those
 * package() defines.
 */
#pragma once

// A generated Word document of any number of pages for the import benchmarks: a heading, body
// paragraphs with bold and coloured runs and a footnote, a numbered list on every page, and a table
// on every fifth, packed as a stored ZIP.

#include "tests/support/StoredZip.h"

#include "BenchProse.h"

#include <QByteArray>

namespace qv::bench::docx {

/// Paragraphs of body text per page: about 450 words, a full page of 10-point text.
inline constexpr int kParagraphsPerPage = 6;

// Both arguments go in verbatim: `text` must hold no raw `<` or `&`, and `props` must be complete
// elements.
inline QByteArray run(const QByteArray& text, const char* props = "")
{
    return "<w:r><w:rPr>" + QByteArray(props) + "</w:rPr><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

inline QByteArray page(int number)
{
    QByteArray out = "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>" + run("Page " + QByteArray::number(number))
        + "</w:p>";
    // Each paragraph asks for 40 + 3 + 30 = 73 words, so six give 438. The first argument slides
    // with the page: page 2 starts with the prose of page 1's second paragraph.
    for (int p = 0; p < kParagraphsPerPage; ++p) {
        out += "<w:p><w:pPr><w:spacing w:after=\"120\"/><w:jc w:val=\"both\"/></w:pPr>" + run(prose(number + p, 40))
            + run(prose(number + p + 1, 3), "<w:b/>") + run(prose(number + p + 2, 30), "<w:i/><w:color w:val=\"1F497D\"/>");
        // Every page refers to the same footnote, so package() defines just one.
        if (p == 0)
            out += "<w:r><w:footnoteReference w:id=\"1\"/></w:r>";
        out += "</w:p>";
    }
    // All pages share list 1, so numbering runs on: page 2 starts at 4.
    for (int item = 0; item < 3; ++item)
        out += "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>" + run(prose(item, 8))
            + "</w:p>";
    if (number % 5 == 0) {
        out += "<w:tbl><w:tblGrid><w:gridCol w:w=\"2880\"/><w:gridCol w:w=\"2880\"/><w:gridCol w:w=\"2880\"/></w:tblGrid>";
        for (int r = 0; r < 4; ++r) {
            out += "<w:tr>";
            for (int c = 0; c < 3; ++c)
                out += "<w:tc><w:p>" + run(prose(r * 3 + c, 4)) + "</w:p></w:tc>";
            out += "</w:tr>";
        }
        out += "</w:tbl>";
    }
    return out;
}

inline QByteArray document(int pages)
{
    QByteArray body;
    // No break follows the last page, as it would open an empty one.
    for (int i = 1; i <= pages; ++i)
        body += page(i) + (i < pages ? "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>" : "");
    return "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" + body
        + "</w:body></w:document>";
}

inline QByteArray package(int pages)
{
    const QByteArray ns = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    // Sizes are in half-points: 20 is 10 point, 32 is 16 point.
    const QByteArray styles = "<w:styles " + ns
        + "><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
          "<w:rPr><w:sz w:val=\"20\"/></w:rPr></w:style><w:style w:type=\"paragraph\" w:styleId=\"Heading1\">"
          "<w:name w:val=\"heading 1\"/><w:basedOn w:val=\"Normal\"/><w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style>"
          "</w:styles>";
    const QByteArray numbering = "<w:numbering " + ns
        + "><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"decimal\"/>"
          "<w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
          "</w:numbering>";
    const QByteArray footnotes = "<w:footnotes " + ns + "><w:footnote w:id=\"1\"><w:p>" + run(prose(1, 20))
        + "</w:p></w:footnote></w:footnotes>";
    return qv::test::storedZip({{"word/document.xml", document(pages)}, {"word/styles.xml", styles},
        {"word/numbering.xml", numbering}, {"word/footnotes.xml", footnotes}});
}

} // namespace qv::bench::docx
