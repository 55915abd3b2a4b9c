#pragma once

#include "libs/create_report/ReportLayout.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kovra::db {
class Connection;
} // namespace kovra::db

namespace kovra::create_report {

// A record of the error list: the columns of Q_T_OPE_REP for the layout ("ｴﾗｰ" holding "!") and
// the record's error text.
struct ErrorListRow {
    int recordNumber = 0;
    QStringList columns;
    QString errorText;
};

// What the checks found in a period.
struct CheckRunResult {
    int records = 0; // every record of the period, with or without errors
    QList<ErrorListRow> errors;
};

// The headings of the error list: the column names of Q_T_OPE_REP, "ロボット支援" only for V301.
QStringList errorListHeadings(db::Connection& data, ReportLayout layout);

// sub_search: checks every record whose operation date lies in the period and lists those with
// errors, by operation date and record number. Reads the period's check rows in one statement, the
// duplicates of the whole table in one grouped statement, and settings and lists once.
CheckRunResult sub_search(db::Connection& data, const QDate& from, const QDate& to, ReportLayout layout);

// check_list of one stored record as it is now: its error text, empty when it is clean.
QString check_list(db::Connection& data, int recordNumber, ReportLayout layout);

} // namespace kovra::create_report
