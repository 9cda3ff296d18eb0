// The leather editor's picture, turn, ruler and cut, driven through its boxes
// and buttons.
#include "widgets/catalog_dialogs.h"

#include "library/catalog_model.h"
#include "support/camera_photo.h"
#include "support/recording_prompts.h"
#include "widgets/number_box.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

namespace {

QImage marked(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter(&image).fillRect(0, 0, w / 3, h / 4, Qt::red);
    return image;
}

}  // namespace

TEST(CatalogItemEditor, TurnsFromTheUnrotatedPictureAndCutsWhatItShows) {
    RecordingPrompts prompts;
    TfrmCatalogItem editor(nullptr, prompts);
    const QImage picture = marked(300, 200);
    editor.setImage(&picture, 300.0);

    editor.nbCatalogItemImageRotation->setValue(30.0);
    editor.nbCatalogItemImageRotation->setValue(45.0);
    const QImage turned = rotatedPicture(picture, 45.0);
    EXPECT_EQ(editor.shownSize(), turned.size());
    editor.setSelection(QRectF(QPointF(0, 0), QSizeF(turned.size())));
    EXPECT_EQ(editor.cutOut(), turned);

    // Back to 0: the picture itself again; the selection is kept within it.
    editor.nbCatalogItemImageRotation->setValue(0.0);
    EXPECT_EQ(editor.cutOut(), picture);
}

TEST(CatalogItemEditor, RulerKeepsItsCentreAndOkChecksNameAndPicture) {
    RecordingPrompts prompts;
    TfrmCatalogItem editor(nullptr, prompts);
    const QImage picture = marked(600, 400);
    editor.setImage(&picture, 300.0);
    const QPointF centre = editor.rulerCross().centre();
    EXPECT_NEAR(editor.rulerCross().arm, 118.11, 0.005);
    editor.nbCatalogItemRulerLen->setValue(25.4);
    editor.nbCatalogItemDPI->setValue(100.0);
    EXPECT_DOUBLE_EQ(editor.rulerCross().arm, 100.0);
    EXPECT_EQ(editor.rulerCross().centre(), centre);
    editor.nbCatalogItemDPI->setValue(0.0);
    EXPECT_EQ(editor.nbCatalogItemDPI->value(), 1.0) << "a resolution of 0 has no true size";

    editor.resetModalResult();
    editor.edName->setText(QStringLiteral("  "));
    editor.Button1->click();
    editor.setImage(nullptr, 300.0);
    editor.edName->setText(QStringLiteral("Calf"));
    editor.Button1->click();
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Please input the name."));
    EXPECT_EQ(prompts.messages[1].text, QStringLiteral("Leather image is not loaded yet."));
    EXPECT_EQ(editor.pressedButton(), 0);
}

// OK leaves the picture given to the editor as it is only when nothing
// changed it: no turn, the whole of it selected, no photograph imported. The
// whole unturned picture is cut out as itself, no copy.
TEST(CatalogItemEditor, KeepsTheGivenPictureOnlyWhenLeftWholeAndUnturned) {
    const QImage picture = marked(300, 200);
    const struct {
        const char* name;
        std::function<void(TfrmCatalogItem&)> change;
        bool kept;
    } cases[] = {
        {"untouched", [](TfrmCatalogItem&) {}, true},
        {"selected beyond its edges", [](TfrmCatalogItem& e) { e.setSelection(QRectF(-10, -10, 400, 300)); }, true},
        {"turned and back", [](TfrmCatalogItem& e) {
             e.nbCatalogItemImageRotation->setValue(10.0);
             e.nbCatalogItemImageRotation->setValue(0.0);
         }, true},
        {"turned", [](TfrmCatalogItem& e) { e.nbCatalogItemImageRotation->setValue(10.0); }, false},
        {"cut smaller", [](TfrmCatalogItem& e) { e.setSelection(QRectF(0, 0, 300, 199)); }, false},
        {"none given", [](TfrmCatalogItem& e) { e.setImage(nullptr, 300.0); }, false},
    };
    for (const auto& c : cases) {
        RecordingPrompts prompts;
        TfrmCatalogItem editor(nullptr, prompts);
        editor.setImage(&picture, 300.0);
        editor.setSelection(QRectF(QPointF(0, 0), QSizeF(picture.size())));
        c.change(editor);
        EXPECT_EQ(editor.keepsGivenPicture(), c.kept) << c.name;
        if (c.kept)
            EXPECT_EQ(editor.cutOut().cacheKey(), picture.cacheKey()) << c.name;
    }
}

// The editor works in the pixels the leather stores: a camera's photograph
// is kept whole however often it is imported, the ruler and the cut in its
// own pixels, and the resolution box keeps meaning its true size. One beyond
// the limits of a stored picture is scaled down to fit them once, the
// resolution typed for it lowered in step, and again from the typed one when
// it is imported again. A file that is no picture is told, the picture left
// as it was.
TEST(CatalogItemEditor, ImportedPhotographsKeepTheirTrueSizeWhateverTimesImported) {
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("camera.png"));
    const QString wide = dir.filePath(QStringLiteral("wide.png"));
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    const cameraphoto::Quarters quarters = {qRgb(200, 40, 40), qRgb(40, 40, 200), qRgb(40, 200, 40),
                                            qRgb(200, 200, 40)};
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write(photo, cameraphoto::quarteredPng(6000, 4000, quarters)));
    ASSERT_TRUE(write(broken, QByteArray("not a picture")));
    // Longer than a stored picture's side: kept 16384 wide, 0.8192 of it.
    QImage beyond(20000, 100, QImage::Format_Mono);
    beyond.fill(0);
    ASSERT_TRUE(beyond.save(wide));

    RecordingPrompts prompts;
    TfrmCatalogItem editor(nullptr, prompts);
    editor.setImage(nullptr, 300.0);
    const auto widthMm = [&] { return editor.shownSize().width() / editor.nbCatalogItemDPI->value() * 25.4; };
    prompts.fileNames = {photo, photo, photo};
    for (int i = 0; i < 3; ++i) {
        editor.btnCatalogItemImportImage->click();
        EXPECT_EQ(editor.shownSize(), QSize(6000, 4000)) << i;
        EXPECT_NEAR(widthMm(), 508.0, 1e-9) << i;
    }
    EXPECT_FALSE(editor.keepsGivenPicture());
    editor.setSelection(QRectF(2900, 1900, 200, 200));
    const QImage cut = editor.cutOut();
    ASSERT_EQ(cut.size(), QSize(200, 200));
    EXPECT_EQ(cut.pixel(0, 0), quarters[0]);
    EXPECT_EQ(cut.pixel(199, 199), quarters[3]);

    prompts.fileNames = {wide, wide};
    for (int i = 0; i < 2; ++i) {
        editor.btnCatalogItemImportImage->click();
        EXPECT_EQ(editor.shownSize(), QSize(16384, 82)) << i;
        EXPECT_DOUBLE_EQ(editor.nbCatalogItemDPI->value(), 300.0 * 16384 / 20000) << i;
    }
    // A resolution typed since is the one meant.
    editor.nbCatalogItemDPI->setValue(600.0);
    prompts.fileNames = {wide, broken};
    editor.btnCatalogItemImportImage->click();
    EXPECT_DOUBLE_EQ(editor.nbCatalogItemDPI->value(), 600.0 * 16384 / 20000);
    EXPECT_TRUE(prompts.messages.empty());

    editor.btnCatalogItemImportImage->click();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages.front().text.contains(broken)) << prompts.messages.front().text.toStdString();
    EXPECT_EQ(editor.shownSize(), QSize(16384, 82));
}

// A new photograph starts with the selection inside it, never larger; OK
// refuses a selection that holds no pixel of the picture, by name, and the
// editor stays open as it was.
TEST(CatalogItemEditor, SelectionComesInsideANewPictureAndOkRefusesOneOffIt) {
    RecordingPrompts prompts;
    TfrmCatalogItem editor(nullptr, prompts);
    editor.setSelection(QRectF(8, 9, 400, 400));
    const QImage picture = marked(600, 300);
    editor.setImage(&picture, 300.0);
    EXPECT_EQ(editor.selection(), QRectF(8, 0, 400, 300));
    const QImage dot = marked(1, 1);
    editor.setImage(&dot, 300.0);
    EXPECT_EQ(editor.selection(), QRectF(0, 0, 1, 1));

    editor.edName->setText(QStringLiteral("Calf"));
    editor.resetModalResult();
    editor.setSelection(QRectF(40, 40, 100, 100));
    editor.Button1->click();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              QStringLiteral("The selected area holds no part of the image. Select an area of the image."));
    EXPECT_EQ(editor.pressedButton(), 0);
    editor.btnCatalogItemMax->click();
    EXPECT_EQ(editor.cutOut().size(), QSize(1, 1));
}
