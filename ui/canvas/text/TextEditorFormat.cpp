/*
 * Reads and changes character and paragraph formatting at the caret, over a text range or across
 * selected cells. Reading goes through `charFormatAtCaret`, whose answer for the start of the
 * selection decides which way a toggle goes and what value a step counts from. Writing goes mostly
 * through `applyCharacterFormat` and `applyParagraphFormat`, which pick the target: the typing
 * format, one range, or the stories of the cells as one undo step. Bold and italic over a
 * selection take their own path, because they are faces looked up by name in each run's family.
 */
#include "ui/canvas/text/TextEditor_p.h"

#include "model/Table.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/settings/Preferences.h"
#include "text/fonts/FontRegistry.h"
#include "ui/canvas/view/CanvasView.h"

#include <QHash>

#include <algorithm>

namespace qv::ui {

namespace {

/// Point sizes a step keeps within, and the largest leading.
constexpr double kMinFontSize = 1;
constexpr double kMaxFontSize = 1296;
constexpr double kMaxLeading = 5000;
/// Steps without preferences: the preferences' own defaults.
constexpr double kDefaultSizeLeadingStep = 2;
constexpr double kDefaultBaselineShiftStep = 2;
constexpr int kDefaultKerningStep = 20;

const QString& regularStyleName()
{
    static const QString name = QStringLiteral("Regular");
    return name;
}

/// One stretch of formatted text of one family and face, with the face a toggle gives it.
struct FaceSegment
{
    core::Id story = core::kNoId;
    int start = 0;
    // Stays 0 for the text of an empty cell, which still gets the face.
    int length = 0;
    QString face; ///< the face the toggle gives; empty when the family has none
};

} // namespace

// Matches inside longer names, so "Semibold" and "ExtraBold Italic" count as bold too, while
// "Medium" and "Light" do not.
bool isBoldStyleName(const QString& style)
{
    return style.contains(QLatin1String("Bold"), Qt::CaseInsensitive)
        || style.contains(QLatin1String("Black"), Qt::CaseInsensitive)
        || style.contains(QLatin1String("Heavy"), Qt::CaseInsensitive);
}

// Independent of the weight test: "Bold Oblique" passes both, "Regular" passes neither.
bool isItalicStyleName(const QString& style)
{
    return style.contains(QLatin1String("Italic"), Qt::CaseInsensitive)
        || style.contains(QLatin1String("Oblique"), Qt::CaseInsensitive);
}

QString findFontStyle(const QString& family, bool bold, bool italic)
{
    QString best;
    for (const QString& style : text::FontRegistry::instance().stylesOf(family)) {
        if (isBoldStyleName(style) != bold || isItalicStyleName(style) != italic)
            continue;
        // "Regular" ends the search even when a shorter plain face such as "Book" was met first.
        // It can match only when neither bold nor italic is asked for, as its name passes neither
        // test.
        if (style == regularStyleName())
            return style;
        // The shortest name stands for the plainest variant: "Bold" beats "Bold Condensed".
        // Between names of equal length the one listed first stays.
        if (best.isEmpty() || style.size() < best.size())
            best = style;
    }
    return best;
}

// ---- Private ----

model::CharAttr TextEditor::Private::insertionAttr(const model::Story& story, int pos) const
{
    const model::CharAttrPtr attr = story.insertionCharAttr(pos);
    // A story that offers no attribute here yields a default one, so that callers can overlay
    // properties without a null check.
    return attr ? *attr : model::CharAttr {};
}

// Takes the first source that applies: the first selected cell, the start of a range, the pending
// typing format, then the attribute that text typed at the caret would get. The snapshot is held
// in `doc` because the table and story pointers point into it.
core::CharFormat TextEditor::Private::charFormatAtCaret() const
{
    const std::shared_ptr<const model::DocumentData> doc = snapshot();
    const model::Selection::CellRange cells = cellRange();
    if (const model::Table* table = doc->table(cells.table)) {
        // The first selected cell's text, as its own formatting commands read it.
        const int columns = int(table->columnWidths.size());
        // The corner of the selection may lie under a merged cell, whose text sits in the covering
        // cell. Cells are stored row by row: with 3 columns, row 1 and column 2 give index 5.
        const auto [row, column] = table->coveringCell(cells.row0, cells.col0);
        return doc->charFormatAt(table->cells.value(row * columns + column).story, 0);
    }
    const model::Story* story = currentStoryRecord(*doc);
    if (!story)
        return core::CharFormat();
    const auto [lower, upper] = ordered();
    if (lower != upper)
        return doc->charFormatAt(story->id, lower);
    // The position is brought into the story's length before it is used to look up an attribute
    // and a paragraph.
    const int pos = std::clamp(lower, 0, story->length());
    // A typing format set at this caret wins over the surrounding text, so a second press of a
    // toggle sees the first one and turns it off again.
    const std::optional<model::CharAttr> typing = selection()->typingFormat();
    const model::CharAttr attr = typing ? *typing : insertionAttr(*story, pos);
    return doc->charFormat(story->paraAttr(story->paragraphAt(pos)), model::makeCharAttr(attr));
}

// The stretches a formatting command works on, as story id and start and end positions. Selected
// cells give their whole stories in row order; otherwise there is one ordered range, with equal
// ends at a caret. The list is empty when there is no story.
QList<std::pair<core::Id, std::pair<int, int>>> TextEditor::Private::formattedRanges() const
{
    QList<std::pair<core::Id, std::pair<int, int>>> out;
    const std::shared_ptr<const model::DocumentData> doc = snapshot();
    const model::Selection::CellRange cells = cellRange();
    if (const model::Table* table = doc->table(cells.table)) {
        const int columns = int(table->columnWidths.size());
        for (int row = cells.row0; row <= cells.row1; ++row) {
            for (int column = cells.col0; column <= cells.col1; ++column) {
                // Cells without a story of their own are passed over.
                if (const model::Story* text = doc->story(table->cells.value(row * columns + column).story))
                    out.append({ text->id, { 0, text->length() } });
            }
        }
        return out;
    }
    if (const model::Story* story = currentStoryRecord(*doc))
        out.append({ story->id, ordered() });
    return out;
}

// Toggles bold (true) or italic (false). The start of the selection sets the direction for all of
// it: if it begins in "Regular" and holds "Bold" further on, toggling bold makes everything bold.
bool TextEditor::Private::toggleFace(bool bold)
{
    if (!q->isActive())
        return false;
    const core::CharFormat current = charFormatAtCaret();
    // The toggled trait is flipped and the other one kept: from "Bold Italic", toggling bold looks
    // for a face that is italic but not bold.
    const bool makeBold = bold ? !isBoldStyleName(current.fontStyle) : isBoldStyleName(current.fontStyle);
    const bool makeItalic = bold ? isItalicStyleName(current.fontStyle) : !isItalicStyleName(current.fontStyle);
    // A bare caret has one family and one face, so a single lookup is enough, and
    // `applyCharacterFormat` stores the result as the typing format. Without a matching face
    // nothing changes.
    if (cellRange().table == core::kNoId && !q->hasTextRange()) {
        const QString face = findFontStyle(current.fontFamily, makeBold, makeItalic);
        if (face.isEmpty())
            return false;
        model::CharProps props;
        props.fontStyle = face;
        return q->applyCharacterFormat(props);
    }
    if (!q->canEdit())
        return false;

    // Each family and face of the text gets its own face: a family's bold face need not be
    // named like another's, and a run keeps the italic (or weight) it has.
    const std::shared_ptr<const model::DocumentData> doc = snapshot();
    // Remembers the answer for each family and face, so that text of many runs does not search the
    // installed fonts again for each of them.
    QHash<QString, QString> faces;
    const auto faceFor = [&](const core::CharFormat& format) {
        // The null character keeps the two names apart; without it "AB" with "C" and "A" with "BC"
        // would share a key.
        const QString key = format.fontFamily + QChar(0) + format.fontStyle;
        const auto found = faces.constFind(key);
        if (found != faces.cend())
            return *found;
        const QString face = findFontStyle(format.fontFamily, bold ? makeBold : isBoldStyleName(format.fontStyle),
            bold ? isItalicStyleName(format.fontStyle) : makeItalic);
        // An empty entry means nothing to do, either because the family has no such face or
        // because the run already has it; `add` drops both.
        faces.insert(key, face == format.fontStyle ? QString() : face);
        return faces.value(key);
    };
    QList<FaceSegment> segments;
    const auto add = [&segments](core::Id story, int start, int length, const QString& face) {
        if (face.isEmpty())
            return;
        if (!segments.isEmpty()) {
            FaceSegment& last = segments.last();
            // Joins a run to the one before it when they touch and get the same face: 0 to 4 and 4
            // to 10 become one segment of length 10. The families may differ, since only the face
            // name is applied.
            if (last.story == story && last.start + last.length == start && last.face == face) {
                last.length += length;
                return;
            }
        }
        segments.append({ story, start, length, face });
    };
    for (const auto& [storyId, range] : formattedRanges()) {
        const model::Story* story = doc->story(storyId);
        if (!story)
            continue;
        const auto [start, end] = range;
        // Only an empty cell gets here, as a bare caret was dealt with above. It has no runs to
        // visit, so its face comes from the format at its start.
        if (start == end) {
            add(storyId, start, 0, faceFor(doc->charFormatAt(storyId, start)));
            continue;
        }
        // Goes paragraph by paragraph because the resolved family and face of a run depend on its
        // paragraph's attributes as well as its own.
        for (int paragraph = story->paragraphAt(start); paragraph < story->paragraphCount(); ++paragraph) {
            const model::StoryParagraph record = story->paragraph(paragraph);
            if (record.start >= end)
                break;
            const model::ParaAttrPtr paraAttr = story->paraAttr(paragraph);
            // A paragraph's length leaves out its separator, which carries a format too. A
            // paragraph at 10 with length 5 and a separator reaches to 16; a range ending at 14
            // stops there.
            const int to = std::min(end, record.start + record.length + (record.endsWithSeparator ? 1 : 0));
            story->forEachRun(std::max(start, record.start), to, [&](const model::StoryRun& run) {
                add(storyId, run.start, run.length, faceFor(doc->charFormat(paraAttr, run.attr)));
            });
        }
    }
    // Returns before a step is opened, so a toggle that finds no face to change leaves no undo
    // entry.
    if (segments.isEmpty())
        return false;
    model::Document* target = document();
    target->endTyping();
    // All segments were worked out beforehand, and changing faces moves no text, so their
    // positions hold throughout the loop.
    return runAsStep(*target, TextEditor::tr("Character Formatting"), [&] {
        for (const FaceSegment& segment : std::as_const(segments)) {
            model::CharProps props;
            props.fontStyle = segment.face;
            target->applyCharProps(segment.story, segment.start, segment.length, props);
        }
        return true;
    });
}

// ---- Formatting entry points ----

bool TextEditor::applyCharacterFormat(const model::CharProps& props)
{
    if (!canEdit() || props.isEmpty())
        return false;
    model::Document* target = d->document();
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
    const model::Selection::CellRange cells = d->cellRange();
    // Selected cells are formatted whole, story by story, within one step, so a single undo takes
    // back the change in all of them.
    if (cells.table != core::kNoId) {
        if (!doc->table(cells.table))
            return false;
        return runAsStep(*target, tr("Character Formatting"), [&] {
            for (const auto& [story, range] : d->formattedRanges())
                target->applyCharProps(story, range.first, range.second - range.first, props);
            return true;
        });
    }
    target->endTyping();
    const model::Story* story = d->currentStoryRecord(*doc);
    if (!story)
        return false;
    const auto [lower, upper] = d->ordered();
    if (lower == upper) {
        // At a caret the format waits for the text typed next: the document stays as it is.
        const std::optional<model::CharAttr> typing = d->selection()->typingFormat();
        // Builds on a typing format already waiting, so bold followed by underline at the same
        // caret gives both. Only the properties set in `props` are replaced.
        model::CharAttr base = typing ? *typing : d->insertionAttr(*story, lower);
        base.props.overlay(props);
        d->selection()->setTypingFormat(base);
        return true;
    }
    return target->applyCharProps(story->id, lower, upper - lower, props);
}

// Unlike character formatting, this changes the document even at a bare caret: the zero-length
// range stands for the paragraph it lies in.
bool TextEditor::applyParagraphFormat(const model::ParaProps& props)
{
    if (!canEdit() || props.isEmpty())
        return false;
    model::Document* target = d->document();
    target->endTyping();
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
    const model::Selection::CellRange cells = d->cellRange();
    if (cells.table != core::kNoId) {
        if (!doc->table(cells.table))
            return false;
        return runAsStep(*target, tr("Paragraph Formatting"), [&] {
            for (const auto& [story, range] : d->formattedRanges())
                target->applyParaProps(story, range.first, range.second - range.first, props);
            return true;
        });
    }
    const model::Story* story = d->currentStoryRecord(*doc);
    if (!story)
        return false;
    const auto [lower, upper] = d->ordered();
    return target->applyParaProps(story->id, lower, upper - lower, props);
}

core::CharFormat TextEditor::currentCharProps() const
{
    return d->charFormatAtCaret();
}

core::ParaFormat TextEditor::currentParaAttr() const
{
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
    const QList<std::pair<core::Id, std::pair<int, int>>> ranges = d->formattedRanges();
    if (ranges.isEmpty())
        return core::ParaFormat();
    const model::Story* story = doc->story(ranges.constFirst().first);
    if (!story)
        return core::ParaFormat();
    // Reads the paragraph where the first range starts; with cells selected, that is the first one
    // having a story.
    return doc->paraFormatAt(story->id, story->paragraphAt(ranges.constFirst().second.first));
}

// ---- Toggles ----

bool TextEditor::toggleBold()
{
    return d->toggleFace(true);
}

bool TextEditor::toggleItalic()
{
    return d->toggleFace(false);
}

bool TextEditor::toggleAllCaps()
{
    model::CharProps props;
    // Both caps toggles write the same property, so all caps replaces small caps instead of adding
    // to it, and switching off returns to normal.
    props.caps = currentCharProps().caps == core::CapsMode::allCaps ? core::CapsMode::normal : core::CapsMode::allCaps;
    return applyCharacterFormat(props);
}

bool TextEditor::toggleSmallCaps()
{
    model::CharProps props;
    props.caps
        = currentCharProps().caps == core::CapsMode::smallCaps ? core::CapsMode::normal : core::CapsMode::smallCaps;
    return applyCharacterFormat(props);
}

bool TextEditor::toggleSuperscript()
{
    model::CharProps props;
    // Superscript and subscript share one property as well: toggling superscript on subscript text
    // switches straight over.
    props.position = currentCharProps().position == core::PositionMode::superscript ? core::PositionMode::normal
                                                                                       : core::PositionMode::superscript;
    return applyCharacterFormat(props);
}

bool TextEditor::toggleSubscript()
{
    model::CharProps props;
    props.position = currentCharProps().position == core::PositionMode::subscript ? core::PositionMode::normal
                                                                                     : core::PositionMode::subscript;
    return applyCharacterFormat(props);
}

bool TextEditor::toggleUnderline()
{
    model::CharProps props;
    props.underline = !currentCharProps().underline;
    return applyCharacterFormat(props);
}

bool TextEditor::toggleStrikethrough()
{
    model::CharProps props;
    props.strikethrough = !currentCharProps().strikethrough;
    return applyCharacterFormat(props);
}

bool TextEditor::setAlignment(core::Alignment alignment)
{
    model::ParaProps props;
    props.alignment = alignment;
    return applyParagraphFormat(props);
}

// ---- Steps ----

bool TextEditor::stepFontSize(int direction)
{
    // An active selection is enough for reading the current value; `applyCharacterFormat` refuses
    // read-only documents.
    if (!isActive() || direction == 0)
        return false;
    const services::Preferences* prefs = d->preferences();
    const double step = prefs ? prefs->sizeLeadingIncrement() : kDefaultSizeLeadingStep;
    model::CharProps props;
    // The result is one size for the whole selection, counted from its start: 12 pt followed by 24
    // pt, stepped up by 2, becomes 14 pt throughout. At the limits the step is cut short, so 1295
    // goes to 1296.
    props.size = std::clamp(currentCharProps().size + direction * step, kMinFontSize, kMaxFontSize);
    return applyCharacterFormat(props);
}

bool TextEditor::stepLeading(int direction)
{
    if (!isActive() || direction == 0)
        return false;
    const services::Preferences* prefs = d->preferences();
    const double step = prefs ? prefs->sizeLeadingIncrement() : kDefaultSizeLeadingStep;
    const core::CharFormat format = currentCharProps();
    // Negative leading means automatic and is turned into points first: 10 pt text at 120 percent
    // counts as 12, and a step of 2 up stores a fixed leading of 14.
    const double current
        = format.leading < 0 ? format.size * currentParaAttr().autoLeadingPercent / 100 : format.leading;
    model::CharProps props;
    props.leading = std::clamp(current + direction * step, 0.0, kMaxLeading);
    return applyCharacterFormat(props);
}

bool TextEditor::stepBaselineShift(int direction)
{
    if (!isActive() || direction == 0)
        return false;
    const services::Preferences* prefs = d->preferences();
    const double step = prefs ? prefs->baselineShiftIncrement() : kDefaultBaselineShiftStep;
    model::CharProps props;
    // Not clamped, as a shift may go below zero: one step of 2 down from 0 gives -2.
    props.baselineShift = currentCharProps().baselineShift + direction * step;
    return applyCharacterFormat(props);
}

bool TextEditor::stepKerning(int direction)
{
    // Needs a text selection; with cells selected there is no caret or range to work on.
    if (!canEdit() || direction == 0 || d->textRange().story == core::kNoId)
        return false;
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
    const model::Story* story = d->currentStoryRecord(*doc);
    if (!story)
        return false;
    const services::Preferences* prefs = d->preferences();
    const int step = prefs ? prefs->kerningIncrement() : kDefaultKerningStep;
    const auto [lower, upper] = d->ordered();
    if (lower != upper) {
        model::CharProps props;
        // The range gets one tracking value, counted from its first character: 10 there and a step
        // of 20 up set 30 on all of it.
        props.tracking = doc->charFormatAt(story->id, lower).tracking + direction * step;
        return applyCharacterFormat(props);
    }
    // At the end of the story no character follows the caret that could hold the kerning.
    if (lower >= story->length())
        return false;
    // The kerning between the caret's two characters belongs to the one after it.
    const core::CharFormat after = doc->charFormatAt(story->id, lower);
    // Kerning that is not manual counts as 0, so the first step of 20 up gives 20 and switches the
    // character to manual.
    const double base = after.kerning == core::KerningMode::manual ? after.manualKerning : 0;
    model::CharProps props;
    props.kerning = core::KerningMode::manual;
    props.manualKerning = base + direction * step;
    d->document()->endTyping();
    // Applied directly to the one character, because `applyCharacterFormat` would put the kerning
    // into the typing format at a caret and leave the existing text unchanged.
    return d->document()->applyCharProps(story->id, lower, 1, props);
}

} // namespace qv::ui
