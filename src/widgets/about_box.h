#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: a borderless pop-up with the logo, the version and links to
// the maker's pages. Built once at start-up and shown without waiting.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    // actShowAboutExecute: sets the version label and shows the box.
    void showAbout();

    QLabel* ImageControl2 = nullptr;   // the logo; a click opens the social-media page
    QLabel* lblVersion = nullptr;
    QLabel* lblWebsite = nullptr;
    QLabel* lblYouTube = nullptr;
    QLabel* lblTwitter = nullptr;
    QPushButton* Button1 = nullptr;    // OK

Q_SIGNALS:
    // The owner opens the maker's pages.
    void websiteRequested();
    void videoChannelRequested();
    void socialPageRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
