#pragma once

// Links and bookmarks for a PDF that QPdfWriter wrote. QPdfWriter draws a text anchor as a link annotation
// with a URI action only, and writes no outline; a viewer then opens "#..." as a web address. So the
// renderer marks each contents entry with the anchor "#ztq-dest-K", and afterwards an incremental update
// (appended objects, a new cross-reference section pointing back at the old one) turns those links into
// destinations inside the document and adds the outline. Nothing QPdfWriter wrote is rewritten.

#include <QString>

#include <vector>

namespace help {

// A place in the document: a 0-based page and the height on it, in PDF points from the page's bottom.
struct TPdfPlace {
    int page = 0;
    double top = 0;
};

struct TPdfBookmark {
    int level; // 1 chapter, 2 section
    QString title;
    TPdfPlace place;
};

// The anchor that AddNavigation turns into a link to bookmark `index`.
QString DestinationAnchor(int index);

// Appends to the PDF at `path`: the links of DestinationAnchor(k) go to bookmarks[k].place, and the
// bookmarks become the outline (sections under their chapter), shown when the document opens.
bool AddNavigation(const QString& path, const std::vector<TPdfBookmark>& bookmarks, QString* error);

} // namespace help
