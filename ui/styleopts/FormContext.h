#pragma once

// What the option pages and the compound editors know of the program: the document they offer
// swatches and styles from, the installed fonts and the length unit.

#include "core/Units.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace qv::model {
class DocumentData;
} // namespace qv::model

namespace qv::ui {

struct ShellContext;

namespace styleopts {

/// The context handed to every page builder and to the editors that take one; copyable. Taken
/// once: the snapshot, the families and the unit do not follow later changes, while `fontStyles`
/// asks the font list anew at each call.
struct FormContext
{
    /// The active document's snapshot when the context was made; null without one.
    std::shared_ptr<const model::DocumentData> data;
    /// The installed font families; empty without a shell.
    QStringList fontFamilies;
    /// The style names of a family (empty for an unknown family); an empty function without a
    /// shell, so callers test it before calling.
    std::function<QStringList(const QString& family)> fontStyles;
    /// The unit of the length rows and fields that fix none: the shell's horizontal unit; points
    /// without a shell.
    core::Unit unit = core::Unit::pt;
    /// The family a font row shows when the loaded set names none: the preferences' default
    /// family of new documents; empty without a shell.
    QString defaultFamily;
};

} // namespace styleopts

/// The context of the shell's active document (any part may be missing: a default context gives
/// the empty one).
styleopts::FormContext makeFormContext(const ShellContext& shell);

} // namespace qv::ui
