#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>

// What the tracing-image commands need of the PDF page picker: the user
// chooses pages of a file, then the commands render the chosen ones from the
// still open document and close it. Kept free of widgets so the commands can
// be driven without a window.
class TPdfPagePicker {
public:
    virtual ~TPdfPagePicker() = default;

    // Opens the file, lists its pages and lets the user choose. True when the
    // user pressed "Import". A file that cannot be opened throws FileError.
    virtual bool choosePages(const QString& fileName) = 0;
    // The chosen pages, counted from 0, first to last.
    virtual QList<int> chosenPages() const = 0;
    virtual int pageCount() const = 0;
    // Page size in points (1/72 inch) as the page is shown.
    virtual QSizeF pageSizeInPoints(int page) const = 0;
    // The page without rotation on a white background, scaled to the given
    // pixel size. A null image when it cannot be rendered (memory).
    virtual QImage renderPage(int page, QSize pixels) const = 0;
    virtual void closeDocument() = 0;
};
