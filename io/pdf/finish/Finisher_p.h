#pragma once

// The finisher: parses the painted PDF and rewrites it into the file the user asked for. Private to
// the PDF export code; finishPdf is its entry point.

#include "io/pdf/finish/FinishInput.h"
#include "io/pdf/objects/Document.h"
#include "io/pdf/objects/FrozenObjects.h"
#include "io/pdf/state/ExportState.h"

#include <array>
#include <functional>
#include <map>
#include <set>

namespace qv::io::pdf {

// The names of the resources the finisher adds to pages, which its content names: each begins with
// "Qv", as no name Qt's writer gives does, and those of which a page may have many end in a number.
inline constexpr const char* kOverprintStatePrefix = "QvG"; ///< and the overprint key
inline constexpr const char* kTransparencyStatePrefix = "QvT"; ///< and the transparency key
inline constexpr const char* kSpotSpacePrefix = "QvS"; ///< and the spot index
inline constexpr const char* kImagePrefix = "QvIm"; ///< and the image id
inline constexpr const char* kFormPrefix = "QvFm"; ///< and the group index
inline constexpr const char* kAllSpaceName = "QvAll";
inline constexpr const char* kRgbSpaceName = "QvRgb";
inline constexpr const char* kLabSpaceName = "QvLab";

/// The kinds of object the finish's passes over the whole document look for: bits of the frozen
/// objects' kinds, so that a pass reads back only the objects it may change.
enum FrozenKind : quint8 {
    kFontObject = 1, ///< a dictionary of Type Font
    kFontDescriptorObject = 2, ///< a dictionary of Type FontDescriptor
    kGraphicsStateObject = 4, ///< a dictionary of Type ExtGState
    kPatternSpaceObject = 8, ///< an array that begins with the name Pattern
    kShadingObject = 16, ///< a dictionary with a ShadingType
    kPatternObject = 32, ///< a dictionary with a PatternType
};

/// The FrozenKind bits of an object's value.
quint8 frozenKinds(const Value& value);

/// The resource name of a prefix and its number.
inline QByteArray resourceName(const char* prefix, int number)
{
    return prefix + QByteArray::number(number);
}

/// One page's content streams rewritten and compressed apart from the document, for the step in page
/// order that stores them and completes the page's resources.
struct RewrittenPage
{
    std::vector<std::pair<int, QByteArray>> streams; ///< content stream number and its new bytes
    bool compressed = true; ///< whether the bytes are deflated
    /// Where the bytes of its one stream wait when they were kept in a spill (its bytes then empty).
    SpilledStream spilled;
    ResourceUse use;
    QString error; ///< why the page could not be rewritten; empty when it was
};

/// The overprint state an overprint graphics state sets.
struct OverprintParameters
{
    bool op = false; ///< fill overprint
    bool OP = false; ///< stroke overprint
    quint8 blend = 0;
};

/// What rewriting one content stream reads besides the content.
struct ContentContext
{
    const ContentTables& tables;
    const Value* patterns = nullptr; ///< the page's Pattern resources
    /// The overprint and blend of each pattern object; null while painting goes on, when content that
    /// names a pattern is left to the finish.
    const std::map<int, OverprintParameters>* patternPaint = nullptr;
};

/// How rewriting a content stream ended.
enum class ContentRewrite { Done, Failed, NeedsPatterns };

/// Rewrites one decoded content stream, its pending text written in (its glyphs numbered), appending
/// the result to `out`: Failed with the reason in `error`, NeedsPatterns (with nothing appended) when
/// it names a pattern the context knows no paint of yet. Reads nothing but its arguments.
ContentRewrite rewriteContentWith(const ContentContext& context, const TakenContent& content, QByteArray* out,
    ResourceUse& use, QString* error);

/// The key of an overprint graphics state: (OP ? 2 : 0) + 4 x blend + (op ? 1 : 0).
int overprintKey(bool op, bool OP, quint8 blend);
/// The key of a group's transparency state: round(opacity x 1000) x 32 + blend.
int transparencyKey(double opacity, quint8 blend);
/// The name bytes of a colourant: its UTF-8, "Unnamed" when empty.
QByteArray colorantName(const QString& name);
/// A ToUnicode CMap whose glyphs copy out as what was typed: a destination that is a tab becomes the
/// space, one that is a ligature character its letters, and a code of `texts` (two bytes, as the
/// export's fonts have) copies out as its text, added where the map has none for it. Other source
/// codes never change.
QByteArray mendedToUnicodeMap(const QByteArray& cmap, const std::map<quint16, QString>& texts = {});

class Finisher
{
public:
    explicit Finisher(FinishInput input);

    /// The whole finish; empty on failure with the first recorded reason in `error`. Each of the
    /// `painted` files is released once it is read; a finished document is left without objects.
    QByteArray finish(std::vector<QByteArray> painted, QString* error, QStringList* warnings);
    /// As finish, the file handed to `sink` a part at a time; false on failure, `size` receiving the
    /// bytes handed over.
    bool finishTo(std::vector<QByteArray> painted, const FileSink& sink, qint64* size, QString* error,
        QStringList* warnings);
    /// Reads the painted files into the document one after the other, their objects renumbered past
    /// those before and their pages in the first file's page tree, and releases each once read: its
    /// objects wait frozen until a step reads them. False on a failure, recorded.
    bool readPaintedFiles(std::vector<QByteArray>& painted);
    /// Brings the export's fonts into the document with the widths of their text; false on a failure,
    /// recorded.
    bool importExportFonts();
    /// The document-level pass over the parsed file.
    bool finishDocument();
    /// Records the message unless one is recorded already; always false.
    bool fail(const QString& message);
    /// The title as the information dictionary and the XMP packet carry it (without the characters
    /// XML forbids); "Untitled" when nothing is left.
    QString documentTitle() const;
    /// The GTS_PDFXVersion text of the standard; empty without one.
    QString pdfxVersion() const;
    /// The XMP metadata packet.
    QByteArray xmpPacket() const;
    /// Sets the boxes of the output page `index` and rewrites it.
    bool setPageBoxes(int pageObject, size_t index);

    // ---- Content and pages ----

    /// Rewrites one decoded content stream, appending the result to `out`.
    bool rewriteContent(const QByteArray& content, const Value* patterns, QByteArray* out, ResourceUse& use);
    /// As rewriteContent, with the tables the content names, but changing nothing of the finisher: a
    /// failure's reason goes to `error`. Safe on several threads at once while nothing changes the
    /// document.
    bool rewriteContentAside(const TakenContent& content, const Value* patterns, const ContentTables& tables,
        QByteArray* out, ResourceUse& use, QString* error) const;
    /// The context content of a page with the Pattern resources `patterns` is rewritten in, naming the
    /// entries of `tables`.
    ContentContext contentContext(const Value* patterns, const ContentTables& tables) const;
    /// The tables the content of the object with the number names: those of the painting it came
    /// from (a window of pages, a group), the export's own for the rest.
    const ContentTables& tablesOf(int number) const;
    /// Notes that objects from `first` on came from a painting whose content names `tables` (null:
    /// the export's own), up to the next object so noted.
    void noteTables(int first, const ContentTables* tables);
    /// Rewrites a page's content streams and completes its resources; `contentStart`, when given, is
    /// the start of the page's content that its first content stream continues. Without `compress`
    /// the streams are stored unfiltered, for content that is read again rather than written.
    bool rewritePage(int pageObject, const TakenContent* contentStart = nullptr, bool compress = true);
    /// Sets the boxes of the document's pages and rewrites them, the content of a window of pages side
    /// by side and the rest in page order, with the same result as setPageBoxes page after page.
    bool rewriteDocumentPages(const std::vector<int>& pages);

    // ---- Shared objects, each made once per file ----

    int separationColorSpace(int spot);
    int allColorSpace();
    int labColorSpace();
    int rgbColorSpace();
    int iccColorSpace(const QString& key);
    int type2Function(const std::vector<double>& c0, const std::vector<double>& c1);
    int overprintState(int key);
    int transparencyState(int key);

    // ---- Groups and images ----

    /// Copies the one-page file of the group `index` into the document; its page object, kNoObject on
    /// failure.
    int importGroup(int index);
    /// The group's transparency-group form; kNoObject on failure.
    int formXObject(int group);
    /// The image's XObject; kNoObject on failure.
    int imageXObject(int id);
    /// The ColorSpace entry of an image.
    Value imageColorSpace(const ImageEntry& entry);

    /// Mends Qt's pattern spaces, font names, CIDSets and ToUnicode tabs, and under PDF/X-1a drops
    /// graphics-state entries that only state opacity.
    void rewriteFontsAndStates();
    /// Numbers the objects of each font in the order of the fonts and derives each subset's tag from
    /// its font program: what Qt leaves to the order of a hash table comes out the same every time.
    void settleFontObjects();
    /// Mends the destinations of a ToUnicode CMap (mendedToUnicodeMap), with the characters the
    /// export knows for the codes of an export font's map; a map that needs nothing keeps its bytes and
    /// filter.
    void fixToUnicode(int number, const std::map<quint16, QString>& texts = {});

    // ---- Gradients ----

    /// Gives the stops of every shading their real colours and records each gradient pattern's
    /// overprint and blend; false, with the reason recorded, when a gradient keeps a marker colour.
    bool recolorShadings();
    /// True when a shading function, or one it stitches, has a stop that is a marker colour.
    bool holdsMarkerColor(const Value& function) const;
    /// The type 2 functions of a function, stitching functions followed up to 8 levels.
    void collectType2Functions(Value& function, std::vector<Value*>& out, int depth);

    // ---- Navigation ----

    /// Link annotations on the pages (pages in page order).
    void addLinkAnnotations(const std::vector<int>& pageObjects);
    /// The document outline; its root object, kNoObject when no entry fits the pages.
    int buildOutlines(const std::vector<int>& pageObjects);
    /// [page /XYZ 0 top null]: the page from its left edge with `y` below its top at the top.
    Value destination(int pageObject, const PageBoxes& boxes, double y);

    /// The overprint and blend recorded for a pattern object, if any.
    const OverprintParameters* patternPaint(int patternObject) const;

    /// The first failure recorded; empty while none was.
    const QString& errorText() const { return m_error; }
    const FinishInput& input() const { return m_input; }
    ExportState& state() const { return *m_input.exportState; }
    Document& document() { return m_doc; }

private:
    /// Freezes an object of a painted file under its number in the document, or keeps it in the
    /// document with bytes of its own where it cannot be frozen.
    void keepPaintedObject(int number, IndirectObject& object);
    /// The whole finish with `write` as its last step.
    bool finishWriting(std::vector<QByteArray>& painted, const std::function<bool()>& write, QString* error,
        QStringList* warnings);
    /// Hands the objects of the document that may be of one of the FrozenKind `kinds`, in ascending
    /// order, to `visit`: every object in memory, and the frozen ones of those kinds, read for the visit
    /// alone. A pass that changes some takes note of them and changes them afterwards.
    void forEachObject(quint8 kinds, const std::function<void(int, const IndirectObject&)>& visit);
    void renameFontSubsets();
    void numberFontObjectsInOrder();
    bool recolorShading(Value& shading, int number, std::map<int, OverprintParameters>& recolored);
    /// The value a value leads to through references, in the document's own storage; the value itself
    /// when it is no reference; null when a target is missing.
    Value* mutableValue(const Value& value);
    bool writeCatalog(int catalog, int pagesReference, const std::vector<int>& pages);
    int addInformation();
    bool addOutputIntent(Value& catalog);
    Value pageLabelTree() const;
    void addViewerEntries(Value& catalog, bool outlinesWritten, const std::vector<int>& pages) const;
    /// The dictionary stored under `key` in `resources` (resolved), made a new direct one when it is
    /// missing or no dictionary.
    Value& subDictionary(Value& resources, const QByteArray& key);
    /// The resources dictionary of a page, resolved; null when there is none.
    Value* pageResources(int pageObject);
    /// Names DeviceGray for the DeviceRGB Qt names in a page's colour spaces.
    void mendColorSpaces(Value& resources);
    /// The page's content streams rewritten (and compressed with `compress`), the document left as it
    /// is; `contentStart` as for rewritePage.
    RewrittenPage rewritePageAside(int pageObject, const TakenContent* contentStart, bool compress = true) const;
    /// The start of the output page `index`'s content as painted, or null when its content streams
    /// hold all of it.
    const TakenContent* paintedContentStart(size_t index) const;
    /// The output page `index` rewritten aside: its content finished while painting went on, else its
    /// content streams rewritten after its painted content start.
    RewrittenPage outputPageAside(int pageObject, size_t index) const;
    /// Rewrites the output page `index` as outputPageAside and completes its resources.
    bool rewriteOutputPage(int pageObject, size_t index);
    /// Mends a page's colour spaces, stores its rewritten content and completes its resources; false
    /// on a failure, recorded.
    bool completePage(int pageObject, RewrittenPage& page);
    /// Frees the painted content of the output page `index` once the page is rewritten.
    void releasePaintedContentStart(size_t index);
    /// True when no content stream serves two of the pages, so they can be rewritten apart.
    bool contentStreamsApart(const std::vector<int>& pages) const;
    /// Stores a page rewritten aside and completes its resources; false on its recorded failure.
    bool storeRewrittenPage(int pageObject, RewrittenPage& page);
    /// Sets a page's boxes, without rewriting it.
    bool setBoxes(int pageObject, const PageBoxes& boxes);
    bool addResources(int pageObject, const ResourceUse& use);
    /// Freezes the objects of the painted files the finish took in, once the pages that changed them
    /// are done, and forgets what was read for a look: what the finish holds of the painted pages does
    /// not grow with their number. They are read back where a later step changes them, and written.
    void freezePaintedObjects();

    FinishInput m_input; ///< its painted content starts are released as their pages are rewritten
    Document m_doc;
    /// m_doc's source: the objects of the painted files, on disk where a spill can be made, until a
    /// step takes them in.
    std::shared_ptr<FrozenObjects> m_frozen;
    int m_firstAdded = kNoObject; ///< the first number the finish gave: those below came from the painted files
    std::vector<int> m_pages; ///< the page objects in page order, as the painted files were read
    QString m_error;
    QStringList m_warnings;

    std::map<int, int> m_groupPages; ///< group index to imported page object
    std::map<int, int> m_forms; ///< group index to form XObject
    std::map<int, int> m_images; ///< image id to image XObject
    std::map<int, int> m_separations; ///< spot index to Separation space
    std::map<QString, int> m_iccSpaces; ///< profile key to ICCBased space
    std::map<int, int> m_overprintStates; ///< overprint key to ExtGState
    std::map<int, OverprintParameters> m_patternPaint; ///< pattern object to its overprint and blend
    std::map<int, int> m_transparencyStates; ///< transparency key to ExtGState
    std::vector<int> m_exportFonts; ///< by font number: its font dictionary
    int m_infoNumber = kNoObject;
    int m_allSpace = kNoObject;
    int m_labSpace = kNoObject;
    ContentTables m_tables; ///< the export's tables as content reads them (settled before any page)
    /// From each object number on, up to the next, the tables its painting's content names.
    std::vector<std::pair<int, const ContentTables*>> m_tableRanges;
};

} // namespace qv::io::pdf
