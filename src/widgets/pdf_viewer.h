#pragma once

#include "tools/pdf_page_picker.h"

#include <QDialog>

class Prompts;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPdfDocument;
class QPushButton;
class QScrollArea;

// The PDF page picker: the pages of a file as a list with check boxes on the
// left, the selected page fitted into a scroll box on the right. "Import"
// keeps the document open for the caller, which renders the checked pages
// and then closes it. Built once and reused: each setPDF starts afresh.
class TfrmPDFViewer : public QDialog, public TPdfPagePicker {
    Q_OBJECT

public:
    explicit TfrmPDFViewer(Prompts& prompts, QWidget* parent = nullptr);
    ~TfrmPDFViewer() override;

    // Opens the file and lists its pages, all checked when there are fewer
    // than 3. A file that needs a password asks for it once; a wrong answer,
    // a cancel, or a file that is no readable PDF throws FileError and leaves
    // the list empty.
    void setPDF(const QString& fileName);

    // The selected item's page is shown.
    void ListBox1Change();
    // "Import" is enabled exactly while a page is checked.
    void ListBox1ChangeCheck();
    // Fits the shown page into the scroll box, by height when the box is
    // relatively wider than the page, else by width.
    void ScrollBoxResize();

    // TPdfPagePicker: setPDF, then the window modally.
    bool choosePages(const QString& fileName) override;
    QList<int> chosenPages() const override;
    int pageCount() const override;
    QSizeF pageSizeInPoints(int page) const override;
    QImage renderPage(int page, QSize pixels) const override;
    void closeDocument() override;

    // Screen resolution the page sizes pass through on their way to pixels.
    double PixelsPerInch = 96.0;

    QPushButton* btnLS_Import = nullptr;
    QPushButton* btnPDFViewer_cancel = nullptr;
    QListWidget* ListBox1 = nullptr;
    QScrollArea* ScrollBox = nullptr;
    QLabel* FPdfView = nullptr;  // the page view
    QPdfDocument* FPdf = nullptr;

    // The page the view shows (from 1) and whether it shows one.
    int viewPageNumber() const { return FViewPage; }
    bool isViewActive() const { return FViewActive; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens the document with the current password; the error text, empty on success.
    QString openDocument(const QString& fileName);
    void showViewPage();

    Prompts& FPrompts;
    bool FViewActive = false;
    int FViewPage = 1;
};
