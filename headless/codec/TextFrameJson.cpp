/*
 * Reads the options of a text frame from a JSON object and writes them back in full. Reading first
 * checks the value's type and its keys, then takes the members one after another through a
 * MemberReader that writes into the caller's options. Both directions use the same member names,
 * so a new option needs an entry in each of them and in the accepted keys.
 */
#include "headless/codec/TextFrameJson.h"

#include "headless/codec/Enums.h"
#include "headless/codec/JsonNumbers.h"
#include "headless/codec/MemberReader_p.h"
#include "headless/codec/Readers.h"
#include "headless/codec/Sides.h"
#include "vocabulary/KeyVocabulary.h"

namespace qv::headless {

using qv::model::TextFrameOptions;

namespace {

/// The key of the options, which their messages name.
QString textFrameKey()
{
    return QStringLiteral("text_frame_options");
}

} // namespace

bool readTextFrameOptions(const QJsonValue& value, TextFrameOptions& options, QString& error)
{
    if (!value.isObject()) {
        error = QStringLiteral("\"text_frame_options\" must be an object. Keys: %1.")
                    .arg(vocabulary::joinWithCommas(vocabulary::acceptedKeys(textFrameKey())));
        return false;
    }
    const QJsonObject object = value.toObject();
    const QString key = textFrameKey();
    // The keys are checked before any member is read, so an object refused here leaves the options
    // as they were.
    if (!codec_detail::checkEntryKeys(object, key, key, error))
        return false;
    codec_detail::MemberReader read(object, key, error);
    // The && chain stops at the first member that fails, so the order of the calls decides which
    // error is reported when several are bad. Members before it are already stored: with a good
    // "columns" of 2 and a bad "gutter", options.columns is 2 although the function returns false.
    // A caller that needs all or nothing should read into a copy.
    return read.wholeNumber("columns", options.columns, 1, kMaxFrameColumns)
        && read.length("gutter", options.gutter) && read.length("column_width", options.columnWidth)
        && read.length("paragraph_spacing_limit", options.paragraphSpacingLimit)
        && read.length("first_baseline_min", options.firstBaselineMin)
        && read.flag("fixed_column_width", options.fixedColumnWidth)
        && read.flag("balance_columns", options.balanceColumns)
        && read.flag("ignore_text_wrap", options.ignoreTextWrap) && read.sides("insets", options.insets)
        && read.word("vertical_justify", options.verticalJustify)
        && read.word("first_baseline", options.firstBaseline) && read.word("auto_size", options.autoSize)
        && read.word("auto_size_anchor", options.autoSizeAnchor);
}

QJsonObject textFrameOptionsToJson(const TextFrameOptions& options)
{
    // Members are written even when they have no effect at present, such as the column width while
    // fixed_column_width is false, so the answer shows the complete state.
    return QJsonObject {
        { QStringLiteral("columns"), options.columns },
        { QStringLiteral("gutter"), roundForJson(options.gutter) },
        { QStringLiteral("fixed_column_width"), options.fixedColumnWidth },
        { QStringLiteral("column_width"), roundForJson(options.columnWidth) },
        { QStringLiteral("balance_columns"), options.balanceColumns },
        { QStringLiteral("insets"), sidesToJson(options.insets) },
        { QStringLiteral("vertical_justify"), enumValueName(options.verticalJustify) },
        { QStringLiteral("paragraph_spacing_limit"), roundForJson(options.paragraphSpacingLimit) },
        { QStringLiteral("first_baseline"), enumValueName(options.firstBaseline) },
        { QStringLiteral("first_baseline_min"), roundForJson(options.firstBaselineMin) },
        { QStringLiteral("auto_size"), enumValueName(options.autoSize) },
        { QStringLiteral("auto_size_anchor"), enumValueName(options.autoSizeAnchor) },
        { QStringLiteral("ignore_text_wrap"), options.ignoreTextWrap },
    };
}

} // namespace qv::headless
