// Gradient recolouring: the stops of Qt's shadings arrive as marker colours; they get their real
// values in the colour space the gradient's colours share, and each gradient pattern remembers the
// overprint and blend its fills need.

#include "io/pdf/finish/Finisher_p.h"

#include "io/pdf/paint/Markers.h"

namespace qv::io::pdf {

namespace {

// Recolouring works in passes: recolorShadings first collects the shading and pattern objects,
// then has recolorShading convert one shading at a time, scans each for markers left behind, and
// last hands the recorded paint to the patterns. A shading has one colour space for all its stops,
// so recolorShading looks at every stop before it writes the first. mutableValue gives the
// pointers into the document through which the stops are changed in place.
constexpr int kMaxFunctionNesting = 8;

Value gradientStop(const std::vector<double>& numbers)
{
    std::vector<Value> items;
    for (const double n : numbers)
        items.push_back(Value::number(n));
    return Value::array(std::move(items));
}

/// A stop's numbers in the gradient's space; a stop without entry takes the space's default.
std::vector<double> stopValuesFor(int kind, const OutputColor* e)
{
    // The fallback is the space's blank: 1 in gray and RGB, which add light, and 0 for tints and
    // CMYK, which add ink.
    const auto first = [&](int count, double fallback) {
        std::vector<double> v;
        for (int i = 0; i < count; ++i)
            v.push_back(e ? e->values[size_t(i)] : fallback);
        return v;
    };
    switch (kind) {
    case OutputColor::Gray:
        return first(1, 1);
    case OutputColor::Rgb:
        return first(3, 1);
    case OutputColor::Spot:
    case OutputColor::Registration:
        return first(1, 0); // the tint
    case OutputColor::Cmyk:
        return first(4, 0);
    default:
        return e ? std::vector<double>(e->processCmyk.begin(), e->processCmyk.end())
                 : std::vector<double>(4, 0.0);
    }
}

/// The marker type of a stop (0 for a stop that is no marker colour) and its index.
int stopMarker(const Value* stop, int* index)
{
    // A marker has four components, so any other stop returns 0 and leaves `index` untouched;
    // callers start it at -1.
    if (!stop || stop->kind != Value::Array || stop->items.size() != 4)
        return 0;
    double c[4];
    for (size_t i = 0; i < 4; ++i)
        c[i] = stop->items[i].text.toDouble();
    return decodeMarker(c[0], c[1], c[2], c[3], index);
}

/// The colour-table entry a stop's marker names; null for anything else.
const OutputColor* stopEntry(const Value* stop, const ContentTables& tables)
{
    int index = -1;
    if (stopMarker(stop, &index) != colorMarker || index < 0 || size_t(index) >= tables.colors.size())
        return nullptr;
    return &tables.colors[size_t(index)];
}

constexpr const char* kGradientColorError = "Internal error: an unknown color reached a gradient of the PDF.";

} // namespace

void Finisher::collectType2Functions(Value& function, std::vector<Value*>& out, int depth)
{
    // Depth 0 is the shading's own function. Depths above 8 are not entered, which also ends a
    // function that contains itself; markers down there stay and make recolorShadings fail.
    Value* resolved = mutableValue(function);
    if (!resolved || resolved->kind != Value::Dictionary || depth > kMaxFunctionNesting)
        return;
    const Value* type = m_doc.lookup(*resolved, "FunctionType");
    // Type 2 functions hold the end colours C0 and C1. Type 3 functions only join others, so just
    // their list is walked.
    if (type && type->text == "2") {
        out.push_back(resolved);
    } else if (type && type->text == "3") {
        const Value* entry = resolved->get("Functions");
        Value* functions = entry ? mutableValue(*entry) : nullptr;
        if (functions && functions->kind == Value::Array) {
            // Only values inside the items change later, so pointers into the array stay valid.
            for (Value& item : functions->items)
                collectType2Functions(item, out, depth + 1);
        }
    }
}

bool Finisher::recolorShadings()
{
    // The walk only collects numbers, because recolouring can add colour space objects to the
    // document being walked.
    std::vector<int> found;
    std::vector<std::pair<int, int>> patterns; // pattern object and its shading's
    forEachObject(kShadingObject | kPatternObject, [&](int number, const IndirectObject& object) {
        if (object.value.kind != Value::Dictionary)
            return;
        // recolorShading and holdsMarkerColor dereference the Function entry and rely on this
        // test.
        if (object.value.get("ShadingType") && object.value.get("Function"))
            found.push_back(number);
        // Results are keyed by the shading's object number, so only a pattern that refers to its
        // shading by number can find them.
        const Value* shading = object.value.get("PatternType") ? object.value.get("Shading") : nullptr;
        if (shading && shading->kind == Value::Reference)
            patterns.emplace_back(number, shading->objectNumber);
    });
    std::map<int, OverprintParameters> shadings;
    bool recoloredAll = true;
    for (const int number : found) {
        IndirectObject* object = m_doc.object(number);
        if (!object)
            return fail(QStringLiteral("A shading of the PDF is missing."));
        Value& shading = object->value;
        // The result is ignored on purpose: false also means a shading that needs no change. The
        // scan that follows decides whether it is an error.
        recolorShading(shading, number, shadings);
        // A marker colour left in a gradient would print as a colour nobody asked for.
        if (holdsMarkerColor(*shading.get("Function")))
            recoloredAll = fail(QString::fromLatin1(kGradientColorError));
    }
    // Several patterns may share one shading and then get the same paint. Patterns of a shading
    // left alone get no entry.
    for (const auto& [pattern, shading] : patterns) {
        if (const auto it = shadings.find(shading); it != shadings.end())
            m_patternPaint[pattern] = it->second;
    }
    return recoloredAll;
}

bool Finisher::holdsMarkerColor(const Value& function) const
{
    // The whole tree of functions, however deep, each object once.
    std::set<int> visited;
    // A list of pending values takes the place of recursion, so this scan has no depth limit and
    // finds what collectType2Functions did not reach.
    std::vector<const Value*> pending { &function };
    while (!pending.empty()) {
        const Value* v = pending.back();
        pending.pop_back();
        if (v->kind == Value::Reference) {
            if (visited.insert(v->objectNumber).second)
                if (const IndirectObject* target = m_doc.object(v->objectNumber))
                    pending.push_back(&target->value);
            continue;
        }
        if (v->kind == Value::Array) {
            for (const Value& item : v->items)
                pending.push_back(&item);
            continue;
        }
        if (v->kind != Value::Dictionary)
            continue;
        // Every marker type counts here, also a colour marker whose index is not in the table.
        for (const char* key : { "C0", "C1" }) {
            int index = -1;
            if (stopMarker(m_doc.lookup(*v, key), &index) != 0)
                return true;
        }
        if (const Value* functions = v->get("Functions"))
            pending.push_back(functions);
    }
    return false;
}

bool Finisher::recolorShading(Value& shading, int number, std::map<int, OverprintParameters>& recolored)
{
    std::vector<Value*> functions;
    collectType2Functions(*shading.get("Function"), functions, 0);
    if (functions.empty())
        return false;
    // The first C0 speaks for the whole shading: if it does not have four numbers, the shading is
    // left as it is and nothing is recorded for it.
    const Value* firstC0 = m_doc.lookup(*functions.front(), "C0");
    if (!firstC0 || firstC0->kind != Value::Array || firstC0->items.size() != 4)
        return false;

    // One end colour to rewrite, with the table entry its marker names, or null for a plain
    // colour.
    struct Stop
    {
        Value* function;
        QByteArray key;
        const OutputColor* entry;
    };
    std::vector<Stop> stops;
    const ContentTables& tables = tablesOf(number);
    // This loop only gathers. Returning from the middle of it leaves the shading unchanged, never
    // half converted.
    for (Value* function : functions) {
        for (const char* key : { "C0", "C1" }) {
            const Value* stop = m_doc.lookup(*function, key);
            if (!function->get(key))
                continue;
            const OutputColor* entry = stopEntry(stop, tables);
            int index = -1;
            if (!entry && stopMarker(stop, &index) != 0)
                return false; // a marker that names no colour: left for the caller to report
            stops.push_back({ function, key, entry });
        }
    }
    const OutputColor* first = nullptr;
    bool uniform = true;
    bool spotSeen = false;
    // Stops without an entry have no say in the choice. Two spot stops agree only on the same
    // spot: a fade from spot 0 to spot 1 is a mixture.
    for (const Stop& stop : stops) {
        if (!stop.entry)
            continue;
        spotSeen = spotSeen || stop.entry->kind == OutputColor::Spot;
        if (!first)
            first = stop.entry;
        else if (stop.entry->kind != first->kind
            || (first->kind == OutputColor::Spot && stop.entry->spotIndex != first->spotIndex))
            uniform = false;
    }

    // Lab, mixtures and gradients without any known stop are written from the process equivalents.
    const int kind = first && uniform ? int(first->kind) : int(OutputColor::Lab);
    // Making a space may add objects, but existing ones keep their place, so the pointers held in
    // `stops` stay valid.
    Value space = Value::name("DeviceCMYK");
    if (kind == OutputColor::Gray) {
        space = Value::name("DeviceGray");
    } else if (kind == OutputColor::Rgb) {
        const int tagged = state().tagsRgb() ? rgbColorSpace() : kNoObject;
        space = tagged != kNoObject ? Value::reference(tagged) : Value::name("DeviceRGB");
    } else if (kind == OutputColor::Spot) {
        space = Value::reference(separationColorSpace(first->spotIndex));
    } else if (kind == OutputColor::Registration) {
        space = Value::reference(allColorSpace());
    } else if (kind != OutputColor::Cmyk && spotSeen) {
        const QString warning = QStringLiteral(
            "A gradient mixes a spot color with other colors: it was written in process colors.");
        // However many gradients mix a spot colour, the user reads the warning once.
        if (!m_warnings.contains(warning))
            m_warnings.append(warning);
    }
    // A spot gradient from a stop with value 1 to a stop without entry becomes C0 [1] and C1 [0].
    // The count of numbers per stop must match the components of the space set next.
    for (const Stop& stop : stops)
        stop.function->set(stop.key, gradientStop(stopValuesFor(kind, stop.entry)));
    shading.set("ColorSpace", space);
    // The first known stop supplies overprint and blend for the whole gradient; the other stops'
    // settings are not compared.
    recolored[number]
        = first ? OverprintParameters { first->overprint, false, first->blend } : OverprintParameters {};
    return true;
}

Value* Finisher::mutableValue(const Value& value)
{
    // A direct value lies inside its owner in the document, so the caller's change lands there.
    if (value.kind != Value::Reference)
        return const_cast<Value*>(&value);
    Value* current = nullptr;
    int number = value.objectNumber;
    // The hop limit turns a circular chain of references into null instead of an endless loop.
    for (int hops = 0; hops < kMaxReferenceChain; ++hops) {
        IndirectObject* object = m_doc.object(number);
        if (!object)
            return nullptr;
        current = &object->value;
        if (current->kind != Value::Reference)
            return current;
        number = current->objectNumber;
    }
    return nullptr;
}

} // namespace qv::io::pdf
