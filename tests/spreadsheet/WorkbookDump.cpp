/*
 * Runs a Python script on a saved workbook and serves the JSON it prints. The constructor does the
 * work once and waits for it; the accessors then only look things up in the parsed object. If the
 * script fails, that object stays empty, so lists, cells and numbers come out empty or zero and
 * only problems() tells why. Tests therefore check problems() first.
 */
#include "WorkbookDump.h"

#include <QJsonDocument>
#include <QProcess>

namespace kovra::spreadsheet::test {

namespace {
// A missing key arrives as an undefined value and gives an empty list.
QStringList texts(const QJsonValue& array)
{
    QStringList result;
    for (const QJsonValue text : array.toArray())
        result << text.toString();
    return result;
}
} // namespace

WorkbookDump::WorkbookDump(const QString& path)
{
    QProcess reader;
    // Only the system's Python has openpyxl.
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(READ_WORKBOOK_SCRIPT), path});
    // The wait also fails when the interpreter couldn't be started, so that case is reported here
    // too. The limit is two minutes.
    if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit ||
        reader.exitCode() != 0) {
        m_problems << QStringLiteral("openpyxl could not read %1: %2")
                          .arg(path, QString::fromUtf8(reader.readAllStandardError()));
        return;
    }
    m_root = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    m_problems =
        texts(m_root.value(QLatin1String("warnings"))) + texts(m_root.value(QLatin1String("problems")));
}

QStringList WorkbookDump::parts() const
{
    return texts(m_root.value(QLatin1String("parts")));
}

QStringList WorkbookDump::sheetNames() const
{
    return texts(m_root.value(QLatin1String("sheetNames")));
}

QStringList WorkbookDump::definedNames() const
{
    QStringList names;
    for (const QJsonValue entry : m_root.value(QLatin1String("definedNames")).toArray()) {
        const QJsonObject name = entry.toObject();
        // Only a JSON null means workbook level: "Total" then gives "Total=Sheet1!$C$1", and an id
        // of "0" gives "_xlnm.Print_Area@0=…".
        const QJsonValue sheet = name.value(QLatin1String("localSheetId"));
        names << name.value(QLatin1String("name")).toString() +
                     (sheet.isNull() ? QString() : u'@' + sheet.toString()) + u'=' +
                     name.value(QLatin1String("value")).toString();
    }
    // The order is by character code, so "Total" comes before "_xlnm.Print_Area".
    names.sort();
    return names;
}

QJsonObject WorkbookDump::sheet(const QString& name) const
{
    return m_root.value(QLatin1String("sheets")).toObject().value(name).toObject();
}

QJsonObject WorkbookDump::cell(const QString& sheetName, const QString& address) const
{
    return sheet(sheetName).value(QLatin1String("cells")).toObject().value(address).toObject();
}

QVariant WorkbookDump::value(const QString& sheetName, const QString& address) const
{
    const QJsonValue value = cell(sheetName, address).value(QLatin1String("value"));
    // A JSON null would turn into a valid QVariant holding a null pointer, which doesn't equal
    // QVariant().
    return value.isNull() || value.isUndefined() ? QVariant() : value.toVariant();
}

} // namespace kovra::spreadsheet::test
