// The leather editor's picture, turn, ruler and cut, driven through its boxes
// and buttons.
#include "widgets/catalog_dialogs.h"

#include "support/recording_prompts.h"
#include "widgets/number_box.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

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
