#pragma once

#include <QString>

#include <stdexcept>

// Errors the user is shown. Libraries throw them; the edge of every event
// handler catches them and shows what() (see dialogs/prompts.h).
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Malformed file content: JSON, path text, numbers in a file.
class FormatError : public UserError {
public:
    using UserError::UserError;
};

// A file that cannot be read or written.
class FileError : public UserError {
public:
    using UserError::UserError;
};

// Malformed input typed into a number box.
class ExpressionError : public UserError {
public:
    using UserError::UserError;
};
