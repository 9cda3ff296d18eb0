/*
 * Counts the paint events of both rulers while the options dialog is accepted with another unit,
 * first inches, then millimetres. An event filter on each ruler does the counting, and a timer set
 * beforehand operates the dialog from inside its own event loop.
 */
#include "main_window_fixture.h"

#include "widgets/options_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QRadioButton>
#include <QTimer>

// The rulers beside the canvas follow a unit chosen in the options dialog at
// once, as the scale bar does, not at the next zoom or restart.

namespace {

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    // Returning false passes the event on, so the rulers still paint themselves while being
    // counted.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

}  // namespace

TEST_F(MainWindowTest, RulersRepaintAsTheUnitChangesInTheOptions) {
    TfrmTesvano& w = start();
    w.show();
    QApplication::processEvents();
    QWidget* rulers[] = {w.findChild<QWidget*>(QStringLiteral("pbRulerX")),
                         w.findChild<QWidget*>(QStringLiteral("pbRulerY"))};
    PaintCounter counters[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(rulers[i]);
        rulers[i]->installEventFilter(&counters[i]);
    }
    for (TUnitMode unit : {TUnitMode::umIN, TUnitMode::umMM}) {
        for (PaintCounter& c : counters)
            c.paints = 0;
        // Queued before the dialog opens, because the call that opens it returns only once the
        // dialog is closed.
        QTimer::singleShot(0, &w, [&w, unit] {
            TfrmOptions& d = *w.frmOptions();
            (unit == TUnitMode::umIN ? d.rbUnitModeImperial : d.rbUnitModeMetrics)->setChecked(true);
            d.accept();
        });
        w.actOpenOptionsExecute();
        QApplication::processEvents();
        EXPECT_EQ(w.state().services.FOptions.UnitMode(), unit);
        EXPECT_GE(counters[0].paints, 1) << "horizontal ruler";
        EXPECT_GE(counters[1].paints, 1) << "vertical ruler";
    }
    for (int i = 0; i < 2; ++i)
        rulers[i]->removeEventFilter(&counters[i]);
}
