#pragma once

// Small builders and readers shared by the text import tests.

#include "io/textimport/model/ImportedText.h"
#include "io/textimport/rtf/RtfReader.h"

#include "TestPaths.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qv::test {

/// A run of plain text.
inline io::ImportedRun run(const QString& text)
{
    io::ImportedRun r;
    r.text = text;
    return r;
}

/// The characters of a paragraph's runs.
inline QString paragraphText(const io::ImportedParagraph& paragraph)
{
    QString text;
    for (const io::ImportedRun& r : paragraph.runs)
        text += r.text;
    return text;
}

/// The texts of the given paragraphs.
inline QStringList paragraphTexts(const QList<io::ImportedParagraph>& paragraphs)
{
    QStringList texts;
    for (const io::ImportedParagraph& paragraph : paragraphs)
        texts.append(paragraphText(paragraph));
    return texts;
}

/// The texts of all paragraphs.
inline QStringList paragraphTexts(const io::ImportedText& text)
{
    return paragraphTexts(text.paragraphs);
}

/// Runs in a compact notation: marked text as "{marks:text}" with the marks b (bold), c (code
/// style), i (italic), link:target and s (strikethrough) in that order; a line break as "\n".
/// The fixture script writes pandoc's reading of Markdown in the same notation.
inline QString renderRuns(const QList<io::ImportedRun>& runs)
{
    QString out;
    for (const io::ImportedRun& r : runs) {
        QStringList marks;
        if (r.format.bold.value_or(false))
            marks.append(QStringLiteral("b"));
        if (!r.characterStyle.isEmpty())
            marks.append(QStringLiteral("c"));
        if (r.format.italic.value_or(false))
            marks.append(QStringLiteral("i"));
        if (!r.hyperlink.isEmpty())
            marks.append(QStringLiteral("link:") + r.hyperlink);
        if (r.format.strikethrough.value_or(false))
            marks.append(QStringLiteral("s"));
        QString text = r.text;
        text.replace(QChar(0x2028), QStringLiteral("\\n"));
        out += marks.isEmpty() ? text : u'{' + marks.join(u',') + u':' + text + u'}';
    }
    return out;
}

/// RTF whose body, after an ANSI header, is `body`, read.
inline io::ImportedText readRtfBody(const QByteArray& body)
{
    return io::readRtf("{\\rtf1\\ansi " + body + "}");
}

/// A list of texts given in UTF-8.
inline QStringList textList(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* item : items)
        out.append(QString::fromUtf8(item));
    return out;
}

/// The bytes of a file under tests/io/textimport/fixtures.
inline QByteArray fixtureBytes(const QString& name)
{
    QFile file(sourcePath(QStringLiteral("tests/io/textimport/fixtures/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A test with a fresh folder to write files into.
class TextImportFolderTest : public ::testing::Test
{
protected:
    /// Writes `bytes` to the file `name` of the folder and returns its path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir;
};

} // namespace qv::test
