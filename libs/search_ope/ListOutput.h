#pragma once

#include "libs/common/Job.h"
#include "libs/search_ope/SearchConditions.h"

#include <QDate>
#include <QString>

namespace kovra::db {
class Connection;
}

namespace kovra::search_ope {

// The four workbooks that the search screen writes from every match of its conditions.
enum class ListOutputKind {
    List,             // "一覧出力": one row per record
    PatientData,      // "患者ﾃﾞｰﾀ出力": one single-record form per record
    PatientWorksheet, // "ﾜｰｸｼｰﾄ(患者別)": one observation sheet per record under surveillance
    WardWorksheet,    // "ﾜｰｸｼｰﾄ(病棟別)": the day's ward round list
};

// The names and texts around an output.
struct ListOutputTexts {
    QString templateName;   // in the folder files/ of the program
    QString fileNamePrefix; // the file offered is this, the date "yyyyMMdd" and ".xlsx"
    QString progressTitle;
    QString completionTitle;
    QString completionMessage;
};
const ListOutputTexts& listOutputTexts(ListOutputKind kind);
QString defaultFileName(ListOutputKind kind, const QDate& today);

// Reports `done` of `total` records; false cancels the output.
using ListOutputProgress = common::Progress;

struct ListOutputOutcome {
    enum class Status {
        Written,
        NothingToWrite, // no match, or none that the output lists: `notice` says which
        Cancelled,
    };
    Status status = Status::Written;
    qint64 written = 0; // rows of the list, sheets of the per-record outputs
    QString notice;
};

// The writers. Each takes the matches of `conditions` over every page in the list order (ticks are
// ignored), fills a copy of `templatePath` and saves it as `target` in one step at the end: an empty
// match set, nothing to list, a cancel or a failure leave no file; their scratch files lie beside the
// target, private, while they write. Throws spreadsheet::Error when the
// template can't be opened or used, or the workbook can't be saved; database failures are DbError.

// The list: the Q_T_OPE_FULL row of each match from row 2 of the first sheet; the free item columns
// captioned with their names, or removed (the columns right of them moving left) when switched off.
ListOutputOutcome sub_output_ichiran_outputting(db::Connection& data, const SearchConditions& conditions,
                                                const QString& templatePath, const QString& target,
                                                const ListOutputProgress& progress);

// The patient data: a copy of the single-record form "Sheet1" per match, in the list order, named
// after its record number and filled from Q_T_OPE_PREF, Q_T_OPE_OPE, Q_T_OPE_OPE_NINI, Q_T_OPE_SSI and
// Q_T_OPE_SSI_NINI; "Sheet1" itself is removed.
ListOutputOutcome sub_output_kanjya_outputting(db::Connection& data, const SearchConditions& conditions,
                                               const QString& templatePath, const QString& target,
                                               const ListOutputProgress& progress);

// The patient worksheet: a copy of "Sheet1" per match that Q_T_OPE_SSI_WK_PREF lists, in its order,
// named patient ID "_" record number (made safe and unique as a sheet name: Workbook::freeSheetName);
// "Sheet1" itself is removed.
ListOutputOutcome sub_output_kanbetsu_outputting(db::Connection& data, const SearchConditions& conditions,
                                                 const QString& templatePath, const QString& target,
                                                 const ListOutputProgress& progress);

// The ward worksheet: the first sheet named after `today`, "対象日：" and the date in L1, and the
// Q_T_OPE_SSI_WK_DEV rows of the matches from row 4 (ward, patient ID, name, post-operative day),
// framed with thin lines.
ListOutputOutcome sub_output_byotobetsu_outputting(db::Connection& data, const SearchConditions& conditions,
                                                   const QString& templatePath, const QString& target,
                                                   const QDate& today, const ListOutputProgress& progress);

// Why `kind` would write nothing from the matches of `conditions` (none, or none that the worksheet
// lists): the writer's own notice, or empty when there is something to write. For the screen to say
// so before it asks for a file.
QString emptyOutputNotice(ListOutputKind kind, db::Connection& data, const SearchConditions& conditions);

// The writer of `kind`, as the screen and `kovra-admin list-output` run it.
ListOutputOutcome writeListOutput(ListOutputKind kind, db::Connection& data,
                                  const SearchConditions& conditions, const QString& templatePath,
                                  const QString& target, const QDate& today,
                                  const ListOutputProgress& progress);

} // namespace kovra::search_ope
