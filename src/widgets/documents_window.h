#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class Prompts;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// The documents window: release notes, licence agreement and the donation
// page. Its captions and button texts follow the language code directly
// (Japanese for "ja", English otherwise); the rest of the donation page is
// translated by the owner like any other window. Built for one modal run.
class TfrmDocuments : public QDialog {
    Q_OBJECT
public:
    TfrmDocuments(Prompts& prompts, QWidget* parent = nullptr);

    void showReadMe(const QString& langId);
    void showLicense(const QString& langId);
    void showDonation(const QString& langId);

    QString langId() const { return FLangID; }

    // The controls, by their names. The page controls hide their headers:
    // the program switches pages.
    QStackedWidget* tabDocuments = nullptr;
    QWidget* tabReadMe_ja = nullptr;
    QWidget* tabLicense_ja = nullptr;
    QWidget* tabReadMe_en = nullptr;
    QWidget* tabLicense_en = nullptr;
    QWidget* tabDonation = nullptr;
    QPushButton* btnRM_OK = nullptr;
    QPushButton* btnRM_Cancel = nullptr;

    QStackedWidget* TabControl_Donation = nullptr;
    QWidget* tabDONATION_Default = nullptr;
    QWidget* tabDN_Amazon = nullptr;
    QWidget* tabDN_BTC = nullptr;
    QWidget* tabDN_ETH = nullptr;
    QWidget* tabDN_XRP = nullptr;
    QWidget* tabDN_XLM = nullptr;
    QWidget* tabDN_Online = nullptr;
    QFrame* pnlGift = nullptr;
    QPushButton* btnAmazonGift = nullptr;
    QPushButton* Button3 = nullptr;      // Bitcoin
    QPushButton* Button4 = nullptr;      // Ethereum
    QPushButton* btnRipple = nullptr;
    QPushButton* btnXLM = nullptr;
    QPushButton* btnOnlineDonation = nullptr;
    QLabel* Label1 = nullptr;            // link to where gift cards are sold
    QLabel* lblOnlineDonation = nullptr; // link to the online-donation service
    QLineEdit* edDN_EmailAddress = nullptr;
    QLineEdit* edCrypto_BTC = nullptr;
    QLineEdit* edCrypto_ETH = nullptr;
    QLineEdit* edCrypto_XRP = nullptr;
    QLineEdit* edCrypto_XLM = nullptr;
    QPushButton* btnCopyEmailAddress = nullptr;
    QPushButton* btnCopyBTC = nullptr;
    QPushButton* btnCopyETH = nullptr;
    QPushButton* btnCopyXRP = nullptr;
    QPushButton* btnCopyXLM = nullptr;

Q_SIGNALS:
    // The link labels: the owner opens the maker's pages.
    void giftCardPageRequested();
    void onlineDonationRequested();

private:
    void setCaptions(const QString& langId, const char* titleKey);
    void copyToClipboard(QLineEdit* box, const QString& japanese, const QString& english);

    Prompts& prompts_;
    QString FLangID;
};

// The commands that show the documents window.
enum class DocumentPage { ReleaseNotes, License, Donation };

// Builds the window over owner, lets prepare act on it (translation, link
// wiring), sets up the page for langId and runs it modally; returns the
// dialog's result.
int showDocumentsWindow(QWidget* owner, Prompts& prompts, DocumentPage page, const QString& langId,
                        const std::function<void(TfrmDocuments&)>& prepare = {});
