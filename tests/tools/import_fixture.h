#pragma once

#include "support/fake_editor_window.h"
#include "tools/editor_core.h"
#include "tools/editor_change.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

// An editor whose history has begun, with an active layer for what an import
// brings in and a folder for the files a test imports, asked through Prompts.
template <class TPrompts>
class TImportFixture : public ::testing::Test {
protected:
    TPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};
    QTemporaryDir dir;

    void SetUp() override {
        {
            TChange change = core.change();
            core.layers().FActiveLayer = change.wholeList().addLayer(-1);
            change.commit();
        }
        core.startHistory();
    }
    // A file of the folder that holds svg.
    QString file(const QByteArray& svg) {
        const QString path = dir.filePath(QStringLiteral("drawing.svg"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(svg);
        return path;
    }
};
