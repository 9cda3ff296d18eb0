/*
 * Builds a frameless, non-modal dialog whose logo is painted in code above a version label, three
 * link labels and an OK button. Nothing here opens a page: a link or a left click on the logo only
 * emits one of the request signals. The links report through linkActivated, while the logo, a
 * plain label, is watched through the dialog's event filter. The version label stays blank until
 * showAbout fills it, so the box has to be shown through that method.
 */
#include "widgets/about_box.h"

#include "core/version.h"

#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A plain drawn logo: the product name on a stitched leather tag.
QPixmap drawLogo() {
    QPixmap logo(360, 110);
    // A new pixmap starts with undefined pixels; the clear fill keeps the corners outside the
    // rounded tag transparent.
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient leather(0, 0, 0, 110);
    leather.setColorAt(0, QColor(0x8B, 0x5A, 0x2B));
    leather.setColorAt(1, QColor(0x5C, 0x3A, 0x1A));
    QPainterPath tag;
    // The tag leaves 4 pixels on each side (4 + 352 + 4 = 360, 4 + 102 + 4 = 110); the stitch line
    // runs 8 pixels further in.
    tag.addRoundedRect(QRectF(4, 4, 352, 102), 14, 14);
    p.fillPath(tag, leather);
    QPen stitch(QColor(0xF2, 0xE0, 0xC0), 2, Qt::DashLine);
    p.setPen(stitch);
    p.drawRoundedRect(QRectF(12, 12, 336, 86), 9, 9);
    QFont font = p.font();
    font.setPixelSize(36);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0xF8, 0xEE, 0xDC));
    p.drawText(QRectF(4, 4, 352, 102), Qt::AlignCenter, tesvano::kProductName);
    return logo;
}

// The href "open" only makes the label treat its text as a link. QLabel does not open links itself
// by default but emits linkActivated, and the handlers ignore the target. The caption is escaped
// because it is placed inside rich text.
QLabel* newLink(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(QStringLiteral("<a href=\"open\">%1</a>").arg(text.toHtmlEscaped()), parent);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setModal(false);

    ImageControl2 = new QLabel(this);
    ImageControl2->setObjectName(QStringLiteral("ImageControl2"));
    ImageControl2->setPixmap(drawLogo());
    ImageControl2->setAlignment(Qt::AlignCenter);
    ImageControl2->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so eventFilter catches the mouse release instead.
    ImageControl2->installEventFilter(this);

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignCenter);

    lblWebsite = newLink(this, "lblWebsite", QStringLiteral("Web site"));
    lblYouTube = newLink(this, "lblYouTube", QStringLiteral("Videos"));
    lblTwitter = newLink(this, "lblTwitter", QStringLiteral("News"));

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("btnDialog_OK"));
    Button1->setDefault(true);

    auto* links = new QHBoxLayout;
    links->addWidget(lblWebsite);
    links->addWidget(lblYouTube);
    links->addWidget(lblTwitter);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addWidget(ImageControl2);
    layout->addWidget(lblVersion);
    layout->addLayout(links);
    layout->addLayout(buttons);

    // Closing only hides the box, as delete-on-close is not set here, so the same object can be
    // shown again.
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
    connect(lblWebsite, &QLabel::linkActivated, this, [this] { Q_EMIT websiteRequested(); });
    connect(lblYouTube, &QLabel::linkActivated, this, [this] { Q_EMIT videoChannelRequested(); });
    connect(lblTwitter, &QLabel::linkActivated, this, [this] { Q_EMIT socialPageRequested(); });
}

void TfrmAbout::showAbout() {
    lblVersion->setText(QStringLiteral("ver") + tesvano::kProgramVersion);
    // show() does nothing for a box that is already visible; raise and activateWindow bring it in
    // front of the other windows.
    show();
    raise();
    activateWindow();
}

// Only a left-button release on the logo is consumed; other events go on to the base class.
bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ImageControl2 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Q_EMIT socialPageRequested();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
