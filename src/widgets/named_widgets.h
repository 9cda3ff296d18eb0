#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>

// A label of a dialog, named so that translation and tests find it.
inline QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// A button of a dialog, named the same way, that never becomes the default
// button by taking the focus.
inline QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}
