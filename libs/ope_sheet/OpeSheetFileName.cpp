#include "libs/ope_sheet/OpeSheetFileName.h"

namespace kovra::ope_sheet {

QString defaultFileName(const QString& prefCd, const QString& opeDate, const QString& opeCd)
{
    QString date = opeDate;
    date.remove(u'/');
    return QStringLiteral("手術情報_%1_%2_%3.xlsx").arg(prefCd, date, opeCd);
}

} // namespace kovra::ope_sheet
