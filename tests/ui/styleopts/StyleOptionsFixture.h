#pragma once

// What the style option tests share: a real document with a few swatches (a gradient among them)
// and styles, the form context made from the shell, and a page widget with a form layout.

#include "DialogsFixture.h"

#include "model/Styles.h"
#include "model/geometry/SwatchFactory.h"
#include "ui/styleopts/FormContext.h"

#include <QFormLayout>
#include <QWidget>

#include <memory>
#include <vector>

namespace qv::test {

/// A test on a document that holds "Spot Red" (process), "Sky" (a gradient), the character style
/// "Emphasis", the paragraph style "Heading" and the object style "Frame", with the context made
/// from the shell after they were added.
class StyleOptionsTest : public DialogTest
{
protected:
    StyleOptionsTest()
    {
        newDocument();
        qv::model::Document* document = activeDocument();
        qv::core::ColorValue red;
        red.space = qv::core::ColorSpace::cmyk;
        red.c = { 0, 1, 1, 0 };
        redSwatch = document->addSwatch(qv::model::makeProcessSwatch(QStringLiteral("Spot Red"), red));
        qv::model::Gradient sky;
        sky.stops = { qv::model::GradientStop {}, qv::model::GradientStop { qv::model::kBlackSwatch, {}, 100, 100, 50 } };
        gradientSwatch = document->addSwatch(qv::model::makeGradientSwatch(QStringLiteral("Sky"), sky));
        qv::model::CharacterStyle emphasis;
        emphasis.name = QStringLiteral("Emphasis");
        characterStyle = document->addCharacterStyle(emphasis);
        qv::model::ParagraphStyle heading;
        heading.name = QStringLiteral("Heading");
        paragraphStyle = document->addParagraphStyle(heading);
        qv::model::ObjectStyle frame;
        frame.name = QStringLiteral("Frame");
        objectStyle = document->addObjectStyle(frame);
        formContext = qv::ui::makeFormContext(context());
    }

    /// A fresh page widget with a form layout, kept for the test's life.
    QFormLayout* newPage()
    {
        pages.push_back(std::make_unique<QWidget>());
        return new QFormLayout(pages.back().get());
    }

    qv::core::Id redSwatch = 0;
    qv::core::Id gradientSwatch = 0;
    qv::core::Id characterStyle = 0;
    qv::core::Id paragraphStyle = 0;
    qv::core::Id objectStyle = 0;
    qv::ui::styleopts::FormContext formContext;
    std::vector<std::unique_ptr<QWidget>> pages;
};

} // namespace qv::test
