#pragma once

// The two list operations that work alike on the three kinds of style: a copy and a rename,
// each one Document operation on a changed copy of the style.

#include "core/Id.h"
#include "model/document/Document.h"
#include "ui/panels/styles/StyleListPanel.h"

#include <QString>

namespace qv::ui {

/// Adds a copy of `original` (found in the document's current snapshot) named after it, without
/// its shortcut, through `add`; the copy's id, 0 when there is no original.
template<typename Style>
quint64 addStyleCopy(model::Document& document, const Style* original, core::Id (model::Document::*add)(const Style&))
{
    if (!original)
        return 0;
    Style copy = *original;
    copy.id = core::kNoId;
    copy.name = StyleListPanel::copyName(original->name);
    copy.shortcut.clear();
    return (document.*add)(copy);
}

/// Writes `style` back under `name` through `set`; false when there is no style.
template<typename Style>
bool renameStyleCopy(model::Document& document, const Style* style, const QString& name,
    bool (model::Document::*set)(const Style&))
{
    if (!style)
        return false;
    Style renamed = *style;
    renamed.name = name;
    return (document.*set)(renamed);
}

} // namespace qv::ui
