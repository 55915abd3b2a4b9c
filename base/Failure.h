#pragma once

#include <QString>
#include <stdexcept>

namespace kovra {

// A failure of ours that ends the action in progress. Its text is what the failure step shows,
// behind "エラーが発生しました。\n", or what kovra-admin prints.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace kovra
