/*
 * Each builder starts from pageOptions, adds its swatches first because objects refer to them by
 * id, and then adds objects, text and effects through the document's own operations. Nothing is
 * read from disk: the pictures are drawn in memory by picturePng and embedded. The order of steps
 * matters in places, since frames are threaded before text goes in and an image is placed before
 * it is fitted. Coordinates, colours and text all feed the pinned page hashes, so a visible change
 * here means new hashes in GoldenPagesTest.
 */
#pragma once

// The golden documents: small real documents built through the model's operations (shapes, text
// and pictures on facing pages with a master, transparency and shadows, a table over two pages).
// The painting tests pin their pixels; the PDF tests export them and compare outside renderings
// with these pixels.

#include "EncodedImage.h"
#include "RenderTestSupport.h"

#include "model/ParaProps.h"
#include "model/fragments/Fragments.h"

#include <QLinearGradient>

namespace qv::test {

// Three paragraphs parted by U+2029, with no separator at the end, so whoever joins several copies
// has to put one between them.
inline const QString kGoldenProse = QStringLiteral(
    "Typography is the craft of endowing human language with a durable visual form. Its heart is the "
    "arrangement of letters on the page: the measure of a line, the space between words and lines, the "
    "weight and colour of the type against the paper. A good page invites the eye to read without "
    "noticing the reading; a poor one wears it out before the first paragraph ends.\u2029"
    "The compositor sets each paragraph as a whole, weighing every break against every other, so that "
    "the spaces of one line do not open wide to save the next. Hyphens come where they must and no "
    "oftener, and the last line of a paragraph is left to find its own length.\u2029"
    "Pictures, rules and tints of colour share the page with the text. They are placed on the same "
    "grid, trimmed to the same margins and printed with the same inks, so that the whole spread reads "
    "as one.");

/// A placed picture: a sky gradient with a sun and a hill, as PNG bytes.
inline QByteArray picturePng()
{
    // The size must agree with the 320 × 200 that both callers pass to placeImage, because the
    // fitting is worked out from those numbers.
    QImage image(320, 200, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 200);
    sky.setColorAt(0, QColor(40, 90, 200));
    sky.setColorAt(1, QColor(250, 200, 120));
    // Covers the whole image. A new QImage starts with undefined pixels, so any spot left
    // unpainted could change the hashes from run to run.
    p.fillRect(image.rect(), sky);
    p.setBrush(QColor(255, 230, 60));
    // Without a pen the sun and the hill have no outline. The fill above does not use the pen.
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(230, 70), 30, 30);
    p.setBrush(QColor(30, 110, 40));
    // The centre lies 60 below the bottom edge and the vertical radius is 110, so the ellipse's
    // top is at y = 150 and just the cap from 150 to 200 shows as a hill.
    p.drawEllipse(QPointF(100, 260), 220, 110);
    // The painter must let go of the image before it is encoded.
    p.end();
    return test::encodedImage(image, "PNG");
}

/// The golden documents, each built anew on every call.
struct GoldenDocuments
{
    using Id = core::Id;
    using BlendMode = model::BlendMode;
    using ObjectKind = model::ObjectKind;
    using ObjectProps = model::ObjectProps;

    static model::NewDocumentOptions pageOptions(int pages, bool facing)
    {
        model::NewDocumentOptions options;
        options.settings.pageSize = QSizeF(288, 360); // 4 × 5 inches
        options.settings.facingPages = facing;
        // Nine points, an eighth of an inch, on each side: a page with its bleed measures 306 ×
        // 378 points. The golden pages are painted out to the bleed.
        options.settings.bleed = { 9, 9, 9, 9 };
        options.pages = pages;
        return options;
    }

    /// Shapes: solid, gradient and tinted fills, every stroke type and alignment, arrowheads, corners.
    static std::unique_ptr<model::Document> shapes()
    {
        auto doc = std::make_unique<model::Document>(pageOptions(1, false));
        // The swatches mix CMYK and RGB values, so one page takes both through the conversion to
        // display colours.
        const Id teal = test::addColorSwatch(*doc, QStringLiteral("Teal"), cmykValue(0.8, 0.1, 0.4, 0));
        const Id orange = test::addColorSwatch(*doc, QStringLiteral("Orange"), rgbValue(0.95, 0.5, 0.1));
        const Id ink = test::addColorSwatch(*doc, QStringLiteral("Ink"), cmykValue(0.6, 0.4, 0.2, 0.9));
        // Stops run from 0 to 1. This gradient goes from CMYK to RGB between its last two stops,
        // so it also covers blending across colour spaces.
        const Id sunset = test::addGradientSwatch(*doc, QStringLiteral("Sunset"), model::GradientType::linear,
            { { 0, 30, cmykValue(0, 0.8, 1, 0) }, { 0.6, 50, cmykValue(0, 0.1, 0.9, 0) },
                { 1, 50, rgbValue(0.3, 0.2, 0.8) } });
        const Id glow = test::addGradientSwatch(*doc, QStringLiteral("Glow"), model::GradientType::radial,
            { { 0, 50, rgbValue(1, 1, 0.8) }, { 1, 70, cmykValue(0.9, 0.7, 0, 0.2) } });

        ObjectProps gradient = test::paintProps(sunset, ink, 3);
        gradient.fill->gradientAngle = 30;
        test::addStyled(*doc, model::makeEllipseObject(ObjectKind::shape, QRectF(18, 18, 150, 90)), gradient);
        ObjectProps radial = test::paintProps(glow, teal, 4);
        // An outside stroke of 4 grows the 80-point square to 88, from x = 182 to 270, which still
        // clears the ellipse on its left.
        radial.strokeAlign = model::StrokeAlign::outside;
        radial.fill->gradientCenter = QPointF(0.3, 0.3);
        test::addStyled(*doc, model::makeRectObject(ObjectKind::shape, QRectF(186, 22, 80, 80)), radial);

        // Read in parallel with aligns by the loop below. There are four stroke types and three
        // alignments, so inside appears twice.
        const model::StrokeType types[] = { model::StrokeType::solid, model::StrokeType::dashed,
            model::StrokeType::dotted, model::StrokeType::doubleLine };
        const model::StrokeAlign aligns[] = { model::StrokeAlign::center, model::StrokeAlign::inside,
            model::StrokeAlign::outside, model::StrokeAlign::inside };
        // The boxes start at x = 18, 84, 150 and 216. Each is 54 wide, which leaves gaps of 12 and
        // ends the row at 270. The last two polygon arguments run from 5 to 8 and from 0 to 60, so
        // no two outlines are alike.
        for (int i = 0; i < 4; ++i) {
            ObjectProps props = test::paintProps(teal, ink, 6);
            // Tints of 20, 40, 60 and 80 percent.
            props.fill->tint = 20 + 20 * i;
            props.strokeType = types[i];
            props.strokeAlign = aligns[i];
            props.gapColor = paintOf(orange, 60);
            // Odd shapes get round joins and even ones mitred joins.
            props.join = i % 2 ? model::JoinStyle::round : model::JoinStyle::miter;
            test::addStyled(*doc,
                model::makePolygonObject(
                    ObjectKind::shape, QRectF(18 + 66 * i, 130, 54, 54), 5 + i, i * 20.0),
                props);
        }

        // An open line has no inside to paint, so the fill is the none swatch and the ink goes to
        // the stroke and the arrowheads.
        ObjectProps arrows = test::paintProps(model::kNoneSwatch, ink, 2);
        arrows.startArrow = model::ArrowHead::circleSolid;
        arrows.endArrow = model::ArrowHead::triangle;
        test::addStyled(*doc, model::makeLineObject(QPointF(24, 215), QPointF(264, 235)), arrows);
        model::Subpath curve;
        // The two corner points get their handles by hand: the first pulls up to y = 240 and the
        // second down to y = 350, on opposite sides of the line between the points, which bends
        // the path into an S.
        curve.points = { model::makeCornerPoint({ 24, 300 }), model::makeCornerPoint({ 264, 290 }) };
        curve.points[0].out = QPointF(80, 240);
        curve.points[1].in = QPointF(200, 350);
        ObjectProps curved = test::paintProps(model::kNoneSwatch, orange, 3);
        curved.strokeType = model::StrokeType::dashed;
        // Dash, gap, dash, gap: a long and a short dash take turns in a pattern 17 long. The even
        // count keeps dashes and gaps in the same places on every repeat.
        curved.dash = QList<double> { 9, 3, 2, 3 };
        curved.startArrow = model::ArrowHead::barbed;
        curved.endArrow = model::ArrowHead::curved;
        test::addStyled(*doc, model::makePathObject({ curve }), curved);

        ObjectProps rounded = test::paintProps(orange, teal, 2);
        model::CornerOptions corners;
        for (auto& corner : corners.corners)
            corner = { model::CornerType::rounded, 10 };
        // Changes the type alone, so this corner keeps the size of 10 set in the loop. Two corners
        // of 10 fit the box's height of 30.
        corners.corners[1].type = model::CornerType::bevel;
        rounded.corners = corners;
        test::addStyled(*doc, model::makeRectObject(ObjectKind::shape, QRectF(60, 318, 168, 30)), rounded);
        return doc;
    }

    /// Text and pictures on facing pages: a master with a running foot and a rule, a story threaded
    /// over three frames in two columns, a placed picture, and an image whose file is missing.
    static std::unique_ptr<model::Document> textAndPictures()
    {
        auto doc = std::make_unique<model::Document>(pageOptions(3, true));
        const Id rust = test::addColorSwatch(*doc, QStringLiteral("Rust"), cmykValue(0.1, 0.8, 0.9, 0.2));
        const model::Master& master = doc->data()->masters.constFirst();
        for (const model::Page& page : master.pages) {
            // The foot sits on the master's page, below the story frames: those end at y = 316 or
            // 320, the rule follows at 326 and the foot starts at 330.
            const Id foot = doc->addObject(
                model::makeRectObject(ObjectKind::textFrame, QRectF(36, 330, 216, 16)), page.id, true);
            doc->insertText(doc->data()->object(foot)->story, 0, QStringLiteral("Notes on the Printed Page"),
                false, std::nullopt);
            test::addStyledOn(*doc, model::makeLineObject(QPointF(36, 326), QPointF(252, 326)),
                test::paintProps(model::kNoneSwatch, rust, 0.75), page.id);
        }
        QList<Id> frames;
        // The middle page's frame starts at 150 instead of 36 to make room for the picture, which
        // covers y = 36 to 136 there.
        for (int page = 0; page < 3; ++page) {
            const Id frame = doc->addObject(model::makeRectObject(ObjectKind::textFrame,
                                                QRectF(36, page == 1 ? 150 : 36, 216, page == 1 ? 170 : 280)),
                doc->data()->pages.at(page).id, true);
            frames.append(frame);
        }
        // Carries the frame options alone and goes to the third frame, so the first two stay in
        // one column. Its 216 points less the gutter of 12 give two columns of 102.
        model::ObjectProps columns;
        model::TextFrameOptions frameOptions;
        frameOptions.columns = 2;
        frameOptions.gutter = 12;
        columns.textFrame = frameOptions;
        doc->applyObjectProps({ frames.at(2) }, columns);
        // Threaded while still empty, so the text inserted below runs through all three frames as
        // one story.
        doc->threadFrames(frames.at(0), frames.at(1));
        doc->threadFrames(frames.at(1), frames.at(2));
        const Id story = doc->data()->object(frames.at(0))->story;
        // Three copies of three paragraphs, with a separator between the copies, make nine
        // paragraphs.
        doc->insertText(story, 0, kGoldenProse + u'\u2029' + kGoldenProse + u'\u2029' + kGoldenProse, false,
            std::nullopt);
        model::ParaProps justified;
        justified.alignment = core::Alignment::justifyLeft;
        justified.hyphenate = true;
        // The length is read after the text has gone in; taken earlier, the range would miss the
        // prose.
        doc->applyParaProps(story, 0, doc->data()->story(story)->length(), justified);

        const Id picture
            = test::addStyled(*doc, model::makeRectObject(ObjectKind::graphicFrame, QRectF(36, 36, 216, 100)),
                test::paintProps(model::kNoneSwatch, rust, 1), 1);
        model::ImageLink link;
        link.absolutePath = QStringLiteral("/pictures/evening.png");
        doc->placeImage(picture, link, QSizeF(320, 200), QSize(320, 200));
        // Fitting needs the image size given by placeImage. The scale is the larger of 216 / 320 =
        // 0.675 and 100 / 200 = 0.5, so the picture becomes 216 × 135 and 35 points of its height
        // are cropped.
        doc->fitContent(picture, model::FittingMode::fillProportional);
        // With the bytes embedded the picture paints without any file at the link's path.
        doc->embedLink(picture, picturePng());

        // Lies over the first page's text frame. The image is never embedded, so its size has to
        // be given by hand. GoldenPagesTest still expects the page to be reported as completely
        // painted.
        const Id missing = test::addStyled(*doc,
            model::makeRectObject(ObjectKind::graphicFrame, QRectF(150, 250, 100, 70)),
            test::paintProps(model::kNoneSwatch), 0);
        model::ImageLink gone;
        gone.absolutePath = QStringLiteral("/nowhere/lost-figure.tif");
        doc->placeImage(missing, gone, QSizeF(200, 140), QSize(200, 140));
        return doc;
    }

    /// Transparency: opacity, blend modes and drop shadows over a picture and a gradient.
    static std::unique_ptr<model::Document> effects()
    {
        auto doc = std::make_unique<model::Document>(pageOptions(1, false));
        const Id red = test::addColorSwatch(*doc, QStringLiteral("Red"), cmykValue(0, 0.9, 0.8, 0));
        const Id blue = test::addColorSwatch(*doc, QStringLiteral("Blue"), rgbValue(0.1, 0.3, 0.9));
        const Id green = test::addColorSwatch(*doc, QStringLiteral("Green"), cmykValue(0.7, 0, 0.9, 0));
        const Id stripes = test::addGradientSwatch(*doc, QStringLiteral("Band"), model::GradientType::linear,
            { { 0, 50, rgbValue(1, 0.9, 0.2) }, { 0.5, 50, rgbValue(0.2, 0.8, 0.9) },
                { 1, 50, rgbValue(0.8, 0.2, 0.6) } });

        const Id picture
            = test::addStyled(*doc, model::makeRectObject(ObjectKind::graphicFrame, QRectF(18, 18, 252, 150)),
                test::paintProps(model::kNoneSwatch));
        model::ImageLink link;
        link.absolutePath = QStringLiteral("/pictures/evening.png");
        doc->placeImage(picture, link, QSizeF(320, 200), QSize(320, 200));
        // The frame is 252 × 150, so the scale is 252 / 320 = 0.7875 and the height of 157.5 loses
        // 7.5 points to the crop.
        doc->fitContent(picture, model::FittingMode::fillProportional);
        doc->embedLink(picture, picturePng());
        // The gradient starts at y = 186, 18 points below the picture, and is the backdrop for the
        // group and the shadowed polygon.
        test::addStyled(*doc, model::makeRectObject(ObjectKind::shape, QRectF(18, 186, 252, 156)),
            test::paintProps(stripes));

        const BlendMode modes[] = { BlendMode::multiply, BlendMode::screen, BlendMode::hue,
            BlendMode::luminosity, BlendMode::color, BlendMode::difference };
        // The ellipses are 60 wide and 40 apart, so neighbours overlap by 20 and blend with each
        // other too. Even ones, at y = 100 to 160, lie within the picture's height. Odd ones, at
        // 130 to 190, also cross the bare paper and the top of the gradient. The last one ends at
        // x = 290, two points past the page edge and into the bleed.
        for (int i = 0; i < 6; ++i) {
            ObjectProps props = test::paintProps(i % 2 ? blue : red);
            props.blendMode = modes[i];
            // The model counts opacity in percent, unlike the 0 to 1 of the renderer's group
            // request.
            props.opacity = 90;
            test::addStyled(*doc,
                model::makeEllipseObject(ObjectKind::shape, QRectF(30 + 40 * i, 100 + (i % 2) * 30, 60, 60)),
                props);
        }

        const Id a = test::addStyled(*doc, model::makeRectObject(ObjectKind::shape, QRectF(40, 220, 80, 60)),
            test::paintProps(green, blue, 3));
        const Id b = test::addStyled(*doc,
            model::makeEllipseObject(ObjectKind::shape, QRectF(90, 250, 70, 70)), test::paintProps(red));
        // The two shapes overlap, so it matters that opacity and shadow go to the group: they act
        // on the pair as one picture, not on each shape in turn.
        const Id group = doc->groupObjects({ a, b });
        ObjectProps groupEffects;
        groupEffects.opacity = 70;
        model::DropShadow shadow;
        shadow.on = true;
        shadow.offset = QPointF(6, 8);
        shadow.blur = 6;
        shadow.spread = 20;
        groupEffects.shadow = shadow;
        doc->applyObjectProps({ group }, groupEffects);

        ObjectProps hard = test::paintProps(blue);
        // Starts as a copy, so it keeps the offset of (6, 8) and stays switched on. The swatch,
        // spread, blur, opacity and mode are then replaced to get a harder shadow.
        model::DropShadow crisp = shadow;
        crisp.swatch = red;
        crisp.spread = 100;
        crisp.blur = 3;
        crisp.opacity = 100;
        crisp.mode = BlendMode::normal;
        hard.shadow = crisp;
        test::addStyled(
            *doc, model::makePolygonObject(ObjectKind::shape, QRectF(190, 220, 70, 70), 5, 45), hard);
        return doc;
    }

    /// A table with a repeated header row and alternating fills, running on from one page's
    /// frame into the next.
    static std::unique_ptr<model::Document> table()
    {
        // One header row and twenty body rows, enough to run past the first frame, so that the
        // repeated header is painted on the second page as well.
        constexpr int kRows = 21;
        auto doc = std::make_unique<model::Document>(pageOptions(2, false));
        const Id rust = test::addColorSwatch(*doc, QStringLiteral("Rust"), cmykValue(0.1, 0.8, 0.9, 0.2));
        QList<Id> frames;
        for (int page = 0; page < 2; ++page)
            frames.append(doc->addObject(model::makeRectObject(ObjectKind::textFrame, QRectF(36, 36, 216, 288)),
                doc->data()->pages.at(page).id, true));
        doc->threadFrames(frames.at(0), frames.at(1));
        const Id story = doc->data()->object(frames.at(0))->story;
        // The two separators in a row leave an empty paragraph between the sentences, and the
        // table goes into it.
        doc->insertText(story, 0, QStringLiteral("Harvest of the year, by region.\u2029\u2029Figures are in tonnes."),
            false, std::nullopt);

        // The width of 216 is that of the frames.
        model::TableFragment fragment = model::makeTable(kRows, 3, 216);
        fragment.table.headerRows = 1;
        fragment.table.alternating = model::AlternatingFills::rows;
        fragment.table.alternatingFirstSwatch = rust;
        const QStringList header { QStringLiteral("Region"), QStringLiteral("Tonnes"), QStringLiteral("Share") };
        // Cell texts are computed from the row number so that they stay the same on every run. Row
        // 8 reads "District 8", 8 * 137 % 1000 + 40 = 136, and "2 %".
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < 3; ++column) {
                const QString text = row == 0 ? header.at(column)
                    : column == 0             ? QStringLiteral("District %1").arg(row)
                    : column == 1             ? QString::number(row * 137 % 1000 + 40)
                                              : QStringLiteral("%1 %").arg(row % 7 + 1);
                // Cells are stored row by row: row 2, column 1 is cell 2 * 3 + 1 = 7.
                fragment.cells[row * 3 + column] = model::plainTextFragment(text);
            }
        }
        // The first sentence has 31 characters and its separator sits at 31, so position 32 is the
        // start of the empty paragraph. Rewording that sentence means changing this number.
        doc->insertTable(story, 32, fragment);
        return doc;
    }
};

} // namespace qv::test
