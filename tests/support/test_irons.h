#pragma once

#include "model/pricking_iron.h"

#include <QString>

#include <memory>

// A pricking iron of one blade letter, blade size and blade turn.
inline TPrickingIronRef iron(const char* blade, float w, float h, float angle) {
    auto i = std::make_shared<TPrickingIron>();
    i->setBladeType(QString::fromLatin1(blade));
    i->setWidth(w);
    i->setHeight(h);
    i->setAngle(angle);
    return i;
}
