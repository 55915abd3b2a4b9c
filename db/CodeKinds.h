#pragma once

// The kinds of code list in M_CODE (its KBN_CD), named after what they list.
namespace kovra::db {

enum class CodeKind : int {
    Asa = 1,
    ResidualAbscess = 2,
    Emergency = 3,
    Specimen = 4,
    InfectionSite = 5, // classified by BUNRUI_CODE / BUNRUI_NAME
    Stoma = 6,
    Sex = 7, // the codes of M_PREF.SEX_CD
    WoundClass = 8,
    Endoscope = 9,
    SubcutaneousAbscess = 10,
    AnastomoticLeakage = 11,
    Implant = 12,
    Robot = 17,
    FreeItemDefinitions = 100, // one row per free item, CODE "111" … "233" as the T_OPE column suffix
    OperationFreeList1 = 111,  // the choices of the free list items of the operation part
    OperationFreeList2 = 112,
    OperationFreeList3 = 113,
    InfectionFreeList1 = 211, // the choices of the free list items of the infection section
    InfectionFreeList2 = 212,
    InfectionFreeList3 = 213,
};

// The KBN_CD value that statements bind.
constexpr int kbnCd(CodeKind kind)
{
    return static_cast<int>(kind);
}

} // namespace kovra::db
