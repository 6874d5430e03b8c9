/*
 * Combines sets of optional paragraph fields and writes them into a resolved format. Two walkers
 * hold the field list as member pointers, and the operations here run a generic lambda over it, so
 * a field added to the struct but not to the list is skipped by all of them. Resolution starts
 * from the full set of defaults, overlays further sets on it and ends with the write into the
 * format, which also bounds the numbers.
 */
#include "model/ParaProps.h"

#include "model/PropertyRanges.h"

namespace qv::model {

using qv::core::ParaFormat;

namespace {

/// Calls `f(propsField, formatField)` for every field that the resolved format holds as is.
template<typename F>
void forEachParaFormatField(F&& f)
{
    // Both members of a pair must hold the same kind of value, because it is copied in both
    // directions: into the format by `applyTo`, and out of a default format by `defaultParaProps`.
    f(&ParaProps::alignment, &ParaFormat::alignment);
    f(&ParaProps::leftIndent, &ParaFormat::leftIndent);
    f(&ParaProps::rightIndent, &ParaFormat::rightIndent);
    f(&ParaProps::firstLineIndent, &ParaFormat::firstLineIndent);
    f(&ParaProps::lastLineIndent, &ParaFormat::lastLineIndent);
    f(&ParaProps::spaceBefore, &ParaFormat::spaceBefore);
    f(&ParaProps::spaceAfter, &ParaFormat::spaceAfter);
    f(&ParaProps::autoLeadingPercent, &ParaFormat::autoLeadingPercent);
    f(&ParaProps::dropCapLines, &ParaFormat::dropCapLines);
    f(&ParaProps::dropCapChars, &ParaFormat::dropCapChars);
    f(&ParaProps::dropCapCharStyle, &ParaFormat::dropCapCharStyle);
    f(&ParaProps::hyphenate, &ParaFormat::hyphenate);
    f(&ParaProps::hyphenMinWordLength, &ParaFormat::hyphenMinWordLength);
    f(&ParaProps::hyphenMinBefore, &ParaFormat::hyphenMinBefore);
    f(&ParaProps::hyphenMinAfter, &ParaFormat::hyphenMinAfter);
    f(&ParaProps::hyphenLadderLimit, &ParaFormat::hyphenLadderLimit);
    f(&ParaProps::hyphenationZone, &ParaFormat::hyphenationZone);
    f(&ParaProps::hyphenateCapitalized, &ParaFormat::hyphenateCapitalized);
    f(&ParaProps::hyphenateLastWord, &ParaFormat::hyphenateLastWord);
    f(&ParaProps::wordSpaceMin, &ParaFormat::wordSpaceMin);
    f(&ParaProps::wordSpaceDesired, &ParaFormat::wordSpaceDesired);
    f(&ParaProps::wordSpaceMax, &ParaFormat::wordSpaceMax);
    f(&ParaProps::letterSpaceMin, &ParaFormat::letterSpaceMin);
    f(&ParaProps::letterSpaceDesired, &ParaFormat::letterSpaceDesired);
    f(&ParaProps::letterSpaceMax, &ParaFormat::letterSpaceMax);
    f(&ParaProps::glyphScaleMin, &ParaFormat::glyphScaleMin);
    f(&ParaProps::glyphScaleDesired, &ParaFormat::glyphScaleDesired);
    f(&ParaProps::glyphScaleMax, &ParaFormat::glyphScaleMax);
    f(&ParaProps::composer, &ParaFormat::composer);
    f(&ParaProps::keepWithNextLines, &ParaFormat::keepWithNextLines);
    f(&ParaProps::keepLinesTogether, &ParaFormat::keepLinesTogether);
    f(&ParaProps::keepFirstLines, &ParaFormat::keepFirstLines);
    f(&ParaProps::keepLastLines, &ParaFormat::keepLastLines);
    f(&ParaProps::start, &ParaFormat::start);
    f(&ParaProps::alignToBaselineGrid, &ParaFormat::alignToBaselineGrid);
    f(&ParaProps::tabs, &ParaFormat::tabs);
    f(&ParaProps::listType, &ParaFormat::listType);
    f(&ParaProps::bulletChar, &ParaFormat::bulletChar);
    f(&ParaProps::bulletFontFamily, &ParaFormat::bulletFontFamily);
    f(&ParaProps::numberStyle, &ParaFormat::numberStyle);
    f(&ParaProps::numberFormat, &ParaFormat::numberFormat);
    f(&ParaProps::listLevel, &ParaFormat::listLevel);
    f(&ParaProps::listContinue, &ParaFormat::listContinue);
    f(&ParaProps::listStartAt, &ParaFormat::listStartAt);
    f(&ParaProps::listCharStyle, &ParaFormat::listCharStyle);
    f(&ParaProps::rightToLeft, &ParaFormat::rightToLeft);
    f(&ParaProps::firstLineStyleLines, &ParaFormat::firstLineStyleLines);
    f(&ParaProps::firstLineCharStyle, &ParaFormat::firstLineCharStyle);
    f(&ParaProps::listMarkerAlignment, &ParaFormat::listMarkerAlignment);
    f(&ParaProps::bulletTextAfter, &ParaFormat::bulletTextAfter);
    f(&ParaProps::alignLinesWithTabs, &ParaFormat::alignLinesWithTabs);
}

/// Calls `f(field)` for every field of the set.
template<typename F>
void forEachParaField(F&& f)
{
    // The rules join here because the format holds them as another type, so they have no partner
    // that could be assigned as is.
    forEachParaFormatField([&](auto field, auto) { f(field); });
    f(&ParaProps::ruleAbove);
    f(&ParaProps::ruleBelow);
}

} // namespace

void ParaProps::overlay(const ParaProps& other)
{
    forEachParaField([&](auto field) {
        // Tests whether the field is set, not its value: a set 0 or false still replaces. With
        // leftIndent 12 here, a set 0 in `other` gives 0, while an unset one leaves 12.
        if (other.*field)
            this->*field = other.*field;
    });
}

void ParaProps::unset(const ParaProps& which)
{
    forEachParaField([&](auto field) {
        if (which.*field)
            (this->*field).reset();
    });
}

void ParaProps::intersectWith(const ParaProps& other)
{
    forEachParaField([&](auto field) {
        // `other`'s value is read only once both fields are known to be set. With leftIndent 12
        // and spaceAfter 6 here, against leftIndent 12 and spaceAfter 8, only leftIndent stays
        // set.
        if (this->*field && !(other.*field && *(this->*field) == *(other.*field)))
            (this->*field).reset();
    });
}

bool ParaProps::isEmpty() const
{
    bool empty = true;
    // The walk can't stop early, but once one field is set, `empty` stays false.
    forEachParaField([&](auto field) { empty = empty && !(this->*field); });
    return empty;
}

void ParaProps::applyTo(ParaFormat& format) const
{
    forEachParaFormatField([&](auto field, auto target) {
        // An unset field leaves what the format already holds, so the caller's starting values
        // show through.
        if (this->*field)
            format.*target = *(this->*field);
    });
    // Must follow the writes, or a raw value would stay: a leftIndent of 20000 ends as 14400. It
    // bounds the whole format, including numbers this set didn't write.
    keepWithinRanges(format);
}

ParaProps defaultParaProps()
{
    // The plain fields take the default format's values, so the two can't drift apart.
    const ParaFormat defaults;
    ParaProps props;
    forEachParaFormatField([&](auto field, auto source) { props.*field = defaults.*source; });
    // The walk above doesn't reach the rules; without these two lines they would stay unset and
    // the bottom layer would have gaps.
    props.ruleAbove = ParaRule();
    props.ruleBelow = ParaRule();
    return props;
}

} // namespace qv::model
