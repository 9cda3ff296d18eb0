#pragma once

#include <QObject>

class QScrollArea;
class QTabWidget;

// Keeps the tool pages' strip as high as the page shown needs at the strip's
// width: a page whose controls are wider than the canvas wraps onto further
// rows and the strip grows to show them all, so no control is ever cut off
// or hidden behind a scroll bar. Only the page shown counts; the strip is
// never lower than one row. It fits again when the strip or the pages are
// resized or laid out anew, and when another page comes to the front.
class TToolStripFit : public QObject {
public:
    // Owned by the strip, which shows the pages.
    TToolStripFit(QScrollArea* strip, QTabWidget* pages, int oneRowHeight);

    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPage(int current);

    QScrollArea* FStrip;
    QTabWidget* FPages;
    int FOneRowHeight;
    bool FFitting = false;  // the strip's own resize must not fit it again
};
