#pragma once

#include <QString>
#include <QStringList>

// Facts about procedure codes that the entry checks rely on, and that demo data must respect.
namespace kovra::db::procedures {

// Procedures only a woman can have, and the one only a man can have.
inline const QStringList kFemaleOnly = {QStringLiteral("CSEC"), QStringLiteral("HYST"),
                                        QStringLiteral("OVRY"), QStringLiteral("VHYS")};
inline const QString kMaleOnly = QStringLiteral("PRST");

// Procedures that always leave an implant (implant code "1").
inline const QStringList kWithImplant = {
    QStringLiteral("AAA"),  QStringLiteral("AAE"), QStringLiteral("HPRO"), QStringLiteral("KPRO"),
    QStringLiteral("PACE"), QStringLiteral("TAA"), QStringLiteral("TAE")};

} // namespace kovra::db::procedures
