/*
 * Implements the set operations on character properties by walking lists of member pointers. One
 * list pairs fields with their counterparts in the resolved format, the other names the swatch and
 * tint fields, and a combined walk visits both. A field missing from these lists would still be
 * compared by the defaulted equality, but skipped by merging, unsetting, intersecting and the
 * emptiness test.
 */
#include "model/CharProps.h"

#include "model/PropertyRanges.h"
#include "model/PropertyValues.h"

namespace qv::model {

using qv::core::CharFormat;

namespace {

/// Calls `f(propsField, formatField)` for every field that the resolved format holds as is.
template<typename F>
void forEachCharFormatField(F&& f)
{
    // Field types differ, so the callable must be generic, such as a lambda with auto parameters.
    f(&CharProps::fontFamily, &CharFormat::fontFamily);
    f(&CharProps::fontStyle, &CharFormat::fontStyle);
    f(&CharProps::size, &CharFormat::size);
    f(&CharProps::leading, &CharFormat::leading);
    f(&CharProps::kerning, &CharFormat::kerning);
    f(&CharProps::manualKerning, &CharFormat::manualKerning);
    f(&CharProps::tracking, &CharFormat::tracking);
    f(&CharProps::horizontalScale, &CharFormat::horizontalScale);
    f(&CharProps::verticalScale, &CharFormat::verticalScale);
    f(&CharProps::baselineShift, &CharFormat::baselineShift);
    f(&CharProps::skew, &CharFormat::skew);
    f(&CharProps::caps, &CharFormat::caps);
    f(&CharProps::position, &CharFormat::position);
    f(&CharProps::underline, &CharFormat::underline);
    f(&CharProps::strikethrough, &CharFormat::strikethrough);
    f(&CharProps::ligatures, &CharFormat::ligatures);
    f(&CharProps::noBreak, &CharFormat::noBreak);
    f(&CharProps::strokeWeight, &CharFormat::strokeWeight);
    f(&CharProps::overprintFill, &CharFormat::overprintFill);
    f(&CharProps::overprintStroke, &CharFormat::overprintStroke);
    f(&CharProps::language, &CharFormat::language);
    f(&CharProps::underlineWeight, &CharFormat::underlineWeight);
    f(&CharProps::underlineOffset, &CharFormat::underlineOffset);
    f(&CharProps::strikethroughWeight, &CharFormat::strikethroughWeight);
    f(&CharProps::strikethroughOffset, &CharFormat::strikethroughOffset);
    f(&CharProps::hyperlink, &CharFormat::hyperlink);
}

/// Calls `f(field)` for the swatch and tint fields, which resolve into colours.
template<typename F>
void forEachColorField(F&& f)
{
    f(&CharProps::fillSwatch);
    f(&CharProps::fillTint);
    f(&CharProps::strokeSwatch);
    f(&CharProps::strokeTint);
    f(&CharProps::underlineSwatch);
    f(&CharProps::underlineTint);
    f(&CharProps::strikethroughSwatch);
    f(&CharProps::strikethroughTint);
}

/// Calls `f(field)` for every field of the set.
template<typename F>
void forEachCharField(F&& f)
{
    // The format counterpart is dropped here, so callers need only one parameter.
    forEachCharFormatField([&](auto field, auto) { f(field); });
    forEachColorField(f);
}

} // namespace

// The later set wins, so layers are applied from the most general to the most specific, as the
// style chain does from base to derived style.
void CharProps::overlay(const CharProps& other)
{
    forEachCharField([&](auto field) {
        // Tests whether the optional holds a value, not the value itself: an underline set to
        // false or a tracking of 0 still overrides.
        if (other.*field)
            this->*field = other.*field;
    });
}

void CharProps::unset(const CharProps& which)
{
    forEachCharField([&](auto field) {
        // Only presence counts: a size of 10 in `which` also clears a size of 12 here.
        if (which.*field)
            (this->*field).reset();
    });
}

void CharProps::intersectWith(const CharProps& other)
{
    forEachCharField([&](auto field) {
        // Sizes 12 and 12 stay, 12 and 10 are unset, and so is 12 against an unset size. Folding
        // several sets one after another leaves what they all share.
        if (this->*field && !(other.*field && *(this->*field) == *(other.*field)))
            (this->*field).reset();
    });
}

bool CharProps::isEmpty() const
{
    bool empty = true;
    // The walk has no early exit, so the result is accumulated over the fields.
    forEachCharField([&](auto field) { empty = empty && !(this->*field); });
    return empty;
}

void CharProps::applyTo(CharFormat& format) const
{
    forEachCharFormatField([&](auto field, auto target) {
        // Unset fields leave the format's value alone, so `format` must already hold the layer
        // below.
        if (this->*field)
            format.*target = *(this->*field);
    });
    // Runs once after the copying and gets the whole format, including values this set did not
    // write.
    keepWithinRanges(format);
}

CharProps defaultCharProps()
{
    // The plain fields take the default format's values, so the two can't drift apart.
    const CharFormat defaults;
    CharProps props;
    // Assigning a plain value sets the optional, so even defaults of false, 0 or an empty string
    // count as set.
    forEachCharFormatField([&](auto field, auto source) { props.*field = defaults.*source; });
    // The format has no swatch or tint counterparts to copy, so these defaults are spelled out. A
    // new colour field needs a line here to keep the bottom layer complete.
    props.fillSwatch = kBlackSwatch;
    props.fillTint = 100;
    props.strokeSwatch = kNoneSwatch;
    props.strokeTint = 100;
    props.underlineSwatch = kNoneSwatch;
    props.underlineTint = 100;
    props.strikethroughSwatch = kNoneSwatch;
    props.strikethroughTint = 100;
    return props;
}

} // namespace qv::model
