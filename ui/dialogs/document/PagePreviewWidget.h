#pragma once

// The first spread of a new document's settings, drawn to scale.

#include "services/newdocument/NewDocumentSpec.h"

#include <QWidget>

namespace qv::ui {

/// Draws the spread new-document settings start with: one page, or two side by side for facing
/// pages, with the bleed dashed around them, and on each page its margins and columns (the inside
/// margins of a facing spread face each other). Repaints on a change of look. GUI thread only.
class PagePreviewWidget : public QWidget
{
    Q_OBJECT

public:
    /// A preview of the default settings (A4 portrait, facing pages).
    explicit PagePreviewWidget(QWidget* parent = nullptr);

    /// Shows `spec` from the next paint on.
    void setSpec(const services::NewDocumentSpec& spec);
    /// The settings shown.
    const services::NewDocumentSpec& spec() const { return m_spec; }
    /// 200 x 220 pixels.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    services::NewDocumentSpec m_spec;
};

} // namespace qv::ui
