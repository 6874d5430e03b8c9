// Transparency groups brought in from their own one-page files as transparency-group forms, and the
// image table's entries written as image XObjects.

#include "io/pdf/finish/Finisher_p.h"

#include "io/pdf/parser/FileReader.h"

namespace qv::io::pdf {

namespace {

/// The value with every reference moved to its new number; references to objects the group's file
/// does not have become null.
Value renumbered(const Value& value, const std::map<int, int>& numbers)
{
    // Containers are rebuilt at every depth. With 5 mapped to 42 and 9 unknown, an array of
    // references to 5 and 9 becomes a reference to 42 and a null.
    switch (value.kind) {
    case Value::Reference: {
        const auto it = numbers.find(value.objectNumber);
        return it == numbers.end() ? Value() : Value::reference(it->second);
    }
    case Value::Array: {
        Value copy = value;
        for (Value& item : copy.items)
            item = renumbered(item, numbers);
        return copy;
    }
    case Value::Dictionary: {
        Value copy = value;
        for (Value::Entry& entry : copy.entries)
            entry.second = renumbered(entry.second, numbers);
        return copy;
    }
    default:
        return value;
    }
}

} // namespace

int Finisher::importGroup(int index)
{
    const PdfGroup& group = state().groups[size_t(index)];
    Document source;
    QString error;
    if (!readPdfFile(group.pdf, source, &error, false)) {
        fail(error);
        return kNoObject;
    }
    std::map<int, int> numbers;
    const ContentTables* tables = size_t(index) < m_input.groupTables.size() ? m_input.groupTables[size_t(index)].get() : nullptr;
    // This call and the one after the loop bracket the numbers given to the group's objects, so
    // that markers in them are looked up in the group's own tables. Nothing else may be added in
    // between.
    noteTables(m_doc.nextNumber, tables);
    // Each object first gets an empty place, so that all new numbers are known before a value is
    // copied: objects may refer to later ones or to each other in a circle.
    for (const auto& [number, object] : source.objects)
        numbers[number] = m_doc.add(Value());
    noteTables(m_doc.nextNumber, nullptr);
    for (const auto& [number, object] : source.objects) {
        IndirectObject& copy = m_doc.objects[numbers[number]];
        copy.value = renumbered(object.value, numbers);
        // The bytes are copied still encoded; the Filter in the copied dictionary goes on
        // describing them.
        copy.stream = object.stream;
        copy.isStream = object.isStream;
    }
    const std::vector<int> pages = source.pages();
    if (pages.size() != 1) {
        fail(QStringLiteral("Internal error: a transparency group was not written as one page."));
        return kNoObject;
    }
    // The page list holds numbers of the group's file, so the result has to be mapped to the
    // document's.
    return numbers[pages.front()];
}

int Finisher::formXObject(int group)
{
    // A group used in several places is built once. Building it again would rewrite content that
    // has already been rewritten.
    if (const auto it = m_forms.find(group); it != m_forms.end())
        return it->second;
    // importGroup must have run for this group before, and its page must be recorded in
    // m_groupPages.
    const auto page = m_groupPages.find(group);
    if (page == m_groupPages.end() || page->second == kNoObject || group < 0
        || size_t(group) >= state().groups.size()) {
        fail(QStringLiteral("Internal error: a transparency group is missing."));
        return kNoObject;
    }
    if (isPdfX1a(m_input.standard)) {
        fail(QStringLiteral("Internal error: a transparency group reached a PDF/X-1a page."));
        return kNoObject;
    }
    // The group's page is not written itself: its content goes into the form, deflated there once.
    const PdfGroup& painted = state().groups[size_t(group)];
    const TakenContent start(painted.contentStart);
    // Completing the group's page runs addResources, which calls back into formXObject for groups
    // nested in this one, so inner forms are added before the outer form. The content stays
    // uncompressed because it is read back right below.
    if (!rewritePage(page->second, painted.contentTaken ? &start : nullptr, false))
        return kNoObject;

    QByteArray content;
    for (const int number : m_doc.pageContents(page->second)) {
        const IndirectObject* stream = m_doc.object(number);
        QByteArray decoded;
        if (!stream || !stream->isStream || !m_doc.decodedStream(*stream, decoded)) {
            fail(QStringLiteral("Internal error: a transparency group cannot be read."));
            return kNoObject;
        }
        // The line break keeps the last operator of one stream from running into the first of the
        // next.
        content += decoded + '\n';
    }

    const QSizeF size = painted.size;
    Value form = Value::dictionary();
    form.set("Type", Value::name("XObject"));
    form.set("Subtype", Value::name("Form"));
    form.set("FormType", Value::integer(1));
    form.set("BBox",
        Value::array({ Value::integer(0), Value::integer(0), Value::number(size.width()),
            Value::number(size.height()) }));
    // The resources are copied only now, because rewritePage has just added the names that the
    // rewritten content uses.
    if (const Value* resources = m_doc.object(page->second)->value.get("Resources"))
        form.set("Resources", *resources);
    Value transparency = Value::dictionary();
    transparency.set("Type", Value::name("Group"));
    transparency.set("S", Value::name("Transparency"));
    // An isolated group composes its objects on a transparent backdrop, so their blend modes do
    // not reach the page behind it.
    transparency.set("I", Value::boolean(true));
    transparency.set("K", Value::boolean(false));
    form.set("Group", transparency);
    form.set("Filter", Value::name("FlateDecode"));
    const int number = m_doc.add(form, flateCompress(content), true);
    m_forms[group] = number;
    return number;
}

Value Finisher::imageColorSpace(const ImageEntry& entry)
{
    switch (entry.colorKind) {
    case ImageEntry::Rgb:
        return Value::name("DeviceRGB");
    case ImageEntry::Cmyk:
        return Value::name("DeviceCMYK");
    case ImageEntry::TaggedRgb: {
        // iccColorSpace has no object when no profile is recorded under the key; the image is then
        // written as untagged RGB.
        const int space = iccColorSpace(entry.profileKey);
        return space != kNoObject ? Value::reference(space) : Value::name("DeviceRGB");
    }
    case ImageEntry::Spot:
        return Value::reference(separationColorSpace(entry.spotIndex));
    case ImageEntry::Registration:
        return Value::reference(allColorSpace());
    default:
        return Value::name("DeviceGray");
    }
}

int Finisher::imageXObject(int id)
{
    if (const auto it = m_images.find(id); it != m_images.end())
        return it->second;
    if (id < 0 || size_t(id) >= state().images.size()) {
        fail(QStringLiteral("A placed image is missing from the export."));
        return kNoObject;
    }
    const ImageEntry& entry = state().images[size_t(id)];
    Value image = Value::dictionary();
    image.set("Type", Value::name("XObject"));
    image.set("Subtype", Value::name("Image"));
    image.set("Width", Value::integer(entry.width));
    image.set("Height", Value::integer(entry.height));
    image.set("ColorSpace", imageColorSpace(entry));
    image.set("BitsPerComponent", Value::integer(entry.bitsPerComponent));
    // The entry's data is stored as it stands, so it must already be encoded the way this filter
    // says.
    image.set("Filter", Value::name(entry.dct ? "DCTDecode" : "FlateDecode"));
    if (entry.invertDecode) {
        // A four-component JPEG stores its values inverted.
        const int components = entry.colorKind == ImageEntry::Cmyk ? 4
            : entry.colorKind == ImageEntry::Rgb                   ? 3
                                                                   : 1;
        // The pair 1 0 maps the lowest sample to full and the highest to none. Four components
        // give 1 0 1 0 1 0 1 0.
        std::vector<Value> decode;
        for (int i = 0; i < components; ++i)
            decode.insert(decode.end(), { Value::integer(1), Value::integer(0) });
        image.set("Decode", Value::array(std::move(decode)));
    }
    // An image that names itself as its mask is written without one; following it would recurse
    // without end.
    if (entry.smaskId >= 0 && entry.smaskId != id) {
        if (isPdfX1a(m_input.standard)) {
            fail(QStringLiteral("Internal error: a translucent image reached a PDF/X-1a page."));
            return kNoObject;
        }
        // The mask is made first: its number is needed here, and if it fails the image is not
        // added either.
        const int mask = imageXObject(entry.smaskId);
        if (mask == kNoObject)
            return kNoObject;
        image.set("SMask", Value::reference(mask));
    }
    const int number = m_doc.add(image, entry.data, true);
    m_images[id] = number;
    return number;
}

} // namespace qv::io::pdf
