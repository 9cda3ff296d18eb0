/*
 * Shows the release notes, the license or the ways to donate in one modal window. An outer stack
 * holds the five document pages, and the donation page has a second stack inside it for the chosen
 * way. showDocumentsWindow() makes a fresh window, lets the caller prepare it, picks the page and
 * runs it. Each show method goes through setCaptions() first, which stores the language that
 * copyToClipboard() later uses for its message. The window opens no web page itself: its links are
 * passed on as signals.
 */
#include "widgets/documents_window.h"

#include "i18n/messages.h"
#include "widgets/prompts.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The adjacent literals join into one string, and only a written \n breaks a line, so a long item
// may continue over several source lines. kReadMeEn has the same items in the same order, so a
// change here needs its counterpart there.
const char* const kReadMeJa =
    "Tesvano CAD ver3.1.3 リリースノート\n"
    "\n"
    "■ 3.1.3\n"
    "・直線、矩形、楕円と円、円弧、ベジェ曲線、点、文字で図形を描けます。スナップ、長さ・角度・寸法の指定、"
    "シンメトリー(曼荼羅)モードに対応しています。\n"
    "・寸法線、距離マーク、中心線、ノッチを配置できます。\n"
    "・2つまたは3つの円や直線に接する接線を描けます。図形を交点でトリム、2本の直線を延長して接続、"
    "ベジェ曲線を分割、角を円弧で面取り、図形を指定した距離でオフセットできます。\n"
    "・菱目打ちに合わせて図形に沿ってステッチの穴を配置し、糸のかかり方をプレビューできます。\n"
    "・図形の選択、移動、回転、拡大縮小、整列、反転、グループ化、パスへの変換、削除ができ、"
    "操作は元に戻す・やり直しができます。\n"
    "・プロジェクトファイル(.vekc)を、レイヤー、印刷ページ、下絵、メモとともに開いて保存できます。\n"
    "・図形をコピー、切り取り、貼り付けできます。貼り付けは別のウィンドウでもできます。\n"
    "・画像や PDF のページを下絵として配置できます。\n"
    "・SVG ファイルを読み込めます。\n"
    "・図面を実寸で印刷(プレビュー、キャリブレーション、ページ分割、PDF 出力)できます。\n"
    "・図面を実寸の SVG ファイル、DXF ファイル（R14 または R12）に書き出せます。\n"
    "・変更は自動で保存され、異常終了したときの図面は次の起動時に復元されます。\n"
    "・画面の表示は14の言語に対応しています。\n"
    "・革カタログで、ショップ、ブランド、革を写真・価格・リンクとともに管理でき、閉じた図形を革の写真で実寸に塗れます。\n"
    "・デモプロジェクト(名刺入れ)を開けます。\n"
    "・型紙ジェネレーターで、ボックスジョイント、ジグソーパズル、時計ベルト、帽子、ダイスカップ、パスケースを描けます。\n"
    "・刻印を配置して枠を作れます。黄金比・白銀比のガイドと黄金螺旋を描けます。\n"
    "・パーツリポジトリの画面で、図面に配置するパーツを管理できます。\n";

// Shown for every language other than Japanese, not just for English.
const char* const kReadMeEn =
    "Tesvano CAD ver3.1.3 Release Notes\n"
    "\n"
    "* 3.1.3\n"
    "- Shapes are drawn as lines, rectangles, ellipses and circles, arcs, Bezier curves, dots and text, with "
    "snapping, set lengths, angles and sizes, and a symmetric (mandala) drawing mode.\n"
    "- Dimension lines, distance marks, centre lines and notches can be placed.\n"
    "- Tangents touching two or three circles and lines can be drawn; shapes can be trimmed at their crossings, "
    "two lines extended to meet, Bezier curves split, corners bevelled with an arc and shapes offset by a "
    "distance.\n"
    "- Stitching holes are placed along shapes as modelled pricking irons make them, and the stitched thread "
    "can be previewed.\n"
    "- Shapes can be selected, moved, rotated, scaled, aligned, mirrored, grouped, converted to paths and "
    "deleted; every change can be undone and redone.\n"
    "- Project files (.vekc) open and save with their layers, print pages, tracing images and memo.\n"
    "- Shapes can be copied, cut and pasted, also from one window into another.\n"
    "- Pictures and PDF pages can be placed under the drawing as tracing images.\n"
    "- SVG files can be imported.\n"
    "- The drawing prints at true size, with a preview, calibration, page tiling and PDF output.\n"
    "- The drawing exports at true size as an SVG file or a DXF file (R14 or R12).\n"
    "- Changes are saved automatically, and a drawing left open by a crash is restored at the next start.\n"
    "- The interface is available in 14 languages.\n"
    "- The leather catalog keeps shops, brands and leathers with their photographs, prices and links, and "
    "closed shapes can be filled with a leather's photograph at true size.\n"
    "- The demo project (a card case) can be opened.\n"
    "- Pattern generators draw box joints, jigsaw puzzles, watch bands, caps, dice cups and pass cases.\n"
    "- Letter stamps can be laid out and framed, golden and white-silver ratio guides and golden spirals drawn.\n"
    "- The parts repository window keeps parts to place in a drawing.\n";

// The numbered terms match those of kLicenseEn one for one; changing one text alone would give
// users different terms by language.
const char* const kLicenseJa =
    "ソフトウェア使用許諾書\n"
    "\n"
    "1. 本ソフトウェアは、個人・法人を問わず無償で使用できます。\n"
    "2. 本ソフトウェアで作成した型紙やデータの権利は、作成した方に帰属します。\n"
    "3. 本ソフトウェアの改変、逆アセンブル、再配布による販売を禁じます。\n"
    "4. 本ソフトウェアは現状のまま提供され、その使用によって生じたいかなる損害についても、作者は責任を負いません。\n"
    "\n"
    "本ソフトウェアをインストールまたは使用した時点で、この使用許諾書に同意したものとみなします。\n";

const char* const kLicenseEn =
    "Software License Agreement\n"
    "\n"
    "1. This software may be used free of charge by individuals and companies.\n"
    "2. Patterns and data made with this software belong to the person who made them.\n"
    "3. Modifying, disassembling or selling copies of this software is not permitted.\n"
    "4. This software is provided as is; the author is not liable for any damage that its use may cause.\n"
    "\n"
    "By installing or using this software you agree to this license agreement.\n";

// Used as it stands for all languages: nothing in this window looks up a translation for it.
const char* const kHowToDonate =
    "Tesvano CAD is free. If it helps your leather work, you can support its development "
    "with a donation. Choose a way to donate on the left.";

// Placeholders of our own: no real wallet or mailbox.
const char* const kGiftEmail = "gift@example.invalid";
const char* const kBtcAddress = "bc1q-example-not-a-real-address";
const char* const kEthAddress = "0x-example-not-a-real-address";
const char* const kXrpAddress = "r-example-not-a-real-address";
const char* const kXlmAddress = "G-example-not-a-real-address";

// Gives the page its layout, so a page can be filled this way once only. The text is read as
// UTF-8, which the Japanese documents need, and shown as plain text without markup. Read-only
// still lets the user select and copy.
QPlainTextEdit* addMemo(QWidget* page, const char* name, const char* text) {
    auto* memo = new QPlainTextEdit(QString::fromUtf8(text), page);
    memo->setObjectName(QLatin1String(name));
    memo->setReadOnly(true);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memo);
    return memo;
}

// The stack takes ownership of the page. The first page added to an empty stack becomes its
// current one, so the order of the calls decides what shows before a page is chosen.
QWidget* addPage(QStackedWidget* stack, const char* name) {
    auto* page = new QWidget(stack);
    page->setObjectName(QLatin1String(name));
    stack->addWidget(page);
    return page;
}

// The object name is what findChild() searches by, so it should stay unique within the window.
QPushButton* newButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Read-only rather than disabled, so the text can still be selected and copied by hand.
QLineEdit* newReadOnlyEdit(QWidget* parent, const char* name, const char* text) {
    auto* edit = new QLineEdit(QString::fromUtf8(text), parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}

// The link target "open" is only a marker. The label is not told to open links itself, so a click
// emits linkActivated, and the constructor turns that into a signal of the window. The text is
// escaped because it is placed inside rich text.
QLabel* newLinkLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(QStringLiteral("<a href=\"open\">%1</a>").arg(text.toHtmlEscaped()), parent);
    label->setObjectName(QLatin1String(name));
    // Replaces the default flags: the link works with mouse and keyboard, but the label's text
    // cannot be selected.
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}

// One crypto-currency page: its address and the button that copies it.
void fillAddressPage(QWidget* page, const QString& heading, QLineEdit* edit, QPushButton* copy) {
    // The box and the button must already exist, with the page as their parent; here they are only
    // arranged. The page must not have a layout yet.
    auto* layout = new QVBoxLayout(page);
    auto* title = new QLabel(heading, page);
    title->setWordWrap(true);
    layout->addWidget(title);
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(copy);
    layout->addLayout(row);
    // Takes the spare height, so the heading and the address row stay at the top.
    layout->addStretch(1);
}

}  // namespace

// Builds all pages up front, whichever one will be shown, and then makes the connections. Qt's
// parent links own every widget, so the raw pointer members need no deleting.
TfrmDocuments::TfrmDocuments(Prompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
    setObjectName(QStringLiteral("frmDocuments"));
    resize(720, 520);

    tabDocuments = new QStackedWidget(this);
    tabDocuments->setObjectName(QStringLiteral("tabDocuments"));
    tabReadMe_ja = addPage(tabDocuments, "tabReadMe_ja");
    addMemo(tabReadMe_ja, "memoReadMe_ja", kReadMeJa);
    tabLicense_ja = addPage(tabDocuments, "tabLicense_ja");
    addMemo(tabLicense_ja, "memoLicense_ja", kLicenseJa);
    tabReadMe_en = addPage(tabDocuments, "tabReadMe_en");
    addMemo(tabReadMe_en, "memoReadMe_en", kReadMeEn);
    tabLicense_en = addPage(tabDocuments, "tabLicense_en");
    addMemo(tabLicense_en, "memoLicense_en", kLicenseEn);
    tabDonation = addPage(tabDocuments, "tabDonation");

    // Donation page: the ways to donate on the left, the chosen one's page
    // on the right.
    auto* donationLayout = new QHBoxLayout(tabDonation);
    auto* ways = new QVBoxLayout;
    // Note and button share one frame, so showDonation() can show or hide the gift card offer as a
    // unit.
    pnlGift = new QFrame(tabDonation);
    pnlGift->setObjectName(QStringLiteral("pnlGift"));
    pnlGift->setFrameShape(QFrame::StyledPanel);
    auto* giftLayout = new QVBoxLayout(pnlGift);
    auto* giftNote = new QLabel(QStringLiteral("Gift card by e-mail"), pnlGift);
    giftNote->setObjectName(QStringLiteral("lblGiftNote"));
    giftLayout->addWidget(giftNote);
    btnAmazonGift = newButton(pnlGift, "btnAmazonGift", QStringLiteral("Gift card"));
    giftLayout->addWidget(btnAmazonGift);
    ways->addWidget(pnlGift);
    Button3 = newButton(tabDonation, "Button3", QStringLiteral("Bitcoin"));
    Button4 = newButton(tabDonation, "Button4", QStringLiteral("Ethereum"));
    btnRipple = newButton(tabDonation, "btnRipple", QStringLiteral("Ripple"));
    btnXLM = newButton(tabDonation, "btnXLM", QStringLiteral("Stellar"));
    btnOnlineDonation = newButton(tabDonation, "btnOnlineDonation", QStringLiteral("Online donation"));
    // The order in this list is the order from top to bottom. All five are added to the column,
    // even those hidden further down.
    for (QPushButton* b : {Button3, Button4, btnRipple, btnXLM, btnOnlineDonation})
        ways->addWidget(b);
    ways->addStretch(1);
    donationLayout->addLayout(ways);

    TabControl_Donation = new QStackedWidget(tabDonation);
    TabControl_Donation->setObjectName(QStringLiteral("TabControl_Donation"));
    donationLayout->addWidget(TabControl_Donation, 1);

    // First in the inner stack, so this page is on view until a way to donate is clicked.
    tabDONATION_Default = addPage(TabControl_Donation, "tabDONATION_Default");
    {
        auto* layout = new QVBoxLayout(tabDONATION_Default);
        auto* text = new QLabel(QString::fromUtf8(kHowToDonate), tabDONATION_Default);
        text->setObjectName(QStringLiteral("lblHowToDonate"));
        text->setWordWrap(true);
        layout->addWidget(text);
        layout->addStretch(1);
    }

    tabDN_Amazon = addPage(TabControl_Donation, "tabDN_Amazon");
    {
        auto* layout = new QVBoxLayout(tabDN_Amazon);
        Label1 = newLinkLabel(tabDN_Amazon, "Label1", QStringLiteral("Where to buy a gift card"));
        layout->addWidget(Label1);
        // Kept in a local variable only; the object name set below is how the code that hides it
        // finds it again.
        auto* text = new QLabel(QStringLiteral("Send the gift card to this e-mail address:"), tabDN_Amazon);
        text->setObjectName(QStringLiteral("lblGiftEmail"));
        text->setWordWrap(true);
        layout->addWidget(text);
        edDN_EmailAddress = newReadOnlyEdit(tabDN_Amazon, "edDN_EmailAddress", kGiftEmail);
        btnCopyEmailAddress = newButton(tabDN_Amazon, "btnCopyEmailAddress", QStringLiteral("Copy"));
        auto* row = new QHBoxLayout;
        row->addWidget(edDN_EmailAddress, 1);
        row->addWidget(btnCopyEmailAddress);
        layout->addLayout(row);
        layout->addStretch(1);
    }

    // This page and the next three follow one pattern: make the page, make the address box and its
    // Copy button on it, then arrange both. They exist even though their buttons are hidden, so
    // the connections below have valid targets.
    tabDN_BTC = addPage(TabControl_Donation, "tabDN_BTC");
    edCrypto_BTC = newReadOnlyEdit(tabDN_BTC, "edCrypto_BTC", kBtcAddress);
    btnCopyBTC = newButton(tabDN_BTC, "btnCopyBTC", QStringLiteral("Copy"));
    fillAddressPage(tabDN_BTC, QStringLiteral("Bitcoin (Native Segwit)"), edCrypto_BTC, btnCopyBTC);

    tabDN_ETH = addPage(TabControl_Donation, "tabDN_ETH");
    edCrypto_ETH = newReadOnlyEdit(tabDN_ETH, "edCrypto_ETH", kEthAddress);
    btnCopyETH = newButton(tabDN_ETH, "btnCopyETH", QStringLiteral("Copy"));
    fillAddressPage(tabDN_ETH, QStringLiteral("Ethereum (ERC20)"), edCrypto_ETH, btnCopyETH);

    tabDN_XRP = addPage(TabControl_Donation, "tabDN_XRP");
    edCrypto_XRP = newReadOnlyEdit(tabDN_XRP, "edCrypto_XRP", kXrpAddress);
    btnCopyXRP = newButton(tabDN_XRP, "btnCopyXRP", QStringLiteral("Copy"));
    fillAddressPage(tabDN_XRP, QStringLiteral("Ripple (XRP)"), edCrypto_XRP, btnCopyXRP);

    tabDN_XLM = addPage(TabControl_Donation, "tabDN_XLM");
    edCrypto_XLM = newReadOnlyEdit(tabDN_XLM, "edCrypto_XLM", kXlmAddress);
    btnCopyXLM = newButton(tabDN_XLM, "btnCopyXLM", QStringLiteral("Copy"));
    fillAddressPage(tabDN_XLM, QStringLiteral("Stellar (XLM)"), edCrypto_XLM, btnCopyXLM);

    tabDN_Online = addPage(TabControl_Donation, "tabDN_Online");
    {
        auto* layout = new QVBoxLayout(tabDN_Online);
        lblOnlineDonation = newLinkLabel(tabDN_Online, "lblOnlineDonation", QStringLiteral("Donate online"));
        layout->addWidget(lblOnlineDonation);
        layout->addStretch(1);
    }

    btnRM_OK = newButton(this, "btnRM_OK", QStringLiteral("Close"));
    // Enter closes the window through this button.
    btnRM_OK->setDefault(true);
    btnRM_Cancel = newButton(this, "btnRM_Cancel", QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnRM_OK);
    buttons->addWidget(btnRM_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabDocuments, 1);
    layout->addLayout(buttons);

    // The program has no wallet or mailbox of its own: the ways to donate
    // that would only show placeholders are not offered, and the Cancel
    // button, which every page disables, is not shown.
    for (QWidget* w : std::initializer_list<QWidget*>{Button3, Button4, btnRipple, btnXLM, edDN_EmailAddress,
                                                      btnCopyEmailAddress, btnRM_Cancel})
        w->hide();
    // The label has no member, so it is looked up by name. If the name here and the one given
    // above stop matching, the lookup returns null and the label stays visible.
    if (auto* giftEmail = findChild<QLabel*>(QStringLiteral("lblGiftEmail")))
        giftEmail->hide();

    // Both buttons close the window and differ only in the result that exec() returns.
    connect(btnRM_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnRM_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Ties a button to a page of the inner stack. The page pointer is captured by value, since the
    // parameters of this lambda are long gone when the click comes.
    const auto switchTo = [this](QPushButton* button, QWidget* page) {
        connect(button, &QPushButton::clicked, this, [this, page] { TabControl_Donation->setCurrentWidget(page); });
    };
    // Each way to donate needs its pair here: a button without one would leave the current page
    // standing.
    switchTo(btnAmazonGift, tabDN_Amazon);
    switchTo(Button3, tabDN_BTC);
    switchTo(Button4, tabDN_ETH);
    switchTo(btnRipple, tabDN_XRP);
    switchTo(btnXLM, tabDN_XLM);
    switchTo(btnOnlineDonation, tabDN_Online);
    // The window only reports the click. A caller that wants something to happen connects to the
    // signal, for which the prepare callback of showDocumentsWindow() gives the chance.
    connect(Label1, &QLabel::linkActivated, this, [this] { Q_EMIT giftCardPageRequested(); });
    connect(lblOnlineDonation, &QLabel::linkActivated, this, [this] { Q_EMIT onlineDonationRequested(); });

    // Both wordings are handed over, and the choice between them is made at click time from
    // FLangID. The connections are made before a language has been set, so it could not be made
    // here.
    connect(btnCopyBTC, &QPushButton::clicked, this, [this] {
        copyToClipboard(edCrypto_BTC, QStringLiteral("BTCアドレス(Native Segwit)をクリップボードにコピーしました"),
                        QStringLiteral("Copied BTC address (Native Segwit) to clipboard."));
    });
    connect(btnCopyETH, &QPushButton::clicked, this, [this] {
        copyToClipboard(edCrypto_ETH, QStringLiteral("ETHアドレス(ERC20)をクリップボードにコピーしました"),
                        QStringLiteral("Copied ETH address (ERC20) to clipboard."));
    });
    connect(btnCopyXRP, &QPushButton::clicked, this, [this] {
        copyToClipboard(edCrypto_XRP, QStringLiteral("XRPアドレスをクリップボードにコピーしました"),
                        QStringLiteral("Copied XRP address to clipboard."));
    });
    connect(btnCopyXLM, &QPushButton::clicked, this, [this] {
        copyToClipboard(edCrypto_XLM, QStringLiteral("XLMアドレスをクリップボードにコピーしました"),
                        QStringLiteral("Copied XLM address to clipboard."));
    });
    // The e-mail message is the same in every language.
    connect(btnCopyEmailAddress, &QPushButton::clicked, this, [this] {
        copyToClipboard(edDN_EmailAddress, QStringLiteral("Emailアドレスをコピーしました"),
                        QStringLiteral("Emailアドレスをコピーしました"));
    });
}

// Shared first step of the three show methods. The captions come from i18n::text(), which is not
// given langId: they follow the language set there, while langId decides the document text and the
// copy messages.
void TfrmDocuments::setCaptions(const QString& langId, const char* titleKey) {
    FLangID = langId;
    // Escape still closes the window, as QDialog handles that key without this button.
    btnRM_Cancel->setEnabled(false);
    setWindowTitle(i18n::text(QString::fromLatin1(titleKey)));
    btnRM_OK->setText(i18n::text(QStringLiteral("btnLS_Close")));
    btnRM_Cancel->setText(i18n::text(QStringLiteral("btnDialog_Cancel")));
}

void TfrmDocuments::showReadMe(const QString& langId) {
    setCaptions(langId, "actShowReleaseNote");
    // Compares with exactly "ja": any other code, a longer one such as "ja-JP" included, gets the
    // English page.
    tabDocuments->setCurrentWidget(langId == QLatin1String("ja") ? tabReadMe_ja : tabReadMe_en);
}

void TfrmDocuments::showLicense(const QString& langId) {
    setCaptions(langId, "actShowLicenseAgreement");
    // Same rule as for the release notes, so both documents appear in the same language for a
    // given langId.
    tabDocuments->setCurrentWidget(langId == QLatin1String("ja") ? tabLicense_ja : tabLicense_en);
}

// There is one donation page for all languages; the language decides only whether the gift card
// offer is on it.
void TfrmDocuments::showDonation(const QString& langId) {
    setCaptions(langId, "actShowDonation");
    tabDocuments->setCurrentWidget(tabDonation);
    // Goes back to the introduction, which matters when the same window is shown again after
    // another way was picked.
    TabControl_Donation->setCurrentWidget(tabDONATION_Default);
    // Gift cards are offered only to Japanese users.
    const bool ja = langId == QLatin1String("ja");
    // Set in both directions, so a window that is reused with another language gets the right
    // state. The constructor leaves the frame visible.
    pnlGift->setVisible(ja);
    btnAmazonGift->setEnabled(ja);
}

// Copies the whole text of the box, whatever part of it is selected, and then confirms it in the
// user's language. FLangID must have been set by one of the show methods; while it is empty the
// English message is used.
void TfrmDocuments::copyToClipboard(QLineEdit* box, const QString& japanese, const QString& english) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Without a clipboard nothing is copied, and the message is skipped so that it does not report
    // a copy that did not happen.
    if (!clipboard)
        return;
    clipboard->setText(box->text());
    prompts_.showMessage(Prompts::Kind::Information, FLangID == QLatin1String("ja") ? japanese : english);
}

// Runs the window from start to finish and returns the dialog result, Accepted from Close or
// Rejected from Escape. The call blocks until the user closes the window.
int showDocumentsWindow(QWidget* owner, Prompts& prompts, DocumentPage page, const QString& langId,
                        const std::function<void(TfrmDocuments&)>& prepare) {
    // Lives on the stack and is destroyed on return, so the prepare callback must not keep the
    // reference it is given. The owner has to outlive this call.
    TfrmDocuments window(prompts, owner);
    // The callback is optional: calling an empty std::function would throw. It runs before the
    // page is chosen and before the window opens, so the signals it connects are in place before
    // the first click.
    if (prepare)
        prepare(window);
    // One of these calls has to come before exec(), since they set the title, the button texts and
    // the language as well as the page.
    switch (page) {
    case DocumentPage::ReleaseNotes: window.showReadMe(langId); break;
    case DocumentPage::License: window.showLicense(langId); break;
    case DocumentPage::Donation: window.showDonation(langId); break;
    }
    return window.exec();
}
