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

// A camera's photograph imported is shown scaled down to a leather picture's
// limits at the resolution lowered in step; one beyond the limits of a stored
// picture is refused by name, the picture left as it was.
TEST(CatalogItemEditor, ImportsACameraPhotographScaledDownAndRefusesOneBeyondTheLimits) {
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("camera.png"));
    const QString huge = dir.filePath(QStringLiteral("huge.png"));
    {
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(cameraphoto::quarteredPng(
            6000, 4000, {qRgb(200, 40, 40), qRgb(40, 40, 200), qRgb(40, 200, 40), qRgb(200, 200, 40)}));
    }
    QImage beyond(8193, 4096, QImage::Format_Mono);
    beyond.fill(0);
    ASSERT_TRUE(beyond.save(huge));

    RecordingPrompts prompts;
    TfrmCatalogItem editor(nullptr, prompts);
    const QImage picture = marked(300, 200);
    editor.setImage(&picture, 300.0);
    prompts.fileNames = {photo, huge};
    editor.btnCatalogItemImportImage->click();
    const QSize shown = editor.shownSize();
    EXPECT_LE(qint64(shown.width()) * shown.height(), cataloglimits::kMaxPicturePixels);
    EXPECT_GT(qint64(shown.width()) * shown.height(), cataloglimits::kMaxPicturePixels * 99 / 100);
    EXPECT_NEAR(shown.width() / editor.nbCatalogItemDPI->value(), 6000 / 300.0, 1e-9) << "the same inches wide";
    EXPECT_FALSE(editor.keepsGivenPicture());
    EXPECT_TRUE(prompts.messages.empty());

    editor.btnCatalogItemImportImage->click();
    ASSERT_EQ(prompts.messages.size(), 1u);
    const QString told = prompts.messages.front().text;
    EXPECT_TRUE(told.contains(huge) && told.contains(QStringLiteral("8193 × 4096"))) << told.toStdString();
    EXPECT_EQ(editor.shownSize(), shown);
}
