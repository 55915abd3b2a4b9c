#pragma once

#include "db/Connection.h"
#include "libs/input_ope/FreeItemDefinitions.h"
#include "libs/input_ope/OpeForm.h"
#include "libs/input_ope/RecordContext.h"

#include <QString>
#include <optional>

// The checks that run before a surgery record is saved. They return what to show; the screen shows it.
namespace kovra::input_ope {

inline const QString kInputErrorTitle = QStringLiteral("入力エラー");
inline const QString kDuplicateTitle = QStringLiteral("重複エラー");
inline const QString kDuplicateMessage =
    QStringLiteral("すでに同じ患者・手術日・手術手技のデータが存在します。");

struct ValidationFailure {
    QString title;
    QString message;
};

// Runs the entry rules in their fixed order and gives the first one that fails; nothing when the
// form may be saved. Codes are looked up in their tables again at this moment.
std::optional<ValidationFailure> check_input_ope(db::Connection& data, const OpeForm& form,
                                                 const FreeItemDefinitions& definitions,
                                                 const RecordContext& record);

// True when the text (cut at its first blank) is a calendar date written year/month/day with "/".
bool checkDate(const QString& text);

// True when no other record has the form's patient, operation date and procedure. True without
// looking while one of the three is empty; an unreadable operation date matches no record.
bool check_duplicate(db::Connection& data, const OpeForm& form, const RecordContext& record);

} // namespace kovra::input_ope
