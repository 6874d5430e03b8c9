/*
 * Checks where printer marks fall by painting them into a recording paint engine instead of onto
 * pixels. QPainter passes its state and primitives to RecordingEngine, which maps them to device
 * coordinates and appends them to a Recording that the tests compare with positions worked out
 * from the trim and bleed boxes. The order of the recorded lines and squares matters, because the
 * tests address them by index. The last test paints all marks onto a real PDF sheet, has qpdf
 * check it and keeps the file for viewing.
 */
#include "io/output/marks/PrinterMarks.h"

#include "PdfTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QTextItem>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using qv::io::PrinterMarks;
using qv::io::PrinterMarkTexts;

/// What a painter drew, in its device's coordinates.
struct Recording
{
    // The end points are in device coordinates, but the width is the pen's own and ignores any
    // scaling.
    struct Line
    {
        QLineF line;
        double width;
    };
    struct Square
    {
        QRectF rect;
        QColor colour;
    };
    std::vector<Line> lines;
    std::vector<QRectF> ellipses;
    std::vector<Square> squares;
    QStringList texts;
};

// Claims all features so that QPainter hands over primitives without emulating any, which leaves
// applying the transform to this class. It writes through a reference, so the Recording must
// outlive the engine.
class RecordingEngine : public QPaintEngine
{
public:
    explicit RecordingEngine(Recording& out)
        : QPaintEngine(AllFeatures)
        , m_out(out)
    {
    }
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Only the parts flagged as dirty are new, and the draw calls carry no state of their own, so
    // the latest transform, pen and brush are kept for them.
    void updateState(const QPaintEngineState& s) override
    {
        if (s.state() & DirtyTransform)
            m_transform = s.transform();
        if (s.state() & DirtyPen)
            m_pen = s.pen();
        if (s.state() & DirtyBrush)
            m_brush = s.brush();
    }
    using QPaintEngine::drawEllipse;
    using QPaintEngine::drawLines;
    using QPaintEngine::drawRects;
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            m_out.lines.push_back({ m_transform.map(lines[i]), m_pen.widthF() });
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            m_out.squares.push_back({ m_transform.mapRect(rects[i]), m_brush.color() });
    }
    void drawEllipse(const QRectF& rect) override { m_out.ellipses.push_back(m_transform.mapRect(rect)); }
    // Only the text is kept, not its position. One string may arrive as several items, which is
    // why the tests join the list before comparing.
    void drawTextItem(const QPointF&, const QTextItem& item) override { m_out.texts << item.text(); }
    // Paths, polygons and pixmaps are dropped; a mark drawn with one of them would be absent from
    // the Recording.
    void drawPath(const QPainterPath&) override { }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
    Type type() const override { return User; }

private:
    Recording& m_out;
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
};

class RecordingDevice : public QPaintDevice
{
public:
    explicit RecordingDevice(Recording& out)
        : m_engine(out)
    {
    }
    // Qt declares this function const yet wants a mutable engine, hence the cast on the member.
    QPaintEngine* paintEngine() const override { return const_cast<RecordingEngine*>(&m_engine); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 1000;
        // At 72 dpi a point is one device unit, so font sizes and mark positions share a scale.
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    RecordingEngine m_engine;
};

/// Paints with a colour function that turns CMYK values into CMYK colours and registration into black.
Recording paint(const PrinterMarks& marks, const QRectF& trim, const QRectF& bleed, const PrinterMarkTexts& texts = {})
{
    // Declared before the device and the painter, so that it is destroyed after both of them.
    Recording out;
    RecordingDevice device(out);
    QPainter painter(&device);
    qv::io::paintPrinterMarks(&painter, marks, trim, bleed, texts, [](const qv::core::ColorValue& v) {
        if (v.space == qv::core::ColorSpace::registration)
            return QColor::fromCmykF(1, 1, 1, 1);
        return QColor::fromCmykF(v.c[0], v.c[1], v.c[2], v.c[3]);
    });
    return out;
}

TEST(PrinterMarksTest, ExtentCoversBleedOffsetMarkAndWeight)
{
    PrinterMarks marks;
    // With no mark switched on the extent is zero, whatever the bleed.
    EXPECT_EQ(marks.marksExtent(9), 0);
    marks.crop = true;
    EXPECT_EQ(marks.marksExtent(9), 29); // ceil(9 + 18 + 0.25 + 1)
    // The larger of bleed and offset counts, not their sum: 6 + 18 + 0.25 + 1 = 25.25, rounded up.
    EXPECT_EQ(marks.marksExtent(3), 26); // the offset 6 is larger
    marks.offset = -4;
    marks.weight = -1;
    // Negative bleed, offset and weight all count as zero, which leaves 18 + 1.
    EXPECT_EQ(marks.marksExtent(-2), 19);
}

TEST(PrinterMarksTest, CropAndBleedMarksStandOffTheTrimBox)
{
    const QRectF trim(0, 0, 100, 200);
    PrinterMarks marks;
    marks.crop = marks.bleed = true;
    const Recording noBleed = paint(marks, trim, trim);
    ASSERT_EQ(noBleed.lines.size(), 8u); // no bleed marks without a bleed
    // Two lines per corner, each starting 6 outside the trim box and running 18 further, from -6
    // to -24.
    EXPECT_EQ(noBleed.lines[0].line, QLineF(-6, 0, -24, 0));
    EXPECT_EQ(noBleed.lines[7].line, QLineF(100, 206, 100, 224));
    EXPECT_DOUBLE_EQ(noBleed.lines[0].width, 0.25);

    const Recording bled = paint(marks, trim, trim.adjusted(-9, -3, 9, 3));
    ASSERT_EQ(bled.lines.size(), 16u);
    EXPECT_EQ(bled.lines[0].line, QLineF(-9, 0, -27, 0)); // the marks stand off by the bleed
    EXPECT_EQ(bled.lines[8].line, QLineF(-9, -3, -18, -3));
    // Above the page the bleed is only 3, yet the mark starts 9 away: the widest bleed sets the
    // distance on all sides. Bleed marks are 9 long, half as long as crop marks.
    EXPECT_EQ(bled.lines[12].line, QLineF(-9, -9, -9, -18));

    marks.weight = 0;
    // A weight of zero is raised to 0.05; Qt would treat a zero-width pen as cosmetic, one pixel
    // wide at any scale.
    EXPECT_DOUBLE_EQ(paint(marks, trim, trim).lines[0].width, 0.05);
}

TEST(PrinterMarksTest, ColourBarsLieAboveTheTrimBoxBesideTheTarget)
{
    PrinterMarks marks;
    marks.registration = marks.colorBars = true;
    const Recording out = paint(marks, QRectF(0, 0, 100, 100), QRectF(0, 0, 100, 100));
    ASSERT_EQ(out.ellipses.size(), 4u);
    // The centre is at x = 50, y = -15 and the radius is 4.5, giving 45.5 and -19.5.
    EXPECT_EQ(out.ellipses[0], QRectF(45.5, -19.5, 9, 9)); // centre 15 above: offset 6 + 9
    ASSERT_EQ(out.squares.size(), 4u);
    const struct {
        QRectF rect;
        QColor colour;
    } expected[] = {
        { QRectF(16, -20, 10, 10), QColor::fromCmykF(1, 0, 0, 0) },
        { QRectF(26, -20, 10, 10), QColor::fromCmykF(0, 1, 0, 0) }, // ends 14 left of the centre
        { QRectF(64, -20, 10, 10), QColor::fromCmykF(0, 0, 0, 0.5) }, // starts 14 right of it
        { QRectF(74, -20, 10, 10), QColor::fromCmykF(0, 0, 0, 1) },
    };
    for (size_t i = 0; i < out.squares.size(); ++i) {
        EXPECT_EQ(out.squares[i].rect, expected[i].rect);
        EXPECT_EQ(out.squares[i].colour, expected[i].colour);
    }
    // Without targets the bars close up to 2 points from the centre; a wide page gets every square.
    marks.registration = false;
    const Recording wide = paint(marks, QRectF(0, 0, 600, 100), QRectF(0, 0, 600, 100));
    // The left bar has 12 squares and the right one 10. Around the centre at 300 the gap runs from
    // 298 to 302.
    ASSERT_EQ(wide.squares.size(), 22u);
    EXPECT_EQ(wide.squares[11].rect.right(), 298);
    EXPECT_EQ(wide.squares[11].colour, QColor::fromCmykF(0, 0, 0, 0.5));
    EXPECT_EQ(wide.squares[12].rect.left(), 302);
}

TEST(PrinterMarksTest, PageInformationJoinsWhatIsThere)
{
    PrinterMarks marks;
    marks.pageInformation = true;
    const QRectF trim(0, 0, 600, 800);
    const Recording full = paint(marks, trim, trim, { QStringLiteral("Brochure"), QStringLiteral("iv"),
        QStringLiteral("2024-03-05 07:08"), QStringLiteral("Cyan") });
    // Parts are joined by three spaces and the page number gets the word "Page" in front. An empty
    // part takes its separator with it, as the next case shows.
    EXPECT_EQ(full.texts.join(QString()), QStringLiteral("Brochure   Page iv   2024-03-05 07:08   Cyan"));
    const Recording partial = paint(marks, trim, trim, { QString(), QStringLiteral("3"), QString(), QString() });
    EXPECT_EQ(partial.texts.join(QString()), QStringLiteral("Page 3"));

    // With every text empty nothing is drawn and the painter is left as it was.
    Recording none;
    RecordingDevice device(none);
    QPainter painter(&device);
    // An unusual pen and transform are set first, since a painter reset to its defaults would
    // otherwise look untouched.
    painter.setPen(QPen(Qt::red, 3));
    painter.translate(5, 5);
    qv::io::paintPrinterMarks(&painter, marks, trim, trim, {}, [](const qv::core::ColorValue&) { return QColor(Qt::black); });
    EXPECT_TRUE(none.texts.isEmpty() && none.lines.empty());
    EXPECT_EQ(painter.pen(), QPen(Qt::red, 3));
    EXPECT_EQ(painter.transform(), QTransform::fromTranslate(5, 5));
    // No colour function, or an invalid registration colour, paints nothing either.
    marks.crop = true;
    // Calling an empty std::function throws, so it has to be tested before any colour is asked
    // for.
    qv::io::paintPrinterMarks(&painter, marks, trim, trim, {}, {});
    qv::io::paintPrinterMarks(&painter, marks, trim, trim, {}, [](const qv::core::ColorValue&) { return QColor(); });
    EXPECT_TRUE(none.lines.empty());
}

TEST(PrinterMarksTest, EveryMarkOnAPdfSheet)
{
    PrinterMarks marks;
    marks.crop = marks.bleed = marks.registration = marks.colorBars = marks.pageInformation = true;
    const double extent = marks.marksExtent(9);
    // Moving the trim box in by the extent makes room for the marks left of it and above it; the
    // sheet adds the same extent on the far sides.
    const QRectF trim(extent, extent, 300, 200);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setColorModel(QPdfWriter::ColorModel::CMYK);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(300 + 2 * extent, 200 + 2 * extent), QPageSize::Point),
            QPageLayout::Portrait, {}));
        // Painter and writer end with this scope, which completes the PDF before the buffer is
        // used.
        QPainter painter(&writer);
        painter.fillRect(trim.adjusted(-9, -9, 9, 9), QColor::fromCmykF(0, 0.2, 0.1, 0));
        painter.fillRect(trim, QColor::fromCmykF(0.05, 0, 0, 0));
        qv::io::paintPrinterMarks(&painter, marks, trim, trim.adjusted(-9, -9, 9, 9),
            { QStringLiteral("Brochure"), QStringLiteral("iv"), QStringLiteral("2024-03-05 07:08"), QString() },
            [](const qv::core::ColorValue& v) {
                return v.space == qv::core::ColorSpace::registration ? QColor::fromCmykF(1, 1, 1, 1)
                                                                      : QColor::fromCmykF(v.c[0], v.c[1], v.c[2], v.c[3]);
            });
    }
    qv::test::PdfToolFolder tools;
    QByteArray report;
    // Not fatal, so a sheet that qpdf rejects is still written out below and can be looked at.
    EXPECT_TRUE(tools.qpdfAccepts(buffer.data(), &report)) << report.toStdString();
    QDir().mkpath(qv::test::outputFolder());
    QFile file(qv::test::outputFolder() + u"/printer-marks.pdf");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(buffer.data());
}

} // namespace
