/*
 * Loads a PDF, lists its pages with check boxes and previews one page, then serves the checked
 * page indices, page sizes and rendered images to the caller. setPDF has to run first: it resets
 * the state, opens the file and fills the list. A new selection and a resized viewport both lead
 * to ScrollBoxResize, which sizes the label and has showViewPage fill it through the same
 * renderPage the caller uses. FViewActive gates that path, so nothing is drawn while no document
 * is open. The document stays open after the dialog ends, until closeDocument or the next setPDF.
 */
#include "widgets/pdf_viewer.h"

#include "i18n/messages.h"
#include "widgets/prompts.h"
#include "core/errors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The message a protected file gives when the password is missing or wrong.
const char* const kPasswordError = "Password required or incorrect password";

// An empty result stands for success, so every real error needs some text. setPDF recognises the
// password case by comparing this text with kPasswordError, so that case has to return exactly
// that constant.
QString errorText(QPdfDocument::Error error) {
    switch (error) {
    case QPdfDocument::Error::None:
        return {};
    case QPdfDocument::Error::FileNotFound:
        return QStringLiteral("File not found");
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("Invalid file format");
    case QPdfDocument::Error::IncorrectPassword:
        return QString::fromLatin1(kPasswordError);
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("Unsupported security scheme");
    case QPdfDocument::Error::DataNotYetAvailable:
    case QPdfDocument::Error::Unknown:
        break;
    }
    return QStringLiteral("Unknown error");
}

}  // namespace

TfrmPDFViewer::TfrmPDFViewer(Prompts& prompts, QWidget* parent) : QDialog(parent), FPrompts(prompts) {
    setObjectName(QStringLiteral("frmPDFViewer"));
    setWindowTitle(QStringLiteral("PDF"));
    resize(800, 600);

    FPdf = new QPdfDocument(this);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    top->setFixedHeight(41);
    btnLS_Import = new QPushButton(QStringLiteral("Import"), top);
    btnLS_Import->setObjectName(QStringLiteral("btnLS_Import"));
    btnPDFViewer_cancel = new QPushButton(QStringLiteral("Cancel"), top);
    btnPDFViewer_cancel->setObjectName(QStringLiteral("btnPDFViewer_cancel"));
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(6, 4, 6, 4);
    topRow->addWidget(btnLS_Import);
    topRow->addWidget(btnPDFViewer_cancel);
    topRow->addStretch();

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFixedWidth(137);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // The label keeps the size that ScrollBoxResize gives it; a resizable widget would be
    // stretched by the scroll area instead.
    ScrollBox->setWidgetResizable(false);
    ScrollBox->setAlignment(Qt::AlignCenter);
    // Created without a parent because setWidget below hands ownership to the scroll area.
    FPdfView = new QLabel;
    FPdfView->setObjectName(QStringLiteral("FPdfView"));
    FPdfView->setEnabled(false);
    ScrollBox->setWidget(FPdfView);
    // Watching the viewport rather than the dialog catches each change of the visible area,
    // including one caused by a scroll bar appearing.
    ScrollBox->viewport()->installEventFilter(this);

    auto* body = new QHBoxLayout;
    body->addWidget(ListBox1);
    body->addWidget(ScrollBox, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(top);
    outer->addLayout(body, 1);

    connect(btnLS_Import, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnPDFViewer_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { ListBox1Change(); });
    connect(ListBox1, &QListWidget::itemChanged, this, [this] { ListBox1ChangeCheck(); });
    // The list is still empty, so this starts with Import disabled.
    ListBox1ChangeCheck();
}

TfrmPDFViewer::~TfrmPDFViewer() = default;

QString TfrmPDFViewer::openDocument(const QString& fileName) {
    const QPdfDocument::Error error = FPdf->load(fileName);
    return error == QPdfDocument::Error::None ? QString() : errorText(error);
}

void TfrmPDFViewer::setPDF(const QString& fileName) {
    {
        // Blocks only the list's own signals, so no handler runs halfway through the clearing; the
        // items still go away on screen.
        const QSignalBlocker block(ListBox1);
        ListBox1->clear();
    }
    // Switched off before the document closes, so a resize from here on cannot ask for a page of
    // it.
    FViewActive = false;
    FPdfView->setEnabled(false);
    FPdfView->clear();
    FPdf->close();
    // The document object is reused, so the password of the previous file is dropped before the
    // next one is tried.
    FPdf->setPassword(QString());
    FViewPage = 1;

    QString error = openDocument(fileName);
    // Asked once only: a second failure leaves its error text in place, and so does a cancelled
    // prompt, and both end in the throw below.
    if (error == QLatin1String(kPasswordError)) {
        QString password;
        if (FPrompts.inputText(i18n::text(QStringLiteral("EnterPassword")), i18n::text(QStringLiteral("PasswordLabel")), password)) {
            FPdf->setPassword(password);
            error = openDocument(fileName);
        }
    }
    if (!error.isEmpty()) {
        // The list is already empty here, so the check disables Import before the exception
        // leaves.
        FPdf->close();
        ListBox1ChangeCheck();
        throw FileError(error + QStringLiteral(": ") + fileName);
    }
    FViewActive = true;
    FPdfView->setEnabled(true);

    const int count = FPdf->pageCount();
    {
        // Setting a check state would emit itemChanged for every page and rescan the list each
        // time; one ListBox1ChangeCheck at the end replaces that. With 2 pages both start checked,
        // with 3 none does.
        const QSignalBlocker block(ListBox1);
        for (int k = 0; k < count; ++k) {
            auto* item = new QListWidgetItem(QStringLiteral("Page ") + QString::number(k + 1), ListBox1);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(count < 3 ? Qt::Checked : Qt::Unchecked);
        }
    }
    // No row has been selected by this code, so page 1 is shown through FViewPage rather than
    // through ListBox1Change.
    ScrollBoxResize();
    ScrollBox->horizontalScrollBar()->setValue(0);
    ScrollBox->verticalScrollBar()->setValue(0);
    ListBox1ChangeCheck();
}

void TfrmPDFViewer::ListBox1Change() {
    if (!FViewActive || ListBox1->currentRow() < 0)
        return;
    // Rows count from 0 and FViewPage from 1; the document calls subtract the 1 again.
    FViewPage = ListBox1->currentRow() + 1;
    ScrollBoxResize();
}

void TfrmPDFViewer::ListBox1ChangeCheck() {
    bool anyChecked = false;
    for (int i = 0; i < ListBox1->count() && !anyChecked; ++i)
        anyChecked = ListBox1->item(i)->checkState() == Qt::Checked;
    btnLS_Import->setEnabled(anyChecked);
}

void TfrmPDFViewer::ScrollBoxResize() {
    if (!FViewActive)
        return;
    const QSizeF page = FPdf->pagePointSize(FViewPage - 1);
    const QSize box = ScrollBox->viewport()->size();
    // Guards the divisions below against a page without a size, and skips the work while the
    // viewport has no area.
    if (page.width() <= 0 || page.height() <= 0 || box.isEmpty())
        return;
    // Pages are shown as the document lays them out, already turned by
    // their own rotation, so width and height need no exchange here.
    const double k = double(box.width()) / page.width() > double(box.height()) / page.height()
                         ? box.height() / page.height()
                         : box.width() / page.width();
    // A page of 595 x 842 points in a 600 x 500 box gives ratios of 1.008 and 0.594, so the height
    // decides and the view becomes 353 x 500. The minimum of 1 keeps a very narrow page from
    // rounding to an empty size, which renderPage refuses.
    const QSize view(std::max(1, int(std::lround(page.width() * k))), std::max(1, int(std::lround(page.height() * k))));
    FPdfView->resize(view);
    showViewPage();
}

void TfrmPDFViewer::showViewPage() {
    const QImage image = renderPage(FViewPage - 1, FPdfView->size());
    // A failed rendering clears the label, so the previous page does not stay visible under the
    // new number.
    FPdfView->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

bool TfrmPDFViewer::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: it still goes on to the base class, and the viewport handles its
    // own resize.
    if (watched == ScrollBox->viewport() && event->type() == QEvent::Resize)
        ScrollBoxResize();
    return QDialog::eventFilter(watched, event);
}

bool TfrmPDFViewer::choosePages(const QString& fileName) {
    // A FileError from here passes to the caller before the window is ever shown.
    setPDF(fileName);
    return exec() == QDialog::Accepted;
}

// Gives indices from 0 in page order, the numbering that renderPage and pageSizeInPoints take.
QList<int> TfrmPDFViewer::chosenPages() const {
    QList<int> pages;
    for (int i = 0; i < ListBox1->count(); ++i)
        if (ListBox1->item(i)->checkState() == Qt::Checked)
            pages << i;
    return pages;
}

// Reports 0 unless a document is fully loaded, which also makes renderPage turn down every index
// after a close.
int TfrmPDFViewer::pageCount() const { return FPdf->status() == QPdfDocument::Status::Ready ? FPdf->pageCount() : 0; }

QSizeF TfrmPDFViewer::pageSizeInPoints(int page) const { return FPdf->pagePointSize(page); }

// Returns a null image for an empty size, an index out of range or a failed rendering; otherwise
// the image is opaque and has exactly the requested size.
QImage TfrmPDFViewer::renderPage(int page, QSize pixels) const {
    if (pixels.isEmpty() || page < 0 || page >= pageCount())
        return {};
    QPdfDocumentRenderOptions options;
    options.setRotation(QPdfDocumentRenderOptions::Rotation::None);
    QImage image = FPdf->render(page, pixels, options);
    if (image.isNull() || image.size() != pixels)
        return {};
    // Put white under the page in place, so a large page needs one buffer.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    {
        // The inner block ends the painter before the image is converted again, since an image
        // must not change format while it is being painted on.
        QPainter painter(&image);
        // Destination-over puts the white behind what is already there: opaque pixels stay as they
        // are, and half-transparent ones blend towards white.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.fillRect(image.rect(), Qt::white);
    }
    image.convertTo(QImage::Format_RGB32);
    return image;
}

// The list and its check marks remain, so chosenPages still answers afterwards, while later
// selections and resizes draw nothing.
void TfrmPDFViewer::closeDocument() {
    FViewActive = false;
    FPdfView->setEnabled(false);
    FPdf->close();
}
