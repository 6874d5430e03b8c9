// The parser's view of real files, made by Qt's PDF writer, ghostscript and qpdf, against qpdf's.

#include "io/pdf/parser/ContentTokenizer.h"
#include "io/pdf/parser/FileReader.h"

#include "PdfTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <set>

namespace {

using qv::io::pdf::Document;
using qv::io::pdf::readPdfFile;
using qv::io::pdf::Value;

/// Three pages of text, shapes and an image from Qt's PDF writer.
QByteArray qtWrittenPdf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and the painter live in an inner scope because the file is complete only once
        // both are destroyed; the painter, declared later, goes first. Reading the buffer inside
        // the scope would give an unfinished file.
        QPdfWriter writer(&buffer);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        // At 72 dots per inch a device unit is one point, so the coordinates below are in the same
        // units as the 200 by 150 page.
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(200, 150), QPageSize::Point), QPageLayout::Portrait, {}));
        QPainter painter(&writer);
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        for (int page = 0; page < 3; ++page) {
            // The writer starts out with a page open, so a new one is asked for only from the
            // second round on, which makes three.
            if (page > 0)
                writer.newPage();
            painter.fillRect(QRectF(10, 10, 60, 40), QColor::fromCmykF(0.1, 0.7, 0.2, 0.05));
            painter.drawText(QPointF(20, 100), QStringLiteral("Page %1 (caf\u00e9)").arg(page + 1));
            painter.drawImage(QRectF(120, 20, 50, 50), image);
        }
    }
    return buffer.data();
}

/// The objects, pages and first page's keys as qpdf sees them.
struct QpdfView
{
    int objects = 0;
    int pages = 0;
    std::set<QString> firstPageKeys;
};

QpdfView qpdfView(qv::test::PdfToolFolder& tools, const QString& name)
{
    // The JSON keeps the objects in the second element of its "qpdf" array, under keys such as
    // "obj:3 0 R" beside the trailer, so only keys with that prefix count as objects. Missing
    // parts read as empty values and leave zeros, which expectSameView() rejects by requiring at
    // least one page.
    const QJsonObject json = tools.qpdfJson(name);
    QpdfView view;
    view.pages = int(json.value(u"pages").toArray().size());
    const QJsonObject objects = json.value(u"qpdf").toArray().at(1).toObject();
    for (auto it = objects.begin(); it != objects.end(); ++it)
        view.objects += it.key().startsWith(u"obj:") ? 1 : 0;
    const QString firstPage = json.value(u"pages").toArray().at(0).toObject().value(u"object").toString();
    const QJsonObject page = objects.value(u"obj:" + firstPage).toObject().value(u"value").toObject();
    // Names carry their slash in the JSON; it is cut off so that /Type compares equal to the Type
    // that keysOf() gives.
    for (auto it = page.begin(); it != page.end(); ++it)
        view.firstPageKeys.insert(it.key().mid(1));
    return view;
}

std::set<QString> keysOf(const Value& dictionary)
{
    std::set<QString> keys;
    for (const auto& entry : dictionary.entries)
        keys.insert(QString::fromLatin1(entry.first));
    return keys;
}

/// Parses a file from the folder and compares it with qpdf's view; every content stream tokenizes.
void expectSameView(qv::test::PdfToolFolder& tools, const QString& name, bool repair)
{
    // The trace names the file, since failures inside this helper would otherwise point to the
    // same lines for different files. A failed ASSERT leaves only the helper, and the calling test
    // goes on.
    SCOPED_TRACE(name.toStdString());
    const QByteArray bytes = tools.read(name);
    ASSERT_FALSE(bytes.isEmpty());
    Document doc;
    QString error;
    ASSERT_TRUE(readPdfFile(bytes, doc, &error, repair)) << error.toStdString();
    const QpdfView view = qpdfView(tools, name);
    EXPECT_EQ(int(doc.objects.size()), view.objects);
    ASSERT_EQ(int(doc.pages().size()), view.pages);
    ASSERT_GT(view.pages, 0);
    // Indexing the first page relies on the two ASSERTs before it, which together prove that there
    // is one.
    EXPECT_EQ(keysOf(doc.object(doc.pages()[0])->value), view.firstPageKeys);
    for (const int page : doc.pages()) {
        for (const int number : doc.pageContents(page)) {
            QByteArray content;
            ASSERT_TRUE(doc.decodedStream(*doc.object(number), content));
            std::vector<qv::io::pdf::ContentOperation> ops;
            EXPECT_TRUE(qv::io::pdf::ContentTokenizer::tokenize(content, ops, &error)) << error.toStdString();
            EXPECT_FALSE(ops.empty());
        }
    }
}

class PdfOracleTest : public ::testing::Test
{
protected:
    // Each test gets a fixture object of its own, so qt.pdf is written anew for it; if that fails,
    // the test body does not run.
    void SetUp() override { ASSERT_TRUE(tools.write(QStringLiteral("qt.pdf"), qtWrittenPdf())); }

    int qpdf(const QStringList& args) { return tools.run(QStringLiteral("qpdf"), args); }

    qv::test::PdfToolFolder tools;
};

TEST_F(PdfOracleTest, FilesOfQtsWriterReadAsQpdfReadsThem)
{
    expectSameView(tools, QStringLiteral("qt.pdf"), false);
    QDir().mkpath(qv::test::outputFolder());
    // QFile::copy() does not overwrite, so a copy from an earlier run has to go first.
    QFile::remove(qv::test::outputFolder() + u"/qt-written.pdf");
    QFile::copy(tools.path(QStringLiteral("qt.pdf")), qv::test::outputFolder() + u"/qt-written.pdf");
}

TEST_F(PdfOracleTest, FilesOfQpdfReadAsQpdfReadsThem)
{
    // qpdf's own rewrite; a linearized file, whose first-page table chains to the main one; an update.
    ASSERT_EQ(qpdf({ QStringLiteral("--object-streams=disable"), QStringLiteral("qt.pdf"), QStringLiteral("plain.pdf") }), 0);
    expectSameView(tools, QStringLiteral("plain.pdf"), false);
    ASSERT_EQ(qpdf({ QStringLiteral("--linearize"), QStringLiteral("--object-streams=disable"), QStringLiteral("qt.pdf"),
                  QStringLiteral("linear.pdf") }),
        0);
    expectSameView(tools, QStringLiteral("linear.pdf"), false);
    // Starts from an empty file and takes in pages 1 and 3, so the result has two pages; the "--"
    // ends the page selection.
    ASSERT_EQ(qpdf({ QStringLiteral("--empty"), QStringLiteral("--pages"), QStringLiteral("qt.pdf"), QStringLiteral("1,3"),
                  QStringLiteral("--"), QStringLiteral("--qdf"), QStringLiteral("two.pdf") }),
        0);
    expectSameView(tools, QStringLiteral("two.pdf"), false);

    // With object streams the table is a stream: only the repair scan reads it, and it finds the
    // objects that are not inside object streams.
    ASSERT_EQ(qpdf({ QStringLiteral("--object-streams=generate"), QStringLiteral("qt.pdf"), QStringLiteral("objstm.pdf") }), 0);
    Document doc;
    QString error;
    // Without repair the read has to fail rather than pass off part of the file as the whole. No
    // comparison with qpdf follows, since the repair scan does not find the objects inside object
    // streams.
    EXPECT_FALSE(readPdfFile(tools.read(QStringLiteral("objstm.pdf")), doc, &error, false));
    EXPECT_TRUE(readPdfFile(tools.read(QStringLiteral("objstm.pdf")), doc, &error, true));
    EXPECT_FALSE(doc.objects.empty());
}

TEST_F(PdfOracleTest, FilesOfGhostscriptReadAsQpdfReadsThem)
{
    const QString program = QStringLiteral("/Helvetica findfont 14 scalefont setfont "
                                           "72 72 moveto (First page) show 0.2 0.4 0.6 setrgbcolor 50 50 200 100 rectfill showpage "
                                           "72 72 moveto (Second page) show showpage");
    // NOPAUSE and BATCH keep ghostscript from waiting between pages and for more input at the end,
    // which would hang the test.
    ASSERT_EQ(tools.run(QStringLiteral("gs"), { QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                  QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=pdfwrite"), QStringLiteral("-dCompatibilityLevel=1.4"),
                  QStringLiteral("-sOutputFile=gs.pdf"), QStringLiteral("-c"), program }),
        0);
    expectSameView(tools, QStringLiteral("gs.pdf"), false);
}

TEST_F(PdfOracleTest, ParsedFilesWriteBackAsValidFilesWithTheSamePages)
{
    Document doc;
    QString error;
    ASSERT_TRUE(readPdfFile(tools.read(QStringLiteral("qt.pdf")), doc, &error, false));
    const Value* info = doc.trailer.get("Info");
    // The same two 16-byte values go into the later writes too, so that the results can be
    // compared byte for byte.
    const QByteArray written = doc.write("1.6", info ? info->objectNumber : 0, QByteArray(16, 'a'), QByteArray(16, 'b'));
    QByteArray report;
    EXPECT_TRUE(tools.qpdfAccepts(written, &report)) << report.toStdString();
    ASSERT_TRUE(tools.write(QStringLiteral("rewritten.pdf"), written));
    EXPECT_EQ(qpdfView(tools, QStringLiteral("rewritten.pdf")).pages, 3);
    Document back;
    ASSERT_TRUE(readPdfFile(written, back, &error, false)) << error.toStdString();
    EXPECT_EQ(back.pages().size(), 3u);
    EXPECT_EQ(back.write("1.6", back.trailer.get("Info") ? back.trailer.get("Info")->objectNumber : 0,
                  QByteArray(16, 'a'), QByteArray(16, 'b')),
        written);

    // Read with its streams and values pointing into the file and written freeing each object, it is
    // the same file, and the document is left without objects.
    Document inPlace;
    ASSERT_TRUE(readPdfFileInPlace(written, inPlace, &error, false)) << error.toStdString();
    // Data that points into the file has its address inside the buffer of written, while a copy
    // would lie outside it. The buffer therefore has to stay alive and unchanged while inPlace is
    // in use.
    const auto inFile = [&written](const QByteArray& bytes) {
        return bytes.constData() >= written.constData() && bytes.constData() < written.constData() + written.size();
    };
    const Value* type = inPlace.object(inPlace.rootNumber())->value.get("Type");
    ASSERT_TRUE(type);
    EXPECT_TRUE(inFile(type->text));
    EXPECT_TRUE(inFile(inPlace.object(inPlace.pageContents(inPlace.pages().front()).front())->stream));
    // This comes after the pointer checks because it empties the document as it writes; type must
    // not be used afterwards.
    EXPECT_EQ(inPlace.writeFreeingObjects("1.6", inPlace.trailer.get("Info")->objectNumber, QByteArray(16, 'a'),
                  QByteArray(16, 'b')),
        written);
    EXPECT_TRUE(inPlace.objects.empty());
}

} // namespace
