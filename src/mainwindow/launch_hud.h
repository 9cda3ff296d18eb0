#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

// The wait overlay shown over a window while another window of the program is
// being started: it dims the whole window, swallows pointer input and shows a
// spinning indicator with a message. At most one overlay exists; it is built on
// first use, kept hidden afterwards and rebuilt only for another owner. The
// owner owns the widget, so the overlay never outlives its window.
class TLaunchHUD : public QWidget {
    Q_OBJECT
public:
    static void Show(QWidget* owner, const QString& message);
    static void Hide();
    static bool IsShown();
    // The overlay's widget, or null (for tests and screenshots).
    static TLaunchHUD* instance();

    QString message() const { return message_; }
    // The centred panel, in the overlay's coordinates.
    QRect panelRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    explicit TLaunchHUD(QWidget* owner);
    static TLaunchHUD* ensureHUD(QWidget* owner);

    QString message_;
    QTimer spin_;
    int spinStep_ = 0;
};
