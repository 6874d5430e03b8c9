#pragma once

// The option pages of object properties.

#include "model/ObjectProps.h"
#include "ui/styleopts/PropsForm.h"

class QFormLayout;

namespace qv::ui::styleopts {

struct FormContext;

/// The fill paint and its overprinting.
void buildFillPage(PropsForm<model::ObjectProps>& form, QFormLayout* layout, const FormContext& context);
/// The stroke paint, weight, type, dashes, gap colour, alignment, join, cap, miter limit, arrow
/// heads and overprinting.
void buildStrokePage(PropsForm<model::ObjectProps>& form, QFormLayout* layout, const FormContext& context);
/// The four corners.
void buildCornerOptionsPage(PropsForm<model::ObjectProps>& form, QFormLayout* layout, const FormContext& context);
/// Opacity and blending mode.
void buildTransparencyPage(PropsForm<model::ObjectProps>& form, QFormLayout* layout, const FormContext& context);
/// The drop shadow.
void buildDropShadowPage(PropsForm<model::ObjectProps>& form, QFormLayout* layout, const FormContext& context);
/// The text frame options.
void buildTextFrameOptionsPage(PropsForm<model::ObjectProps>& form, QFormLayout* layout, const FormContext& context);
/// The text wrap.
void buildTextWrapPage(PropsForm<model::ObjectProps>& form, QFormLayout* layout, const FormContext& context);
/// The paragraph style of the object's text.
void buildParagraphStylePage(PropsForm<model::ObjectProps>& form, QFormLayout* layout, const FormContext& context);

} // namespace qv::ui::styleopts
