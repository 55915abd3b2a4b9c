/*
 * Adds the demo wards in list order.
 */
#include "demo/Wards.h"

#include "demo/DemoHospital.h"
#include "demo/MissingRows.h"

namespace kovra::demo {

void addWards(db::Connection& data)
{
    MissingRows rows(data, QStringLiteral("M_WARD"),
                     {QStringLiteral("WARD_CD"), QStringLiteral("WARD_NAME"), QStringLiteral("WARD_FLG"),
                      QStringLiteral("WARD_ORDER")},
                     1);
    // Counts wards already stored too, so each ward's order number is its place in the list,
    // whichever rows are missing.
    int order = 0;
    for (const Ward& ward : kWards)
        rows.add({text(ward.code), text(ward.name), true, ++order});
}

} // namespace kovra::demo
