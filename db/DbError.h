#pragma once

#include <QString>
#include <stdexcept>

namespace kovra::db {

// A failure of the data or workstation database. Its text is what the failure step shows.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace kovra::db
