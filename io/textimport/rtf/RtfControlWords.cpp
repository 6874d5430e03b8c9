/*
 * Maps the letters of an RTF control word to the id that the parser's handlers switch on. Two
 * constant lists, the words with a meaning of their own and the destinations to skip, are merged
 * into one hash on the first lookup, and each later lookup reads that hash. Different spellings
 * may share an id, so handlers treat them alike, as with "li" and "lin". A word in neither list
 * comes back as Unknown, which is not an error: the underline words are recognised later by their
 * spelling.
 */
#include "io/textimport/rtf/RtfParser_p.h"

#include <QHash>

#include <utility>

namespace qv::io {

namespace {

using WordEntry = std::pair<const char*, RtfWord>;

// clang-format off
const WordEntry kRtfWords[] = {
    { "par", RtfWord::Par }, { "sect", RtfWord::Sect }, { "page", RtfWord::Page },
    { "column", RtfWord::Column },

    { "line", RtfWord::Line }, { "softline", RtfWord::Line }, { "tab", RtfWord::Tab },
    { "emdash", RtfWord::Emdash }, { "endash", RtfWord::Endash }, { "emspace", RtfWord::Emspace },
    { "enspace", RtfWord::Enspace }, { "qmspace", RtfWord::Qmspace }, { "bullet", RtfWord::Bullet },
    { "lquote", RtfWord::Lquote }, { "rquote", RtfWord::Rquote }, { "ldblquote", RtfWord::Ldblquote },
    { "rdblquote", RtfWord::Rdblquote },

    { "zwj", RtfWord::Zwj }, { "zwnj", RtfWord::Zwnj }, { "ltrmark", RtfWord::Ltrmark },
    { "rtlmark", RtfWord::Rtlmark }, { "chftn", RtfWord::NoteMark }, { "chatn", RtfWord::NoteMark },
    { "chftnsep", RtfWord::NoteMark }, { "chftnsepc", RtfWord::NoteMark },

    { "b", RtfWord::B }, { "i", RtfWord::I }, { "strike", RtfWord::Strike }, { "striked", RtfWord::Striked },
    { "ulnone", RtfWord::Ulnone }, { "super", RtfWord::Super }, { "sub", RtfWord::Sub },
    { "nosupersub", RtfWord::Nosupersub }, { "f", RtfWord::F }, { "fs", RtfWord::Fs }, { "cf", RtfWord::Cf },
    { "cs", RtfWord::Cs }, { "plain", RtfWord::Plain }, { "v", RtfWord::V }, { "deleted", RtfWord::Deleted },
    { "caps", RtfWord::Caps }, { "scaps", RtfWord::Scaps }, { "lang", RtfWord::Lang },

    { "pard", RtfWord::Pard }, { "s", RtfWord::S }, { "ql", RtfWord::Ql }, { "qr", RtfWord::Qr },
    { "qc", RtfWord::Qc }, { "qj", RtfWord::Qj }, { "qd", RtfWord::Qd }, { "qk", RtfWord::Qd },
    { "li", RtfWord::Li }, { "lin", RtfWord::Li }, { "ri", RtfWord::Ri }, { "rin", RtfWord::Ri },
    { "fi", RtfWord::Fi }, { "sb", RtfWord::Sb }, { "sa", RtfWord::Sa }, { "intbl", RtfWord::Intbl },
    { "pagebb", RtfWord::Pagebb }, { "ilvl", RtfWord::Ilvl }, { "ls", RtfWord::Ls },
    { "itap", RtfWord::Itap },
    { "sl", RtfWord::Sl }, { "slmult", RtfWord::Slmult },

    { "tx", RtfWord::Tx }, { "tqr", RtfWord::Tqr }, { "tqc", RtfWord::Tqc }, { "tqdec", RtfWord::Tqdec },
    { "tldot", RtfWord::Tldot }, { "tlhyph", RtfWord::Tlhyph }, { "tlul", RtfWord::Tlul },
    { "tlth", RtfWord::Tlul }, { "tleq", RtfWord::Tlul }, { "tlmdot", RtfWord::Tlmdot },

    { "brdrt", RtfWord::Border }, { "brdrb", RtfWord::Border }, { "brdrl", RtfWord::Border },
    { "brdrr", RtfWord::Border }, { "brdrbtw", RtfWord::Border }, { "brdrbar", RtfWord::Border },
    { "box", RtfWord::Border },

    { "cell", RtfWord::Cell }, { "row", RtfWord::Row }, { "nestcell", RtfWord::Nestcell },
    { "nestrow", RtfWord::Nestrow }, { "trowd", RtfWord::Trowd }, { "cellx", RtfWord::Cellx },
    { "trleft", RtfWord::Trleft }, { "clmgf", RtfWord::Clmgf }, { "clmrg", RtfWord::Clmrg },
    { "clvmgf", RtfWord::Clvmgf }, { "clvmrg", RtfWord::Clvmrg },
    { "nesttableprops", RtfWord::Nesttableprops },

    { "ansicpg", RtfWord::Ansicpg }, { "deff", RtfWord::Deff }, { "uc", RtfWord::Uc }, { "u", RtfWord::U },
    { "mac", RtfWord::Mac }, { "pc", RtfWord::Pc }, { "pca", RtfWord::Pca }, { "ansi", RtfWord::Ansi },
    { "bin", RtfWord::Bin }, { "fcharset", RtfWord::Fcharset }, { "cpg", RtfWord::Cpg },

    { "red", RtfWord::Red }, { "green", RtfWord::Green }, { "blue", RtfWord::Blue },

    { "sbasedon", RtfWord::Sbasedon }, { "ds", RtfWord::Ds }, { "ts", RtfWord::Ds },
    { "snext", RtfWord::Snext },

    { "footnote", RtfWord::Footnote }, { "ftnalt", RtfWord::Ftnalt },

    { "pnlvlblt", RtfWord::Pnlvlblt }, { "pnlvlbody", RtfWord::PnNumbers },
    { "pnlvlcont", RtfWord::PnNumbers },
    { "pndec", RtfWord::PnNumbers }, { "pnucltr", RtfWord::PnNumbers }, { "pnucrm", RtfWord::PnNumbers },
    { "pnlcltr", RtfWord::PnNumbers }, { "pnlcrm", RtfWord::PnNumbers }, { "pncard", RtfWord::PnNumbers },
    { "pnord", RtfWord::PnNumbers }, { "pnordt", RtfWord::PnNumbers }, { "pn", RtfWord::Pn },
    { "pntext", RtfWord::Pntext },

    { "listtable", RtfWord::Listtable }, { "list", RtfWord::List }, { "listlevel", RtfWord::Listlevel },
    { "levelnfc", RtfWord::Levelnfc }, { "levelnfcn", RtfWord::Levelnfc },
    { "levelstartat", RtfWord::Levelstartat }, { "leveljc", RtfWord::Leveljc },
    { "leveljcn", RtfWord::Leveljc },
    { "levelfollow", RtfWord::Levelfollow }, { "leveltext", RtfWord::Leveltext },
    { "listid", RtfWord::Listid },
    { "listoverridetable", RtfWord::Listoverridetable }, { "listoverride", RtfWord::Listoverride },
    { "listtext", RtfWord::Listtext },

    { "fonttbl", RtfWord::Fonttbl }, { "colortbl", RtfWord::Colortbl }, { "stylesheet", RtfWord::Stylesheet },
    { "field", RtfWord::Field }, { "fldinst", RtfWord::Fldinst }, { "fldrslt", RtfWord::Fldrslt },
    { "upr", RtfWord::Upr }, { "ud", RtfWord::Ud }, { "shppict", RtfWord::Shppict },

    { "pict", RtfWord::Picture }, { "object", RtfWord::Picture }, { "nonshppict", RtfWord::Picture },
    { "shp", RtfWord::Drawing }, { "shpgrp", RtfWord::Drawing }, { "do", RtfWord::Drawing },
    { "mmath", RtfWord::Equation }, { "mmathPara", RtfWord::Equation },
};

/// Destinations whose content is never read.
const char* const kSkippedDestinations[] = {
    "info", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf",
    "nonesttables", "revtbl", "rsidtbl", "generator", "themedata", "colorschememapping", "latentstyles",
    "datastore", "xmlnstbl", "mmathPr", "wgrffmtfilter", "pgptbl", "bkmkstart", "bkmkend", "atnid",
    "atnauthor", "annotation", "atrfstart", "atrfend", "atnref", "atndate", "atnicn", "atnparent", "ftnsep",
    "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn", "docvar", "template", "private", "xe", "tc", "txe",
    "rxe", "fname", "falt", "panose", "filetbl", "userprops", "keycode", "pgdsctbl", "pgdsc", "passwordhash",
    "xmlopen", "xmlclose", "xmlattrname", "xmlattrvalue", "fchars", "lchars", "defchp", "defpap",
    "background", "formfield", "datafield", "objdata", "objclass", "objname", "result", "title", "subject",
    "author", "manager", "company", "operator", "category", "keywords", "comment", "doccomm", "hlinkbase",
    "creatim", "revtim", "printim", "buptim", "sp", "sn", "sv", "shpinst", "shptxt", "shprslt", "pntxta",
    "pntxtb", "listname", "liststylename", "levelnumbers", "listpicture", "blipuid", "picprop", "fontemb",
    "fontfile",
};
// clang-format on

QHash<QByteArray, RtfWord> buildControlWordTable()
{
    // To teach the reader a new word, add it to the first list and handle its id in the parser; to
    // have a destination ignored with all its content, the second list is enough. Within the first
    // list a spelling should stand once, because a later insert with the same key replaces the
    // earlier value without notice.
    QHash<QByteArray, RtfWord> table;
    // Room for both lists at once, so the hash need not grow while it is filled. The sum is an
    // upper limit, as equal keys would share one entry.
    table.reserve(int(std::size(kRtfWords) + std::size(kSkippedDestinations)));
    // Keys are the bare letters, without backslash or number, and case counts: "mmathPara" is
    // found only in that spelling. "ulnone" needs its entry here, because as an Unknown word
    // starting with "ul" it would switch underlining on instead of off. Other underline words such
    // as "uld" are left out on purpose of that prefix rule; an entry for one of them would bypass
    // it and need a case of its own.
    for (const WordEntry& entry : kRtfWords)
        table.insert(QByteArray(entry.first), entry.second);
    // These words all get the same id, so a handler can tell that the group is to be skipped but
    // not which destination it was. They go in second, and insert overwrites: a word added to both
    // lists would lose its own id and be skipped. At present no word stands in both.
    for (const char* word : kSkippedDestinations)
        table.insert(QByteArray(word), RtfWord::SkippedDestination);
    return table;
}

} // namespace

// The caller must pass the whole word, since there is no prefix search: "pard" and "par" are
// separate entries, and "pa" finds nothing. The word's number plays no part in the lookup; what
// "b0" means, for example, is settled by the handler of "b".
RtfWord rtfControlWord(const QByteArray& letters)
{
    // Built once, on first use, and only read afterwards: imports may run on any thread.
    static const QHash<QByteArray, RtfWord> table = buildControlWordTable();
    // A lookup with value never inserts, so unknown words from a file do not make the shared table
    // grow. The fallback is named here because callers rely on it: applyCharWord tests the
    // spelling of just those words that arrive as Unknown.
    return table.value(letters, RtfWord::Unknown);
}

} // namespace qv::io
