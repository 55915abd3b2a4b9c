#pragma once

#include <QString>
#include <stdexcept>

namespace kovra::spreadsheet {

// The one failure of the workbook engine: a template that can't be opened or read, an operation the
// workbook can't take (a bad sheet name, a cell address out of range), a save that didn't complete.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace kovra::spreadsheet
