#pragma once

// The option pages of character properties: basic and advanced formats, colour, and the underline
// and strikethrough options.

#include "model/CharProps.h"
#include "ui/styleopts/PropsForm.h"

class QFormLayout;

namespace qv::ui::styleopts {

struct FormContext;

/// Font family and style (the style list follows the family), size, leading, kerning, tracking,
/// case, position, underline, strikethrough, ligatures and no break.
void buildBasicCharacterFormatsPage(PropsForm<model::CharProps>& form, QFormLayout* layout, const FormContext& context);
/// Horizontal and vertical scale, baseline shift, skew and language.
void buildAdvancedCharacterFormatsPage(PropsForm<model::CharProps>& form, QFormLayout* layout, const FormContext& context);
/// Fill and stroke swatches with their tints, the stroke weight and overprinting.
void buildCharacterColorPage(PropsForm<model::CharProps>& form, QFormLayout* layout, const FormContext& context);
/// Weight, offset, colour and tint of the underline, after its switch when `withSwitch`.
void buildUnderlineOptionsPage(PropsForm<model::CharProps>& form, QFormLayout* layout, const FormContext& context,
    bool withSwitch);
/// The same for the strikethrough.
void buildStrikethroughOptionsPage(PropsForm<model::CharProps>& form, QFormLayout* layout, const FormContext& context,
    bool withSwitch);

} // namespace qv::ui::styleopts
