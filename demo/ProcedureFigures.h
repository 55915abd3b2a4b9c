#pragma once

#include <QString>

namespace kovra::demo {

// Operations and overall infection rate per procedure: the national SSI surveillance report for 2021
// (table 1). NEPH, PRST and NECK are not in it; their figures, and the typical minutes and the shares
// of endoscopic, robot-assisted, emergency and implant operations of all rows, are rough values of
// ours that only make the demo look plausible. They are never benchmark figures.
struct ProcedureFigures {
    const char* code;
    int operations;
    double ssiRatePct;
    int minutes;
    bool clean; // wound class I is the rule
    double endoscope;
    double robot; // among operations from the day robot assistance is recorded
    double emergency;
    double implant;
};

inline constexpr ProcedureFigures kProcedures[] = {
    {"APPY", 13007, 3.71, 70, false, 0.85, 0.0, 0.60, 0.0},
    {"BILI-L", 4868, 6.29, 300, false, 0.25, 0.05, 0.02, 0.0},
    {"BILI-PD", 3068, 22.72, 420, false, 0.05, 0.05, 0.0, 0.0},
    {"BILI-O", 3281, 14.02, 300, false, 0.15, 0.0, 0.05, 0.0},
    {"CHOL", 27448, 2.35, 90, false, 0.92, 0.0, 0.15, 0.0},
    {"COLO", 45775, 8.54, 200, false, 0.75, 0.15, 0.20, 0.0},
    {"ESOP", 1622, 15.04, 480, false, 0.60, 0.25, 0.0, 0.0},
    {"GAST-D", 7114, 5.99, 240, false, 0.60, 0.20, 0.02, 0.0},
    {"GAST-T", 3252, 10.39, 270, false, 0.40, 0.15, 0.02, 0.0},
    {"GAST-O", 4972, 7.08, 180, false, 0.40, 0.05, 0.30, 0.0},
    {"HER", 16840, 0.68, 80, true, 0.55, 0.0, 0.15, 0.75},
    {"LTP", 1, 0.0, 720, false, 0.0, 0.0, 0.0, 0.0},
    {"REC", 16639, 10.42, 270, false, 0.70, 0.35, 0.05, 0.0},
    {"SB", 7096, 12.11, 150, false, 0.30, 0.0, 0.50, 0.0},
    {"SPLE", 247, 3.64, 150, false, 0.60, 0.0, 0.30, 0.0},
    {"XLAP", 5178, 5.56, 150, false, 0.30, 0.0, 0.40, 0.0},
    {"AAA", 1225, 1.88, 240, true, 0.0, 0.0, 0.15, 1.0},
    {"AAE", 1587, 0.69, 150, true, 0.0, 0.0, 0.10, 1.0},
    {"AVSD", 1197, 0.67, 90, true, 0.0, 0.0, 0.05, 0.30},
    {"CARD", 6692, 1.27, 330, true, 0.0, 0.0, 0.10, 0.45},
    {"CEA", 248, 0.40, 150, true, 0.0, 0.0, 0.05, 0.05},
    {"CBGB", 3578, 3.13, 330, true, 0.0, 0.0, 0.10, 0.05},
    {"CBGC", 761, 2.23, 270, true, 0.0, 0.0, 0.10, 0.05},
    {"HTP", 0, 0.0, 420, true, 0.0, 0.0, 0.0, 0.0},
    {"PACE", 1140, 0.26, 70, true, 0.0, 0.0, 0.05, 1.0},
    {"PVBY", 477, 2.52, 240, true, 0.0, 0.0, 0.10, 0.50},
    {"TAA", 3052, 2.85, 390, true, 0.0, 0.0, 0.20, 1.0},
    {"TAE", 993, 1.21, 150, true, 0.0, 0.0, 0.15, 1.0},
    {"VARX", 401, 0.0, 80, true, 0.0, 0.0, 0.0, 0.0},
    {"AMP", 425, 4.71, 90, false, 0.0, 0.0, 0.20, 0.0},
    {"FUSN", 10503, 1.96, 240, true, 0.0, 0.0, 0.05, 0.95},
    {"FX", 21716, 0.53, 120, true, 0.0, 0.0, 0.35, 0.90},
    {"HPRO", 16281, 0.61, 130, true, 0.0, 0.0, 0.10, 1.0},
    {"KPRO", 11666, 0.57, 140, true, 0.0, 0.0, 0.0, 1.0},
    {"LAM", 10257, 0.97, 130, true, 0.10, 0.0, 0.05, 0.15},
    {"RFUSN", 109, 2.75, 300, true, 0.0, 0.0, 0.0, 0.95},
    {"BRST", 7469, 1.50, 130, true, 0.0, 0.0, 0.0, 0.10},
    {"THOR", 9208, 0.97, 200, false, 0.85, 0.20, 0.05, 0.0},
    {"THYR", 736, 0.27, 150, true, 0.05, 0.0, 0.0, 0.0},
    {"CRAN", 4254, 0.87, 270, true, 0.05, 0.0, 0.40, 0.25},
    {"VSHN", 417, 0.96, 90, true, 0.0, 0.0, 0.30, 1.0},
    {"CSEC", 5440, 0.66, 60, false, 0.0, 0.0, 0.35, 0.0},
    {"HYST", 2783, 1.98, 150, false, 0.50, 0.20, 0.0, 0.0},
    {"OVRY", 2966, 0.57, 120, false, 0.70, 0.0, 0.10, 0.0},
    {"VHYS", 2291, 0.48, 120, false, 0.0, 0.0, 0.0, 0.0},
    {"KTP", 41, 0.0, 300, false, 0.10, 0.0, 0.0, 0.0},
    {"NEPH", 3000, 1.5, 200, false, 0.60, 0.50, 0.02, 0.0},
    {"PRST", 3000, 1.0, 200, false, 0.90, 0.85, 0.0, 0.0},
    {"NECK", 1000, 5.0, 300, false, 0.0, 0.0, 0.02, 0.0},
};
// A procedure of the hospital's own that the figures above do not know.
inline constexpr ProcedureFigures kOtherProcedure = {"", 1000, 4.19, 150, false, 0.10, 0.0, 0.05, 0.0};

inline const QString kCaesarean = QStringLiteral("CSEC");

} // namespace kovra::demo
