/*
 * Reads the procedures marked for entry from M_OPE in their display order and joins each with its
 * figures, department, sex limit and site weights. The record writer then draws operations from
 * the result without going back to M_OPE.
 */
#include "demo/Procedures.h"

#include "base/Failure.h"
#include "db/Connection.h"
#include "db/ProcedureFacts.h"
#include "demo/DemoHospital.h"

#include <QSqlQuery>

namespace kovra::demo {

namespace {

int departmentOf(const QString& opeKbn)
{
    // The first department that matches either value wins. An empty second value is skipped, since
    // it would match a procedure with an empty OPE_KBN.
    for (int i = 0; i < kDepartmentCount; ++i)
        if (opeKbn == text(kDepartments[i].opeKbn) ||
            (*kDepartments[i].opeKbn2 && opeKbn == text(kDepartments[i].opeKbn2)))
            return i;
    return kDigestive;
}

} // namespace

std::vector<Procedure> readProcedures(db::Connection& data, const Sites& sites)
{
    QSqlQuery query = data.exec(
        QStringLiteral(
            "SELECT OPE_CD, COLOSTOMY_FLG, OPE_KBN FROM M_OPE WHERE ENT_FLG = ? ORDER BY ORDER_NO, OPE_CD"),
        {true});
    std::vector<Procedure> procedures;
    while (query.next()) {
        Procedure procedure;
        const QString code = query.value(0).toString();
        procedure.code = code;
        // Stays in force when no code in the table matches, as for a procedure the hospital added
        // itself.
        procedure.figures = kOtherProcedure;
        for (const ProcedureFigures& figures : kProcedures)
            if (code == QLatin1String(figures.code))
                procedure.figures = figures;
        procedure.stoma = query.value(1).toBool();
        procedure.department = departmentOf(query.value(2).toString());
        procedure.sex = db::procedures::kFemaleOnly.contains(code) ? Procedure::Sex::Female
                        : code == db::procedures::kMaleOnly        ? Procedure::Sex::Male
                                                                   : Procedure::Sex::Any;
        procedure.caesarean = code == kCaesarean;
        procedure.implantRequired = db::procedures::kWithImplant.contains(code);
        // Organ/space sites: mostly those typical of the department, when the list has them.
        if (sites.groups.size() > 2) {
            const QStringList typical =
                text(kDepartments[procedure.department].sites).split(QLatin1Char(' '));
            std::vector<double> weights;
            // Weights follow the order of the site list, so a drawn position is an index into it.
            // With three typical sites among ten, the other seven share 0.07 of 3.07, about 2
            // percent; with none typical, all ten are equally likely.
            for (const Code& site : sites.groups[2])
                weights.push_back(typical.contains(site.code.toString()) ? 1.0 : 0.01);
            procedure.organSpaceSites = Weighted(weights);
        }
        procedures.push_back(procedure);
    }
    if (procedures.empty())
        throw Failure(QStringLiteral("入力対象の手術手技（M_OPE）がありません。"));
    return procedures;
}

} // namespace kovra::demo
