#pragma once

#include <QString>
#include <QtGlobal>

#include <exception>

// The user's texts of errors, in the current language (see messages.h).
namespace i18n {

// What the user is shown for an exception that reached the edge of an event
// handler: a UserError's message (a file too large or changed while it was
// read in the user's language, naming the file and the limit), the lack of
// memory as such, and for anything else a general text: never the
// runtime's own text ("std::bad_alloc").
QString messageOf(const std::exception& error);
// The same for the exception being handled (inside a catch), whatever it is.
QString messageOfCurrentException();

// A size for a message: "512 KB", "40 MB".
QString sizeText(qint64 bytes);

}  // namespace i18n
