#pragma once

#include "db/FreeItemCode.h"

#include <QList>
#include <QString>

namespace kovra::system_setting {

// One of the eighteen free items that the hospital defines (M_CODE kind 100), as the screen shows it.
struct FreeItemSlot {
    using Sort = db::FreeItemCode::Sort;

    QString code;     // "111" … "233"
    QString section;  // "手術情報" or "感染情報"
    QString rowLabel; // "リスト選択１" …
    Sort sort;

    // Check items have no "必須".
    bool hasRequired() const { return sort != Sort::Check; }
    // A list item's choices are the M_CODE rows of the kind equal to its code.
    bool isList() const { return sort == Sort::List; }
};

// The eighteen slots in code order: operation lists, checks, texts, then the infection section alike.
const QList<FreeItemSlot>& freeItemSlots();

} // namespace kovra::system_setting
