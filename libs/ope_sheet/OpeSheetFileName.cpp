#include "libs/ope_sheet/OpeSheetFileName.h"

#include "spreadsheet/SheetNames.h"

namespace kovra::ope_sheet {

QString defaultFileName(const QString& prefCd, const QString& opeDate, const QString& opeCd)
{
    QString date = opeDate;
    date.remove(u'/');
    // The patient ID is data: made safe as the patient worksheet's sheet names are.
    return QStringLiteral("手術情報_%1_%2_%3.xlsx").arg(spreadsheet::sheet_names::safe(prefCd), date, opeCd);
}

} // namespace kovra::ope_sheet
