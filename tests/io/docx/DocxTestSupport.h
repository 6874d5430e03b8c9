#pragma once

// A DOCX reader state over an empty package, and XML snippets read at their first element.

#include "io/ZipArchive.h"
#include "io/docx/DocxPackageReader_p.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace qv::test {

/// The transitional WordprocessingML namespace.
inline constexpr const char* kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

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

    io::ZipArchive package {QByteArray()};
    io::ImportedText text;
    io::DocxPackageReader reader {package, text};
};

} // namespace qv::test
