// The about box: version label, shown without waiting, links and closing.

#include "widgets/about_box.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// showAbout() has to return while the box is still open: a call that waited for closing would hold
// the test before its first check. The click then runs the button's handler synchronously, so
// visibility can be read on the next line.
TEST(AboutBox, ShowsTheVersionWithoutWaitingAndCloses) {
    TfrmAbout about;
    about.showAbout();
    EXPECT_EQ(about.lblVersion->text(), QStringLiteral("ver3.1.3"));
    EXPECT_TRUE(about.isVisible());
    EXPECT_FALSE(about.isModal());
    EXPECT_TRUE(about.windowFlags().testFlag(Qt::FramelessWindowHint));
    about.Button1->click();
    EXPECT_FALSE(about.isVisible());
}

TEST(AboutBox, LinksAndTheLogoAskTheOwnerToOpenPages) {
    TfrmAbout about;
    int website = 0, videos = 0, social = 0;
    QObject::connect(&about, &TfrmAbout::websiteRequested, [&] { ++website; });
    QObject::connect(&about, &TfrmAbout::videoChannelRequested, [&] { ++videos; });
    QObject::connect(&about, &TfrmAbout::socialPageRequested, [&] { ++social; });
    Q_EMIT about.lblWebsite->linkActivated(QStringLiteral("open"));
    Q_EMIT about.lblYouTube->linkActivated(QStringLiteral("open"));
    Q_EMIT about.lblTwitter->linkActivated(QStringLiteral("open"));
    const QPointF centre = about.ImageControl2->rect().center();
    QMouseEvent release(QEvent::MouseButtonRelease, centre, about.ImageControl2->mapToGlobal(centre),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent() delivers before it returns and doesn't take ownership, so the event can live on
    // the stack and the counters are ready without running an event loop.
    QCoreApplication::sendEvent(about.ImageControl2, &release);
    EXPECT_EQ(website, 1);
    EXPECT_EQ(videos, 1);
    // Two requests arrive here: one from lblTwitter's link and one from the release on
    // ImageControl2.
    EXPECT_EQ(social, 2);
}

}  // namespace
