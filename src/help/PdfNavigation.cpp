/*
 * Adds in-document links and an outline to a PDF by appending an incremental update rather than
 * rewriting it. AddNavigation reads the whole file and hands it to TPdfUpdate, whose Read must run
 * first: it takes the previous cross-reference offset, /Size, /Root, the remaining trailer entries
 * and the flat list of page objects. Append then turns each link annotation whose URI carries a
 * DestinationAnchor into a /Link with a /Dest, builds the outline objects and a new catalogue, and
 * collects every new or replacing body in m_written. Those bodies go after the old bytes with a
 * new cross-reference section and a trailer whose /Prev points back, and the result overwrites the
 * file.
 */
#include "help/PdfNavigation.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace help {

namespace {

// Must agree with the pattern in Append, which matches this prefix followed by decimal digits
// only.
const QByteArray kAnchorPrefix = "#ztq-dest-";

// The PDF as QPdfWriter writes it: a classic cross-reference table, uncompressed object headers and
// dictionaries, one page tree.
class TPdfUpdate {
public:
    explicit TPdfUpdate(QByteArray bytes)
        : m_bytes(std::move(bytes)) {}

    // Fills every member below except m_written from the file's last trailer and its page tree,
    // and returns false with a message when the file is not laid out that way; Append relies on
    // m_pages being non-empty.
    bool Read(QString* error);
    QByteArray Append(const std::vector<TPdfBookmark>& bookmarks);

private:
    // The text of object `number` between "obj" and "endobj"; empty when it is not found.
    QByteArray Object(int number) const;
    // Numbers a new object from m_size upward and raises m_size, so the new trailer's /Size covers
    // it.
    int AddObject(QByteArray body);
    // Stores a new body under an existing number; the appended cross-reference section is read
    // before the one /Prev points to, so a viewer takes this body instead of the old one.
    void ReplaceObject(int number, QByteArray body);
    QByteArray Dest(const TPdfPlace& place) const;

    QByteArray m_bytes;
    // The next free object number: it starts as the old /Size and grows with each AddObject.
    int m_size = 0;
    int m_root = 0;
    QByteArray m_trailer; // the old trailer's entries but /Size and /Prev
    // Byte offset of the old cross-reference section, written back as /Prev.
    qint64 m_previousXref = 0;
    std::vector<int> m_pages; // page objects in page order
    // Bodies to append, keyed by object number; the map's ascending order lets Append group
    // consecutive numbers into cross-reference subsections.
    std::map<int, QByteArray> m_written;
};

// Each UTF-16 code unit becomes four upper-case hex digits, so "Ä" gives <FEFF00C4>, and a
// character outside the BMP gives two units.
QByteArray TextString(const QString& text) {
    // UTF-16BE with its byte order mark, as hex: every title survives, whatever it holds.
    QByteArray hex = "<FEFF";
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

QByteArray Ref(int number) {
    return QByteArray::number(number) + " 0 R";
}

// Fixed two decimals, so 841.889 becomes 841.89.
QByteArray Number(double value) {
    return QByteArray::number(value, 'f', 2);
}

bool TPdfUpdate::Read(QString* error) {
    const qsizetype startxref = m_bytes.lastIndexOf("startxref");
    const qsizetype trailer = m_bytes.lastIndexOf("trailer");
    if (startxref < 0 || trailer < 0 || trailer > startxref) {
        *error = QStringLiteral("no trailer in the PDF");
        return false;
    }
    // 9 is the length of "startxref"; the offset is the first line of up to 24 bytes after it, and
    // any unreadable text gives 0, which the check below rejects.
    m_previousXref = m_bytes.mid(startxref + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong();
    // 7 is the length of "trailer"; both keywords are the last occurrences, so the trailer of an
    // earlier update is the one read.
    const QByteArray dict = m_bytes.mid(trailer + 7, startxref - trailer - 7);
    static const QRegularExpression size(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression root(QStringLiteral("/Root\\s+(\\d+)\\s+0\\s+R"));
    const QString text = QString::fromLatin1(dict);
    const auto sizeMatch = size.match(text);
    const auto rootMatch = root.match(text);
    if (!sizeMatch.hasMatch() || !rootMatch.hasMatch() || m_previousXref <= 0) {
        *error = QStringLiteral("the PDF's trailer has no /Size, /Root or startxref");
        return false;
    }
    m_size = sizeMatch.captured(1).toInt();
    m_root = rootMatch.captured(1).toInt();
    // What remains after stripping the delimiters, /Size and /Prev (for example /Root and /Info)
    // is copied into the new trailer unchanged.
    QString rest = text.trimmed();
    rest.remove(QRegularExpression(QStringLiteral("^<<|>>$")));
    rest.remove(size);
    rest.remove(QRegularExpression(QStringLiteral("/Prev\\s+\\d+")));
    m_trailer = rest.trimmed().toLatin1();

    static const QRegularExpression pagesRef(QStringLiteral("/Pages\\s+(\\d+)\\s+0\\s+R"));
    const auto pages = pagesRef.match(QString::fromLatin1(Object(m_root)));
    // Without /Pages this looks up object 0, which yields nothing, so kidsMatch fails and the
    // error below is reported.
    const QString tree = QString::fromLatin1(Object(pages.captured(1).toInt()));
    static const QRegularExpression kids(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]"));
    const auto kidsMatch = kids.match(tree);
    if (!pages.hasMatch() || !kidsMatch.hasMatch()) {
        *error = QStringLiteral("the PDF has no page tree");
        return false;
    }
    static const QRegularExpression ref(QStringLiteral("(\\d+)\\s+0\\s+R"));
    // \b keeps "/Pages", an intermediate node, from matching.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page\\b"));
    for (auto it = ref.globalMatch(kidsMatch.captured(1)); it.hasNext();) {
        const int kid = it.next().captured(1).toInt();
        // A tree of trees is not what QPdfWriter writes: every kid must be a page.
        if (!page.match(QString::fromLatin1(Object(kid))).hasMatch()) {
            *error = QStringLiteral("the PDF's page tree is not flat");
            return false;
        }
        m_pages.push_back(kid);
    }
    if (m_pages.empty()) {
        *error = QStringLiteral("the PDF has no pages");
        return false;
    }
    return true;
}

QByteArray TPdfUpdate::Object(int number) const {
    // The leading newline keeps object 2 from matching "12 0 obj"; the first occurrence in the
    // file wins.
    const QByteArray header = '\n' + QByteArray::number(number) + " 0 obj";
    const qsizetype start = m_bytes.indexOf(header);
    if (start < 0)
        return {};
    const qsizetype body = start + header.size();
    const qsizetype end = m_bytes.indexOf("endobj", body);
    return end < 0 ? QByteArray() : m_bytes.mid(body, end - body);
}

int TPdfUpdate::AddObject(QByteArray body) {
    const int number = m_size++;
    m_written[number] = std::move(body);
    return number;
}

void TPdfUpdate::ReplaceObject(int number, QByteArray body) {
    m_written[number] = std::move(body);
}

QByteArray TPdfUpdate::Dest(const TPdfPlace& place) const {
    // Read guaranteed at least one page, so an out-of-range page lands on the first or last page.
    const int page = std::clamp(place.page, 0, static_cast<int>(m_pages.size()) - 1);
    // Left and zoom null: the viewer keeps them; only the page and the height change.
    return "[" + Ref(m_pages[static_cast<std::size_t>(page)]) + " /XYZ null " + Number(place.top) + " null]";
}

QByteArray TPdfUpdate::Append(const std::vector<TPdfBookmark>& bookmarks) {
    // The links: every annotation whose URI is one of our anchors becomes a link to its place.
    static const QRegularExpression link(QStringLiteral("/URI\\s*\\((#ztq-dest-(\\d+))\\)"));
    static const QRegularExpression rect(QStringLiteral("/Rect\\s*\\[([^\\]]*)\\]"));
    // Latin-1 maps each byte to one character, so offsets in this string equal byte offsets in
    // m_bytes.
    const QString all = QString::fromLatin1(m_bytes);
    for (auto it = link.globalMatch(all); it.hasNext();) {
        const auto match = it.next();
        const std::size_t k = match.captured(2).toULong();
        // The annotation's number is the text between the last newline and the last " 0 obj"
        // before the URI, and its /Rect must stand between that header and the URI; anchors beyond
        // the bookmarks or unparsable objects keep their URI action.
        const qsizetype objStart = all.lastIndexOf(QStringLiteral(" 0 obj"), match.capturedStart());
        const qsizetype lineStart = all.lastIndexOf(u'\n', objStart);
        if (k >= bookmarks.size() || objStart < 0 || lineStart < 0)
            continue;
        const int number = all.mid(lineStart + 1, objStart - lineStart - 1).toInt();
        const auto r = rect.match(all.mid(objStart, match.capturedStart() - objStart));
        if (number <= 0 || !r.hasMatch())
            continue;
        ReplaceObject(number, "<<\n/Type /Annot\n/Subtype /Link\n/Rect [" + r.captured(1).toLatin1() +
                                  "]\n/Border [0 0 0]\n/Dest " + Dest(bookmarks[k].place) + "\n>>");
    }

    // The outline: chapters at the top, each section under the chapter before it.
    struct TItem {
        std::size_t bookmark;
        int number;
        std::vector<std::size_t> kids; // indexes into items
    };
    std::vector<TItem> items;
    std::vector<std::size_t> top;
    // With levels 1, 2, 2, 1 this gives top = {0, 3} and items[0].kids = {1, 2}; a section before
    // any chapter becomes a top item.
    for (std::size_t k = 0; k < bookmarks.size(); ++k) {
        items.push_back({k, 0, {}});
        if (bookmarks[k].level > 1 && !top.empty())
            items[top.back()].kids.push_back(items.size() - 1);
        else
            top.push_back(items.size() - 1);
    }
    // All numbers are handed out before any body is built, since each body refers to its parent,
    // siblings and children by number.
    const int outlines = AddObject({});
    for (TItem& item : items)
        item.number = AddObject({});
    const auto siblings = [&](const std::vector<std::size_t>& list, int parent) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const TItem& item = items[list[i]];
            QByteArray body = "<<\n/Title " + TextString(bookmarks[item.bookmark].title) + "\n/Parent " + Ref(parent) +
                              "\n/Dest " + Dest(bookmarks[item.bookmark].place) + '\n';
            if (i > 0)
                body += "/Prev " + Ref(items[list[i - 1]].number) + '\n';
            if (i + 1 < list.size())
                body += "/Next " + Ref(items[list[i + 1]].number) + '\n';
            // A positive /Count shows the chapter opened.
            if (!item.kids.empty())
                body += "/First " + Ref(items[item.kids.front()].number) + "\n/Last " +
                        Ref(items[item.kids.back()].number) + "\n/Count " +
                        QByteArray::number(static_cast<int>(item.kids.size())) + '\n';
            ReplaceObject(item.number, body + ">>");
        }
    };
    siblings(top, outlines);
    for (const TItem& item : items)
        siblings(item.kids, item.number);
    // Every item is counted, as all chapters are shown open.
    QByteArray root = "<<\n/Type /Outlines\n/Count " + QByteArray::number(static_cast<int>(items.size())) + '\n';
    if (!top.empty())
        root += "/First " + Ref(items[top.front()].number) + "\n/Last " + Ref(items[top.back()].number) + '\n';
    ReplaceObject(outlines, root + ">>");

    // The catalogue again, with the outline, opened beside the pages.
    QString catalog = QString::fromLatin1(Object(m_root)).trimmed();
    // Drops the closing ">>" so new keys can follow; any earlier /Outlines or /PageMode is removed
    // so that each key appears once.
    catalog.chop(2); // ">>"
    static const QRegularExpression earlier(QStringLiteral("/(Outlines\\s+\\d+\\s+0\\s+R|PageMode\\s+/\\w+)"));
    catalog.remove(earlier);
    ReplaceObject(m_root,
                  catalog.trimmed().toLatin1() + "\n/Outlines " + Ref(outlines) + "\n/PageMode /UseOutlines\n>>");

    QByteArray out = m_bytes;
    // The first appended object header must start a line.
    if (!out.endsWith('\n'))
        out += '\n';
    std::map<int, qint64> offsets;
    for (const auto& [number, body] : m_written) {
        offsets[number] = out.size();
        out += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    const qint64 xref = out.size();
    out += "xref\n";
    // Runs of consecutive numbers, each a subsection.
    for (auto it = offsets.begin(); it != offsets.end();) {
        auto end = it;
        int next = it->first;
        while (end != offsets.end() && end->first == next) {
            ++end;
            ++next;
        }
        out += QByteArray::number(it->first) + ' ' + QByteArray::number(next - it->first) + '\n';
        for (; it != end; ++it)
            out += QByteArray::number(it->second).rightJustified(10, '0') + " 00000 n \n";
    }
    out += "trailer\n<<\n/Size " + QByteArray::number(m_size) + "\n" + m_trailer + "\n/Prev " +
           QByteArray::number(m_previousXref) + "\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace

QString DestinationAnchor(int index) {
    return QString::fromLatin1(kAnchorPrefix) + QString::number(index);
}

bool AddNavigation(const QString& path, const std::vector<TPdfBookmark>& bookmarks, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // The file is closed before parsing, and nothing is written unless Read succeeds.
    TPdfUpdate update(file.readAll());
    file.close();
    if (!update.Read(error))
        return false;
    const QByteArray out = update.Append(bookmarks);
    // The file is truncated only after the whole update has been built; a short write or failed
    // flush is reported with the file's error text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size() || !file.flush()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace help
