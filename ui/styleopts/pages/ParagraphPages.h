#pragma once

// The option pages of paragraph properties.

#include "model/ParaProps.h"
#include "ui/styleopts/PropsForm.h"

class QFormLayout;

namespace qv::ui::styleopts {

struct FormContext;

/// Alignment, the four indents, space before and after, and the baseline grid.
void buildIndentsAndSpacingPage(PropsForm<model::ParaProps>& form, QFormLayout* layout, const FormContext& context);
/// The tab stops and whether lines align with them.
void buildTabsPage(PropsForm<model::ParaProps>& form, QFormLayout* layout, const FormContext& context);
/// The rules above and below.
void buildParagraphRulesPage(PropsForm<model::ParaProps>& form, QFormLayout* layout, const FormContext& context);
/// Keep with next, keep lines together, lines at start and end, and where the paragraph starts.
void buildKeepOptionsPage(PropsForm<model::ParaProps>& form, QFormLayout* layout, const FormContext& context);
/// Hyphenation and its limits.
void buildHyphenationPage(PropsForm<model::ParaProps>& form, QFormLayout* layout, const FormContext& context);
/// Word and letter spacing, glyph scaling, auto leading and the composer.
void buildJustificationPage(PropsForm<model::ParaProps>& form, QFormLayout* layout, const FormContext& context);
/// Drop caps and the first-line style.
void buildDropCapsPage(PropsForm<model::ParaProps>& form, QFormLayout* layout, const FormContext& context);
/// Bullets and numbering; the left and first line indents too when the form has no left indent
/// row yet.
void buildBulletsAndNumberingPage(PropsForm<model::ParaProps>& form, QFormLayout* layout, const FormContext& context);

} // namespace qv::ui::styleopts
