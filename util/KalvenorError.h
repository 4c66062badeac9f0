#pragma once

#include <QString>
#include <stdexcept>

// An error that ends the current command. The application's event dispatch catches it and
// shows its text in the general error box; lower layers that report by result never throw it.
class KalvenorError : public std::runtime_error
{
public:
    explicit KalvenorError(const QString &message)
        : std::runtime_error(message.toStdString()),
          m_message(message)
    {}

    QString message() const { return m_message; }

private:
    QString m_message;
};
