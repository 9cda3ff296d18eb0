/*
 * Builds a project of two lines and three tracing images, one real and two with forged packed
 * pixels, saves it to a temporary folder and loads it again through the project commands. The
 * forged images must come back without pixels but keep their place and size, while the lines and
 * the real picture load as usual. Each refusal must reach the user as a warning that names the
 * image.
 */
#include "tools/project_commands.h"
#include "io/project_file.h"

#include "project_state.h"
#include "support/hostile_zip.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

// A project shared by someone else may carry a forged tracing image. It
// opens with everything else in it, and the user learns which picture was
// refused.

namespace {

// The image is filled through loadJson, not from a picture, so the packed text passed in takes the
// place of real pixel data. The width of 20 given here is what the test looks for after loading.
std::shared_ptr<TBackdrop> storedImage(const QString& name, const QString& zipbmp) {
    auto image = std::make_shared<TBackdrop>();
    image->loadJson({{"topleft", QJsonArray{5, 5}}, {"angle", "0"}, {"dpi", "300"}, {"w", "20"}, {"h", "10"},
                     {"zipbmp", zipbmp}});
    image->setFullPath(name);
    return image;
}

}  // namespace

TEST(HostileProject, ZipBombTracingImagesAreRefusedAndTheDrawingOpens) {
    QTemporaryDir dir;
    TShapeList doc;
    for (int i = 0; i < 2; ++i) {
        TVek_Path line(0, 0xFF00FF00, 1.0f, TStrokeDash::Solid, i + 1);
        line.drawLinePath({0, float(10 * i)}, {50, float(10 * i)});
        doc.append(line);
    }
    QImage picture(8, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    auto good = std::make_shared<TBackdrop>();
    good->setBitmap(picture);
    good->setDPI(300);
    good->setFullPath(QStringLiteral("good.png"));
    const TBackdropList images = {
        good,
        storedImage(QStringLiteral("bomb.png"), hostile::zipbmpOf({hostile::honestBomb()})),
        storedImage(QStringLiteral("liar.png"), hostile::zipbmpOf({hostile::lyingBomb(4096)})),
    };
    const QString path = dir.filePath(QStringLiteral("shared.vekc"));
    saveProject(path, doc, images);

    ProjectState s;
    ASSERT_TRUE(s.commands.loadProjectFile(path));
    EXPECT_EQ(s.doc.count(), 2);
    // The count is asserted before indexing, and it shows that a refused image is kept in the list
    // instead of being removed.
    ASSERT_EQ(s.backdrops.size(), 3);
    EXPECT_TRUE(s.backdrops[0]->hasPixels());
    for (int i : {1, 2}) {
        EXPECT_FALSE(s.backdrops[i]->hasPixels()) << i;
        EXPECT_FLOAT_EQ(s.backdrops[i]->Width(), 20.0f) << i;
    }
    // One message for each refused image, in the order of the list. The second must quote 4096,
    // the figure given to lyingBomb.
    ASSERT_EQ(s.prompts.messages.size(), 2u);
    const QString bomb = s.prompts.messages[0].text;
    const QString liar = s.prompts.messages[1].text;
    EXPECT_TRUE(bomb.contains(QStringLiteral("\"bomb.png\"")) && bomb.contains(QStringLiteral("1048576000")))
        << bomb.toStdString();
    EXPECT_TRUE(liar.contains(QStringLiteral("\"liar.png\"")) && liar.contains(QStringLiteral("4096")))
        << liar.toStdString();
    EXPECT_EQ(s.prompts.messages[0].kind, Prompts::Kind::Warning);
}
