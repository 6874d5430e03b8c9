#pragma once

// What the font list and the font replacement both read of a document: every run of story text
// with the face its resolved format asks for, and the faces that styles set.

#include "core/Id.h"
#include "services/fonts/FontListService.h"

#include <functional>

namespace qv::model {
class DocumentData;
struct CharacterStyle;
struct ParagraphStyle;
}

namespace qv::services {

/// One run of story text and the face its resolved format asks for, as the document spells it.
struct FaceRun
{
    qv::core::Id story = qv::core::kNoId;
    int start = 0; ///< story position
    int length = 0; ///< characters, never a paragraph separator
    FontFace face;
};

/// Calls `visit` for every run of text in `data`: stories in ascending id order, their paragraphs
/// in order, each paragraph's runs with equal attributes merged. Empty stories and paragraphs
/// give nothing.
void forEachFaceRun(const qv::model::DocumentData& data, const std::function<void(const FaceRun&)>& visit);

/// The face a paragraph style gives its text along its based-on chain, with the default format's
/// family and style ("Arial", "Regular") where the chain sets none.
FontFace paragraphStyleFace(const qv::model::DocumentData& data, const qv::model::ParagraphStyle& style);

/// The face a character style sets along its based-on chain: its family (empty when none) and
/// its style or "Regular".
FontFace characterStyleFace(const qv::model::DocumentData& data, const qv::model::CharacterStyle& style);

} // namespace qv::services
