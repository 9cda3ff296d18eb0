// A close that could not write everything, the window kept open, and the
// close after it: it writes what is still unwritten and what changed since,
// and nothing the first close wrote.
#include "event_wait.h"
#include "leather_small_disk_fixture.h"

#include "library/catalog_model.h"
#include "library/picture_source_file.h"

#include <string>

namespace {

class LeatherSecondClose : public LeatherOnASmallDisk {
protected:
    static std::string stampOf(const QString& path) { return catalogtext::fileStamp(path).toStdString(); }
};

}  // namespace

TEST_F(LeatherSecondClose, WritesWhatIsStillUnwrittenOrChangedAndNothingElse) {
    const auto files = writeShops({{QStringLiteral("Photos"), QStringLiteral("A")},
                                   {QStringLiteral("Small"), QStringLiteral("B")},
                                   {QStringLiteral("Other"), QStringLiteral("C")}});
    start(quietServices());
    ASSERT_TRUE(catalogArrives());

    // A photograph that does not fit, and two deletions that do.
    ASSERT_NO_FATAL_FAILURE(addPhotoAndDeleteOnAFullDisk());
    chooseShop(QStringLiteral("Other"));
    deleteLeather(QStringLiteral("C"));
    prompts.questions.clear();
    prompts.answers.push_back(Prompts::Answer::No);  // keep the window open
    ASSERT_FALSE(window->close());
    ASSERT_EQ(prompts.questions.size(), 1u);
    ASSERT_EQ(leathersInFile(files.at(QStringLiteral("Small"))), QStringList{});
    ASSERT_EQ(leathersInFile(files.at(QStringLiteral("Other"))), QStringList{});
    const std::string otherWritten = stampOf(files.at(QStringLiteral("Other")));
    const std::string smallWritten = stampOf(files.at(QStringLiteral("Small")));

    // Space freed; a shop written by the first close changed again.
    disk->freeSpace();
    chooseShop(QStringLiteral("Small"));
    addLeather(QStringLiteral("D"), grainPhoto(dataDir.path()));
    prompts.questions.clear();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(prompts.questions.empty()) << prompts.questions.front().text.toStdString();
    window.reset();
    EXPECT_EQ(leathersInFile(files.at(QStringLiteral("Photos"))), (QStringList{"A", "New"}));
    EXPECT_EQ(leathersInFile(files.at(QStringLiteral("Small"))), QStringList{"D"});
    EXPECT_NE(stampOf(files.at(QStringLiteral("Small"))), smallWritten);
    EXPECT_EQ(stampOf(files.at(QStringLiteral("Other"))), otherWritten) << "written again";
}
