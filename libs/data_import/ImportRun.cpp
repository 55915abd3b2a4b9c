/*
 * Validates an import request and loads its CSV file into the database. Two refusal functions look
 * at the paths and then at the file; the store function reads the file again and passes each row
 * to one RowWriter, which checks it, converts it and runs a statement prepared once for the kind.
 * Storing happens inside a single write transaction that is left early by throwing: Stop carries
 * an outcome back to the caller, while other exceptions pass through. The remaining functions word
 * the completion message and save the folders for next time.
 */
#include "libs/data_import/ImportRun.h"

#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/OpeColumns.h"
#include "db/Passwords.h"
#include "db/PreparedStatement.h"
#include "db/Schema.h"
#include "db/Settings.h"
#include "db/Sql.h"
#include "libs/common/FormDate.h"
#include "libs/data_import/ImportChecks.h"
#include "textio/CsvReader.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <optional>
#include <vector>

namespace kovra::data_import {

namespace {

// Rows between two progress reports.
constexpr int kProgressEvery = 1000;

// The account a staff import leaves alone: its row survives the emptying of M_USER, and a row of
// the file with this id is skipped.
const QString kSystemUser = QStringLiteral("system");

// Ends the run's transaction without storing anything; the outcome says why.
struct Stop {
    // Travels by exception through the transaction to storeImportRows, which catches it and
    // returns this as an ordinary result.
    common::JobOutcome outcome;
};

// A null that still carries the string type, unlike a default-constructed QVariant, which has no
// type at all.
QVariant null()
{
    return QVariant(QMetaType(QMetaType::QString));
}

// Only the word itself counts, in any letter case: "TRUE" is true, while "1", " True" and an empty
// value are false.
bool isTrue(QStringView value)
{
    return value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// Empty text becomes a database null before any parsing is tried; other text is parsed as a form
// date and converted to the dialect's date value.
QVariant dateOrNull(const QString& value)
{
    return value.isEmpty() ? null() : db::dialect::dateValue(common::parseFormDate(value));
}

// The columns of T_OPE that a surgery file fills, in file order: all but OTHER_TEXT.
QStringList surgeryColumns()
{
    // This order serves three purposes at once: it is the order of the file's fields, of the
    // statement's placeholders and of the column numbers in messages. A change to the catalogue's
    // order therefore changes the file layout that is expected.
    QStringList names;
    for (const db::OpeColumn& column : db::ope_columns::all()) {
        if (column.name != QLatin1String("OTHER_TEXT"))
            names << column.name;
    }
    return names;
}

// Writes the checked rows of one kind through one prepared statement.
class RowWriter {
public:
    // Everything that depends on the kind is settled here, so the work per row is only checking
    // and binding. The import day and time are converted once, which gives all surgery rows of a
    // run the same stamp.
    RowWriter(db::Connection& data, ImportKind kind, const QDateTime& now)
        : m_kind(kind)
        , m_importDay(db::dialect::dateValue(now.date()))
        , m_importTime(db::dialect::dateTimeValue(now))
    {
        switch (m_kind) {
        case ImportKind::Patients: {
            // The id length comes from the hospital's settings and is handed as text to the row
            // check.
            m_length = db::hospitalSetting(data, db::system_key::kPrefCdLen);
            const QStringList columns{QStringLiteral("PREF_CD"), QStringLiteral("PREF_NAME"),
                                      QStringLiteral("PREF_KANA"), QStringLiteral("BIRTH_YMD"),
                                      QStringLiteral("SEX_CD")};
            m_textFields = declaredTextFields(data, QStringLiteral("M_PREF"), columns);
            // PREF_CD is the key: a patient already in the table is updated and a new one is
            // added, so patients the file doesn't mention stay.
            m_statement.emplace(
                data, db::sql::upsertInto(QStringLiteral("M_PREF"), columns, {QStringLiteral("PREF_CD")}));
            break;
        }
        case ImportKind::SurgeriesWithoutRobot:
        case ImportKind::SurgeriesWithRobot: {
            const QStringList columns = surgeryColumns();
            // Built in the order of `columns`, so an index into m_surgeryColumns is also the field
            // index and the placeholder index in bindSurgery.
            for (const QString& name : columns)
                m_surgeryColumns.push_back(surgeryColumnOf(name));
            m_textFields = surgeryTextFields(columns);
            // Remembered because the value of SSI depends on this other field of the same row.
            m_ssiDateColumn = int(columns.indexOf(QStringLiteral("SSI_DATE")));
            // The first catalogue column serves as the key that decides between adding and
            // updating a record.
            m_statement.emplace(data,
                                db::sql::upsertInto(QStringLiteral("T_OPE"), columns, {columns.first()}));
            break;
        }
        case ImportKind::Staff: {
            m_length = db::hospitalSetting(data, db::system_key::kUserCdLen);
            const QStringList columns{
                QStringLiteral("USER_ID"),          QStringLiteral("USER_NAME"),
                QStringLiteral("USER_KANA"),        QStringLiteral("JOB"),
                QStringLiteral("AUTHORITY_INPUT"),  QStringLiteral("AUTHORITY_STATICTICS"),
                QStringLiteral("AUTHORITY_EXPORT"), QStringLiteral("AUTHORITY_MASTER"),
                QStringLiteral("AFFILIATION"),      QStringLiteral("ENROLLMENT"),
                QStringLiteral("PASS_WORD")};
            m_textFields = declaredTextFields(data, QStringLiteral("M_USER"), columns);
            // A plain insert is enough, since the table has been emptied of all but the system
            // account and the file's keys were checked for repeats beforehand.
            m_statement.emplace(data, db::sql::insertInto(QStringLiteral("M_USER"), columns));
            break;
        }
        case ImportKind::Pathogens: {
            const QStringList columns{QStringLiteral("VIRUS_CODE"), QStringLiteral("VIRUS_NAME"),
                                      QStringLiteral("VIRUS_ORDER"), QStringLiteral("JANIS")};
            m_textFields = declaredTextFields(data, QStringLiteral("M_VIRUS"), columns);
            m_statement.emplace(data, db::sql::insertInto(QStringLiteral("M_VIRUS"), columns));
            break;
        }
        }
    }

    // The messages of the row's checks; empty when it may be stored.
    QStringList check(const QStringList& fields) const
    {
        // The system row is never stored, so errors in it must not refuse the whole file. The same
        // test in write() does the skipping; the two have to stay in step.
        if (m_kind == ImportKind::Staff && fields.first() == kSystemUser)
            return {};
        // Layout messages come first and length messages after them; a row with both kinds of
        // error reports them all together.
        return layoutChecks(fields) + checkTextLengths(fields, m_textFields);
    }

    // Stores a checked row; false when the kind skips it.
    bool write(const QStringList& fields, qsizetype row)
    {
        // Expects a row for which check() returned no messages: fields are taken by position,
        // without testing the row's size.
        switch (m_kind) {
        case ImportKind::Patients:
            m_statement->run({fields[0], fields[1], fields[2], dateOrNull(fields[3]), fields[4]});
            return true;
        case ImportKind::SurgeriesWithoutRobot:
        case ImportKind::SurgeriesWithRobot:
            // Binding and running are separate steps here; each column is bound anew for every
            // row, so no value of the previous row is carried over.
            bindSurgery(fields, row);
            m_statement->run();
            return true;
        case ImportKind::Staff:
            // The existing system account was kept when the table was emptied. Returning false
            // also keeps this row out of the count of stored rows.
            if (fields.first() == kSystemUser)
                return false;
            // Fields 4 to 7 (the authorities) and 9 (enrolment) are stored as booleans. The last
            // field holds the password as written in the file, and only its hash reaches the
            // table.
            m_statement->run({fields[0], fields[1], fields[2], fields[3], isTrue(fields[4]),
                              isTrue(fields[5]), isTrue(fields[6]), isTrue(fields[7]), fields[8],
                              isTrue(fields[9]), db::passwords::hash(fields[10])});
            return true;
        case ImportKind::Pathogens:
            m_statement->run({fields[0], fields[1], fields[2].trimmed().toInt(), fields[3].toInt()});
            return true;
        }
        return false;
    }

private:
    // The checks of the kind's layout, in its message order.
    QStringList layoutChecks(const QStringList& fields) const
    {
        // Both surgery kinds share one check, which gets no kind and sees the difference between
        // 56 and 57 columns only in the size of `fields`.
        switch (m_kind) {
        case ImportKind::Patients:
            return checkPatientRow(fields, m_length);
        case ImportKind::SurgeriesWithoutRobot:
        case ImportKind::SurgeriesWithRobot:
            return checkSurgeryRow(fields);
        case ImportKind::Staff:
            return checkStaffRow(fields, m_length);
        case ImportKind::Pathogens:
            return checkPathogenRow(fields);
        }
        return {};
    }

    // The file's fields that go to text columns of `table` (`columns` in file order), with the
    // lengths the schema declares for them.
    static std::vector<TextField> declaredTextFields(db::Connection& data, const QString& table,
                                                     const QStringList& columns)
    {
        const QHash<QString, int> lengths = db::schema::textLengths(data, table);
        std::vector<TextField> fields;
        for (int index = 0; index < columns.size(); ++index) {
            // A column without a declared text length yields 0 from the lookup and is left out.
            // Positions count from 1 in messages: PREF_NAME, at index 1 of the patient columns, is
            // reported as column 2.
            if (const int length = lengths.value(columns.at(index)); length > 0)
                fields.push_back({index + 1, columns.at(index), length});
        }
        return fields;
    }

    // The surgery fields stored as text, with their lengths from the catalogue of T_OPE; check items
    // are stored as "True" or "False" whatever the file holds.
    static std::vector<TextField> surgeryTextFields(const QStringList& columns)
    {
        std::vector<TextField> fields;
        for (int index = 0; index < columns.size(); ++index) {
            const db::OpeColumn& column = db::ope_columns::named(columns.at(index));
            // Columns of other kinds are converted before storing, so the length of their text in
            // the file doesn't matter.
            if (column.kind == db::ColumnKind::Text)
                fields.push_back({index + 1, column.name, column.length});
        }
        return fields;
    }

    // How the import fills a column of T_OPE, decided once per run.
    enum class Filling { ImportDay, ImportTime, Ssi, WholeNumber, Check, Date, Text };
    struct SurgeryColumn {
        QString name;
        Filling filling;
    };

    // The three special names are tested before the catalogue's kind, because their values follow
    // a rule of the import; by kind alone they would be filled straight from the file. A kind not
    // listed in the switch is treated as text.
    static SurgeryColumn surgeryColumnOf(const QString& name)
    {
        if (name == QLatin1String("INPUT_DATE"))
            return {name, Filling::ImportDay};
        if (name == QLatin1String("IMPORT_TIME"))
            return {name, Filling::ImportTime};
        if (name == QLatin1String("SSI"))
            return {name, Filling::Ssi};
        switch (db::ope_columns::named(name).kind) {
        case db::ColumnKind::Integer:
            return {name, Filling::WholeNumber};
        case db::ColumnKind::Check:
            return {name, Filling::Check};
        case db::ColumnKind::Date:
            return {name, Filling::Date};
        default:
            return {name, Filling::Text};
        }
    }

    // Binds the row's value of every column it fills, converted as the layout says. Bound one by one
    // by type: a list of variants per row cost more than the rest of the conversion.
    void bindSurgery(const QStringList& fields, qsizetype row)
    {
        // The loop runs over the columns, not the fields, so every placeholder gets a value even
        // when the file has one column fewer than the table needs.
        for (int index = 0; index < int(m_surgeryColumns.size()); ++index) {
            const SurgeryColumn& column = m_surgeryColumns[size_t(index)];
            // A 56-column file has no robot assistance: it is stored empty.
            const QStringView value = index < fields.size() ? QStringView(fields[index]) : QStringView();
            switch (column.filling) {
            // Whatever the file holds in this column is ignored in favour of the day of the
            // import.
            case Filling::ImportDay:
                m_statement->bind(index, m_importDay);
                break;
            case Filling::ImportTime:
                m_statement->bind(index, m_importTime);
                break;
            // The date field decides: with SSI_DATE empty, a 1 in the SSI field is still stored as
            // 0; with a date present, the field's own number is stored.
            case Filling::Ssi:
                // No infection date, no infection.
                if (fields[m_ssiDateColumn].isEmpty())
                    m_statement->bindWholeNumber(index, 0);
                else
                    bindWholeNumber(index, value, column.name, row);
                break;
            case Filling::WholeNumber:
                bindWholeNumber(index, value, column.name, row);
                break;
            case Filling::Check:
                m_statement->bindText(index, isTrue(value) ? db::ope_columns::kChecked
                                                           : db::ope_columns::kUnchecked);
                break;
            case Filling::Date:
                // Empty is no value; every other date has passed the row's checks.
                m_statement->bindDate(index, common::parseFormDate(value));
                break;
            case Filling::Text:
                m_statement->bindText(index, value);
                break;
            }
        }
    }

    // A whole-number column: empty is no value; anything else must be a whole number, which the
    // database would otherwise keep as text.
    void bindWholeNumber(int index, QStringView value, const QString& column, qsizetype row)
    {
        // Only a truly empty field becomes null. A field of blanks gets past this test, is trimmed
        // to nothing, fails the conversion and is refused.
        if (value.isEmpty()) {
            m_statement->bindNull(index);
            return;
        }
        bool isNumber = false;
        // Blanks around the digits are dropped, so " 12 " is stored as 12, while "1.5" or "abc"
        // ends the import. The exception leaves the transaction, so rows written earlier are not
        // kept either.
        const qlonglong number = value.trimmed().toLongLong(&isNumber);
        if (!isNumber)
            throw Failure(QStringLiteral("Line:%1\n%2 に整数でない値「%3」は登録できません。")
                              .arg(row)
                              .arg(column, value));
        m_statement->bindWholeNumber(index, number);
    }

    ImportKind m_kind;
    QVariant m_importDay;
    QVariant m_importTime;
    // The configured id length, set for patients and staff only; the other kinds leave it empty
    // and don't read it.
    QString m_length;
    std::vector<TextField> m_textFields;
    std::vector<SurgeryColumn> m_surgeryColumns;
    // Index from 0 into the row's fields, set for the surgery kinds only.
    int m_ssiDateColumn = -1;
    // Optional because the SQL is known only inside the constructor's switch, where each kind
    // creates its own statement.
    std::optional<db::PreparedStatement> m_statement;
};

// The first column's values of a table that is replaced whole must be unique.
bool hasRepeatedKeys(const QString& file)
{
    // Opens the file afresh, so the caller's reader keeps its position. Keys are compared exactly
    // as read: "A1", "B2", "A1" stops at the third row, whereas "A1" and "a1" count as different.
    textio::CsvReader reader(file);
    QSet<QString> keys;
    QStringList row;
    while (reader.next(row)) {
        if (keys.contains(row.first()))
            return true;
        keys.insert(row.first());
    }
    return false;
}

// Call it only for kinds that replace their table: anything other than staff empties M_VIRUS.
void emptyTable(db::Connection& data, ImportKind kind)
{
    if (kind == ImportKind::Staff)
        data.exec(QStringLiteral("DELETE FROM M_USER WHERE USER_ID <> ?"), {kSystemUser});
    else
        data.exec(QStringLiteral("DELETE FROM M_VIRUS"));
}

} // namespace

std::optional<QString> importPathRefusal(const ImportRequest& request)
{
    // isFile() is false for a folder as well as for a missing path, so a folder given as the file
    // is refused here too.
    if (request.file.isEmpty() || request.file == QLatin1String(".\\") || !QFileInfo(request.file).isFile())
        return QStringLiteral("対象ファイルを正しく指定してください。");
    if (request.backupFolder.isEmpty() || !QFileInfo(request.backupFolder).isDir())
        return QStringLiteral("指定された退避先フォルダが存在しません。");
    return std::nullopt;
}

std::optional<common::JobOutcome> importFileRefusal(const ImportRequest& request)
{
    // The column count is settled before any row is read, since the later steps take fields by
    // position.
    if (const std::optional<QString> layout =
            textio::CsvReader::layoutRefusal(request.file, columnCount(request.kind)))
        return common::JobOutcome::refused(*layout);
    textio::CsvReader reader(request.file);
    QStringList fields;
    // One successful read proves there is a row to import; the rest of the file isn't needed for
    // this.
    if (!reader.next(fields))
        return common::JobOutcome::refused(QStringLiteral("取込み対象の件数が０件です。"),
                                           QStringLiteral("取込対象"));
    // The extra pass over the file is made only for the replacing kinds. The others update on a
    // repeated key, so the later row wins instead of colliding.
    if (replacesWholeTable(request.kind) && hasRepeatedKeys(request.file))
        return common::JobOutcome::refused(QStringLiteral("重複するデータが存在しています。"));
    return std::nullopt;
}

common::JobOutcome storeImportRows(db::Connection& data, const ImportRequest& request, const QDateTime& now,
                                   const common::Progress& progress)
{
    textio::CsvReader reader(request.file);
    QStringList fields;
    common::JobOutcome outcome;
    try {
        data.write([&] {
            // Emptying has to come before the first insert, or the old rows would still be there
            // beside the new ones. It belongs to the same transaction, so a later refusal brings
            // them back.
            if (replacesWholeTable(request.kind))
                emptyTable(data, request.kind);
            RowWriter writer(data, request.kind, now);
            while (reader.next(fields)) {
                const QStringList messages = writer.check(fields);
                if (!messages.isEmpty())
                    throw Stop{common::JobOutcome::refused(rowErrorText(int(reader.rowNumber()), messages),
                                                           QStringLiteral("入力エラー"))};
                // The count covers rows actually stored; a skipped system row doesn't add to it.
                if (writer.write(fields, reader.rowNumber()))
                    ++outcome.count;
                // Progress is reported, and a cancel noticed, only at rows 1000, 2000 and so on; a
                // file of 999 rows runs through without asking.
                if (reader.rowNumber() % kProgressEvery == 0 && !progress(reader.position(), reader.size()))
                    throw Stop{common::JobOutcome::cancelled()};
            }
        });
    } catch (const Stop& stop) {
        return stop.outcome;
    }
    return outcome;
}

QString completionMessage(const common::JobOutcome& outcome)
{
    const QLocale locale(QLocale::Japanese, QLocale::Japan);
    // The Japanese locale groups the digits, so 12345 appears as 12,345. Both texts go into one
    // arg() call, so a "%1" inside the folder's path is not taken for a placeholder.
    return QStringLiteral("データ取込が完了しました。\n取り込んだ件数: %1 件\n取込前のデータの退避先: %2")
        .arg(locale.toString(outcome.count), QDir::toNativeSeparators(outcome.safetyCopy));
}

void rememberImport(const QString& workstationFile, const ImportRequest& request)
{
    db::Connection workstation(workstationFile);
    workstation.write([&] {
        // The file name is dropped and a slash added: "C:/data/in.csv" is remembered as
        // "C:/data/". Both settings are saved in one write to the workstation's own database.
        db::setPcSetting(workstation, db::pc_key::kLastImportFolder,
                         QFileInfo(request.file).absolutePath() + u'/');
        db::setPcSetting(workstation, db::pc_key::kDefFolderBackup,
                         QDir::fromNativeSeparators(request.backupFolder));
    });
}

} // namespace kovra::data_import
