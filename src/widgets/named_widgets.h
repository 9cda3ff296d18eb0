#pragma once

#include <QLabel>
#include <QString>

// A label of a dialog, named so that translation and tests find it.
inline QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}
