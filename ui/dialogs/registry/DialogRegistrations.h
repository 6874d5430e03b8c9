#pragma once

// The registrations of the document dialogs' ids with the shell's dialog registry. The shell
// calls each once, in its fixed order, while its main window is built.

#include "ui/contracts/DialogRegistry.h"
#include "ui/contracts/ShellContext.h"

namespace qv::ui {

/// "newDocument", "documentSetup", "marginsAndColumns", "numberingAndSection", "footnoteOptions",
/// "tableOfContents", "insertTable", "textFrameOptions", "gridSettings" and "colorSettings".
void registerDocumentDialogs(DialogRegistry& registry, const ShellContext& context);
/// "characterStyleOptions", "paragraphStyleOptions", "objectStyleOptions", "loadStyles",
/// "loadSwatches" and "preflightProfiles".
void registerStyleDialogs(DialogRegistry& registry, const ShellContext& context);
/// The Paragraph dialog's sections: "hyphenationSettings", "justificationSettings",
/// "keepOptions", "paragraphRules", "bulletsAndNumbering", "dropCapsAndNestedStyles" and "tabs";
/// "hyperlink", "underlineOptions", "strikethroughOptions" and "place".
/// Called by `registerDocumentDialogs`.
void registerTextDialogs(DialogRegistry& registry, const ShellContext& context);
/// "findChange", "checkSpelling", "dictionary" and "findFont".
void registerEditDialogs(DialogRegistry& registry, const ShellContext& context);
/// "tableOptions", "cellOptions", "cornerOptions" and "typeOnPathOptions".
void registerObjectDialogs(DialogRegistry& registry, const ShellContext& context);
/// "hyphenationExceptions".
void registerTextExtraDialogs(DialogRegistry& registry, const ShellContext& context);

} // namespace qv::ui
