#pragma once

// A DOCX reader state over an empty package, and XML snippets read at their first element.

#include "StoredZip.h"
#include "io/ZipArchive.h"
#include "io/docx/DocxPackageReader_p.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace qv::test {

/// The transitional WordprocessingML namespace.
inline constexpr const char* kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

/// A WordprocessingML part: `content` inside a root element of that name.
inline QByteArray wordPart(const char* root, const QByteArray& content)
{
    return "<w:" + QByteArray(root) + " xmlns:w=\"" + kWordNamespace + "\" xmlns:r=\"http://schemas.openxmlformats.org/"
        "officeDocument/2006/relationships\">" + content + "</w:" + root + ">";
}

/// A relationships part; each entry is (id, type suffix, target), external when the target has a scheme.
inline QByteArray relationshipsPart(std::initializer_list<std::array<const char*, 3>> entries)
{
    QByteArray out = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const auto& [id, type, target] : entries) {
        const bool external = QByteArray(target).contains("://");
        out += "<Relationship Id=\"" + QByteArray(id) + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
            "2006/relationships/" + type + "\" Target=\"" + target + "\"" + (external ? " TargetMode=\"External\"" : "")
            + "/>";
    }
    return out + "</Relationships>";
}

class DocxReaderTest : public ::testing::Test
{
protected:
    /// Calls `read` with the reader at the start of the first element of `elements`, which may
    /// use the prefix w for WordprocessingML.
    template<typename Read>
    void readAt(const QByteArray& elements, Read read)
    {
        const QByteArray document = "<w:root xmlns:w=\"" + QByteArray(kWordNamespace) + "\">" + elements + "</w:root>";
        QXmlStreamReader xml(document);
        reader.xml = &xml;
        ASSERT_TRUE(xml.readNextStartElement());
        ASSERT_TRUE(xml.readNextStartElement());
        read();
        EXPECT_TRUE(xml.isEndElement()) << "the reader must stop at the end of its element";
        reader.xml = nullptr;
    }

    /// What a pPr with these children yields.
    io::DocxParaProps paraProps(const QByteArray& children)
    {
        io::DocxParaProps props;
        readAt("<w:pPr>" + children + "</w:pPr>", [&] { reader.readParagraphProps(props); });
        return props;
    }

    /// What an rPr with these children yields.
    io::ImportedCharFormat runProps(const QByteArray& children, QString* styleId = nullptr, bool* hidden = nullptr)
    {
        io::ImportedCharFormat format;
        readAt("<w:rPr>" + children + "</w:rPr>", [&] { reader.readRunProps(format, styleId, hidden); });
        return format;
    }

    /// The paragraphs a body with these blocks yields.
    QList<io::ImportedParagraph> body(const QByteArray& blocks)
    {
        QList<io::ImportedParagraph> paragraphs;
        readAt("<w:body>" + blocks + "</w:body>", [&] { reader.readBlocks(paragraphs, 0, nullptr); });
        return paragraphs;
    }

    io::ZipArchive package {QByteArray()};
    io::ImportedText text;
    io::DocxPackageReader reader {package, text};
};

} // namespace qv::test
